// The main window's commands: the windows they open, the pickers and the synchronisation state.

#include "MainWindowTestPages.h"

#include "data/DataModuleZentaroList.h"
#include "databasewindows/FormZentaroBackupRestore.h"
#include "databasewindows/FormZentaroDatabaseManage.h"
#include "data/ZentaroBackupTestSupport.h"
#include "data/ZentaroKnownDatabases.h"
#include "data/ZentaroSynchroState.h"
#include "framework/ZentaroOpenUrl.h"
#include "lists/FormZentaroCollectionEditDropdownFields.h"
#include "lists/FormZentaroListKeywords.h"
#include "lists/FormZentaroListStatus.h"
#include "shell/FormZentaroDlgAbout.h"
#include "shell/FormZentaroDlgFirstStart.h"
#include "platform/ui/NavigationBar.h"
#include "shell/FormZentaroMain.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QToolButton>
#include <QCheckBox>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Triggers the main window's actions by name, with the ways out of the program replaced: dialogs
// go to ExecModal and addresses to OpenUrl, and both are recorded in lists that the tests compare.
// A test scripts the replies through answer and urlsOpen. SetUp builds the window but does not
// show it; tests that need pages or the timer after the first show do that themselves.
class MainWindowCommandsTest : public BackupTest
{
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        db = databaseWithItems(QStringLiteral("coins.fdb"), 3);
        // The subfolder and the apostrophe make sure that a picker has to carry the whole path,
        // not just a plain file name.
        other = newDatabase(QStringLiteral("more/Dad's coins.fdb"));
        AddDatabaseToList(other, false);
        ASSERT_TRUE(OpenDatabase(db));
        // Made after a database is open and before the window; TearDown releases it after the
        // window.
        lists = std::make_unique<TDMZentaroList>();
        Settings->StartHomeModule = true;
        RegisterTestModulePages();
        // Notes the dialog and the state of the modal flag at the moment it would open, then lets
        // answer play the user. Without an answer the dialog counts as cancelled. The hook reads
        // w, so no dialog may be asked for before w is assigned.
        TfrmZentaroMain::ExecModal = [this](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            modalFlag << w->FShowModalActive;
            return answer ? answer(d) : int(QDialog::Rejected);
        };
        OpenUrl = [this](const QUrl& u) {
            opened << u.toString();
            return urlsOpen;
        };
        w = std::make_unique<TfrmZentaroMain>();
        w->FillDatabaseLists();
        // Drops whatever the set-up itself reported, so a test compares its own messages only.
        messages.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the list module, the registered pages and the recording
        // hooks are still in place for anything its destruction asks for.
        w.reset();
        lists.reset();
        ClearZentaroModulePages();
        TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
        // Between tests the hook refuses every address, so nothing is opened by accident.
        OpenUrl = [](const QUrl&) { return false; };
        BackupTest::TearDown();
    }
    void run(const char* name) { w->action(QString::fromLatin1(name))->trigger(); }
    // Folder and file name are joined without a separator, so FDatabasePath has to end with one.
    QString openPath() const { return DMZentaro->FDatabasePath + DMZentaro->FDatabaseName; }

    ScriptedWaitUi waitUi;
    QString db;
    QString other;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroMain> w;
    QStringList shown;
    // Runs parallel to shown: entry i tells whether FShowModalActive was set when dialog i was
    // asked for.
    QList<bool> modalFlag;
    QStringList opened;
    bool urlsOpen = true;  // false: the desktop has no program for the address
    // Plays the user inside a dialog and returns its result. Left empty, every dialog is rejected.
    std::function<int(QDialog&)> answer;
};

} // namespace

TEST_F(MainWindowCommandsTest, EachCommandShowsItsWindowModallyAndClearsTheFlagAfterwards)
{
    const struct
    {
        const char* action;
        const char* window;
        // The value FShowModalActive must have while the dialog is up. Backup, restore and About
        // are expected to run without it.
        bool modalFlag;
    } cases[] = {{"acnDataCountry", "TfrmZentaroListCountry", true},
                 {"acnDataKeywords", "TfrmZentaroListKeywords", true},
                 {"acnDataPeople", "TfrmZentaroListPeople", true},
                 {"acnDataCondition", "TfrmZentaroListCondition", true},
                 {"acnDataStatus", "TfrmZentaroListStatus", true},
                 {"acnDataQuantites", "TfrmZentaroListQuantity", true},
                 {"acnDefaultValues", "TfrmZentaroDefaultValues", true},
                 {"acnEditDropdownValues", "TfrmZentaroCollectionEditDropdownFields", true},
                 {"acnDatabaseManage", "TfrmZentaroDatabaseManage", true},
                 {"acnDatabaseBackup", "TfrmZentaroDatabaseBackupRestore", false},
                 {"acnDatabaseRestore", "TfrmZentaroDatabaseBackupRestore", false},
                 {"acnAbout", "TfrmZentaroDlgAbout", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        shown.clear();
        modalFlag.clear();
        // A disabled action ignores trigger(), so this tells a disabled command from one that runs
        // but opens nothing.
        EXPECT_TRUE(w->action(QString::fromLatin1(c.action))->isEnabled());
        run(c.action);
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(c.window)}));
        EXPECT_EQ(modalFlag, QList<bool>({c.modalFlag}));
        // Both flags must be down after every command, including those that do not raise them; one
        // left set would carry over into the next command.
        EXPECT_FALSE(w->FShowModalActive);
        EXPECT_FALSE(w->FbDatabaseManage);
    }
}

