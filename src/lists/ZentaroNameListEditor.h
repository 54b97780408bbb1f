#pragma once

// The twin editors of named reference rows (countries, keywords): a name box on the left,
// the list on the right, "Add", "Remove" and "Rename" between them. Every change stays in the
// list's cached updates until "Save and close" writes them in one transaction; "Cancel"
// drops them. System rows (SYS = 1) can be neither renamed nor removed, rows in use not
// removed, and a name exists at most once (compared without regard to letter case).

#include "lists/ZentaroListEditor.h"

#include <QStringList>

#include <memory>

namespace Ui {
class TZentaroNameListEditor;
}
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

class TZentaroNameListEditor : public TZentaroListEditor
{
    Q_OBJECT

public:
    ~TZentaroNameListEditor() override;

    // Set by "Save and close": whether any row was renamed.
    bool bRename = false;

    // ---- components (object names are the component names)
    QLineEdit* dbeName = nullptr;
    QCheckBox* chkSystemItems = nullptr;
    QTableView* dbgList = nullptr;
    QAction* acnAdd = nullptr;
    QAction* acnRemove = nullptr;
    QAction* acnRename = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;

    // The IDs of the rows renamed since the dialog opened, in the order of the renames.
    const QStringList& editRecords() const { return slEditRecords; }

public Q_SLOTS:
    void acnAddExecute();
    void acnRemoveExecute();
    void acnRenameExecute();
    void btnSaveClick();
    void btnCancelClick();
    void chkSystemItemsChange();
    // Closing by Escape or the title bar is "Cancel".
    void reject() override;

protected:
    TZentaroNameListEditor(const TZentaroListSource& ASource, QWidget* parent);
    // Builds the window; called by the subclass constructor once its texts can be asked.
    void setupEditor();

    // The texts of the concrete editor.
    virtual QString captionText() const = 0;
    virtual QString addGroupText() const = 0;
    virtual QString inUseText() const = 0;
    virtual QString confirmDeleteText() const = 0;
    // Whether the row is referenced and so cannot be removed.
    virtual bool isInUse(int AID) const { return m_source.isUsed && m_source.isUsed(AID); }
    // Plain statements of "Save and close", inside its transaction after the apply.
    virtual void saveSteps(TZentaroSave& ASave) { Q_UNUSED(ASave) }

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    QStringList slEditRecords;

private:
    void retranslate();
    void setSystemFilter(bool AOn);
    // Marks the list's current row in the grid and scrolls it into view.
    void scrollToCurrentRow();
    void listAfterScroll(DataSet& ADataSet);

    std::unique_ptr<Ui::TZentaroNameListEditor> ui;
    bool m_closing = false;
    bool m_sorted = false;
    QString m_savedIndexFieldNames;
};
