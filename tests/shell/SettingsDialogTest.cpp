// The settings dialog: every option through the dialog into General.ini and back, Restore
// Defaults and Cancel, the omitted words and the stored sort keys, and the rules of its controls.

#include "MainWindowTestPages.h"

#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroBackup.h"
#include "framework/DataModuleHalvard.h"
#include "platform/text/Translation.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroSettingsMain.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroSettingsChoices.h"
#include "shell/ZentaroUserSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTranslator>
#include <QSet>
#include <QFileInfo>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Dialog = TfrmZentaroSettings;

// Picks an entry by its item data, so the choice does not depend on the displayed language. A
// value that is not in the list fails the test, but ASSERT leaves only this helper: the caller
// goes on with the old selection.
void selectData(QComboBox* combo, const QVariant& value)
{
    const int index = combo->findData(value);
    ASSERT_GE(index, 0) << value.toString().toStdString();
    combo->setCurrentIndex(index);
}

// Copies the words in list order, so comparisons with the result also check the order.
QStringList listed(const Dialog& d)
{
    QStringList words;
    for (int i = 0; i < d.lsSortOmitWords->count(); ++i)
        words << d.lsSortOmitWords->item(i)->text();
    return words;
}

// Removes a word the way a user does, by selecting its row and clicking Remove.
// Qt::MatchFixedString ignores case, so "the" also finds "The". If the word is missing, the helper
// fails and returns without clicking.
void removeWord(Dialog& d, const QString& word)
{
    const auto found = d.lsSortOmitWords->findItems(word, Qt::MatchFixedString);
    ASSERT_FALSE(found.isEmpty()) << word.toStdString();
    d.lsSortOmitWords->setCurrentItem(found.first());
    d.btnSortOmitWordsRemove->click();
}

// Passes the word on untouched, blanks included, because trimming and the check for duplicates are
// the dialog's work and are under test.
void addWord(Dialog& d, const QString& word)
{
    d.dbeSortOmitWords->setText(word);
    d.btnSortOmitWordsAdd->click();
}