TEST_F(MainWindowCommandsTest, SavedStatusesRefreshTheCollectionPageWhenItExists)
{
    // Collects the value each editor was opened with: false while there is no collection page,
    // true once there is one.
    QList<bool> checkCustom;
    answer = [&](QDialog& d) {
        // The cast is unchecked. It holds because this test triggers acnDataStatus only, which
        // opens this class.
        auto& editor = static_cast<TfrmZentaroListStatus&>(d);
        checkCustom << editor.FbCheckCustomStatus;
        editor.FbShowStatusCustomFields = true;
        return int(QDialog::Accepted);
    };
    run("acnDataStatus");  // no collection page yet
    w->show();
    // Selecting the group is what brings the collection page into being, so from here on the
    // command has a page to refresh.
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    auto* collection = dynamic_cast<TestModulePage*>(w->modulePage(TZentaroModule::Collection));
    ASSERT_NE(collection, nullptr);
    run("acnDataStatus");
    EXPECT_EQ(checkCustom, (QList<bool>{false, true}));
    // The editor was accepted twice but the page was told once, because it did not exist the first
    // time. The value is the FbShowStatusCustomFields set in the answer above.
    EXPECT_EQ(collection->statusesEdited, QList<bool>{true}) << "with the custom-status columns asked for";
    answer = nullptr;  // Cancel
    run("acnDataStatus");
    EXPECT_EQ(collection->statusesEdited.size(), 1) << "a cancelled editor refreshes nothing";
}

TEST_F(MainWindowCommandsTest, BackupAndRestoreGetTheirTypeAndDoNothingWithoutAnOpenDatabase)
{
    QList<int> types;
    answer = [&](QDialog& d) {
        // Both commands open the same class and differ only in this type: 1 for backup, 2 for
        // restore.
        types << static_cast<TfrmZentaroDatabaseBackupRestore&>(d).FFormType;
        return int(QDialog::Rejected);
    };
    run("acnDatabaseBackup");
    run("acnDatabaseRestore");
    EXPECT_EQ(types, QList<int>({1, 2}));

    // The connection is closed directly, without telling the window, so the commands have to find
    // out for themselves that no database is open.
    DMZentaro->FDConnection1->close();
    shown.clear();
    run("acnDatabaseBackup");
    run("acnDatabaseRestore");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MainWindowCommandsTest, DatabaseManagerFlagsRefillThePickers)
{
    // The file exists from here on but is not in the list yet, so the count taken before the
    // command does not include it.
    const QString third = newDatabase(QStringLiteral("third.fdb"));
    answer = [&](QDialog& d) {
        // Checked inside the answer because the flag is up only while the manager is open; after
        // the command it must be down again.
        EXPECT_TRUE(w->FbDatabaseManage);
        AddDatabaseToList(third, false);
        // The dialog is rejected, so it is this flag and not the result that makes the window
        // refill its pickers.
        static_cast<TfrmZentaroDatabaseManage&>(d).bDatabaseListChange = true;
        return int(QDialog::Rejected);
    };
    const int before = w->cbDatabaseListBottom->count();
    run("acnDatabaseManage");
    EXPECT_EQ(w->cbDatabaseListBottom->count(), before + 1);
    EXPECT_FALSE(w->FbDatabaseManage);
}

TEST_F(MainWindowCommandsTest, WebLinksAndHelpOpenTheirAddresses)
{
    // The OpenUrl hook only records what it is given, so none of these addresses is contacted. The
    // expected texts show how the window puts them together: the server plus "/Support/" or "/",
    // and "mailto:" before the mail address.
    Settings->CatalogServerAddress = QStringLiteral("http://127.0.0.1:1");
    Settings->SupportMailAddress = QStringLiteral("help@example.org");
    run("acnOnlineSupport");
    run("acnHomepage");
    run("acnContactUs");
    EXPECT_EQ(opened, QStringList({"http://127.0.0.1:1/Support/", "http://127.0.0.1:1/", "mailto:help@example.org"}));
    // A newly made TSettings supplies the built-in address, which replaces the example one for the
    // rest of the test.
    Settings->SupportMailAddress = TSettings().SupportMailAddress;

    // No catalog server configured: the user is told, nothing opens.
    Settings->CatalogServerAddress.clear();
    opened.clear();
    messages.clear();
    run("acnOnlineSupport");
    run("acnHomepage");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList({"No catalog server is set.", "No catalog server is set."}));

    // No program on the desktop for the address: the user is told which one.
    urlsOpen = false;
    messages.clear();
    run("acnContactUs");
    ASSERT_EQ(messages.texts().size(), 1);
    // Only the scheme is compared, because the mail address is back at its default by now.
    EXPECT_TRUE(messages.texts().first().contains("mailto:")) << messages.texts().first().toStdString();
    urlsOpen = true;
    EXPECT_TRUE(TfrmZentaroMain::HelpFilePath().endsWith(".html"));
}

