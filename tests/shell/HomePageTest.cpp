// The Home page: database facts, counts, recently added items, its links and its panel.

#include "MainWindowTestPages.h"

#include "data/ZentaroBackupTestSupport.h"
#include "data/ZentaroKnownDatabases.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "platform/text/Translation.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroDlgAbout.h"
#include "shell/FormZentaroHome.h"
#include "shell/FormZentaroMain.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QFileInfo>
#include <QDir>
#include <QSet>
#include <QTranslator>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Encodes a plain 60 by 40 picture as JPEG bytes, ready to be bound to a picture column. JPEG
// loses some accuracy, so a test that reads such a picture back compares a colour channel with a
// threshold, not with the exact colour.
QByteArray jpeg(QColor colour)
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class HomePageTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        // Thirty items are numbered Coin 0 to Coin 29. The statement below takes the picture from
        // Coin 29 and Coin 28, which makes Coin 27 the newest one that can be listed.
        db = databaseWithItems(QStringLiteral("coins.fdb"), 30);
        // Two items without a picture do not show.
        execIn(db, QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_SMALL = NULL WHERE ID IN "
                                  "(SELECT FIRST 2 ID FROM CON_COLLECTION ORDER BY ID DESC)"));
        // Two items against thirty make a switch of database visible in the list and in the record
        // count, and the apostrophe has to survive the way through the pickers.
        other = databaseWithItems(QStringLiteral("Dad's coins.fdb"), 2);
        // Only this database gets a backup date, so the label must change from "Never" to a date
        // when the page moves from coins.fdb to this one.
        execIn(other, QStringLiteral("UPDATE COM_DATABASE SET DATABASE_LAST_BACKUP = '2026-03-01'"));
        AddDatabaseToList(other, false);
        // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, which therefore has to cope with w being null.
        ASSERT_TRUE(OpenDatabase(db));
        // The registered pages are not held by a window, so they are cleared here and again in
        // TearDown. They have to be registered before the window is built and asked for its pages.
        ClearZentaroModulePages();
        RegisterZentaroModulePage<TfrmZentaroHome>(TZentaroModule::Home);
        RegisterZentaroModulePage<TestCollectionPage>(TZentaroModule::Collection);
        RegisterZentaroModulePage<TestStatisticsPage>(TZentaroModule::Statistics);
        // SetUp selects no group itself; it relies on this setting to have the window start on
        // Home, which the wait at its end needs.
        Settings->StartHomeModule = true;
        // Stands in for the modal loop: a dialog is noted by its class name and answered as
        // rejected, so no test hangs waiting for a user. The hook is static and captures this
        // fixture, so TearDown must replace it.
        TfrmZentaroMain::ExecModal = [this](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        };
        w = std::make_unique<TfrmZentaroMain>();
        frmZentaroMain = w.get();
        w->FillDatabaseLists();
        w->show();
        home = dynamic_cast<TfrmZentaroHome*>(w->modulePage(TZentaroModule::Home));
        ASSERT_NE(home, nullptr);
        // The wait keeps the event loop running until the page reports that it was shown, for 5000
        // ms at the most. A plain check could come before the show event was handled.
        ASSERT_TRUE(QTest::qWaitFor([this] { return home->formShown(); }, 5000));
    }
    void TearDown() override
    {
        // A picture viewer left open by a test is a top-level window that the fixture holds no
        // pointer to, so it is looked up by type. The list is returned by value, so deleting a
        // widget does not disturb the loop.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmZentaroDlgPictureDouble*>(top))
                delete top;
        // The window is destroyed while the recording ExecModal is still in place, so a dialog
        // asked for at that moment would be noted and not executed.
        w.reset();
        ClearZentaroModulePages();
        TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
        Settings->ScrollbarMode = 0;
        BackupTest::TearDown();
    }
    QTreeWidget* list() const { return home->dbgList; }

    ScriptedWaitUi waitUi;
    QString db;
    QString other;
    std::unique_ptr<TfrmZentaroMain> w;
    TfrmZentaroHome* home = nullptr;
    // Class names of the dialogs handed to ExecModal, in the order they were asked for.
    QStringList shown;
};

} // namespace

