// Not a check: opens "Add Image from Device" with a picture of SANE's virtual scanner, a selection
// moved to the front and to the back and the brightness at 20, in German unless
// ZENTARO_ENGLISH=1, for a look under a real display.
//
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='PictureCaptureShowcase.*'

#include "data/DataModuleZentaro.h"
#include "editing/FormZentaroAddPictureFromDevice.h"
#include "framework/DataModuleHalvard.h"
#include "platform/capture/Scanner.h"
#include "platform/ui/PictureView.h"
#include "support/SaneTestBackend.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QSlider>

namespace {

TEST(PictureCaptureShowcase, DISABLED_ShowsTheCaptureDialog)
{
    UseSaneTestBackend();
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    std::unique_ptr<TDMZentaro> module;
    if (!DMZentaro)
        module = std::make_unique<TDMZentaro>();

    TfrmZentaroAddPictureFromDevice dialog;
    dialog.resize(1200, 760);
    dialog.show();
    dialog.chkShowDeviceSettings->setChecked(false);
    capture::ScannerSession* session = dialog.ScannerSession();
    ASSERT_TRUE(session && session->isOpen());
    session->setOption("test-picture", QStringLiteral("Color pattern"));
    session->setOption("mode", QStringLiteral("Color"));
    session->setOption("resolution", 150.0);
    dialog.acnAddPictureDevice->trigger();
    const QRect all = dialog.ieOriginalImage->image().rect();
    dialog.ieOriginalImage->setSelection(QRect(all.width() / 8, all.height() / 10, all.width() / 2, all.height() / 3));
    dialog.acnMoveSelectionOutputFront->trigger();
    dialog.ieOriginalImage->setSelection(QRect(all.width() / 3, all.height() / 2, all.width() / 2, all.height() / 3));
    dialog.acnMoveSelectionOutputBack->trigger();
    dialog.tbBrightness->setValue(20);
    dialog.exec();
}

} // namespace