TEST_F(MainWindowCommandsTest, HelpOpensTheManualBesideTheProgramOrSaysItIsMissing)
{
    // The program's own name with ".html", in the program's folder.
    const QString file = TfrmZentaroMain::HelpFilePath();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(QFileInfo(file).fileName(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".html");
    // A manual left by an earlier run would hide the missing case. If there is none, remove() just
    // returns false, which is ignored.
    QFile::remove(file);
    run("acnHelpFile");
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains("was not found"));

    QFile manual(file);
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("<html></html>");
    manual.close();
    messages.clear();
    run("acnHelpFile");
    // The hook receives a file URL, so the expected text is made from the path with
    // fromLocalFile() and not written out.
    EXPECT_EQ(opened, QStringList({QUrl::fromLocalFile(file).toString()}));
    EXPECT_TRUE(messages.texts().isEmpty());

    // No program on the desktop for the manual: the user is told where it is.
    urlsOpen = false;
    messages.clear();
    run("acnHelpFile");
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QDir::toNativeSeparators(file))) << messages.texts().first().toStdString();
    urlsOpen = true;

    // In German the German manual, when it is there.
    const QString german = file.chopped(5) + ".de.html";
    // The five characters cut off above are ".html", so test_shell.html gives test_shell.de.html.
    // The present language is kept to be put back below.
    const int language = Settings->ApplicationLanguage;
    Settings->ApplicationLanguage = 10;
    // German is chosen but its file is not there yet, so the path has to fall back to the general
    // manual.
    EXPECT_EQ(TfrmZentaroMain::HelpFilePath(), file);
    QFile germanManual(german);
    // Opening for writing creates the file. It stays empty, since its presence alone decides which
    // path is returned.
    ASSERT_TRUE(germanManual.open(QIODevice::WriteOnly));
    germanManual.close();
    EXPECT_EQ(TfrmZentaroMain::HelpFilePath(), german);
    Settings->ApplicationLanguage = language;
    EXPECT_EQ(TfrmZentaroMain::HelpFilePath(), file);
    // Both files lie in the folder of the test program and would otherwise be found by later tests
    // and runs.
    QFile::remove(german);
    QFile::remove(file);
}

TEST_F(MainWindowCommandsTest, EveryPickerKeepsThePathAndOpensAFileWithAnApostrophe)
{
    for (QComboBox* picker : {w->cbDatabaseList, w->cbDatabaseListBottom, w->cbEditDatabaseList}) {
        SCOPED_TRACE(picker->objectName().toStdString());
        ASSERT_TRUE(OpenDatabase(db));
        // The database was opened past the window, so the pickers are refilled by hand before one
        // is used.
        w->FillDatabaseLists();
        // The search goes by the stored path, not by the visible text, which is a form made for
        // display.
        const int i = picker->findData(other);
        ASSERT_GE(i, 0);
        EXPECT_EQ(picker->itemText(i), DatabaseListItem(other));
        // activated() is not sent for an index set from code, so it is emitted below; the edit
        // picker waits for its button.
        picker->setCurrentIndex(i);
        if (picker == w->cbEditDatabaseList)
            w->findChild<QPushButton*>("btnEditOpen")->click();
        else
            emit picker->activated(i);
        EXPECT_TRUE(SameDatabasePath(openPath(), other)) << openPath().toStdString();
        // The pickers were refilled: the open database comes first.
        EXPECT_TRUE(SameDatabasePath(w->cbDatabaseListBottom->itemData(0).toString(), other));
        // The label shows the folder alone, without the file name that openPath() adds.
        EXPECT_EQ(w->labAboutDatabasePath->text(), DMZentaro->FDatabasePath);
    }
}