// Gives each test its own settings store and replaces the static hooks of the dialog and main
// window with recording ones. A test calls start() for a program run and then open() for a dialog.
// Both objects belong to the fixture, so they outlive the braces in which a test uses them.
// Calling start() again acts as a restart: the running settings are thrown away and only what
// reached the disk comes back.
class SettingsDialogTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterTestModulePages();
        m_user.DocumentsFolder = [this] { return tempDir(); };
        m_user.Secrets = &m_store;
        // The main window asks for loading and saving through this hook, so it has to be in place
        // before start() builds the window.
        TfrmZentaroMain::UserSettingsHandler = [this](TfrmZentaroMain&, int action) {
            m_user.MngUserSettings(TUserSettingsAction(action));
        };
        // These hooks are static and shared by the tests of the process, so their values are kept
        // here for TearDown.
        m_savedUpdateCheck = Dialog::CheckForUpdateHook;
        m_savedLanguageFile = Dialog::LanguageFilePath;
        m_savedChooseFolder = Dialog::ChooseFolder;
        // Tests that need translations set their own path after this.
        Dialog::LanguageFilePath = [] { return QString(); };
        Dialog::CheckForUpdateHook = [this](QWidget*) { ++updateChecks; };
        // Stands in for the folder picker: it notes the folder it was opened at and answers at
        // once with chosenFolder, so no window waits for a user.
        Dialog::ChooseFolder = [this](QWidget*, const QString& start) {
            folderStarts << start;
            return chosenFolder;
        };
    }
    void TearDown() override
    {
        // The dialog holds a plain pointer to the main window and therefore goes first.
        dialog.reset();
        w.reset();
        // The handler captures this fixture; left in place, it would point to a destroyed object
        // in the next test.
        TfrmZentaroMain::UserSettingsHandler = nullptr;
        Dialog::LanguageFilePath = m_savedLanguageFile;
        Dialog::CheckForUpdateHook = m_savedUpdateCheck;
        Dialog::ChooseFolder = m_savedChooseFolder;
        ClearZentaroModulePages();
        DataModuleTest::TearDown();
    }

    // One run of the program: a fresh settings object, the main window (General.ini is loaded).
    void start()
    {
        // Both old objects are gone before the settings are reset, in the same order as in
        // TearDown.
        dialog.reset();
        w.reset();
        // The path of the per-database settings is carried over the reset, so a database connected
        // before start() keeps its settings file.
        const QString keepDatabase = Settings->IniDatabaseUserSettings;
        *Settings = TSettings();
        Settings->DatabaseVersion = 110;
        Settings->ApplicationLanguage = -1;
        Settings->IniDatabaseUserSettings = keepDatabase;
        // Built last, because creating the window loads the file over the values set above. A test
        // that wants other running values must set them after start().
        w = std::make_unique<TfrmZentaroMain>();
    }
    // Needs start() first, otherwise the dialog gets a null main window. The reference is valid
    // until the next open() or start(), which destroys the dialog behind it. The main window is
    // assigned after construction, so the dialog's constructor cannot use it.
    Dialog& open()
    {
        dialog = std::make_unique<Dialog>();
        dialog->FfrmZentaroMain = w.get();
        return *dialog;
    }
    QString stored(const char* key) const
    {
        IniFile ini(Settings->IniGeneralUserSettings);
        return ini.readString(QStringLiteral("Main"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }
    // The raw content, for showing that not one byte changed. A file that cannot be opened gives
    // an empty array.
    QByteArray fileBytes() const
    {
        QFile f(Settings->IniGeneralUserSettings);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Declared before m_user, which keeps a pointer to it, so it is destroyed after m_user.
    MemorySecretStore m_store;
    TZentaroUserSettings m_user;
    std::function<void(QWidget*)> m_savedUpdateCheck;
    std::function<QString()> m_savedLanguageFile;
    std::function<QString(QWidget*, const QString&)> m_savedChooseFolder;
    std::unique_ptr<TfrmZentaroMain> w;
    std::unique_ptr<Dialog> dialog;
    int updateChecks = 0;
    QStringList folderStarts;
    // The answer of the replaced folder picker. While it is empty, the browse button leaves the
    // edit as it is.
    QString chosenFolder;
};

// ---------------------------------------------------------------------------------------------
// Every option: changed in the dialog, stored by OK, shown again after a restart.

struct OptionCase
{
    // Name of the entry in the [Main] section of General.ini.
    const char* key;
    std::function<void(Dialog&)> change;  // sets a value other than the default
    QString expected;                      // the stored text
    std::function<QString(Dialog&)> shown; // what the dialog shows of it after a restart
};

// Sets the box to the opposite of its default, so a value that was not stored cannot pass by luck.
// With byDefault true the box is cleared and "0" is expected; with false it is checked and "1" is
// expected. The member pointer is applied to the dialog passed in, so one case serves the dialog
// before the restart and the one after it.
OptionCase flag(const char* key, QCheckBox* Dialog::*box, bool byDefault)
{
    return {key, [box, byDefault](Dialog& d) { (d.*box)->setChecked(!byDefault); },
            byDefault ? QStringLiteral("0") : QStringLiteral("1"),
            [box](Dialog& d) { return (d.*box)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }};
}

// Typed and expected text are separate because outer blanks are lost on the way to the file: "
// Krause " comes back as "Krause".
OptionCase text(const char* key, QLineEdit* Dialog::*edit, const QString& typed, const QString& expected)
{
    return {key, [edit, typed](Dialog& d) { (d.*edit)->setText(typed); }, expected,
            [edit](Dialog& d) { return (d.*edit)->text(); }};
}

// Compares the item data as text, so language 10 is expected in the file as "10", whatever its row
// in the list.
OptionCase choice(const char* key, QComboBox* Dialog::*combo, const QVariant& value)
{
    return {key, [combo, value](Dialog& d) { selectData(d.*combo, value); },
            value.toString(), [combo](Dialog& d) { return (d.*combo)->currentData().toString(); }};
}

// Formats with the fewest digits that still read back as the same double, with a point in any
// locale: 1950.125 gives "1950.125". The value must fit the decimals of its edit, or the edit
// rounds it and the comparison fails.
OptionCase price(const char* key, QDoubleSpinBox* Dialog::*edit, double value)
{
    const auto text = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return {key, [edit, value](Dialog& d) { (d.*edit)->setValue(value); }, text(value),
            [edit, text](Dialog& d) { return text((d.*edit)->value()); }};
}

} // namespace

namespace {

// The cases run in list order on one dialog, and some build on earlier ones. The display format is
// chosen after the currency and its text contains the "EUR" typed before. Entries with an empty
// change function check a value that follows from another choice, such as the skin style from the
// skin.
QList<OptionCase> optionCases()
{
    // The expected list is built with the same steps the dialog case takes: "the" leaves its place
    // and "al" goes to the end. Comparing the joined text therefore checks the order too.
    QStringList words = SplitOmitWords(DefaultSortOmitWordsText());
    words.removeAll(QStringLiteral("the"));
    words << QStringLiteral("al");
    const QString omitted = JoinOmitWords(words);
    return {
        choice("APPLICATION_LANGUAGE", &Dialog::cbAplicationLanguage, 10),
        text("CURRENCY", &Dialog::dbeCurrency, QStringLiteral("EUR"), QStringLiteral("EUR")),
        {"DISPLAY_FORMAT_INDEX", [](Dialog& d) { d.dbeDisplayFormat->setCurrentIndex(3); }, QStringLiteral("3"),
         [](Dialog& d) { return QString::number(d.dbeDisplayFormat->currentIndex()); }},
        // Item 3 built with the currency typed above (the file keeps no trailing blank).
        {"DISPLAY_FORMAT_SHOW", [](Dialog&) {}, QStringLiteral("EUR ,0.00##;EUR -,0.00##"),
         [](Dialog& d) { return d.dbeDisplayFormat->currentText().trimmed(); }},
        choice("SKIN_NAME", &Dialog::cbSkinName, QStringLiteral("Office2013DarkGray")),
        {"SKIN_STYLE", [](Dialog&) {}, QStringLiteral("2"), [](Dialog&) { return QString::number(Settings->SkinStyle); }},
        choice("SCROLLBAR_MODE", &Dialog::cbScrollbarMode, 3),
        choice("CHECK_UPDATE", &Dialog::cbCheckUpdate, 4),
        flag("SORT_NAME", &Dialog::chkSortName, false),
        flag("SORT_SERIES", &Dialog::chkSortSeries, false),
        flag("SORT_CATALOG", &Dialog::chkSortCatalog, true),
        {"SORT_OMIT_WORDS",
         [](Dialog& d) {
             // The added word has blanks on both sides, while the expected text has plain "al".
             removeWord(d, QStringLiteral("the"));
             addWord(d, QStringLiteral(" al "));
         },
         omitted, [](Dialog& d) { return JoinOmitWords(listed(d)); }},
        text("DATABASE_FOLDER", &Dialog::dbeDatabaseFolder, QStringLiteral("/data/coins"), QStringLiteral("/data/coins")),
        text("BACKUP_FOLDER", &Dialog::dbeBackupFolder, QStringLiteral("/data/backup"), QStringLiteral("/data/backup")),
        text("SYNCHRO_TEMP_FOLDER", &Dialog::dbeSynchroTempFolder, QString(), QString()),
        text("RENAME_CATALOG", &Dialog::dbeRenameCatalog, QStringLiteral("  Krause "), QStringLiteral("Krause")),
        text("RENAME_CATALOG2", &Dialog::dbeRenameCatalog2, QStringLiteral("Schön"), QStringLiteral("Schön")),
        text("RENAME_CUSTOM_CODE", &Dialog::dbeRenameCustomCode, QStringLiteral("Box"), QStringLiteral("Box")),
        text("RENAME_CUSTOM1", &Dialog::dbeRenameCustom1, QStringLiteral("Grade; A"), QStringLiteral("Grade; A")),
        text("RENAME_CUSTOM2", &Dialog::dbeRenameCustom2, QStringLiteral("Mint mark"), QStringLiteral("Mint mark")),
        text("RENAME_CUSTOM3", &Dialog::dbeRenameCustom3, QStringLiteral("Tray "), QStringLiteral("Tray")),
        {"ONLINE_AUCTION_EBAY",
         [](Dialog& d) { d.findChild<QRadioButton*>(QStringLiteral("chkebay_de"))->setChecked(true); },
         QStringLiteral("chkebay_de"),
         [](Dialog& d) {
             // The setting is the object name of the checked button, so those names are part of
             // the file format: renaming a button would orphan stored choices.
             for (QRadioButton* rb : d.rbAuctionSites)
                 if (rb->isChecked())
                     return rb->objectName();
             return QString();
         }},
        price("METAL_PRICE_SILVER", &Dialog::dbePriceSilver, 23.5),
        price("METAL_PRICE_GOLD", &Dialog::dbePriceGold, 1950.125),
        price("METAL_PRICE_PLATINUM", &Dialog::dbePricePlatinum, 0.0125),
        flag("START_HOME", &Dialog::chkStartHomeModule, false),
        flag("SHOW_STARTING_TIPS", &Dialog::chkShowStartingTips, true),
        flag("CONFORMATION_EDITING_ONE_BY_ONE", &Dialog::chkConformationEditingOneByOne, true),
        flag("CONFORMATION_DELETE", &Dialog::chkConformationDelete, true),
        flag("CONFORMATION_CLOSE_APPLICATION", &Dialog::chkConformationCloseApplication, false),
        flag("MAIN_DATASET_STATUS_EDIT", &Dialog::chkEnableStatusEdit, true),
        flag("MAIN_DATASET_DBLCLICK_EDIT", &Dialog::chkEnableColumnEdit, true),
        flag("SAVE_QAPI_SEARCH_PARAMETERS", &Dialog::chkSaveQAPISearchParameters, false),
        flag("KEEP_QAPI_SEARCH_RESULTS", &Dialog::chkKeepQAPISearchResults, false),
        flag("SYNCHRO_DONT_SHOW_MANUAL", &Dialog::chkSynchroDontShowManuals, false),
        flag("SYNCHRO_DISABLE_NOTIFICATIONS", &Dialog::chkSynchroDisableNotifications, false),
        {"QUICK_FILTER_VIEW_BY_DEFAULT_PARAMETER", [](Dialog& d) { d.cbViewBy->setCurrentIndex(21); },
         QStringLiteral("21"), [](Dialog& d) { return QString::number(d.cbViewBy->currentIndex()); }},
        flag("ALWAYS_SHOW_HQ_IMAGES", &Dialog::chkAlwaysShowHighQualityImages, true),
        flag("SHOW_HINTS_CUSTOM_STATUSES", &Dialog::chkShowHintsCustomStatuses, true),
    };
}


// Built from the source folder given at compile time, so it does not depend on the working
// directory.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath(QStringLiteral("../../translations/zentaro.sil"));
}

// A collection page that records the refreshes the dialog asks of it.
class RecordingCollectionPage : public TestModulePage
{
    Q_OBJECT
public:
    // Builds the view chooser and three filter choosers that start on different entries: Country,
    // Album and Location. The object names matter, because the choosers are looked up by them.
    RecordingCollectionPage() : TestModulePage(QStringLiteral("Collection"))
    {
        cbViewBy = new QComboBox(this);
        cbViewBy->setObjectName(QStringLiteral("cbViewBy"));
        for (int i = 1; i <= 3; ++i) {
            auto* c = new QComboBox(this);
            c->setObjectName(QStringLiteral("cbParFilter%1").arg(i));
            c->addItems({QStringLiteral("Country"), QStringLiteral("Album"), QStringLiteral("Location")});
            c->setCurrentIndex(i - 1);
            // Connected after the starting index is set, so that first change is not counted.
            connect(c, &QComboBox::currentIndexChanged, this, [this] { handlerRuns++; });
        }
        connect(cbViewBy, &QComboBox::currentIndexChanged, this, [this] { handlerRuns++; });
        // Fills the view list for the first time. The entry this leaves in calls is dropped on the
        // next line, but the selection change has already raised handlerRuns, so tests set that
        // counter to 0 before they measure.
        SetCustomFieldName();
        calls.clear();
    }
    void SetCurrencyFormat() override { calls << QStringLiteral("SetCurrencyFormat"); }
    void SetScrollbarMode() override { calls << QStringLiteral("SetScrollbarMode"); }
    // Clearing and refilling moves the selection to the first item. With "Custom 3" selected at
    // index 2, the chooser ends at index 0, and whoever asked for the refresh has to put it back.
    // Both steps also emit index changes, which raise handlerRuns unless signals are blocked.
    void SetCustomFieldName() override
    {
        calls << QStringLiteral("SetCustomFieldName");
        // The list is rebuilt, as the real page does, so the selection is lost.
        cbViewBy->clear();
        cbViewBy->addItems({QStringLiteral("Country"), QStringLiteral("Series"),
                            Settings->RenameCustom3.isEmpty() ? QStringLiteral("Custom 3") : Settings->RenameCustom3});
    }
    // Ignores its arguments and empties the first chooser, which gives the caller a selection to
    // restore.
    void SetFilterOptions(const QString&, const QString&, const QString&) override
    {
        calls << QStringLiteral("SetFilterOptions");
        // The first chooser loses its text, as it does when its caption left the list.
        findChild<QComboBox*>(QStringLiteral("cbParFilter1"))->setCurrentIndex(-1);
    }
    void LanguageChanged() override { calls << QStringLiteral("LanguageChanged"); }
    void SetFormColorStyle() override { calls << QStringLiteral("SetFormColorStyle"); }

    QComboBox* cbViewBy = nullptr;
    QStringList calls;
    // Counts index changes that reached a handler. A refresh by the dialog must leave it at 0,
    // since a change there would look like a choice made by the user.
    int handlerRuns = 0;
};

} // namespace