TEST_F(HomePageTest, ShowsTheOpenDatabaseAndItsNewestItemsWithPictures)
{
    EXPECT_EQ(home->labDatabaseName->text(), QStringLiteral("coins.fdb"));
    EXPECT_FALSE(home->labDatabaseSize->text().isEmpty());
    // SetUp writes a backup date into the other database only.
    EXPECT_EQ(home->labLastBackup->text(), QStringLiteral("Never"));
    EXPECT_TRUE(home->labStatiscticsRecordCount->text().contains(QStringLiteral("records from")));
    // One group row per item, the newest with a picture first (items 27 down to 3), each over
    // its row of pictures. Items without years show the bare brackets.
    ASSERT_EQ(list()->topLevelItemCount(), 25);
    EXPECT_EQ(list()->topLevelItem(0)->text(0), QStringLiteral("Coin 27 'ä'  ( - )"));
    EXPECT_EQ(list()->topLevelItem(24)->text(0), QStringLiteral("Coin 3 'ä'  ( - )"));
    for (int i = 0; i < list()->topLevelItemCount(); ++i) {
        ASSERT_EQ(list()->topLevelItem(i)->childCount(), 1);
        EXPECT_TRUE(list()->topLevelItem(i)->isExpanded());
    }
    EXPECT_EQ(list()->currentItem(), list()->topLevelItem(0));
}

// The cases run one after the other on the same database and page. Each moves the generator, adds
// its items, lets the page query again and then deletes what it added, so the next case starts
// from the same thirty coins.
TEST_F(HomePageTest, NewestItemsAreFoundWhereverTheItemNumbersStand)
{
    // The list looks among the highest item numbers first; the result must not depend on how
    // far below the item generator the newest items stand.
    const struct
    {
        const char* name;
        int restartAt;  // the generator before the new items
        int newItems;   // items with pictures added then
        // The generator after the inserts. It sets the distance to the newest item: roughly 75
        // numbers in the first case, about 10000 in the second and nearly 100000 in the third.
        int restartAfter;
        // Start of the text expected in the first row. The page adds the year brackets to a name,
        // so the check compares the beginning only.
        const char* first;
    } cases[] = {{"new items fill the first window", 5000, 26, 5100, "New 25"},
                 {"one new item high above the rest", 90000, 1, 100000, "New 0"},
                 {"all items far below the generator", 0, 0, 100000, "Coin 27 'ä'  ( - )"}};
    // In the first case 26 new items more than fill the 25 rows, so New 0 drops out. In the
    // second, New 0 is followed by 24 old items, Coin 27 to Coin 4. The third adds nothing and
    // only lifts the generator.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto att = attach(db);
            if (c.newItems > 0) {
                att->execute(QStringLiteral("ALTER SEQUENCE CON_COLLECTION_ID_GEN RESTART WITH %1").arg(c.restartAt));
                for (int i = 0; i < c.newItems; ++i)
                    att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, IMAGE_FRONT_SMALL) "
                                                "VALUES (?, ?, ?)"),
                                 {NewGuid36(), QStringLiteral("New %1").arg(i), jpeg(Qt::green)});
            }
            // This has to follow the inserts: they name no ID and take their numbers from the
            // generator, which must still stand at restartAt for them.
            att->execute(QStringLiteral("ALTER SEQUENCE CON_COLLECTION_ID_GEN RESTART WITH %1").arg(c.restartAfter));
        }
        home->OpenLatestAdded();
        // An ASSERT, because the loop below reads rows 0 to 24 and topLevelItem() returns null
        // past the end.
        ASSERT_EQ(list()->topLevelItemCount(), 25);
        EXPECT_TRUE(list()->topLevelItem(0)->text(0).startsWith(QString::fromUtf8(c.first)))
            << list()->topLevelItem(0)->text(0).toStdString();
        // Newest first throughout.
        for (int i = 1; i < 25; ++i)
            EXPECT_GT(TfrmZentaroHome::itemId(list()->topLevelItem(i - 1)), TfrmZentaroHome::itemId(list()->topLevelItem(i)));
        {
            auto att = attach(db);
            // Removes the added rows only. The generator keeps its high value, which does no harm
            // because each case sets it anew.
            att->execute(QStringLiteral("DELETE FROM CON_COLLECTION WHERE NAME STARTING WITH 'New '"));
        }
    }
}