TEST_F(MainWindowCommandsTest, SynchroStateFollowsActivityNotificationsAndMarkedRows)
{
    auto exec = [](const QString& sql) { DMZentaro->FDConnection1->execSQL(sql); };
    // One marked row in a table that counts would already turn the first checks, so SYNC is set to
    // 0 in all twelve tables before anything else.
    for (const char* table : {"CON_COLLECTION", "CON_COL_STA_LINK", "CON_COL_KEY_LINK", "CON_COLLECTION_QUANTITES",
                              "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_IMAGE", "CON_COUNTRY",
                              "CON_KEYWORDS", "CON_CONDITIONS", "CON_PEOPLE", "CON_STATUS"})
        exec(QStringLiteral("UPDATE %1 SET SYNC = 0").arg(QLatin1String(table)));

    DMZentaro->FSynchroActive = true;
    EXPECT_FALSE(w->GetSynchroStatus());
    EXPECT_FALSE(HasSynchroLookupChanges());

    // MIN(ID) marks a single item, which has to be enough.
    exec(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1 WHERE ID = (SELECT MIN(ID) FROM CON_COLLECTION)"));
    EXPECT_TRUE(w->GetSynchroStatus());
    w->SetSynchroButton(true);
    EXPECT_TRUE(w->FSynchroNeeded);

    DMZentaro->FSynchroActive = false;
    // The marked item is still there. With the synchronisation inactive it must not count.
    EXPECT_FALSE(w->GetSynchroStatus());
    // Asking for the lit state is overruled while the synchronisation is inactive, so
    // FSynchroNeeded stays false.
    w->SetSynchroButton(true);
    EXPECT_FALSE(w->FSynchroNeeded);

    DMZentaro->FSynchroActive = true;
    // The third condition by itself: active, with a marked row, but notifications switched off.
    Settings->SynchroDisableNotifications = true;
    EXPECT_FALSE(w->GetSynchroStatus());
    Settings->SynchroDisableNotifications = false;

    // A marked row of a synchronised lookup list counts too.
    exec(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 0"));
    EXPECT_FALSE(w->GetSynchroStatus());
    exec(QStringLiteral("UPDATE CON_CONDITIONS SET SYNC = 1"));
    // A database may come without conditions. The UPDATE then marks nothing and there is nothing
    // to check.
    if (DMZentaro->FDConnection1->execSQLScalar(QStringLiteral("SELECT COUNT(*) FROM CON_CONDITIONS")).toInt() > 0) {
        EXPECT_TRUE(HasSynchroLookupChanges());
        // The items were unmarked above, so a true answer here can come from the lookup list only.
        EXPECT_TRUE(w->GetSynchroStatus());
    }
}

TEST_F(MainWindowCommandsTest, DropDownValuesChangedReloadTheOpenPagesAndLightSynchronisation)
{
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    auto* collection = dynamic_cast<TestModulePage*>(w->modulePage(TZentaroModule::Collection));
    ASSERT_NE(collection, nullptr);
    DMZentaro->FSynchroActive = true;
    // The question the window asks once it is shown is answered first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->tmrOnShow->isActive(); }, 10000));
    // The timer may have started a question whose answer is still on its way. Arriving late, it
    // could change the state during the rounds below.
    w->WaitForSynchroButton();
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        // Both rounds start with the same mint in every item and no item marked, so any later mark
        // comes from the editor.
        DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE CON_COLLECTION SET MINT = 'Tower', SYNC = 0"));
        w->SetSynchroButton(false);
        collection->forcedActivations = 0;
        // The editor renames a mint in every item (which marks them for the synchronisation).
        answer = [changed](QDialog& d) {
            // For a dialog of another class the cast gives null, and that dialog is rejected
            // untouched.
            auto* editor = dynamic_cast<TfrmZentaroCollectionEditDropdownFields*>(&d);
            if (editor && changed) {
                editor->cbFields->setCurrentIndex(editor->cbFields->findData(4));  // Mint
                editor->btnEdit->click();
                editor->edtFieldValue->setText(QStringLiteral("Tower Hill"));
                editor->btnSave->click();
            }
            // Rejected in both rounds, so the result cannot tell the window whether values were
            // changed.
            return int(QDialog::Rejected);
        };
        run("acnEditDropdownValues");
        EXPECT_EQ(collection->forcedActivations, changed ? 1 : 0);
        // The state is settled by an answer that comes later, so it has to be waited for before
        // FSynchroNeeded is read.
        w->WaitForSynchroButton();
        EXPECT_EQ(w->FSynchroNeeded, changed);
    }
}

TEST_F(MainWindowCommandsTest, ASaveInAListEditorLightsTheSynchroButtonThroughTheChangeNotice)
{
    for (const char* table : {"CON_COLLECTION", "CON_COUNTRY", "CON_KEYWORDS", "CON_CONDITIONS", "CON_PEOPLE", "CON_STATUS"})
        DMZentaro->FDConnection1->execSQL(QStringLiteral("UPDATE %1 SET SYNC = 0").arg(QLatin1String(table)));
    DMZentaro->FSynchroActive = true;
    w->show();
    // The question the window asks once it is shown is answered before the editor opens.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->tmrOnShow->isActive(); }, 10000));
    w->WaitForSynchroButton();
    // Atomic, because the hook runs on the worker thread that answers the question while this
    // thread resets and reads the count.
    std::atomic<int> questions{0};
    TfrmZentaroMain::SynchroQuestionStarting = [&questions] { ++questions; };
    // Takes the static hook away on every way out of the test, also after a failed ASSERT. It is
    // declared after questions and so runs before that counter is gone.
    struct Reset
    {
        ~Reset() { TfrmZentaroMain::SynchroQuestionStarting = nullptr; }
    } reset;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        w->SetSynchroButton(false);
        questions = 0;
        // Noted from inside the answer. Looked at only after the command, a lit button could not
        // show whether the save had lit it while the editor was still open.
        bool litWhileOpen = false;
        answer = [&](QDialog& d) {
            // A cast to a reference throws std::bad_cast if some other dialog turns up, so a wrong
            // window cannot go unnoticed.
            auto& editor = dynamic_cast<TfrmZentaroListKeywords&>(d);
            editor.dbeName->setText(QStringLiteral("Numismatics"));
            editor.acnAddExecute();
            // The cancelled round goes just as far as the saved one, up to an added keyword, so
            // the two differ in the save alone.
            if (!save) {
                editor.btnCancelClick();
                return editor.result();
            }
            editor.btnSaveClick();
            // The editor is still open: the notice of the committed save has asked already.
            litWhileOpen = QTest::qWaitFor([&] { return w->FSynchroNeeded; }, 10000);
            return editor.result();
        };
        run("acnDataKeywords");
        w->WaitForSynchroButton();
        if (save) {
            EXPECT_TRUE(litWhileOpen);
            // At least one, since the test does not fix how many notices a single save brings.
            EXPECT_GE(questions, 1);
        } else {
            // Nothing written, nothing announced: the window does not ask after an editor.
            EXPECT_EQ(questions, 0);
            EXPECT_FALSE(w->FSynchroNeeded);
        }
    }
}