// Changes every option in one dialog, presses OK and looks in the file. After the restart the
// settings start from their defaults, so what the second dialog shows can only have come from the
// file.
TEST_F(SettingsDialogTest, EveryOptionRoundTripsThroughTheDialogAndGeneralIni)
{
    start();
    const QList<OptionCase> cases = optionCases();
    {
        Dialog& d = open();
        for (const OptionCase& c : cases)
            c.change(d);
        d.btnOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(d.isHidden());
        // The running format ends with a blank that the file drops, hence the shorter expected
        // text in the option case.
        EXPECT_EQ(Settings->DisplayFormatShow, "EUR ,0.00##;EUR -,0.00## ");
    }
    for (const OptionCase& c : cases)
        EXPECT_EQ(stored(c.key), c.expected) << c.key;

    start();
    Dialog& d = open();
    for (const OptionCase& c : cases)
        EXPECT_EQ(c.shown(d), c.expected) << c.key;
    EXPECT_EQ(d.cbViewBy->itemText(kViewByCustom3Index), "Tray");  // the third custom field by its name
}

// Triggers the real command but replaces the modal run, which would otherwise block the test
// waiting for a user. The replacement notes the dialog's class and its main window, then answers
// as if it had been cancelled.
TEST_F(SettingsDialogTest, TheSettingsCommandOpensTheDialogForTheMainWindow)
{
    start();
    QStringList shown;
    TfrmZentaroMain* owner = nullptr;
    TfrmZentaroMain::ExecModal = [&](QDialog& d) {
        shown << QString::fromLatin1(d.metaObject()->className());
        if (auto* settings = qobject_cast<Dialog*>(&d))
            owner = settings->FfrmZentaroMain;
        return int(QDialog::Rejected);
    };
    QAction* command = w->action(QStringLiteral("acnSettings"));
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    // The recording hook refers to local variables of this test, so a plain exec() takes its place
    // before they go.
    TfrmZentaroMain::ExecModal = [](QDialog& d) { return d.exec(); };
    EXPECT_EQ(shown, QStringList({"TfrmZentaroSettings"}));
    EXPECT_EQ(owner, w.get());
}

