#pragma once

// The condition editor: the ordered list of coin conditions (CON_CONDITIONS by POS). Every
// command is written and committed at once; the positions stay 1, 2, 3 ... without gaps.
// A condition used by item quantities or by the quantity template cannot be deleted;
// renaming one copies the new name into those quantity rows. The result is always Rejected.
//
//   TfrmZentaroListCondition dlg(mainWindow);    // on DMZentaroList->tabCondition
//   dlg.exec();

#include "lists/ZentaroListEditor.h"
#include "lists/ZentaroListPositions.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroListCondition;
}
class QAction;
class QTableView;
class Ribbon;
class TfrmZentaroListConditionAdd;

class TfrmZentaroListCondition : public TZentaroListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListCondition(const TZentaroListSource& ASource, QWidget* parent = nullptr);
    // On the lookup-list module's tabCondition.
    explicit TfrmZentaroListCondition(QWidget* parent = nullptr);
    ~TfrmZentaroListCondition() override;

    // The lookup-list module's condition list as this editor takes it.
    static TZentaroListSource ConditionListSource();

    // ---- components (object names are the component names)
    Ribbon* dxRibbon = nullptr;
    QTableView* dbgConditions = nullptr;
    QAction* acnAdd = nullptr;
    QAction* acnInsert = nullptr;
    QAction* acnEdit = nullptr;
    QAction* acnDelete = nullptr;
    QAction* acnMoveRecordUp = nullptr;
    QAction* acnMoveRecordDown = nullptr;
    QAction* acnClose = nullptr;

    // Shows the name dialog modally (exec by default); tests answer it instead.
    std::function<int(TfrmZentaroListConditionAdd&)> ShowAddDialog;

    void OpenConditionList();

public Q_SLOTS:
    void acnAddExecute();
    void acnInsertExecute();
    void acnEditExecute();
    void acnDeleteExecute();
    void acnMoveRecordUpExecute();
    void acnMoveRecordDownExecute();
    void acnCloseExecute();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // Asks for a name (prefilled with AName); false when the dialog was cancelled.
    bool askName(const QString& AName, QString& AResult);
    void MoveConditionRecord(ListPositions::Move ADirection);

    std::unique_ptr<Ui::TfrmZentaroListCondition> ui;
};
