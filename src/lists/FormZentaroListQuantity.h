#pragma once

// The quantity-column editor: the quantity template (CON_QUANTITES by POS), the ordered
// conditions every item offers as its quantity rows. Each row names a condition by CON_ID and
// carries its name in CONDITION, or neither. Every command is written and committed at once;
// the positions stay 1, 2, 3 ... without gaps. The editor owns its query. The result is always
// Rejected.
//
//   TfrmZentaroListQuantity dlg(mainWindow);    // conditions from DMZentaroList->tabCondition
//   dlg.exec();

#include "lists/ZentaroListEditor.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroListQuantity;
}
class QTableView;
class TfrmZentaroListQuantityAdd;

class TfrmZentaroListQuantity : public TZentaroOrderedListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListQuantity(QWidget* parent = nullptr);
    ~TfrmZentaroListQuantity() override;

    // ---- components (object names are the component names); the ribbon and its actions
    // are the base's
    QTableView* dbgQuantites = nullptr;

    Query* tabQuantity() const { return list(); }

    // Shows the condition dialog modally (exec by default); tests answer it instead.
    std::function<int(TfrmZentaroListQuantityAdd&)> ShowAddDialog;

    void OpenQuantityList();

protected:
    void changeEvent(QEvent* event) override;
    // The condition chosen in the dialog (its ID, null for none); for Edit the dialog shows
    // the row's condition.
    bool askRow(Command ACommand, QVariant& AAnswer) override;
    // CON_ID and CONDITION from the chosen condition; Edit clears them first, so an empty or
    // unknown choice removes the row's condition.
    void fillRow(Command ACommand, const QVariant& AAnswer) override;

private:
    TfrmZentaroListQuantity(std::unique_ptr<Query> AQuery, QWidget* parent);
    void retranslate();
    void MoveQuantityRecord(ListPositions::Move ADirection) { moveRecord(ADirection); }

    std::unique_ptr<Query> m_query;
    std::unique_ptr<Ui::TfrmZentaroListQuantity> ui;
};