// Starts from a file in which the options differ from their defaults, so Restore Defaults has
// something to change. Cancel must then bring back the file, the running settings and the look of
// the main window.
TEST_F(SettingsDialogTest, RestoreDefaultsThenCancelLeavesFileAndRunningSettingsAsTheyWere)
{
    start();
    const QList<OptionCase> cases = optionCases();
    {
        Dialog& d = open();
        for (const OptionCase& c : cases)
            c.change(d);
        d.btnOK->click();
    }
    // A restart makes the stored values the running ones before the comparison copy is taken.
    start();
    const QByteArray before = fileBytes();
    {
        Dialog& d = open();
        d.btnRestoreDefaults->click();
        // The defaults are shown and held while the dialog is open.
        EXPECT_EQ(d.dbeCurrency->text(), "$");
        EXPECT_EQ(Settings->Currency, "$");
        EXPECT_EQ(w->Ribbon->colorScheme(), "Office2010Blue");
        // The records compare with the stored words, not with the defaults. The stored list lacks
        // "the" and has "al", so going back to the defaults counts as adding the one and removing
        // the other.
        EXPECT_EQ(d.omitWordsAdded(), QStringList({"the"}));
        EXPECT_EQ(d.omitWordsRemoved(), QStringList({"al"}));
        d.btnCancel->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(Settings->Currency, "EUR");
    EXPECT_EQ(Settings->RenameCustom3, "Tray");
    EXPECT_TRUE(Settings->SortOmitWord->contains(QStringLiteral("al")));
    EXPECT_EQ(w->Ribbon->colorScheme(), "Office2013DarkGray");
    EXPECT_EQ(w->Ribbon->ribbonStyle(), 2);

    // The program's save at its end writes the running settings: still the user's own.
    w->MngUserSettings(gaSave);
    // If Cancel had left defaults in memory, the save above would have written them, and these
    // comparisons would fail.
    for (const OptionCase& c : cases)
        EXPECT_EQ(stored(c.key), c.expected) << c.key;
}

// Cancel returns to the last applied state, not to the state at opening: after Apply stored CHF,
// neither "$" nor an older value may come back.
TEST_F(SettingsDialogTest, CancelKeepsWhatApplyStored)
{
    start();
    Dialog& d = open();
    d.dbeCurrency->setText(QStringLiteral("CHF"));
    d.btnApply->click();
    // Apply stores without closing, so the dialog has no accepted result yet.
    EXPECT_FALSE(d.result() == QDialog::Accepted);
    EXPECT_EQ(stored("CURRENCY"), "CHF");
    d.btnRestoreDefaults->click();
    d.btnCancel->click();
    EXPECT_EQ(Settings->Currency, "CHF");
    EXPECT_EQ(stored("CURRENCY"), "CHF");
}

TEST_F(SettingsDialogTest, OpeningRulesOfTheControls)
{
    start();
    // These values are set after start(), as loading the file would overwrite them.
    Settings->ApplicationLanguage = 7;  // Serbian is not offered
    // A button name that does not exist: the dialog falls back to chkebay_com, and OK stores that
    // name.
    Settings->OnlineAuctionEBay = QStringLiteral("chkebay_nowhere");
    // Has more decimals than a price edit is likely to keep, so a value passed through the hidden
    // page's edit and back would show as a changed price.
    Settings->MetalPriceGold = 1234.123456789;
    Settings->RenameCustom3.clear();
    Dialog& d = open();
    // An unknown language selects the first entry, and OK then stores that entry's 1 in place of
    // 7.
    EXPECT_EQ(d.cbAplicationLanguage->currentIndex(), 0);
    EXPECT_EQ(d.cbAplicationLanguage->count(), 12);
    EXPECT_EQ(d.cbSkinName->count(), 31);
    EXPECT_EQ(d.cbViewBy->count(), 27);
    EXPECT_EQ(d.cbViewBy->itemText(kViewByCustom3Index), "Custom 3");
    EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("chkebay_com"))->isChecked());
    EXPECT_EQ(d.pcSettings->currentIndex(), 0);
    EXPECT_FALSE(d.pcSettings->isTabVisible(d.pcSettings->indexOf(d.tsPreciousMetal)));
    // Item 0 puts the currency behind the number, while item 3 of the option cases puts it in
    // front.
    EXPECT_EQ(d.dbeDisplayFormat->itemText(0), ",0.00## $;-,0.00## $");
    EXPECT_EQ(d.dbeUserStuffPath->text(), Settings->UserStuffPath);
    EXPECT_TRUE(d.dbeUserStuffPath->isReadOnly());

    d.btnOK->click();
    EXPECT_EQ(stored("ONLINE_AUCTION_EBAY"), "chkebay_com");
    EXPECT_EQ(stored("APPLICATION_LANGUAGE"), "1");
    EXPECT_EQ(stored("METAL_PRICE_GOLD"), "1234.123456789");  // the hidden page changes nothing
}