TEST_F(MainWindowCommandsTest, AboutWindowShowsTitleAndVersion)
{
    // Has to be set before the window is built: the labels are compared without the window ever
    // being shown.
    Settings->AppVersionShow = QStringLiteral("1.2.3");
    TfrmZentaroDlgAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.labVersion1->text(), QStringLiteral("1.2.3"));
    EXPECT_EQ(about.labVersion2->text(), QStringLiteral("Zentaro 1.2.3"));
    // The window is not run modally, so the click alone has to set the result.
    about.btnClose->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(MainWindowCommandsTest, ClosingAsksAsSetAndOffersPendingSynchronisationFirst)
{
    // The group is part of the question, here "Zentaro 2023", and is cleared again after the loop.
    Settings->AppGroup = QStringLiteral("2023");
    const QString closeQuestion = QStringLiteral("Are you sure that you want to close Zentaro 2023?");
    const QString synchroQuestion =
        QStringLiteral("Some data need to be synchronized with cloud. Do you want to start Synchronization now?");
    // The first and the last case queue No and still close, which shows that nothing was asked.
    // With confirm alone the answer decides, and force overrides confirm.
    const struct
    {
        bool confirm;
        bool force;
        TModalResult answer;
        QStringList asked;
        bool closes;
    } cases[] = {{false, false, TMsgDlgBtn::mbNo, {}, true},
                 {true, false, TMsgDlgBtn::mbNo, {closeQuestion}, false},
                 {true, false, TMsgDlgBtn::mbYes, {closeQuestion}, true},
                 {true, true, TMsgDlgBtn::mbNo, {}, true}};
    w->show();
    // The collection and statistics pages exist, with their "View by" views.
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Statistics));
    // Selecting a group creates its page. Collection is selected last, because the synchronisation
    // part below needs it as the open page.
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    auto* collection = dynamic_cast<TestModulePage*>(w->modulePage(TZentaroModule::Collection));
    auto* statistics = dynamic_cast<TestModulePage*>(w->modulePage(TZentaroModule::Statistics));
    ASSERT_NE(collection, nullptr);
    ASSERT_NE(statistics, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.join(' ').toStdString() + (c.confirm ? " confirm" : "") + (c.force ? " force" : ""));
        // A former round may have closed the window, so each round shows it again.
        w->show();
        collection->detached = statistics->detached = 0;
        messages.clear();
        messages.queueAnswer(c.answer);
        Settings->ConformationCloseApplication = c.confirm;
        w->setForceClose(c.force);
        EXPECT_EQ(w->close(), c.closes);
        EXPECT_EQ(messages.texts(), c.asked);
        // Only a window that closes lets go of the pages' "View by" views.
        EXPECT_EQ(collection->detached, c.closes ? 1 : 0);
        EXPECT_EQ(statistics->detached, c.closes ? 1 : 0);
        // The last case sets it. Left on, it would carry over into the closing checks after the
        // loop.
        w->setForceClose(false);
    }
    Settings->AppGroup.clear();

    // Rows waiting for the cloud with the collection page open: Yes keeps the window open and
    // starts the page's synchronisation.
    Settings->ConformationCloseApplication = false;
    // The last case closed the window. With the general question switched off above, the only one
    // that can still come up is the one about the synchronisation.
    w->show();
    collection->detached = 0;
    // Must come before SetSynchroButton(true), which leaves FSynchroNeeded false while the
    // synchronisation is inactive.
    DMZentaro->FSynchroActive = true;
    w->SetSynchroButton(true);
    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages.texts(), QStringList({synchroQuestion}));
    EXPECT_EQ(collection->triggered, QStringList({"acnSynchro"}));
    // A refused close must leave the pages' views attached, or the window would stay open with
    // pages that had already let go of them.
    EXPECT_EQ(collection->detached, 0);

    // With notifications off nothing is asked.
    Settings->SynchroDisableNotifications = true;
    messages.clear();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(MainWindowCommandsTest, StartingTipsTickedAwayAreSwitchedOffAndSaved)
{
    int saves = 0;
    // The handler is static and shared by all windows, so it is kept here and put back at the end.
    const auto savedHandler = TfrmZentaroMain::UserSettingsHandler;
    // The comparison adds 0 or 1, so only calls with gaSave are counted.
    TfrmZentaroMain::UserSettingsHandler = [&](TfrmZentaroMain&, int action) { saves += action == gaSave; };
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        // The tips follow the first show of a window, so each round needs a new one. Destroying
        // the old window saves the settings too, which is why the count is cleared only after
        // this.
        w.reset();
        saves = 0;
        shown.clear();
        Settings->ShowStartingTips = true;
        answer = [tick](QDialog& d) {
            static_cast<TfrmZentaroDlgFirstStart&>(d).chkDontShowMeAgain->setChecked(tick);
            return int(QDialog::Accepted);
        };
        w = std::make_unique<TfrmZentaroMain>();
        // Set again after the constructor has run, so that the window is shown with the tips
        // switched on in any case.
        Settings->ShowStartingTips = true;
        w->show();
        // The tips come from a timer after the first show; on a busy machine that takes a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, QStringList({"TfrmZentaroDlgFirstStart"}));
        EXPECT_EQ(Settings->ShowStartingTips, !tick);
        // Ticked, the setting goes off and is saved once. Not ticked, nothing changes and nothing
        // is saved.
        EXPECT_EQ(saves, tick ? 1 : 0);
    }
    // The window goes while the counting handler is still set, so the save made on destruction
    // does not reach the handler that is put back next.
    w.reset();
    TfrmZentaroMain::UserSettingsHandler = savedHandler;
}

