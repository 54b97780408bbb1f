#pragma once

// The two small dialogs of the status lists, as a page outside the lists' windows sees them:
// the dialog of one status (its name, its group, its colour) and the dialog of a group's or a
// status's name. The status editor shows them itself; the collection page's status commands ask
// for them here. The shell installs the lists' dialogs at start-up (installStatusDialogWindows
// in lists/ZentaroStatusDialogWindows.h); without them a page offers no dialog.
//
//   if (TZentaroStatusDialogs* dialogs = ZentaroStatusDialogs()) {
//       std::unique_ptr<QDialog> dlg = dialogs->CreateGroupDialog(this, {tr("Add Group"), tr("Group Name")});
//       if (dlg->exec() == QDialog::Accepted)
//           add(dialogs->Answer(*dlg).name);
//   }

#include <QString>

#include <memory>

class DataSet;
class QDialog;
class QWidget;

// What a dialog shows when it opens.
struct TZentaroStatusDialogSetup
{
    QString caption{};  // the window title
    // The status dialog: the label of its group list; the name dialog: the label of its name box.
    QString label{};
    QString name{};  // the name box's text
    // The status dialog only:
    // the groups to choose from, a dataset with ID and NAME; the list shows its current row,
    // and the user's choice moves the dataset to the group chosen.
    DataSet* groups = nullptr;
    bool groupFixed = false;     // the group is shown but cannot be changed
    bool colourOffered = true;  // the colour chooser and its Clear button can be used
};

// What the user entered, read after the dialog was accepted.
struct TZentaroStatusDialogAnswer
{
    QString name;         // as typed, untrimmed
    int colorIndex = -1;  // the status dialog's colour: -1 none, else 0 to 16
};

class TZentaroStatusDialogs
{
public:
    virtual ~TZentaroStatusDialogs() = default;
    // The dialog of one status (name, group, colour), not shown yet.
    virtual std::unique_ptr<QDialog> CreateStatusDialog(QWidget* AParent, const TZentaroStatusDialogSetup& ASetup) = 0;
    // The dialog of a name (of a group, or of a status being renamed), not shown yet.
    virtual std::unique_ptr<QDialog> CreateNameDialog(QWidget* AParent, const TZentaroStatusDialogSetup& ASetup) = 0;
    // What the user entered in a dialog made by this object.
    virtual TZentaroStatusDialogAnswer Answer(const QDialog& ADialog) const = 0;
};

// The installed dialogs, or null.
TZentaroStatusDialogs* ZentaroStatusDialogs();
// Installs the dialogs (not owned); nullptr uninstalls.
void SetZentaroStatusDialogs(TZentaroStatusDialogs* ADialogs);