// The two records hold the net difference from the stored words, not a log of clicks. Adding and
// then removing a word leaves no trace, and neither does removing a word and adding it again in
// other case.
TEST_F(SettingsDialogTest, OmittedWordRecordsFollowAddAndRemove)
{
    start();
    Dialog& d = open();
    const int count = d.lsSortOmitWords->count();
    addWord(d, QStringLiteral("  al "));
    EXPECT_EQ(listed(d).last(), "al");
    // Rows count from 0, so the former count is the row of the newly appended word.
    EXPECT_EQ(d.lsSortOmitWords->currentRow(), count);
    EXPECT_EQ(d.omitWordsAdded(), QStringList({"al"}));
    // Differs only in case from the word just added; it is refused with a message and the list
    // does not grow.
    addWord(d, QStringLiteral("AL"));
    EXPECT_EQ(messages.texts(), QStringList({"This word already exists."}));
    EXPECT_EQ(d.lsSortOmitWords->count(), count + 1);
    removeWord(d, QStringLiteral("al"));
    EXPECT_TRUE(d.omitWordsAdded().isEmpty());
    removeWord(d, QStringLiteral("the"));
    EXPECT_EQ(d.omitWordsRemoved(), QStringList({"the"}));
    // Cancels the removal of "the" although the case differs, so both records are empty again.
    addWord(d, QStringLiteral("The"));
    EXPECT_TRUE(d.omitWordsAdded().isEmpty());
    EXPECT_TRUE(d.omitWordsRemoved().isEmpty());
    // Nothing selected: Remove does nothing.
    d.lsSortOmitWords->clearSelection();
    d.btnSortOmitWordsRemove->click();
    // One word added and removed, another removed and added again: the list is back at its
    // starting length.
    EXPECT_EQ(d.lsSortOmitWords->count(), count);
}