TEST_F(MainWindowCommandsTest, SynchroButtonLightsForAMarkedItemOrChildRowOnlyWhileActive)
{
    const QString synced = databaseWithItems(QStringLiteral("synced.fdb"), 2);
    AddDatabaseToList(synced, false);
    ASSERT_TRUE(OpenDatabase(synced));  // makes its synchronisation row
    // Back to the first database, so that the picker below makes a real switch.
    ASSERT_TRUE(OpenDatabase(db));
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    auto* button = w->findChild<QToolButton*>(QStringLiteral("btnCollectionSynchro"));
    ASSERT_NE(button, nullptr);

    const struct
    {
        // The table in which one row is marked; null leaves everything unmarked.
        const char* table;
        int active;
        bool lit;
    } cases[] = {{"CON_COLLECTION", 1, true},           {"CON_COL_STA_LINK", 1, true},
                 {"CON_COL_KEY_LINK", 1, true},         {"CON_COLLECTION_QUANTITES", 1, true},
                 {"CON_COLLECTION_PURCHASES", 1, true}, {"CON_COLLECTION_SALES", 1, true},
                 {"CON_COLLECTION", 0, false},          {"CON_COLLECTION_SALES", 0, false},
                 // Additional pictures count only when the synchronisation exports them.
                 {"CON_IMAGE", 1, false},               {nullptr, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table ? c.table : "nothing marked") + " ACTIVE " + std::to_string(c.active));
        // Every round leaves the synced database first. Its rows can then be changed from outside,
        // and choosing it in the picker reads its state anew.
        ASSERT_TRUE(OpenDatabase(db));
        {
            auto att = attach(synced);
            // Child rows from the former round would still count, so they are deleted. The items
            // and the lookup lists stay and are only unmarked.
            for (const char* table : {"CON_COL_STA_LINK", "CON_COL_KEY_LINK", "CON_COLLECTION_QUANTITES",
                                      "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_IMAGE"})
                att->execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
            for (const char* table : {"CON_COLLECTION", "CON_COUNTRY", "CON_KEYWORDS", "CON_CONDITIONS", "CON_PEOPLE",
                                      "CON_STATUS"})
                att->execute(QStringLiteral("UPDATE %1 SET SYNC = 0").arg(QLatin1String(table)));
            // With the export of additional pictures off, a marked row in CON_IMAGE must not light
            // the button, which the CON_IMAGE case expects.
            att->execute(QStringLiteral("UPDATE CON_SYNC_PARAM_CONFIG SET ACTIVE = ?, PAR_EXPORT_ADD_IMAGES = 0"),
                         {c.active});
            // An item is already there and only needs its mark. The child tables were emptied
            // above, so their cases insert a new row that hangs on the item with the lowest ID.
            if (c.table && qstrcmp(c.table, "CON_COLLECTION") == 0)
                att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1 WHERE ID = (SELECT MIN(ID) FROM CON_COLLECTION)"));
            else if (c.table)
                att->execute(QStringLiteral("INSERT INTO %1 (COL_ID, SYNC) VALUES ((SELECT MIN(ID) FROM CON_COLLECTION), 1)")
                                 .arg(QLatin1String(c.table)));
        }
        w->FillDatabaseLists();
        const int i = w->cbDatabaseList->findData(synced);
        ASSERT_GE(i, 0);
        w->cbDatabaseList->setCurrentIndex(i);
        emit w->cbDatabaseList->activated(i);
        ASSERT_TRUE(SameDatabasePath(openPath(), synced));
        // The window has to take over ACTIVE from the database it has just opened; for the cases
        // with 0 this is what keeps the button dark despite a marked row.
        EXPECT_EQ(DMZentaro->FSynchroActive, c.active == 1);
        // The answer comes from a worker thread.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !w->SynchroQuestionPending(); }, 10000));
        // The button and the flag behind it have to agree, so both are compared with the same
        // expected value.
        EXPECT_EQ(button->isChecked(), c.lit);
        EXPECT_EQ(w->FSynchroNeeded, c.lit);
    }
}

