#pragma once

// The small dialog of one status: its name, its group and its colour ("Add Status"). The
// status editor uses it to add, insert and edit statuses; the collection page's status
// commands use it too.
//
// Public interface (set before exec(), read after it returned Accepted):
//   setWindowTitle(...)         the caption ("Add Status" unless set)
//   labGroup->setText(...)      the label of the group list ("Group:" unless set), e.g.
//                               "Add to Group" or "Insert into Group"
//   setGroupDataSet(groups)     the groups to choose from: a dataset with ID and NAME (the
//                               status editor's tabStatusGroup), listed in the order it shows
//                               them. The group list lcbGroup shows the dataset's current row
//                               when the dialog is shown, and the user's choice moves the
//                               dataset's current row to the group chosen; so after OK the
//                               current row of the dataset is the chosen group (also
//                               chosenGroupId()).
//   lcbGroup->setReadOnly(true) the group is shown but cannot be changed (Insert Status);
//   lcbGroup->setEnabled(false) the same, greyed (Edit Status)
//   dbeName                     the name box: prefill it for an edit; read text() afterwards,
//                               as typed, untrimmed (at most 150 characters)
//   setColorIndex(i)/colorIndex()  the colour chooser dbeColorIndex: -1 no colour (the start
//                               value), 0 to 16 a colour of lists/ZentaroStatusColors.h;
//                               btnClear sets -1 again
//
// On show the control hints are set and the name box has the focus; Enter in it presses OK.
// OK takes the input only when the name is not empty after trimming (else the focus goes
// back to the name box) and a group is shown (else the focus goes to lcbGroup).
//
//   TfrmZentaroListStatusAddStatus dlg(this);
//   dlg.setWindowTitle(tr("Add Status"));
//   dlg.labGroup->setText(tr("Add to Group"));
//   dlg.setGroupDataSet(tabStatusGroup);
//   if (dlg.exec() == QDialog::Accepted)
//       add(tabStatusGroup->fieldByName("ID").asInteger(), dlg.dbeName->text(), dlg.colorIndex());

#include <QComboBox>
#include <QDialog>
#include <QPointer>

#include <memory>

namespace Ui {
class TfrmZentaroListStatusAddStatus;
}
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;

// A list to choose one row of a dataset from; read-only it shows its choice but neither opens
// nor changes it by keys or the wheel.
class TZentaroLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TZentaroLookupComboBox(QWidget* parent = nullptr);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool AReadOnly) { m_readOnly = AReadOnly; }

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_readOnly = false;
};

class TfrmZentaroListStatusAddStatus : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroListStatusAddStatus(QWidget* parent = nullptr);
    ~TfrmZentaroListStatusAddStatus() override;

    // ---- components (object names are the component names)
    QLabel* labName = nullptr;
    QLineEdit* dbeName = nullptr;
    QLabel* labGroup = nullptr;
    TZentaroLookupComboBox* lcbGroup = nullptr;
    QLabel* labColor = nullptr;
    QComboBox* dbeColorIndex = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The groups to choose from (see above); the dialog reads them now.
    void setGroupDataSet(DataSet* AGroups);
    DataSet* groupDataSet() const { return m_groups; }
    // The ID of the group lcbGroup shows; null when none.
    QVariant chosenGroupId() const;

    // -1 for no colour, else 0 to 16.
    int colorIndex() const;
    void setColorIndex(int AIndex);

public Q_SLOTS:
    // Moves the focus on, then accepts when a name and a group are given.
    void btnOKClick();
    // No colour.
    void btnClearClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Shows the group dataset's current row in lcbGroup.
    void showCurrentGroup();
    // Moves the group dataset to the group the user chose.
    void groupChosen(int AIndex);

    std::unique_ptr<Ui::TfrmZentaroListStatusAddStatus> ui;
    QPointer<DataSet> m_groups;
};