// Checks that the picker opens at the folder now in the edit, that its answer replaces the text,
// and that an empty answer keeps the old one.
TEST_F(SettingsDialogTest, FolderButtonsAndUpgradeCheck)
{
    start();
    Dialog& d = open();
    d.dbeBackupFolder->setText(QStringLiteral("/old/place"));
    chosenFolder = QStringLiteral("/new/place");
    d.findChild<QAction*>(QStringLiteral("dbeBackupFolderBrowse"))->trigger();
    EXPECT_EQ(folderStarts, QStringList({"/old/place"}));
    EXPECT_EQ(d.dbeBackupFolder->text(), "/new/place");
    chosenFolder.clear();
    d.findChild<QAction*>(QStringLiteral("dbeBackupFolderBrowse"))->trigger();
    EXPECT_EQ(d.dbeBackupFolder->text(), "/new/place");
    d.btnCheckForUpdate->click();
    EXPECT_EQ(updateChecks, 1);
}

// Choosing a skin recolours the main window at once, before OK or Apply. The style number follows
// the skin: 0 for Office2007Blue and 1 for Office2010Blue. The label colour must follow as well,
// white on the black skin and black on the blue one.
TEST_F(SettingsDialogTest, SkinPreviewAndCancelGoesBackToTheStoredSkin)
{
    start();
    Dialog& d = open();
    // Reads the palette on each call, so it gives the colour after the latest preview.
    auto labelColour = [this] { return w->labCurrentDatabase->palette().color(QPalette::WindowText); };
    selectData(d.cbSkinName, QStringLiteral("Office2010Black"));
    EXPECT_EQ(w->Ribbon->colorScheme(), "Office2010Black");
    EXPECT_EQ(labelColour(), QColor(Qt::white));
    selectData(d.cbSkinName, QStringLiteral("Office2007Blue"));
    EXPECT_EQ(w->Ribbon->ribbonStyle(), 0);
    EXPECT_EQ(labelColour(), QColor(Qt::black));
    EXPECT_EQ(Settings->SkinName, "Office2010Blue");  // a preview stores nothing
    d.btnCancel->click();
    EXPECT_EQ(w->Ribbon->colorScheme(), "Office2010Blue");
    EXPECT_EQ(w->Ribbon->ribbonStyle(), 1);
}

// Checks that OK asks an open page only for the refreshes that the changed settings need, in a
// fixed order, and that the page keeps its selections through them.
TEST_F(SettingsDialogTest, OKRefreshesTheOpenPagesForWhatChanged)
{
    // The recording page has to be registered before start(), so the main window creates it in
    // place of the usual test page.
    ClearZentaroModulePages();
    RegisterZentaroModulePage<TestHomePage>(TZentaroModule::Home);
    RegisterZentaroModulePage<RecordingCollectionPage>(TZentaroModule::Collection);
    start();
    w->action(QStringLiteral("acnModuleCollection"))->trigger();
    auto* page = qobject_cast<RecordingCollectionPage*>(w->FfrmZentaroCollection.data());
    ASSERT_TRUE(page);
    // This selection itself runs the handler, so the counter and the call list are cleared
    // afterwards.
    page->cbViewBy->setCurrentIndex(2);  // "Custom 3"
    page->calls.clear();
    page->handlerRuns = 0;

    {
        Dialog& d = open();
        // OK without a change must not refresh anything.
        d.btnOK->click();
    }
    EXPECT_TRUE(page->calls.isEmpty()) << page->calls.join(u',').toStdString();

    {
        Dialog& d = open();
        d.dbeCurrency->setText(QStringLiteral("EUR"));
        selectData(d.cbScrollbarMode, 2);
        d.dbeRenameCustom3->setText(QStringLiteral("Tray"));
        d.btnOK->click();
    }
    // One call for each of the three changes, in this order, and then the filter options, whose
    // captions depend on the custom field name.
    EXPECT_EQ(page->calls, QStringList({"SetCurrencyFormat", "SetScrollbarMode", "SetCustomFieldName", "SetFilterOptions"}));
    // The rebuild moved the selection to index 0; the dialog put it back to index 2, where the
    // item is now called "Tray" instead of "Custom 3".
    EXPECT_EQ(page->cbViewBy->currentText(), "Tray");
    // The chooser that lost its text gets its selection back; no handler ran meanwhile.
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("cbParFilter1"))->currentIndex(), 0);
    EXPECT_EQ(page->handlerRuns, 0);

    page->calls.clear();
    {
        Dialog& d = open();
        selectData(d.cbSkinName, QStringLiteral("Seven"));
        d.btnOK->click();
    }
    // A new skin asks for the colours alone; the earlier currency, scrollbar and name changes are
    // already applied and do not count again.
    EXPECT_EQ(page->calls, QStringList({"SetFormColorStyle"}));
    EXPECT_EQ(Settings->SkinStyle, 1);
}

