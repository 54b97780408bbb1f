/*
 * Runs the settings manager through load, save and reset on a real General.ini in a temporary
 * documents folder, then checks the TSettings object, the text of the file and the secret store.
 * The fixture hooks each manager up to its own folder, language and store fields, so several
 * managers in one test see the same file and secrets. Most tests write or load the file first,
 * because the load is what fills in the paths and defaults. The last test needs no manager and
 * covers only the text form of the omit-word list.
 */
#include "shell/ZentaroUserSettings.h"

#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"
#include "shell/ZentaroSecretStore.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"

#include <QDirIterator>
#include <QFile>

#include <functional>

namespace {

// Every option General.ini keeps, as "name=value" text, for comparing two settings objects.
QStringList savedOptions(const TSettings& s)
{
    // Flags become 0 or 1, the same form the file uses for them.
    auto b = [](bool v) { return QString::number(int(v)); };
    auto i = [](int v) { return QString::number(v); };
    // 17 significant digits tell any two doubles apart: 0.1 + 0.2 prints as 0.30000000000000004
    // and not as 0.3, so a rounded price shows up in the comparison.
    auto d = [](double v) { return QString::number(v, 'g', 17); };
    // An option missing from this list is not compared by any test that uses it, so a new saved
    // option belongs here too. The name in front of '=' also matters: the reset test drops entries
    // by their prefix. An absent omit-word list prints as <absent>, which keeps it apart from an
    // empty one.
    return {
        "ApplicationLanguage=" + i(s.ApplicationLanguage),
        "Currency=" + s.Currency,
        "DisplayFormatIndex=" + i(s.DisplayFormatIndex),
        "DisplayFormatShow=" + s.DisplayFormatShow,
        "SkinName=" + s.SkinName,
        "SkinStyle=" + i(s.SkinStyle),
        "ScrollbarMode=" + i(s.ScrollbarMode),
        "CheckUpdate=" + i(s.CheckUpdate),
        "LastCheckUpdate=" + s.LastCheckUpdate,
        "SortName=" + b(s.SortName),
        "SortSeries=" + b(s.SortSeries),
        "SortCatalogNoAsInteger=" + b(s.SortCatalogNoAsInteger),
        "SortOmitWord=" + s.SortOmitWord.value_or(QStringList{"<absent>"}).join(u'|'),
        "DatabaseFolder=" + s.DatabaseFolder,
        "BackupFolder=" + s.BackupFolder,
        "SynchroTempFolder=" + s.SynchroTempFolder,
        "StartHomeModule=" + b(s.StartHomeModule),
        "StartModule=" + i(s.StartModule),
        "ShowStartingTips=" + b(s.ShowStartingTips),
        "ConformationDelete=" + b(s.ConformationDelete),
        "ConformationCloseApplication=" + b(s.ConformationCloseApplication),
        "ConformationEditingOneByOne=" + b(s.ConformationEditingOneByOne),
        "MainDataStatusEdit=" + b(s.MainDataStatusEdit),
        "MainDataSetDblClickTableEdit=" + b(s.MainDataSetDblClickTableEdit),
        "SaveQAPISearchParameters=" + b(s.SaveQAPISearchParameters),
        "KeepQAPISearchResults=" + b(s.KeepQAPISearchResults),
        "QuickFilterViewByDefaultParamters=" + i(s.QuickFilterViewByDefaultParamters),
        "RenameCatalog=" + s.RenameCatalog,
        "RenameCatalog2=" + s.RenameCatalog2,
        "RenameCustomCode=" + s.RenameCustomCode,
        "RenameCustom1=" + s.RenameCustom1,
        "RenameCustom2=" + s.RenameCustom2,
        "RenameCustom3=" + s.RenameCustom3,
        "AppPositionMaximized=" + b(s.AppPositionMaximized),
        "AppPositionLeft=" + i(s.AppPositionLeft),
        "AppPositionTop=" + i(s.AppPositionTop),
        "AppPositionHeight=" + i(s.AppPositionHeight),
        "AppPositionWidth=" + i(s.AppPositionWidth),
        "PictureDialogPositionLeft=" + i(s.PictureDialogPositionLeft),
        "PictureDialogPositionTop=" + i(s.PictureDialogPositionTop),
        "PictureDialogPositionHeight=" + i(s.PictureDialogPositionHeight),
        "PictureDialogPositionWidth=" + i(s.PictureDialogPositionWidth),
        "SubmitName=" + s.SubmitName,
        "SubmitEMail=" + s.SubmitEMail,
        "SubmitFtpPassword=" + s.SubmitFtpPassword,
        "ColnectUsername=" + s.ColnectUsername,
        "AuctionsCloseAfterSearch=" + b(s.AuctionsCloseAfterSearch),
        "CatalogMappingFieldCatalog=" + i(s.CatalogMappingFieldCatalog),
        "CatalogMappingFieldCatalog2=" + i(s.CatalogMappingFieldCatalog2),
        "CatalogMappingFieldCustom1=" + i(s.CatalogMappingFieldCustom1),
        "CatalogMappingFieldCustom2=" + i(s.CatalogMappingFieldCustom2),
        "SynchroDropBoxToken=" + s.SynchroDropBoxToken,
        "SynchroDontShowManual=" + b(s.SynchroDontShowManual),
        "SynchroDisableNotifications=" + b(s.SynchroDisableNotifications),
        "OnlineAuctionEBay=" + s.OnlineAuctionEBay,
        "AlwaysShowHighQualityImages=" + b(s.AlwaysShowHighQualityImages),
        "ShowHintsCustomStatuses=" + b(s.ShowHintsCustomStatuses),
        "MetalPriceSilver=" + d(s.MetalPriceSilver),
        "MetalPriceGold=" + d(s.MetalPriceGold),
        "MetalPricePlatinum=" + d(s.MetalPricePlatinum),
        "DropBoxSynchroRedirect=" + s.DropBoxSynchroRedirect,
        "DropBoxSynchroRedirectIP=" + s.DropBoxSynchroRedirectIP,
        "DropBoxSynchroRedirectPort=" + i(s.DropBoxSynchroRedirectPort),
    };
}

// Settings with every saved option away from its default.
TSettings unusualSettings()
{
    TSettings s;
    // Not a saved option; it goes into the names of the two grid files.
    s.AppGroup = "2023";
    s.ApplicationLanguage = 10;
    // Characters outside ASCII show that the file's text encoding survives the round trip.
    s.Currency = QString::fromUtf8("€");
    s.DisplayFormatIndex = 3;
    s.DisplayFormatShow = QString::fromUtf8("0.00 €");
    s.SkinName = "Office2010Black";
    s.SkinStyle = 2;
    s.ScrollbarMode = 3;
    s.CheckUpdate = 4;
    s.SortName = true;
    s.SortSeries = true;
    s.SortCatalogNoAsInteger = false;
    // The words hold a blank, a ';' and quotes, the characters that force quoting when the list is
    // joined into one line.
    s.SortOmitWord = QStringList{"der", "la vie", "x;y", "say \"hi\""};
    s.DatabaseFolder = "/data/coins/";
    s.BackupFolder = "/data/backup/";
    s.SynchroTempFolder = "/tmp/sync/";
    s.StartHomeModule = true;
    s.StartModule = 2;
    s.ShowStartingTips = false;
    s.ConformationDelete = false;
    s.ConformationCloseApplication = true;
    s.ConformationEditingOneByOne = false;
    s.MainDataStatusEdit = false;
    s.MainDataSetDblClickTableEdit = false;
    s.SaveQAPISearchParameters = true;
    s.KeepQAPISearchResults = true;
    s.QuickFilterViewByDefaultParamters = 5;
    s.RenameCatalog = "KM#";
    s.RenameCatalog2 = "Schön";
    s.RenameCustomCode = "Code";
    // With an '=' of its own, the value comes back whole only if the line is split at the first
    // one.
    s.RenameCustom1 = "A = B";
    s.RenameCustom2 = "spaced out";
    s.RenameCustom3 = "C3";
    s.AppPositionMaximized = true;
    // Negative positions must survive as well.
    s.AppPositionLeft = -8;
    s.AppPositionTop = 12;
    s.AppPositionHeight = 700;
    s.AppPositionWidth = 1200;
    s.PictureDialogPositionLeft = 11;
    s.PictureDialogPositionTop = 22;
    s.PictureDialogPositionHeight = 333;
    s.PictureDialogPositionWidth = 444;
    s.SubmitName = "Anna";
    s.SubmitEMail = "anna@example.org";
    s.SubmitFtpPassword = "ftp-secret-42";
    s.ColnectUsername = "anna_c";
    s.AuctionsCloseAfterSearch = true;
    s.CatalogMappingFieldCatalog = 1;
    s.CatalogMappingFieldCatalog2 = 2;
    s.CatalogMappingFieldCustom1 = 3;
    s.CatalogMappingFieldCustom2 = 4;
    s.SynchroDropBoxToken = "sl.TOKEN-very-secret";
    s.SynchroDontShowManual = true;
    s.SynchroDisableNotifications = true;
    s.OnlineAuctionEBay = "chkebay_co_uk";
    s.AlwaysShowHighQualityImages = false;
    s.ShowHintsCustomStatuses = false;
    // The sum is not exactly 0.3, so the file has to keep all 17 digits for the loaded price to be
    // equal.
    s.MetalPriceSilver = 0.1 + 0.2;
    s.MetalPriceGold = 1934.75;
    s.MetalPricePlatinum = -1.5e-3;
    s.DropBoxSynchroRedirect = "http://127.0.0.1:9999/cb";
    s.DropBoxSynchroRedirectIP = "127.0.0.2";
    s.DropBoxSynchroRedirectPort = 9999;
    return s;
}

// Shared ground of the settings tests: one documents folder, one secret store and one message
// recorder per test, however many managers the test makes.
class UserSettingsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Only a path at this point. The folder is left to the code under test, and one test puts
        // a plain file there instead.
        documents = tempPath("Documents");
    }

    // A manager on `s` whose documents folder is this test's and whose store is the fake.
    std::unique_ptr<TZentaroUserSettings> manager(TSettings& s)
    {
        // The manager works on the caller's object and not on a copy, so `s` has to outlive it.
        auto m = std::make_unique<TZentaroUserSettings>(s);
        // The hooks read the fixture's fields when they are called, so a test can still set a
        // field after making the manager.
        m->DocumentsFolder = [this] { return documents; };
        m->OpenDatabaseFolder = [this] { return openDatabaseFolder; };
        m->ApplyLanguage = [this](int language) { appliedLanguage = language; };
        // The store belongs to the fixture, so secrets written through one manager are there for
        // the next.
        m->Secrets = &store;
        return m;
    }

    TSettings freshSettings() const
    {
        TSettings s;
        s.AppGroup = "2023";
        // -1 stands for no language chosen yet, and only then does the load look at
        // APPLICATION_LANGUAGE.
        s.ApplicationLanguage = -1;
        return s;
    }

    QString generalIni() const { return documents + "/Zentaro/General.ini"; }

    // Takes the key lines without a section header, each ending in a line break. A failed
    // assertion leaves only this helper, and the calling test goes on.
    void writeGeneralIni(const QString& mainLines)
    {
        QDir().mkpath(documents + "/Zentaro");
        QFile f(generalIni());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Opening with WriteOnly empties the file first, so keys from an earlier load or save in
        // the same test are gone.
        f.write(("[Main]\n" + mainLines).toUtf8());
    }

    // Goes the whole way from file text to settings: writes the file, starts from fresh settings
    // and loads with a manager that is gone again before the return.
    TSettings loadFromText(const QString& mainLines, int language = -1)
    {
        writeGeneralIni(mainLines);
        TSettings s = freshSettings();
        s.ApplicationLanguage = language;
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(manager(s)->MngUserSettings(gaLoad));
        return s;
    }

    QString documents;
    QString openDatabaseFolder;
    // Stays 0 until a manager applies a language.
    int appliedLanguage = 0;
    MemorySecretStore store;
    // Collects over all managers of a test, so the counts in the tests are running totals.
    ScriptedMessageService messages;
};

