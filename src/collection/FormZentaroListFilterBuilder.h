#pragma once

// "Filter Builder": free criteria over the items of a list (FilterBuilderItems), edited in the
// criteria editor FilterBuilder. OK and Cancel close the dialog; Clear removes every criterion
// and keeps it open. The caller keeps the criteria between openings as a byte stream:
//
//   auto dlg = TfrmZentaroListFilterBuilder::CreateType(fbtMain);
//   if (!saved.isEmpty()) dlg->FilterBuilder->loadFromStream(saved);
//   if (dlg->exec() == QDialog::Accepted) { dlg->FilterBuilder->filterText() ... saveToStream() ... }
//
// OK refuses criteria with a condition whose value does not fit its field (the message names
// the field) and leaves the dialog open on that condition. Closing the dialog switches off any
// filter on the country list.

#include "framework/HvxTypes.h"

#include <QDialog>

#include <memory>

class CriteriaEditor;
class QPushButton;

class TfrmZentaroListFilterBuilder : public QDialog
{
    Q_OBJECT

public:
    static std::unique_ptr<TfrmZentaroListFilterBuilder> CreateType(TFilterBuilerType AFilterType);
    explicit TfrmZentaroListFilterBuilder(TFilterBuilerType AFilterType, QWidget* AParent = nullptr);
    ~TfrmZentaroListFilterBuilder() override;

    TFilterBuilerType FilterType() const { return FFilterType; }

    CriteriaEditor* FilterBuilder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnClear = nullptr;

    void accept() override;

protected:
    void changeEvent(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void retranslateUi();

    TFilterBuilerType FFilterType = fbtMain;
};
