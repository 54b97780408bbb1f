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
#include "lists/ZentaroListPositions.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmZentaroListQuantity;
}
class QAction;
class QTableView;
class Ribbon;
class TfrmZentaroListQuantityAdd;

class TfrmZentaroListQuantity : public TZentaroListEditor
{
    Q_OBJECT

public:
    explicit TfrmZentaroListQuantity(QWidget* parent = nullptr);
    ~TfrmZentaroListQuantity() override;

    // ---- components (object names are the component names)
    Ribbon* dxRibbon = nullptr;
    QTableView* dbgQuantites = nullptr;
    QAction* acnAdd = nullptr;
    QAction* acnInsert = nullptr;
    QAction* acnEdit = nullptr;
    QAction* acnDelete = nullptr;
    QAction* acnMoveRecordUp = nullptr;
    QAction* acnMoveRecordDown = nullptr;
    QAction* acnClose = nullptr;

    Query* tabQuantity() const { return list(); }

    // Shows the condition dialog modally (exec by default); tests answer it instead.
    std::function<int(TfrmZentaroListQuantityAdd&)> ShowAddDialog;

    void OpenQuantityList();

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
    TfrmZentaroListQuantity(std::unique_ptr<Query> AQuery, QWidget* parent);
    void retranslate();
    // Shows the dialog on ACurrent; false when cancelled, else AID is the chosen condition.
    bool askCondition(const QVariant& ACurrent, QVariant& AID);
    // CON_ID and CONDITION of the row being edited from the chosen condition; nothing when none.
    void applyCondition(const QVariant& AID);
    void MoveQuantityRecord(ListPositions::Move ADirection);

    std::unique_ptr<Query> m_query;
    std::unique_ptr<Ui::TfrmZentaroListQuantity> ui;
};