// Every round starts again on coins.fdb, so each of the three pickers has to bring about the
// switch to the other database by itself.
TEST_F(HomePageTest, EachPickerRefreshesHomeAndEveryPicker)
{
    // The page shows the date in the short format of the system, so the expected text is built the
    // same way; a fixed string would fail under another locale.
    const QString lastBackup = QLocale::system().toString(QDate(2026, 3, 1), QLocale::ShortFormat);
    for (QComboBox* picker : {w->cbDatabaseList, w->cbDatabaseListBottom, w->cbEditDatabaseList}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        ASSERT_TRUE(OpenDatabase(db));
        // Waiting for 25 rows after this matters from the second round on: the two rows left by
        // the former round would otherwise satisfy the check for two rows before the picker had
        // done anything.
        w->DatabaseChanged();
        ASSERT_TRUE(QTest::qWaitFor([this] { return list()->topLevelItemCount() == 25; }, 5000));

        const int i = picker->findData(other);
        ASSERT_GE(i, 0);
        // Setting the index from code does not emit activated(), which Qt sends for a user's
        // choice, so the signal is emitted by hand below. The edit picker acts through its button
        // instead.
        picker->setCurrentIndex(i);
        if (picker == w->cbEditDatabaseList)
            w->findChild<QPushButton*>(QStringLiteral("btnEditOpen"))->click();
        else
            emit picker->activated(i);
        EXPECT_TRUE(QTest::qWaitFor([this] { return list()->topLevelItemCount() == 2; }, 5000));
        EXPECT_EQ(home->labDatabaseName->text(), QStringLiteral("Dad's coins.fdb"));
        EXPECT_FALSE(home->labDatabaseSize->text().isEmpty());
        EXPECT_EQ(home->labLastBackup->text(), lastBackup);
        EXPECT_TRUE(home->labStatiscticsRecordCount->text().startsWith(QStringLiteral("2 records from")))
            << home->labStatiscticsRecordCount->text().toStdString();
        EXPECT_EQ(list()->topLevelItem(0)->text(0), QStringLiteral("Coin 1 'ä'  ( - )"));
        // Every picker was refilled: the open database comes first.
        for (QComboBox* each : {w->cbDatabaseList, w->cbDatabaseListBottom, w->cbEditDatabaseList})
            EXPECT_TRUE(SameDatabasePath(each->itemData(0).toString(), other)) << each->objectName().toStdString();
    }
}

// One row per link. Each click is checked for all its effects together: the request flag, the
// active group and the dialogs asked for, so a link that does too much fails as well.
TEST_F(HomePageTest, LinksSetTheRequestsSwitchPagesAndRunTheCommands)
{
    const QString collection = TfrmZentaroMain::groupName(TZentaroModule::Collection);
    const QString statistics = TfrmZentaroMain::groupName(TZentaroModule::Statistics);
    const struct
    {
        const char* label;
        // The flag the link has to set; null when it must set none.
        bool TfrmZentaroMain::*request;
        // The group that must be active after the click; empty where the group is not checked.
        QString group;
        const char* window;
    } cases[] = {
        {"labCollectionBrowse", nullptr, collection, nullptr},
        {"labCollectionAddSingel", &TfrmZentaroMain::bCollectionAddSingel, collection, nullptr},
        {"labCollectionAddAutomatic", &TfrmZentaroMain::bCollectionAddAutomatic, collection, nullptr},
        {"labCollectionSearchItems", &TfrmZentaroMain::bCollectionAdvancedSearch, collection, nullptr},
        {"labStatisticsBrowse", nullptr, statistics, nullptr},
        {"labDatabaseBackup", nullptr, {}, "TfrmZentaroDatabaseBackupRestore"},
        {"labDatabaseRestore", nullptr, {}, "TfrmZentaroDatabaseBackupRestore"},
        {"labAbout", nullptr, {}, "TfrmZentaroDlgAbout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The former link may have switched the page and left its request set, so each round goes
        // back to Home with all flags and the record cleared.
        w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Home));
        w->bCollectionAddSingel = w->bCollectionAddAutomatic = w->bCollectionAdvancedSearch = false;
        shown.clear();
        auto* link = home->findChild<TZentaroHomeLink*>(QString::fromLatin1(c.label));
        ASSERT_NE(link, nullptr);
        // A click on the label runs it.
        QTest::mouseClick(link, Qt::LeftButton);
        // All three flags are compared with the expected one. For labCollectionAddSingel the first
        // must be true and the others false; a null request equals none of them, so all three must
        // be false.
        for (bool TfrmZentaroMain::*flag : {&TfrmZentaroMain::bCollectionAddSingel,
                                            &TfrmZentaroMain::bCollectionAddAutomatic,
                                            &TfrmZentaroMain::bCollectionAdvancedSearch})
            EXPECT_EQ(w.get()->*flag, flag == c.request);
        if (!c.group.isEmpty()) {
            EXPECT_EQ(w->NavBar->activeGroup(), c.group);
        }
        EXPECT_EQ(shown, c.window ? QStringList({QString::fromLatin1(c.window)}) : QStringList());
    }
}

