/*
 * Supplies the status and name dialogs behind the TZentaroStatusDialogs interface, so that callers
 * need not know the window classes. A caller creates a dialog from a setup, runs it and passes it
 * to Answer() to read the input.
 */
#include "lists/ZentaroStatusDialogWindows.h"

#include "framework/ZentaroStatusDialogs.h"
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"
#include "platform/data/DataSet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class TStatusDialogWindows final : public TZentaroStatusDialogs
{
public:
    std::unique_ptr<QDialog> CreateStatusDialog(QWidget* AParent, const TZentaroStatusDialogSetup& ASetup) override
    {
        // Empty texts and a null group dataset in the setup leave the dialog's own defaults in
        // place. The caller owns the returned dialog.
        auto dialog = std::make_unique<TfrmZentaroListStatusAddStatus>(AParent);
        if (!ASetup.caption.isEmpty())
            dialog->setWindowTitle(ASetup.caption);
        if (!ASetup.label.isEmpty())
            dialog->labGroup->setText(ASetup.label);
        if (!ASetup.name.isEmpty())
            dialog->dbeName->setText(ASetup.name);
        if (ASetup.groups)
            dialog->setGroupDataSet(ASetup.groups);
        dialog->lcbGroup->setReadOnly(ASetup.groupFixed);
        if (!ASetup.colourOffered) {
            dialog->dbeColorIndex->setEnabled(false);
            dialog->btnClear->setEnabled(false);
        }
        return dialog;
    }

    std::unique_ptr<QDialog> CreateNameDialog(QWidget* AParent, const TZentaroStatusDialogSetup& ASetup) override
    {
        auto dialog = std::make_unique<TfrmZentaroListStatusAddGroup>(AParent);
        if (!ASetup.caption.isEmpty())
            dialog->setWindowTitle(ASetup.caption);
        if (!ASetup.label.isEmpty())
            dialog->labName->setText(ASetup.label);
        if (!ASetup.name.isEmpty())
            dialog->dbeName->setText(ASetup.name);
        return dialog;
    }

    TZentaroStatusDialogAnswer Answer(const QDialog& ADialog) const override
    {
        // The actual class of the dialog decides what is read. A name dialog has no colour, so it
        // answers -1, and a dialog of another class gives a default answer.
        if (const auto* status = qobject_cast<const TfrmZentaroListStatusAddStatus*>(&ADialog))
            return {status->dbeName->text(), status->colorIndex()};
        if (const auto* name = qobject_cast<const TfrmZentaroListStatusAddGroup*>(&ADialog))
            return {name->dbeName->text(), -1};
        return {};
    }
};

} // namespace

void installStatusDialogWindows()
{
    // Only a pointer is handed over, so the object is static and outlives this call.
    static TStatusDialogWindows dialogs;
    SetZentaroStatusDialogs(&dialogs);
}