TEST_F(UserSettingsTest, FirstLoadBuildsTheUserFolderAndGivesTheDefaults)
{
    // The folder of the open database becomes the default of the database, backup and
    // synchronisation folders alike.
    openDatabaseFolder = "/coins/";
    TSettings s = freshSettings();
    ASSERT_TRUE(manager(s)->MngUserSettings(gaLoad));

    const QString user = documents + "/Zentaro/";
    EXPECT_EQ(s.UserStuffPath, user);
    EXPECT_EQ(s.UserReporsPath, user + "Reports/");
    EXPECT_EQ(s.UserExportsPath, user + "Exports/");
    // Besides setting the paths, the load creates both folders on disk.
    EXPECT_TRUE(QDir(s.UserReporsPath).exists());
    EXPECT_TRUE(QDir(s.UserExportsPath).exists());
    EXPECT_EQ(s.IniGeneralUserSettings, user + "General.ini");
    // The two grid files carry AppGroup in their names; the other files are shared between groups.
    EXPECT_EQ(s.IniGridUserSettings, user + "GridCustom_2023.ini");
    EXPECT_EQ(s.IniGridUserSettingsDefault, user + "GridDefault_2023.ini");
    EXPECT_EQ(s.IniExportTXTUserSettings, user + "ExportTXT.ini");
    EXPECT_EQ(s.IniExportHTMLUserSettings, user + "ExportHTML.ini");
    EXPECT_EQ(s.IniUserFilters, user + "SearchFilters.ini");

    // Defaults of the load, which differ from the reset's in "CHECK_UPDATE" only.
    TSettings expected = freshSettings();
    // Fields not set from here on keep the values of a new TSettings, and the comparison expects
    // the load to leave them at those.
    expected.ApplicationLanguage = 1;
    expected.Currency = "$";
    // The part after ';' is the form for negative amounts; both parts end in the default currency.
    expected.DisplayFormatShow = ",0.00## $;-,0.00## $";
    expected.SkinName = "Office2010Blue";
    expected.SkinStyle = 1;
    expected.CheckUpdate = 1;
    expected.SortCatalogNoAsInteger = true;
    expected.SortOmitWord = SplitOmitWords(DefaultSortOmitWordsText());
    expected.DatabaseFolder = expected.BackupFolder = expected.SynchroTempFolder = "/coins/";
    expected.StartModule = 1;
    expected.ShowStartingTips = true;
    expected.ConformationDelete = true;
    expected.ConformationEditingOneByOne = true;
    expected.MainDataStatusEdit = true;
    expected.MainDataSetDblClickTableEdit = true;
    expected.OnlineAuctionEBay = "chkebay_com";
    expected.AlwaysShowHighQualityImages = true;
    expected.ShowHintsCustomStatuses = true;
    expected.DropBoxSynchroRedirect = "http://127.0.0.1:8882/";
    expected.DropBoxSynchroRedirectIP = "127.0.0.1";
    expected.DropBoxSynchroRedirectPort = 8882;
    EXPECT_EQ(savedOptions(s), savedOptions(expected));
    // A file that was never saved counts as a first run. The save writes FIRTS_RUN as 0, and a
    // load after that gives false.
    EXPECT_TRUE(s.FirstRun);
    EXPECT_EQ(appliedLanguage, 1);

    // The load drops an old last-check date once: the new file holds just those two keys.
    IniFile ini(s.IniGeneralUserSettings);
    EXPECT_EQ(ini.sections(), QStringList{"Main"});
    // The second key works by being there, not by its value: with 0 in it, a later load keeps the
    // last-check date.
    const QList<QPair<QString, QString>> written{{"CHECK_UPDATE_LAST", ""}, {"CHECK_UPDATE_LAST_NEW_FORMAT", "0"}};
    EXPECT_EQ(ini.values("Main"), written);

    // Reset differs from the load's defaults in "CHECK_UPDATE" (key missing: 2, not 1).
    TSettings r = unusualSettings();
    // Starts from unusual values, so an option the reset forgets would stay visible.
    ASSERT_TRUE(manager(r)->MngUserSettings(gaDefault));
    expected.CheckUpdate = 2;
    QStringList resetOptions = savedOptions(r);
    QStringList expectedReset = savedOptions(expected);
    // The reset keeps the window positions, the last check date and the secrets.
    for (const char* kept : {"AppPosition", "LastCheckUpdate", "SynchroDropBoxToken", "SubmitFtpPassword"}) {
        // Entries go from both lists, because one holds the kept values and the other the
        // defaults. "AppPosition" removes five entries. The picture dialog's position has another
        // prefix and stays in, so the reset must put it back.
        resetOptions.removeIf([&](const QString& line) { return line.startsWith(kept); });
        expectedReset.removeIf([&](const QString& line) { return line.startsWith(kept); });
    }
    EXPECT_EQ(resetOptions, expectedReset);
    // Leaving entries out proves nothing about them, so these lines check that the old values are
    // really still there.
    EXPECT_EQ(r.AppPositionWidth, 1200);
    EXPECT_EQ(r.SynchroDropBoxToken, "sl.TOKEN-very-secret");
}