TEST_F(HomePageTest, LinksUnderlineWhileThePointerIsOverThem)
{
    auto* link = home->findChild<TZentaroHomeLink*>(QStringLiteral("labGetHelp"));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->font().underline());
    // The events are sent straight to the link, so the result does not depend on where the real
    // pointer stands.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().underline());
}

TEST_F(HomePageTest, DoubleClickShowsTheLargePicturesOfTheItem)
{
    // Front and back get different colours, so that swapped sides would be noticed.
    const QByteArray front = jpeg(Qt::red);
    const QByteArray back = jpeg(Qt::blue);
    {
        auto att = attach(db);
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET IMAGE_FRONT_LARGE = ?, IMAGE_BACK_LARGE = ? "
                                    "WHERE NAME STARTING WITH 'Coin 26 '"),
                     {front, back});
    }
    // Coin 27 is row 0, which puts Coin 26 in row 1; the text is checked before the row is used.
    QTreeWidgetItem* group = list()->topLevelItem(1);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->text(0), QStringLiteral("Coin 26 'ä'  ( - )"));
    // A double click on the picture row opens the item of its group.
    QTreeWidgetItem* pictures = group->child(0);
    list()->setCurrentItem(pictures);
    emit list()->itemDoubleClicked(pictures, 0);

    // The page hands out no pointer to the viewer, so it is searched among the top-level windows.
    // TearDown deletes it.
    TfrmZentaroDlgPictureDouble* viewer = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TfrmZentaroDlgPictureDouble*>(top))
            viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), group->text(0));
    // The middle of the 60 by 40 picture is read. The limit of 200 leaves room for JPEG loss,
    // where a full 255 need not come back exactly. Nothing waits after the double click, so the
    // pictures must be there when the signal returns.
    EXPECT_EQ(viewer->FrontPicture().pixelColor(30, 20).red() > 200, true);
    EXPECT_EQ(viewer->BackPicture().pixelColor(30, 20).blue() > 200, true);
    EXPECT_TRUE(viewer->labLoading->isHidden());
}

TEST_F(HomePageTest, PinCollapsesAndExpandsTheNavigationPane)
{
    ASSERT_FALSE(w->NavBar->isCollapsed());
    // QIcon has no comparison operator. Copies of one icon share their cache key, so equal keys
    // show that the button carries that very icon.
    EXPECT_EQ(home->imgbtnNavBar->icon().cacheKey(), home->imgPin.cacheKey());
    QTest::mouseClick(home->imgbtnNavBar, Qt::LeftButton);
    EXPECT_TRUE(w->NavBar->isCollapsed());
    EXPECT_EQ(home->imgbtnNavBar->icon().cacheKey(), home->imgUnpin.cacheKey());
    QTest::mouseClick(home->imgbtnNavBar, Qt::LeftButton);
    EXPECT_FALSE(w->NavBar->isCollapsed());
    EXPECT_EQ(home->imgbtnNavBar->icon().cacheKey(), home->imgPin.cacheKey());
}