TEST_F(MainWindowCommandsTest, ProgressStripShowsTheDownloadOrItsResultsAndResumes)
{
    QStringList calls;
    // The three hooks only note their calls, so no search runs. A plain QDialog takes the place of
    // the download dialog, which the window keeps in FfrmZentaroDlgDownload.
    TfrmZentaroMain::CatalogSearch.CreateDownloadDialog = [&](TfrmZentaroMain&) {
        calls << "create";
        auto* d = new QDialog;
        d->setObjectName(QStringLiteral("frmZentaroDlgDownload"));
        return d;
    };
    TfrmZentaroMain::CatalogSearch.StartQAPISearch = [&](TfrmZentaroMain&, bool resume) {
        calls << (resume ? "resume" : "start");
    };
    TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = [&](TfrmZentaroMain&) { calls << "results"; };
    auto* strip = w->panQAPIProgress;
    auto* resume = w->findChild<QPushButton*>(QStringLiteral("btnResume"));
    auto* show = w->findChild<QPushButton*>(QStringLiteral("btnQAPISearchShow"));
    auto* label = w->findChild<QLabel*>(QStringLiteral("labDownloading"));
    ASSERT_TRUE(resume && show && label);
    w->show();

    // An interrupted search: the strip offers "Resume"; database commands wait meanwhile.
    strip->show();
    resume->show();
    // There is no dialog yet; an interrupted search waiting in the strip is enough to count as
    // downloading.
    EXPECT_TRUE(w->Downloading(false));
    resume->click();
    EXPECT_TRUE(strip->isHidden());
    EXPECT_TRUE(resume->isHidden());
    // The order matters: the dialog has to exist before the search goes on.
    EXPECT_EQ(calls, QStringList({"create", "resume"}));
    ASSERT_FALSE(w->FfrmZentaroDlgDownload.isNull());
    EXPECT_TRUE(w->FfrmZentaroDlgDownload->isVisible());
    EXPECT_TRUE(w->Downloading(false));

    // The dialog hidden behind the strip comes back through "Show Progress" or a double click.
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        // Hidden but not deleted, as when the user puts the dialog away behind the strip. The same
        // dialog has to come back without another call to create one.
        w->FfrmZentaroDlgDownload->hide();
        strip->show();
        if (doubleClick)
            QTest::mouseDClick(label, Qt::LeftButton);
        else
            show->click();
        EXPECT_TRUE(strip->isHidden());
        EXPECT_TRUE(w->FfrmZentaroDlgDownload->isVisible());
    }

    // Without the dialog (the search finished): the review of the results.
    delete w->FfrmZentaroDlgDownload.data();
    // Deleting the dialog empties the guarded pointer by itself. With the strip hidden as well,
    // nothing counts as downloading any more.
    EXPECT_FALSE(w->Downloading(false));
    calls.clear();
    strip->show();
    show->click();
    EXPECT_EQ(calls, QStringList({"results"}));
    EXPECT_TRUE(strip->isHidden());
    // The hooks are static and capture the local list of calls by reference, so they are emptied
    // before that list goes.
    TfrmZentaroMain::CatalogSearch = {};
}

namespace {
// Stands in for the catalog search: runs until it is asked to stop.
class LoopingSearch : public QThread
{
protected:
    // Looks at the interruption flag every 2 ms and returns only after requestInterruption(). A
    // window that merely waited for the thread without asking it to stop would hang here.
    void run() override
    {
        while (!isInterruptionRequested())
            msleep(2);
    }
};
} // namespace