// A language choice takes effect while the dialog is open. The texts change, but unsaved choices
// in the dialog and selections on the open page must survive, and Cancel must switch back.
TEST_F(SettingsDialogTest, LanguageSwitchesAtOnceKeepsPageSelectionsAndCancelGoesBack)
{
    TDMHalvard halvard(nullptr, shippedLanguageFile());
    ASSERT_TRUE(halvard.siLangDispatcher);
    Dialog::LanguageFilePath = [] { return shippedLanguageFile(); };
    ClearZentaroModulePages();
    RegisterZentaroModulePage<RecordingCollectionPage>(TZentaroModule::Collection);
    start();
    // Fixes English as the starting point that Cancel has to return to.
    halvard.siLangDispatcher->setActiveLanguage(1);
    w->action(QStringLiteral("acnModuleCollection"))->trigger();
    auto* page = qobject_cast<RecordingCollectionPage*>(w->FfrmZentaroCollection.data());
    ASSERT_TRUE(page);
    page->cbViewBy->setCurrentIndex(1);
    page->calls.clear();
    page->handlerRuns = 0;

    Dialog& d = open();
    // A choice not yet stored, made before the switch: retranslating the lists must not set it
    // back.
    selectData(d.cbSkinName, QStringLiteral("Caramel"));
    selectData(d.cbAplicationLanguage, 10);
    EXPECT_EQ(halvard.siLangDispatcher->activeLanguage(), 10);
    EXPECT_TRUE(d.FLanguageChanged);
    EXPECT_EQ(d.windowTitle(), "Einstellungen");
    EXPECT_EQ(d.cbSkinName->currentData().toString(), "Caramel");
    EXPECT_EQ(page->cbViewBy->currentIndex(), 1);
    // Putting the page's selection back must not look like a user's choice.
    EXPECT_EQ(page->handlerRuns, 0);
    d.btnCancel->click();
    EXPECT_EQ(halvard.siLangDispatcher->activeLanguage(), 1);
    EXPECT_EQ(d.windowTitle(), "Settings");
    EXPECT_TRUE(page->calls.contains(QStringLiteral("LanguageChanged")));
    // The switch was only a preview, so the running setting still holds the old language.
    EXPECT_EQ(Settings->ApplicationLanguage, 1);
}

// SetUp's path function gives no file, so there is nothing to switch to: the title stays English,
// yet OK still stores 10 for later.
TEST_F(SettingsDialogTest, WithoutALanguageFileTheChoiceIsOnlyStored)
{
    start();
    Dialog& d = open();
    selectData(d.cbAplicationLanguage, 10);
    EXPECT_FALSE(d.FLanguageChanged);
    EXPECT_EQ(d.windowTitle(), "Settings");
    d.btnOK->click();
    EXPECT_EQ(stored("APPLICATION_LANGUAGE"), "10");
}

// Collects the texts the dialog really asks for, rather than a hand-kept list, and looks each one
// up in the shipped file under language 10. A new text in the dialog is covered as soon as this
// run reaches it.
TEST_F(SettingsDialogTest, EveryTextHasGerman)
{
    // Records every text of the dialog's context that is asked to be translated.
    class Recorder : public QTranslator
    {
    public:
        // Notes the source text and returns a null string, which tells Qt that this translator has
        // no translation.
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (context && source && QByteArray(context) == "TfrmZentaroSettings")
                asked.insert(QString::fromUtf8(source));
            return QString();
        }
        // Nothing is loaded into this translator, so the base class would report it as empty.
        bool isEmpty() const override { return false; }
        // Mutable because translate() is const but has to record.
        mutable QSet<QString> asked;
    } recorder;
    // Installed before the window and dialog are built, since many texts are requested during
    // construction.
    QCoreApplication::installTranslator(&recorder);
    start();
    {
        Dialog& d = open();
        // "the" is among the default words, so this brings up the message for duplicates and
        // records its text too.
        addWord(d, QStringLiteral("the"));  // "This word already exists."
        d.btnCancel->click();
    }
    QCoreApplication::removeTranslator(&recorder);
    // Guards the loop below, which would pass without checking anything if no texts had been
    // recorded.
    ASSERT_GE(recorder.asked.size(), 120);
    text::LanguageFile file;
    ASSERT_TRUE(file.load(shippedLanguageFile()));
    for (const QString& source : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, QStringLiteral("TfrmZentaroSettings"), source)) << source.toStdString();
    // The texts only the rewrite and the language switch show.
    for (const char* source : {"Updating Records...", "Translating..."})
        EXPECT_TRUE(file.contains(10, QStringLiteral("TfrmZentaroSettings"), QString::fromLatin1(source))) << source;
}

// ---------------------------------------------------------------------------------------------
// Omitted words and the stored sort keys of the open collection