TEST_F(HomePageTest, ActivationClearsTheStatusPanelsAndScrollbarModeFollowsTheSetting)
{
    // The panels get a text first, since an empty panel would otherwise prove nothing about
    // clearing.
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(w->StatusBarPanel(i), nullptr);
        w->StatusBarPanel(i)->setText(QStringLiteral("12 items"));
    }
    w->RefreshActiveForm();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(w->StatusBarPanel(i)->text().isEmpty());

    Settings->ScrollbarMode = 2;  // touch
    home->SetScrollbarMode();
    EXPECT_EQ(list()->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    Settings->ScrollbarMode = 0;
    home->SetScrollbarMode();
    EXPECT_EQ(list()->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
}

namespace {
// Records the texts the Home page, the picture viewer and the About window ask to have translated.
class HomeTextRecorder : public QTranslator
{
public:
    // Notes the pair and returns a null string. Qt then asks the next translator and in the end
    // uses the source text, so recording changes nothing on the screen.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray c(context ? context : "");
        if (source && (c == "TfrmZentaroHome" || c == "TfrmZentaroDlgPictureDouble" || c == "TfrmZentaroDlgAbout"))
            asked.insert(qMakePair(QString::fromLatin1(c), QString::fromUtf8(source)));
        return QString();
    }
    // A QTranslator without a loaded file reports itself as empty; this one works without a file
    // and has to count as filled.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const. A set keeps a text that is asked for repeatedly as one
    // entry.
    mutable QSet<QPair<QString, QString>> asked;
};
} // namespace

TEST_F(HomePageTest, EveryTextHasGermanAndALanguageSwitchRetranslates)
{
    const QString languageFile =
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
    HomeTextRecorder recorder;
    QCoreApplication::installTranslator(&recorder);
    {
        // New windows are built while the recorder is installed, because the fixture's page had
        // its texts translated earlier. The block destroys them before the recorder is removed.
        TfrmZentaroHome page;
        page.ShowDatabaseInfo();
        page.ShowCollectionStatistics();
        TfrmZentaroDlgPictureDouble viewer;
        TfrmZentaroDlgAbout about;
    }
    QCoreApplication::removeTranslator(&recorder);
    // Guards the loop below, which would pass without checking anything if nothing had been
    // recorded.
    ASSERT_GE(recorder.asked.size(), 30);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(languageFile));
    for (const auto& [context, source] : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();

    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(languageFile));
    // The facts the page wrote itself follow at once, without leaving the page.
    const auto facts = [this] { return QStringList{home->labLastBackup->text(), home->labStatiscticsRecordCount->text()}; };
    const QString counts = home->labStatiscticsRecordCount->text();
    ASSERT_TRUE(counts.startsWith(QStringLiteral("30 records from "))) << counts.toStdString();
    // Counted from 0, word 3 of "30 records from N Countries" is N. Taking it from the page spares
    // the test a fixed number of countries.
    const QString countries = counts.section(QLatin1Char(' '), 3, 3);
    dispatcher.setActiveLanguage(10);
    // Qt posts a language change to the top-level windows, so the texts are read only after the
    // waiting events were handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(home->findChild<QLabel*>(QStringLiteral("labCollectionBrowse"))->text(), "Sammlungen durchsuchen");
    EXPECT_EQ(home->chkShowHomeModule->text(), "Diese Seite beim Start von Zentaro immer anzeigen");
    EXPECT_EQ(facts(), (QStringList{"Nie", "30 Einträge aus " + countries + " Ländern"}));
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(home->findChild<QLabel*>(QStringLiteral("labCollectionBrowse"))->text(), "Browse Collections");
    EXPECT_EQ(facts(), (QStringList{"Never", "30 records from " + countries + " Countries"}));
}

// Not a check: pictures of the Home page and the About window for a look at them.
//   ZENTARO_SHOT_DIR=/tmp build/tests/test_shell --gtest_also_run_disabled_tests --gtest_filter='*HomePageShowcase*'
TEST_F(HomePageTest, DISABLED_HomePageShowcase)
{
    const QString dir = qEnvironmentVariable("ZENTARO_SHOT_DIR", QStringLiteral("."));
    w->resize(1280, 800);
    // Gives the layout time to settle at the new size before the picture is taken.
    QTest::qWait(50);
    w->grab().save(dir + QStringLiteral("/home.png"));
    Settings->AppVersionShow = QStringLiteral("1.0");
    TfrmZentaroDlgAbout about(w.get());
    about.show();
    QTest::qWait(20);
    about.grab().save(dir + QStringLiteral("/about.png"));
}
