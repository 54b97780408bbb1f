// Not a check: opens "Edit Multi Coins (Table)" from the collection page on the sample
// collection (the whole page, nothing selected), in German unless ZENTARO_ENGLISH=1, with the
// renamed captions of a test General.ini (catalogue number, custom 3), the detail pane shown and,
// with ZENTARO_IMAGES=1, the picture columns, for a look under a real display.
//
//   screenshot out.png 14 -- env QT_QPA_PLATFORM=xcb build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='MultiEditTableShowcase.*'

#include "../data/DataBaseTestSupport.h"
#include "../data/DataModuleZentaroTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "editing/FormZentaroCollectionMultiEditTable.h"
#include "editing/ZentaroRowDialogWindows.h"
#include "framework/DataModuleHalvard.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "shell/ZentaroUserSettings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

namespace {

class MultiEditTableShowcase : public DataModuleTest
{
};

TEST_F(MultiEditTableShowcase, DISABLED_ShowsTheTable)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    auto temp = std::make_unique<TDMZentaroTemp>();

    // The renamed captions come from a General.ini of the test's own user folder.
    const QString documents = tempPath(QStringLiteral("Documents"));
    QDir().mkpath(documents + QStringLiteral("/Zentaro"));
    {
        IniFile general(documents + QStringLiteral("/Zentaro/General.ini"));
        general.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CATALOG"), QStringLiteral("KM No."));
        general.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CUSTOM3"), QStringLiteral("Box"));
        general.updateFile();
    }
    Settings->UserStuffPath.clear();
    TZentaroUserSettings user;
    user.DocumentsFolder = [documents] { return documents; };
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    ASSERT_EQ(Settings->RenameCatalog, QStringLiteral("KM No."));
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);

    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    Settings->PageSize = 1000;
    ASSERT_TRUE(dm->SetConnection(path));
    auto lists = std::make_unique<TDMZentaroList>();
    lists->SetDataSetApplicationStart();

    installRowDialogWindows();
    auto page = std::make_unique<TfrmZentaroCollection>();
    page->resize(1400, 800);
    page->show();
    QTest::qWait(200);
    if (!page->FFormShow)
        page->tmrFormShowTimer();
    ASSERT_TRUE(page->FFormShow);
    page->tabCollectionList->first();
    const bool images = qEnvironmentVariableIntValue("ZENTARO_IMAGES") == 1;
    auto* timer = new QTimer(page.get());
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, page.get(), [timer, images] {
        auto* dialog = qobject_cast<TfrmZentaroCollectionMultiEditTable*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->GridBound())
            return;
        timer->stop();
        dialog->acnShowDetailExecute();
        if (images != dialog->acnShowImages->isChecked())
            dialog->acnShowImagesExecute();
    });
    timer->start();
    ASSERT_TRUE(page->acnEditMultiTable->isEnabled());
    page->acnEditMultiTable->trigger();
    SetZentaroMultiEditTableDialog({});
}

} // namespace
