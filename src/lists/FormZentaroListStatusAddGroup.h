#pragma once

// The small dialog of one status group's name ("Add Group"). The status editor uses it to add
// and rename groups; the collection page's status commands use it too.
//
// Public interface (set before exec(), read after it returned Accepted):
//   setWindowTitle(...)      the caption ("Add Group" unless set)
//   labName->setText(...)    the label of the name box ("Group Name:" unless set)
//   dbeName                  the name box: prefill it for a rename; read text() afterwards.
//                            The name comes back as typed, untrimmed; at most 150 characters.
//
// On show the control hints are set and the name box has the focus; Enter in it presses OK.
// OK takes the name only when it is not empty after trimming; otherwise the focus goes back
// to the name box and the dialog stays open.
//
//   TfrmZentaroListStatusAddGroup dlg(this);
//   dlg.setWindowTitle(tr("Edit Group"));
//   dlg.dbeName->setText(oldName);
//   if (dlg.exec() == QDialog::Accepted) rename(dlg.dbeName->text());

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmZentaroListStatusAddGroup;
}
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmZentaroListStatusAddGroup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroListStatusAddGroup(QWidget* parent = nullptr);
    ~TfrmZentaroListStatusAddGroup() override;

    // ---- components (object names are the component names)
    QLabel* labName = nullptr;
    QLineEdit* dbeName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public Q_SLOTS:
    // Moves the focus on, then accepts when the trimmed name is not empty.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmZentaroListStatusAddGroup> ui;
};