TEST_F(UserSettingsTest, SaveAndLoadGiveBackEveryOption)
{
    TSettings first = freshSettings();
    ASSERT_TRUE(manager(first)->MngUserSettings(gaLoad));  // the file's first two keys
    TSettings saved = unusualSettings();
    // These settings never went through a load, so they get the user folder by hand.
    saved.UserStuffPath = first.UserStuffPath;
    auto saver = manager(saved);
    ASSERT_TRUE(saver->MngUserSettings(gaSave));
    EXPECT_FALSE(saved.MultiTreating);

    TSettings loaded = freshSettings();
    // Set beforehand, so the false below has to come from the load.
    loaded.MultiTreating = true;
    ASSERT_TRUE(manager(loaded)->MngUserSettings(gaLoad));
    EXPECT_EQ(savedOptions(loaded), savedOptions(saved));
    EXPECT_FALSE(loaded.MultiTreating);
    EXPECT_FALSE(loaded.FirstRun);

    // Key order: the first load's two keys, then the save's keys in their order.
    const QStringList keys = IniFile(loaded.IniGeneralUserSettings).keys("Main");
    ASSERT_GE(keys.size(), 4);
    // New keys go behind those already in the file, which is why the load's two keys stay in front
    // of the save's.
    EXPECT_EQ(keys.mid(0, 4), (QStringList{"CHECK_UPDATE_LAST", "CHECK_UPDATE_LAST_NEW_FORMAT", "MULTI_TREATING",
                                           "APPLICATION_LANGUAGE"}));
    EXPECT_EQ(keys.last(), "SYNCHRO_DROPBOX_REDIRECT_PORT");
    // Includes the two keys of the first load. A key added to or removed from the save changes
    // this number.
    EXPECT_EQ(keys.size(), 72);
    // The second set of picture-dialog keys starts right after the last key of the first.
    EXPECT_EQ(keys.indexOf("PIC_DLG_DOUBLE_POSITION_LEFT"), keys.indexOf("PIC_DLG_POSITION_WIDTH") + 1);

    // No secret in any file of the user folder; both are in the store.
    QDirIterator it(loaded.UserStuffPath, QDir::Files, QDirIterator::Subdirectories);
    // Searches every file and not just General.ini, so a secret that slips into another settings
    // file is found too.
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        EXPECT_FALSE(content.contains("TOKEN-very-secret")) << f.fileName().toStdString();
        EXPECT_FALSE(content.contains("ftp-secret-42")) << f.fileName().toStdString();
    }
    EXPECT_EQ(store.secrets().value("SYNCHRO_DROPBOX_TOKEN"), "sl.TOKEN-very-secret");
    EXPECT_EQ(store.secrets().value("SUBMIT_FTP_PASSWORD"), "ftp-secret-42");
    // The key stays in the file, but the token is not its value.
    EXPECT_TRUE(IniFile(loaded.IniGeneralUserSettings).valueExists("Main", "SYNCHRO_DROPBOX_TOKEN"));

    // Signing out: an empty token removes the secret.
    saved.SynchroDropBoxToken.clear();
    // The store could be read all along, so an empty token means signed out. The test without a
    // store covers an empty token that comes from a failed read.
    ASSERT_TRUE(saver->MngUserSettings(gaSave));
    EXPECT_FALSE(store.secrets().contains("SYNCHRO_DROPBOX_TOKEN"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(UserSettingsTest, FileTextLoadsAsTheSettings)
{
    // Each case pairs the lines under [Main] with a check of just the fields those lines affect.
    struct Case
    {
        const char* name;
        QString lines;
        std::function<void(const TSettings&)> check;
    };
    const QString euro = QString::fromUtf8("€");
    // The quoted omit-word case splits into three words: a blank or ';' outside quotes ends a
    // word, the doubled ';;' adds no empty word, and a doubled quote inside quotes stands for one,
    // giving say "hi".
    const std::vector<Case> cases = {
        {"display format from the currency just read", "CURRENCY=" + euro + "\n",
         [&](const TSettings& s) {
             // No display format is in the file, so the default is built, with the file's currency
             // and not with "$".
             EXPECT_EQ(s.DisplayFormatShow, ",0.00## " + euro + ";-,0.00## " + euro);
         }},
        {"second picture-dialog set wins", "PIC_DLG_POSITION_LEFT=10\nPIC_DLG_DOUBLE_POSITION_LEFT=20\n",
         [](const TSettings& s) { EXPECT_EQ(s.PictureDialogPositionLeft, 20); }},
        {"omit words split at ';' and blanks", "SORT_OMIT_WORDS=the;a\n",
         [](const TSettings& s) { EXPECT_EQ(s.SortOmitWord, (QStringList{"the", "a"})); }},
        {"quoted omit word keeps its blank", "SORT_OMIT_WORDS=\"la vie\" der;;\"say \"\"hi\"\"\"\n",
         [](const TSettings& s) { EXPECT_EQ(s.SortOmitWord, (QStringList{"la vie", "der", "say \"hi\""})); }},
        {"default word list keeps its duplicates", "",
         [](const TSettings& s) {
             // Guards the access below; a failure leaves only this lambda.
             ASSERT_TRUE(s.SortOmitWord.has_value());
             for (const char* w : {"las", "un", "a"})
                 EXPECT_EQ(s.SortOmitWord->count(w), 2) << w;
         }},
        {"malformed numbers and flags fall back to the defaults",
         "SKIN_STYLE=two\nSCROLLBAR_MODE=\nCHECK_UPDATE=1x\nSORT_CATALOG=yes\nSHOW_STARTING_TIPS=\n"
         "METAL_PRICE_GOLD=gold\nSYNCHRO_DROPBOX_REDIRECT_PORT=80a\nAPPLICATION_LANGUAGE=de\n",
         [](const TSettings& s) {
             // "two" is no number, so the default style 1 is used.
             EXPECT_EQ(s.SkinStyle, 1);
             EXPECT_EQ(s.ScrollbarMode, 0);
             EXPECT_EQ(s.CheckUpdate, 1);
             // True is the default here and not a reading of "yes"; flags are integers.
             EXPECT_TRUE(s.SortCatalogNoAsInteger);
             EXPECT_TRUE(s.ShowStartingTips);
             EXPECT_EQ(s.MetalPriceGold, 0.0);
             // Digits at the start are not enough: "80a" gives the default 8882 and not 80.
             EXPECT_EQ(s.DropBoxSynchroRedirectPort, 8882);
             EXPECT_EQ(s.ApplicationLanguage, 1);
         }},
        {"any non-zero integer is true", "CONFORMATION_CLOSE_APPLICATION=-3\nCONFORMATION_DELETE=0\n",
         [](const TSettings& s) {
             // -3 counts as true, so the flag is compared with 0 and not with 1.
             EXPECT_TRUE(s.ConformationCloseApplication);
             EXPECT_FALSE(s.ConformationDelete);
         }},
        {"real numbers with a decimal comma", "METAL_PRICE_SILVER=23,5\n",
         [](const TSettings& s) { EXPECT_DOUBLE_EQ(s.MetalPriceSilver, 23.5); }},
        {"an old last-check date is dropped once", "CHECK_UPDATE_LAST=12/01/2022\n",
         [](const TSettings& s) { EXPECT_EQ(s.LastCheckUpdate, ""); }},
        {"a last-check date of the new format stays", "CHECK_UPDATE_LAST=2024-03-01\nCHECK_UPDATE_LAST_NEW_FORMAT=0\n",
         [](const TSettings& s) { EXPECT_EQ(s.LastCheckUpdate, "2024-03-01"); }},
    };
    // Every case replaces the file. Otherwise the new-format key written by an earlier load would
    // make the case with the old date keep it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(loadFromText(c.lines));
    }
}

TEST_F(UserSettingsTest, LanguageAndResetReadTheFileOnlyWhereTheyShould)
{
    // The language is read only while none was chosen at this start.
    EXPECT_EQ(loadFromText("APPLICATION_LANGUAGE=10\n").ApplicationLanguage, 10);
    EXPECT_EQ(appliedLanguage, 10);
    // A language already chosen wins over the 10 in the file, and it is still passed on to
    // ApplyLanguage.
    EXPECT_EQ(loadFromText("APPLICATION_LANGUAGE=10\n", 1).ApplicationLanguage, 1);
    EXPECT_EQ(appliedLanguage, 1);

    // "Restore Defaults" takes "CHECK_UPDATE" from the file, and writes nothing.
    writeGeneralIni("CHECK_UPDATE=4\nCURRENCY=X\n");
    // Read inside a lambda, so the file is closed again before the manager opens it.
    const QByteArray before = [&] {
        QFile f(generalIni());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TSettings s = freshSettings();
    // The settings and the file both say X, so the "$" below can come from neither of them.
    s.Currency = "X";
    ASSERT_TRUE(manager(s)->MngUserSettings(gaDefault));
    EXPECT_EQ(s.CheckUpdate, 4);
    EXPECT_EQ(s.Currency, "$");
    QFile f(generalIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte: even the last-check keys that a load would add must not appear.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(UserSettingsTest, SaveWritesTheWindowStateAndBothPictureSets)
{
    // The two sets differ in the file. The load takes 20 from the second, and the save then writes
    // 20 to both.
    TSettings s = loadFromText("PIC_DLG_POSITION_LEFT=10\nPIC_DLG_DOUBLE_POSITION_LEFT=20\n");
    auto m = manager(s);
    // Height comes before width in this struct: 480 ends up in APP_POSITION_HEIGHT and 640 in
    // APP_POSITION_WIDTH.
    m->WindowPlacement = [] { return TMainWindowPlacement{true, 5, 6, 480, 640}; };
    // The load gave the default module 1, so the 2 in the file shows that the save asks this hook.
    m->ActiveModule = [] { return 2; };
    bool afterSave = false;
    m->AfterSave = [&] { afterSave = true; };
    ASSERT_TRUE(m->MngUserSettings(gaSave));
    EXPECT_TRUE(afterSave);

    IniFile ini(generalIni());
    EXPECT_EQ(ini.readString("Main", "PIC_DLG_POSITION_LEFT"), "20");
    EXPECT_EQ(ini.readString("Main", "PIC_DLG_DOUBLE_POSITION_LEFT"), "20");
    EXPECT_EQ(ini.readString("Main", "START_MODULE"), "2");
    EXPECT_EQ(ini.readString("Main", "APP_POSITION_MAXIMIZED"), "1");
    EXPECT_EQ(ini.readString("Main", "APP_POSITION_HEIGHT"), "480");
    EXPECT_EQ(ini.readString("Main", "APP_POSITION_WIDTH"), "640");
    EXPECT_EQ(ini.readString("Main", "MULTI_TREATING"), "0");
    // The file really spells the key this way; another spelling would no longer find the value in
    // existing files.
    EXPECT_EQ(ini.readString("Main", "FIRTS_RUN"), "0");
}

TEST_F(UserSettingsTest, PlainTokenOfAnOldFileMovesIntoTheStore)
{
    // The load alone moves the token; no save comes before the checks of the store and the file.
    TSettings s = loadFromText("SYNCHRO_DROPBOX_TOKEN=old-plain-token\n");
    EXPECT_EQ(s.SynchroDropBoxToken, "old-plain-token");
    EXPECT_EQ(store.secrets().value("SYNCHRO_DROPBOX_TOKEN"), "old-plain-token");
    QFile f(generalIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_FALSE(content.contains("old-plain-token"));
    // Only the value is taken out, and the key remains.
    EXPECT_TRUE(content.contains("SYNCHRO_DROPBOX_TOKEN=")) << content.constData();
}

TEST_F(UserSettingsTest, WithoutASecretStoreSecretsStayInTheSessionOnly)
{
    // Switched off before the load, so the plain token in the file has nowhere to go.
    store.setAvailable(false);
    TSettings s = loadFromText("SYNCHRO_DROPBOX_TOKEN=old-plain-token\n");
    // The user stays signed in for this session, although the token could not be stored.
    EXPECT_EQ(s.SynchroDropBoxToken, "old-plain-token");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtWarning);

    // A new manager warns once more, which makes two messages in total: one from the load, one
    // from the first of the two saves.
    auto m = manager(s);
    s.SynchroDropBoxToken = "new-token";
    ASSERT_TRUE(m->MngUserSettings(gaSave));
    ASSERT_TRUE(m->MngUserSettings(gaSave));
    EXPECT_EQ(messages.shown().size(), 2);  // once for this manager, not at every save
    EXPECT_EQ(s.SynchroDropBoxToken, "new-token");
    QFile f(generalIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    // The search respects case, so it finds the values old-plain-token and new-token but not the
    // key SYNCHRO_DROPBOX_TOKEN. The old token has left the file even without a store to take it.
    EXPECT_FALSE(content.contains("token")) << content.constData();

    // A store that could not be read is not wiped by an empty token once it is back.
    store.setAvailable(true);
    // The secret is put in while the store works and the store is then switched off, so the next
    // load cannot see it.
    store.writeSecret("SYNCHRO_DROPBOX_TOKEN", "kept-in-store");
    store.setAvailable(false);
    TSettings other = freshSettings();
    auto m2 = manager(other);
    ASSERT_TRUE(m2->MngUserSettings(gaLoad));
    EXPECT_EQ(other.SynchroDropBoxToken, "");
    store.setAvailable(true);
    // Load and save go through the same manager on purpose: the empty token came from a failed
    // read, and the save must not take it for a sign-out.
    ASSERT_TRUE(m2->MngUserSettings(gaSave));
    EXPECT_EQ(store.secrets().value("SYNCHRO_DROPBOX_TOKEN"), "kept-in-store");
}

TEST_F(UserSettingsTest, WithoutAUserFolderNothingIsLoadedOrSaved)
{
    // A file where the documents folder should be: no user folder can be made.
    QFile blocker(documents);
    // Opening for writing creates the file that takes the folder's place.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSettings s = unusualSettings();
    const QStringList before = savedOptions(s);
    // All three actions run on the same settings, so a change left by a failed one would also show
    // in the rounds after it.
    for (TUserSettingsAction action : {gaLoad, gaSave, gaDefault}) {
        EXPECT_FALSE(manager(s)->MngUserSettings(action));
        EXPECT_EQ(savedOptions(s), before);
        // The paths must stay empty too, so that no later code uses a folder that was never made.
        EXPECT_TRUE(s.UserStuffPath.isEmpty());
        EXPECT_TRUE(s.IniGeneralUserSettings.isEmpty());
        EXPECT_TRUE(s.UserReporsPath.isEmpty());
    }
}

TEST_F(UserSettingsTest, PageSectionsTakePartInLoadSaveAndReset)
{
    TSettings s = freshSettings();
    auto m = manager(s);
    QList<int> seen;
    // The handler gets the ini file the manager is working on, together with the action, and
    // writes its own section only during a save.
    m->addSectionHandler("Collection", [&](IniFile& ini, TUserSettingsAction action) {
        seen << action;
        if (action == gaSave)
            ini.writeString("Collection", "DETAILS", "1");
    });
    ASSERT_TRUE(m->MngUserSettings(gaLoad));
    ASSERT_TRUE(m->MngUserSettings(gaSave));
    ASSERT_TRUE(m->MngUserSettings(gaDefault));
    // One call for each action, in the order the actions ran.
    EXPECT_EQ(seen, (QList<int>{gaLoad, gaSave, gaDefault}));
    *Settings = TSettings();
    // OpenGeneralIni takes no argument and finds the file through the global settings. Everything
    // but this path is blank, so the path alone must be enough.
    Settings->IniGeneralUserSettings = s.IniGeneralUserSettings;
    auto ini = OpenGeneralIni();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->readString("Collection", "DETAILS"), "1");
    // Main was written by the load, so the handler's section comes second.
    EXPECT_EQ(ini->sections(), (QStringList{"Main", "Collection"}));
    *Settings = TSettings();
    // Without a path there is no file to open, and the result is empty.
    EXPECT_FALSE(OpenGeneralIni());
}

TEST(OmitWordsTest, JoinAndSplitAreInverse)
{
    // Covers an empty list, repeated words, and words with a blank, a ';', quotes or a tab inside.
    const QList<QStringList> lists = {
        {},
        {"the"},
        {"the", "a", "a"},
        {"la vie", "x;y", "say \"hi\"", "tab\there"},
    };
    // Joins first and splits second. The other way round the text may change, since a doubled ';;'
    // leaves no word behind.
    for (const QStringList& words : lists)
        EXPECT_EQ(SplitOmitWords(JoinOmitWords(words)), words) << JoinOmitWords(words).toStdString();
    // Quotes appear only where a word needs them, so "the" stays bare.
    EXPECT_EQ(JoinOmitWords({"the", "la vie"}), "the;\"la vie\"");
}

} // namespace
