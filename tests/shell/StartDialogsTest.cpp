/*
 * Exercises the windows shown at program start: the database chooser, the starting tips and the
 * splash picture. The chooser gets a set of replaceable operations that record each call and can
 * be told to fail, so its tests follow a path from the edit field through create and open to the
 * dialog result without a real database. Questions are answered by a scripted message service.
 * Settings are global, so the chooser fixture resets them before and after each test.
 */
#include "shell/FormZentaroDlgFirstStart.h"
#include "shell/FormZentaroDlgStartApplication.h"
#include "shell/FormZentaroDlgStartSelectDatabase.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxSettings.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// Built from the source folder macro, so the file is found whatever the working directory is.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

class DatabaseChooserTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        *Settings = TSettings();
        // With -1 no language is chosen yet; the first test expects the chooser to settle on
        // language 1.
        Settings->ApplicationLanguage = -1;
        ops.CreateNewDatabase = [this](const QString& path, bool samples) {
            created << path + (samples ? " +samples" : "");
            // As the real creation does: the file gets the database extension.
            const QFileInfo info(path.trimmed());
            // Only the last suffix is replaced, so "mine.gdb" becomes an empty "mine.fdb". The
            // temporary QFile closes at the end of the statement, and the file left behind is what
            // OpenDatabase looks for.
            if (createWorks)
                QFile(info.dir().filePath(info.completeBaseName() + ".fdb")).open(QIODevice::WriteOnly);
            return createWorks;
        };
        ops.OpenDatabase = [this](const QString& path) {
            opened << path;
            // Demanding an existing file makes the open fail if the chooser passes on the typed
            // name instead of the created one.
            return openWorks && QFileInfo::exists(path);
        };
        ops.AfterDatabaseOpened = [this] { ++languageChecks; };
    }
    void TearDown() override { *Settings = TSettings(); }

    std::unique_ptr<TfrmZentaroDlgStartSelectDatabase> chooser()
    {
        auto dlg = std::make_unique<TfrmZentaroDlgStartSelectDatabase>(nullptr, ops);
        // The defaults have to be in place before show(), which creates this folder and fills the
        // edit fields from them.
        dlg->FsDefaultFolder = tempPath("Zentaro Database") + "/";
        dlg->FsDefaultPath = dlg->FsDefaultFolder + "Zentaro.fdb";
        dlg->show();
        return dlg;
    }

    TStartDatabaseOperations ops;
    // The operations read these flags when called, so a test can change them while the chooser is
    // open.
    bool createWorks = true;
    bool openWorks = true;
    QStringList created;
    QStringList opened;
    int languageChecks = 0;
    ScriptedMessageService messages;
};

TEST_F(DatabaseChooserTest, FirstShowPreparesTheDefaultDatabase)
{
    auto dlg = chooser();
    EXPECT_TRUE(dlg->rbDatabaseCreate->isChecked());
    EXPECT_EQ(dlg->dbeNewDatabase->text(), tempPath("Zentaro Database/Zentaro.fdb"));
    EXPECT_TRUE(dlg->dbeNewDatabase->isEnabled());
    EXPECT_FALSE(dlg->dbeOpenDatabase->isEnabled());
    EXPECT_TRUE(QFileInfo(tempPath("Zentaro Database")).isDir());
    EXPECT_EQ(dlg->selectedLanguage(), 1);
    EXPECT_EQ(dlg->cbAplicationLanguage->count(), 12);
    EXPECT_EQ(dlg->windowTitle(), "Welcome to Zentaro 2023");
    dlg.reset();

    // With the default database present the chooser offers to open it.
    QFile(tempPath("Zentaro Database/Zentaro.fdb")).open(QIODevice::WriteOnly);
    dlg = chooser();
    EXPECT_TRUE(dlg->rbDatabaseOpen->isChecked());
    EXPECT_EQ(dlg->dbeOpenDatabase->text(), tempPath("Zentaro Database/Zentaro.fdb"));
    EXPECT_TRUE(dlg->dbeOpenDatabase->isEnabled());
    EXPECT_FALSE(dlg->dbeNewDatabase->isEnabled());
}

TEST_F(DatabaseChooserTest, CreateAsksForSamplesThenOpensTheNewFile)
{
    for (TMsgDlgBtn answer : {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) {
        created.clear();
        opened.clear();
        auto dlg = chooser();
        // Blanks and the foreign extension are deliberate: creation gets the trimmed "mine.gdb",
        // while opening gets "mine.fdb". The default database stays absent, so the second round
        // starts in create mode as well.
        dlg->dbeNewDatabase->setText(" " + tempPath("mine.gdb") + " ");
        messages.queueAnswer(answer);
        dlg->btnOK->click();
        const QString samples = answer == TMsgDlgBtn::mbYes ? " +samples" : "";
        EXPECT_EQ(created, QStringList{tempPath("mine.gdb") + samples});
        EXPECT_EQ(opened, QStringList{tempPath("mine.fdb")});
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_TRUE(dlg->FbOK);
        EXPECT_TRUE(dlg->isHidden());
    }
    EXPECT_EQ(languageChecks, 2);
    EXPECT_EQ(messages.texts().first(), "Add a sample data to the new database?");
}

TEST_F(DatabaseChooserTest, FailuresKeepTheChooserOpenWithTheDefaultPath)
{
    createWorks = false;
    auto dlg = chooser();
    dlg->dbeNewDatabase->setText(tempPath("other.fdb"));
    dlg->btnOK->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->FbOK);
    // A failed creation puts the default path back in place of "other.fdb" and never gets as far
    // as opening.
    EXPECT_EQ(dlg->dbeNewDatabase->text(), dlg->FsDefaultPath);
    EXPECT_TRUE(opened.isEmpty());

    openWorks = false;
    dlg->rbDatabaseOpen->setChecked(true);
    dlg->dbeOpenDatabase->setText(tempPath("broken.fdb"));
    dlg->btnOK->click();
    EXPECT_TRUE(dlg->isVisible());
    // A failed open sends the user back to creating, with the matching edit field enabled again.
    EXPECT_TRUE(dlg->rbDatabaseCreate->isChecked());
    EXPECT_TRUE(dlg->dbeNewDatabase->isEnabled());
    EXPECT_EQ(languageChecks, 0);

    // Close and Escape give up.
    dlg->btnClose->click();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    // Close has hidden the window, so it is shown again; QDialog turns Escape into reject(), which
    // is called directly here.
    dlg->show();
    dlg->reject();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
}