TEST_F(MainWindowCommandsTest, DestructionStopsTheDownloadAndSavesTheSettings)
{
    QStringList order;
    const auto savedHandler = TfrmZentaroMain::UserSettingsHandler;
    TfrmZentaroMain::UserSettingsHandler = [&](TfrmZentaroMain&, int action) {
        if (action == gaSave)
            order << "save";
    };
    auto* search = new LoopingSearch;
    search->start();
    // Guarded pointers turn null when their object is deleted, so the test can see afterwards that
    // the window removed both the thread and the dialog.
    QPointer<QThread> watch(search);
    w->FQAPISearchThread = search;
    w->FfrmZentaroDlgDownload = new QDialog;
    QPointer<QDialog> dialog(w->FfrmZentaroDlgDownload);
    // A direct connection notes the signal at the moment it is sent, which makes its place before
    // the save visible in order.
    QObject::connect(w.get(), &TfrmZentaroMain::Destroying, [&] { order << "destroying"; });
    w.reset();
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(dialog.isNull());
    // Whoever listens to Destroying is told before the settings are saved, and the save happens
    // exactly once.
    EXPECT_EQ(order, QStringList({"destroying", "save"}));
    // The handler above refers to the local order, so it must not outlive the test.
    TfrmZentaroMain::UserSettingsHandler = savedHandler;
}

TEST_F(MainWindowCommandsTest, SynchroAnswerComesFromAWorkerAndIsDroppedWhenOvertaken)
{
    const QString synced = databaseWithItems(QStringLiteral("synced.fdb"), 2);
    ASSERT_TRUE(OpenDatabase(synced));  // makes its synchronisation row
    {
        auto att = attach(synced);
        att->execute(QStringLiteral("UPDATE CON_SYNC_PARAM_CONFIG SET ACTIVE = 1"));
        // Every item is marked, so a question about this database is bound to be answered with
        // yes.
        att->execute(QStringLiteral("UPDATE CON_COLLECTION SET SYNC = 1"));
    }
    {
        // The other database synchronises too, with nothing waiting.
        auto att = attach(db);
        // With ACTIVE off in this database the button would stay dark for that reason alone, and
        // the dropped answer below would prove nothing.
        att->execute(QStringLiteral("UPDATE CON_SYNC_PARAM_CONFIG SET ACTIVE = 1"));
        for (const char* table : {"CON_COLLECTION", "CON_COUNTRY", "CON_KEYWORDS", "CON_CONDITIONS", "CON_PEOPLE",
                                  "CON_STATUS"})
            att->execute(QStringLiteral("UPDATE %1 SET SYNC = 0").arg(QLatin1String(table)));
    }
    ASSERT_TRUE(OpenDatabase(synced));
    ASSERT_TRUE(DMZentaro->FSynchroActive);
    // Without the general question on closing, the last part of the test has a single question to
    // expect.
    Settings->ConformationCloseApplication = false;
    w->show();
    w->NavBar->setActiveGroup(TfrmZentaroMain::groupName(TZentaroModule::Collection));
    auto* button = w->findChild<QToolButton*>(QStringLiteral("btnCollectionSynchro"));
    ASSERT_NE(button, nullptr);

    // The database changes before the answer arrives: the answer about the old one is dropped.
    QSemaphore gate;
    // Lets the worker go also when a check below ends the test early.
    struct Opener
    {
        QSemaphore& gate;
        bool open = false;
        // Opens the gate once, however often it is called, so the destructor adds no second permit
        // after the explicit call.
        void release()
        {
            if (!open)
                gate.release();
            open = true;
        }
        ~Opener() { release(); }
    } opener{gate};
    // Holds the worker at the start of its question until the gate opens, which gives the test
    // time to switch databases in between.
    TfrmZentaroMain::SynchroQuestionStarting = [&gate] { gate.acquire(); };
    w->SetSynchroButton(false);
    w->RefreshSynchroButton();
    // The gate lets a single question through, so the later ones must not stop at it.
    TfrmZentaroMain::SynchroQuestionStarting = nullptr;
    EXPECT_TRUE(w->SynchroQuestionPending());
    ASSERT_TRUE(OpenDatabase(db));
    ASSERT_TRUE(DMZentaro->FSynchroActive);
    opener.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->SynchroQuestionPending(); }, 10000));
    // The late answer was yes, as every item in the synced database is marked. A dark button shows
    // that it was not applied to the database now open.
    EXPECT_FALSE(button->isChecked());
    // A new question, this time about the open database, is answered with no because none of its
    // rows is marked.
    w->RefreshSynchroButton();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !w->SynchroQuestionPending(); }, 10000));
    EXPECT_FALSE(button->isChecked());

    // Back on the marked database, closing waits for the answer and so offers the synchronisation.
    ASSERT_TRUE(OpenDatabase(synced));
    w->RefreshSynchroButton();
    messages.clear();
    // No declines the synchronisation, so the window goes on to close.
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    // Nothing waits between the refresh and this call. If close() went by the state at that
    // moment, the question could be missing from the messages.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(messages.texts(),
              QStringList({"Some data need to be synchronized with cloud. Do you want to start Synchronization now?"}));
    EXPECT_FALSE(w->SynchroQuestionPending());
}
