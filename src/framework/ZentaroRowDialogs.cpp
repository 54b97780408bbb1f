#include "framework/ZentaroRowDialogs.h"

namespace {
TZentaroRowDialogRunner& installed()
{
    static TZentaroRowDialogRunner runner;
    return runner;
}
} // namespace

void SetZentaroRowDialogRunner(TZentaroRowDialogRunner ARunner)
{
    installed() = std::move(ARunner);
}

bool ZentaroRowDialogInstalled()
{
    return bool(installed());
}

bool RunZentaroRowDialog(TZentaroRowDialog ADialog, DataSet& ARows, QWidget* AParent, const QString& AMultiAddText)
{
    // A copy: the dialog may run a command that installs another runner meanwhile.
    const TZentaroRowDialogRunner runner = installed();
    return runner ? runner(ADialog, ARows, AParent, AMultiAddText) : false;
}
