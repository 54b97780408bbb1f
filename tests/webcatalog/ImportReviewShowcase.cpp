// Not a check: shows "Coin Search" on the fixture buffer of 120 found records for a look under a
// real display. ZENTARO_VIEW: 0 table, 1 detail cards, 2 picture cards; ZENTARO_SIZE: 0 Small,
// 1 Medium, 2 Large. Three records are checked, every tenth is in the collection.
//
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_VIEW=0 ZENTARO_SIZE=1 build/tests/test_webcatalog --gtest_also_run_disabled_tests --gtest_filter='ImportReviewShowcase.*'

#include "ImportReviewFixture.h"

#include "framework/HvxSettings.h"
#include "support/TempDirTest.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ImportReviewShowcase : public TempDirTest
{
};

TEST_F(ImportReviewShowcase, DISABLED_ShowsTheReview)
{
    Settings->IniGeneralUserSettings = tempPath(QStringLiteral("General.ini"));
    Settings->IniGridUserSettings = tempPath(QStringLiteral("Grid.ini"));
    Settings->IniGridUserSettingsDefault = tempPath(QStringLiteral("GridDefault.ini"));
    const ImportReviewFixture::Module module;
    MemDataSet& buffer = ImportReviewFixture::fill(*module);
    for (const char* id : {"id00002", "id00005", "id00011"}) {
        buffer.locate(QStringLiteral("ID"), QString::fromLatin1(id));
        buffer.edit();
        buffer.fieldByName(QStringLiteral("CHECKED")).setAsBoolean(true);
        buffer.post();
    }
    TfrmZentaroImportDataFromWeb form;
    form.FShowAdditionalImages = true;
    form.resize(1280, 800);
    form.show();
    form.FormShowTimer();
    form.SetView(qEnvironmentVariableIntValue("ZENTARO_VIEW"));
    form.SetPictureSize(qEnvironmentVariableIntValue("ZENTARO_SIZE"));
    QTimer::singleShot(20000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