TEST_F(DatabaseChooserTest, BrowsingGivesTheDatabaseExtensionAndStartsInTheRightFolder)
{
    QStringList folders;
    auto dlg = chooser();
    // Replaces the file dialog. The answer is trimmed and its last suffix exchanged, so
    // "new.coins.txt" becomes "new.coins.fdb" and the inner dot survives.
    dlg->FileChooser = [&](QWidget*, const QString&, const QString& folder, const QString& filter, bool mustExist) {
        folders << folder;
        EXPECT_EQ(filter, "Zentaro Database (*.fdb)");
        return mustExist ? QString(" /data/old.fdb ") : QString(" /data/new.coins.txt ");
    };
    dlg->btnNewDatabaseBrowse->click();
    EXPECT_EQ(dlg->dbeNewDatabase->text(), "/data/new.coins.fdb");
    dlg->rbDatabaseOpen->setChecked(true);
    // Set before the second chooser is built from ops; its blanks must be gone when the folder
    // reaches FileChooser.
    ops.OpenDatabaseFolder = [] { return QString(" /open/db/ "); };
    dlg = std::make_unique<TfrmZentaroDlgStartSelectDatabase>(nullptr, ops);
    dlg->FileChooser = [&](QWidget*, const QString&, const QString& folder, const QString&, bool) {
        folders << folder;
        return QString(" /data/old.fdb ");
    };
    dlg->rbDatabaseOpen->setChecked(true);
    dlg->btnOpenDatabaseBrowse->click();
    EXPECT_EQ(dlg->dbeOpenDatabase->text(), "/data/old.fdb");
    EXPECT_EQ(folders, (QStringList{tempPath("Zentaro Database") + "/", "/open/db/"}));
}

TEST_F(DatabaseChooserTest, ChoosingALanguageTranslatesAtOnce)
{
    TDMHalvard halvard(nullptr, shippedLanguageFile());
    ASSERT_EQ(DMHalvard, &halvard);
    auto dlg = chooser();
    // List position and language number differ: index 1 is language 10, index 0 is language 1.
    dlg->cbAplicationLanguage->setCurrentIndex(1);
    dlg->cbAplicationLanguagePropertiesChange();
    EXPECT_EQ(dlg->selectedLanguage(), 10);
    EXPECT_EQ(Settings->ApplicationLanguage, 10);
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Willkommen bei Zentaro 2023"));
    EXPECT_EQ(dlg->rbDatabaseCreate->text(), "Neue Datenbank erstellen");
    EXPECT_EQ(dlg->rbDatabaseCreate->toolTip(), "Neue Datenbank erstellen");
    EXPECT_EQ(dlg->cbAplicationLanguage->currentText(), "Deutsch");
    // Going back must bring the English texts again, so a translated caption cannot serve as the
    // source for the next translation.
    dlg->cbAplicationLanguage->setCurrentIndex(0);
    dlg->cbAplicationLanguagePropertiesChange();
    EXPECT_EQ(dlg->windowTitle(), "Welcome to Zentaro 2023");
}

TEST(StartingTipsTest, BackAndNextFollowThePages)
{
    TfrmZentaroDlgFirstStart tips;
    EXPECT_EQ(tips.PC1->count(), 8);
    EXPECT_EQ(tips.PC1->currentIndex(), 0);
    EXPECT_FALSE(tips.btnBack->isEnabled());
    EXPECT_FALSE(tips.chkDontShowMeAgain->isChecked());
    EXPECT_EQ(tips.windowTitle(), "Welcome to Zentaro 2023");
    // Seven clicks lead from page 0 to page 7, where Next has to be disabled; the second loop
    // walks back from 6 to 0.
    for (int i = 1; i < 8; ++i) {
        EXPECT_TRUE(tips.btnNext->isEnabled()) << i;
        tips.btnNext->click();
        EXPECT_EQ(tips.PC1->currentIndex(), i);
        EXPECT_TRUE(tips.btnBack->isEnabled());
    }
    EXPECT_FALSE(tips.btnNext->isEnabled());
    // isVisibleTo() also works here, where the dialog itself has not been shown yet.
    EXPECT_TRUE(tips.btnOpenLocalManual->isVisibleTo(tips.PC1->currentWidget()));
    for (int i = 6; i >= 0; --i) {
        tips.btnBack->click();
        EXPECT_EQ(tips.PC1->currentIndex(), i);
        EXPECT_TRUE(tips.btnNext->isEnabled());
    }
    EXPECT_FALSE(tips.btnBack->isEnabled());
    tips.show();
    tips.btnClose->click();
    EXPECT_EQ(tips.result(), QDialog::Accepted);
}

TEST(SplashTest, HasTheProductPictureSize)
{
    TfrmZentaroDlgStartApplication splash;
    EXPECT_EQ(splash.size(), QSize(586, 376));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(TfrmZentaroDlgStartApplication::ProductPicture(splash.size()).isNull());
}

} // namespace
