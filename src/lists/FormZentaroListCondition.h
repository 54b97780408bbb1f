#pragma once

// The condition editor: the ordered list of coin conditions (CON_CONDITIONS by POS). Every
// command is written and committed at once; the positions stay 1, 2, 3 ... without gaps.
// A condition used by item quantities or by the quantity template cannot be deleted;
// renaming one copies the new name into those quantity rows. The result is always Rejected.
// The commands and the ribbon are the ordered-list editor's (lists/ZentaroListEditor.h).
//
//   TfrmZentaroListCondition dlg(mainWindow);    // on DMZentaroList->tabCondition
//   dlg.exec();

#include "lists/ZentaroListEditor.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroListCondition;
}
class QTableView;
class TfrmZentaroListConditionAdd;

class TfrmZentaroListCondition : public TZentaroOrderedListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListCondition(const TZentaroListSource& ASource, QWidget* parent = nullptr);
    // On the lookup-list module's tabCondition.
    explicit TfrmZentaroListCondition(QWidget* parent = nullptr);
    ~TfrmZentaroListCondition() override;

    // The lookup-list module's condition list as this editor takes it.
    static TZentaroListSource ConditionListSource();

    // ---- components (object names are the component names); the ribbon and its actions
    // are the base's
    QTableView* dbgConditions = nullptr;

    // Shows the name dialog modally (exec by default); tests answer it instead.
    std::function<int(TfrmZentaroListConditionAdd&)> ShowAddDialog;

    void OpenConditionList();

protected:
    void changeEvent(QEvent* event) override;
    // The name typed (trimmed) in the dialog; for Edit prefilled with the row's name.
    bool askRow(Command ACommand, QVariant& AAnswer) override;
    // A name that is not empty is stored; an empty one leaves the name as it is.
    void fillRow(Command ACommand, const QVariant& AAnswer) override;
    // Copies the conditions' names into the quantity rows that show them.
    void afterEdit() override;
    QString inUseMessage() const override;

private:
    void retranslate();
    void MoveConditionRecord(ListPositions::Move ADirection) { moveRecord(ADirection); }

    std::unique_ptr<Ui::TfrmZentaroListCondition> ui;
};