class SettingsSortKeysTest : public SettingsDialogTest
{
protected:
    // Prepares three coins whose sort keys equal their names, since "al" is not yet an omitted
    // word. The names cover the word itself, the word in capitals, and a name that merely starts
    // with the same letters.
    void SetUp() override
    {
        SettingsDialogTest::SetUp();
        path = newDatabase();
        auto att = attach(path);
        for (const char* name : {"Al Andalus", "AL BANIA", "Alba"})
            att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (UNIQUE_GUID, NAME, NAME_SORT, SERIES, SERIES_SORT) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {NewGuid36(), QString::fromLatin1(name), QString::fromLatin1(name),
                          QStringLiteral("al series"), QStringLiteral("al series")});
        // The direct attachment is given up before the data module connects to the same database.
        att.reset();
        ASSERT_TRUE(dm->SetConnection(path));
        // Runs after the connection is made, so the window starts with the collection open.
        start();
    }
    // Reads one stored key straight from the table. A column name cannot be a bound parameter and
    // is put into the statement text, while the coin's name is bound.
    QString key(const char* name, const char* column = "NAME_SORT")
    {
        return dm->FDConnection1
            ->execSQLScalar(QStringLiteral("SELECT %1 FROM CON_COLLECTION WHERE NAME = ?").arg(QLatin1String(column)),
                            {QString::fromLatin1(name)})
            .toString();
    }

    // Records the status texts shown during a rewrite, so the number of entries tells how many
    // rewrites ran.
    ScriptedWaitUi waitUi;
    QString path;
};

// Follows the keys through adding a word with OK and removing it with Apply. The full names are
// still in their own columns, so a shortened key can be rebuilt when the word is removed.
TEST_F(SettingsSortKeysTest, AddingAlAndPressingOKRewritesTheKeys)
{
    {
        Dialog& d = open();
        addWord(d, QStringLiteral("al"));
        d.btnOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Once the keys are rewritten the records are empty, so the same change is not carried out
        // twice.
        EXPECT_TRUE(d.omitWordsAdded().isEmpty());
    }
    // Only a whole leading word is cut, in any case: "AL BANIA" becomes "BANIA", while "Alba"
    // stays whole.
    EXPECT_EQ(key("Al Andalus"), "Andalus");
    EXPECT_EQ(key("AL BANIA"), "BANIA");
    EXPECT_EQ(key("Alba"), "Alba");
    EXPECT_EQ(key("Alba", "SERIES_SORT"), "series");
    EXPECT_EQ(waitUi.statuses, QStringList({"Updating Records..."}));
    EXPECT_TRUE(SplitOmitWords(stored("SORT_OMIT_WORDS")).contains(QStringLiteral("al")));

    // Removing it with Apply gives the names back; a second Apply runs nothing.
    Dialog& d = open();
    removeWord(d, QStringLiteral("al"));
    d.btnApply->click();
    EXPECT_EQ(key("Al Andalus"), "Al Andalus");
    EXPECT_EQ(key("Alba", "SERIES_SORT"), "al series");
    d.btnApply->click();
    // One rewrite came from OK and one from the first Apply; the second Apply found no changed
    // words and added none.
    EXPECT_EQ(waitUi.statuses.size(), 2);
}

// Makes the database refuse the rewrite and checks that keys, word list, running words and stored
// words all stay at the old state together. If they parted, later sorting would use keys that do
// not match the words.
TEST_F(SettingsSortKeysTest, AFailedRewriteKeepsKeysAndWordsAsBefore)
{
    dm->FDConnection1->execSQL(QStringLiteral("CREATE EXCEPTION E_SORT_TEST 'refused by test'"));
    // The trigger fires on the shortened series key, "al series" turned into "series", so the
    // error arises inside the rewrite itself. The exception it raises must already exist, hence
    // the order of the two statements.
    dm->FDConnection1->execSQL(QStringLiteral(
        "CREATE TRIGGER T_SORT_TEST FOR CON_COLLECTION BEFORE UPDATE AS BEGIN "
        "IF (NEW.SERIES_SORT = 'series') THEN EXCEPTION E_SORT_TEST; END"));
    // A copy, because the list in Settings is what the failed OK might change.
    const QStringList before = *Settings->SortOmitWord;
    Dialog& d = open();
    addWord(d, QStringLiteral("al"));
    d.dbeCurrency->setText(QStringLiteral("CHF"));
    // Leaves only the messages that OK brings up.
    messages.clear();
    d.btnOK->click();
    EXPECT_NE(d.result(), QDialog::Accepted);  // the dialog stays open
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("refused by test")));
    // The name key is checked as well as the refused series key, so a rewrite that was half kept
    // would show here.
    EXPECT_EQ(key("Al Andalus"), "Al Andalus");
    EXPECT_EQ(key("Al Andalus", "SERIES_SORT"), "al series");
    EXPECT_EQ(listed(d), before);
    EXPECT_EQ(*Settings->SortOmitWord, before);
    EXPECT_EQ(SplitOmitWords(stored("SORT_OMIT_WORDS")), before);
    // The refused word is dropped from the record too, so another OK would not try it again.
    EXPECT_TRUE(d.omitWordsAdded().isEmpty());
    EXPECT_EQ(stored("CURRENCY"), "CHF");  // the other settings are stored all the same
}

#include "SettingsDialogTest.moc"
