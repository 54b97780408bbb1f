/*
 * Registers three openers that build a cloud window on the stack, run it modally and return a
 * result once it has closed; the two wizard entries share one helper and differ only in a flag.
 */
#include "cloudsync/ZentaroSynchroWindows.h"

#include "cloudsync/FormZentaroSynchroDataWithCloud.h"
#include "cloudsync/FormZentaroSynchroDataWithCloudManage.h"
#include "framework/ZentaroWindowOpeners.h"

#include <QWidget>

namespace {
QWidget* popupParent(QWidget* AParent)
{
    // window() climbs from an embedded page to its top-level window; a null parent stays null.
    return AParent ? AParent->window() : nullptr;
}

TZentaroWindowResult openWizard(QWidget* AParent, bool ASettings)
{
    TfrmZentaroSynchroDataWithCloud wizard(popupParent(AParent));
    // The flag must be set before exec() blocks, and FbRefresh is read after it, while the wizard
    // still exists.
    wizard.FForceShowSettings = ASettings;
    wizard.exec();
    TZentaroWindowResult result;
    result.FbRefresh = wizard.FbRefresh;
    return result;
}
} // namespace

void installSynchroWindows()
{
    SetZentaroWindowOpener(TZentaroWindow::SynchroDataWithCloud,
                           [](QWidget* AParent, const TZentaroWindowHandOver&) { return openWizard(AParent, false); });
    SetZentaroWindowOpener(TZentaroWindow::SynchroSettings,
                           [](QWidget* AParent, const TZentaroWindowHandOver&) { return openWizard(AParent, true); });
    SetZentaroWindowOpener(TZentaroWindow::SynchroManage, [](QWidget* AParent, const TZentaroWindowHandOver&) {
        TfrmZentaroSynchroDataWithCloudManage manager(popupParent(AParent));
        manager.exec();
        return TZentaroWindowResult();
    });
}
