// The dialogs for many items, "Multi Edit" and "Add Quantity": the pairs of editors and check
// boxes, the values they give as text, the lists read on first use, the captions renamed in
// General.ini, and the whole way through the collection page into the database (also under a
// German locale, where numbers and dates are written differently).

#include "../collection/CollectionTestSupport.h"

#include "collection/FormZentaroCollection.h"
#include "collection/ZentaroCollectionListViews.h"
#include "data/DataModuleZentaroList.h"
#include "data/ZentaroMultiEdit.h"
#include "editing/FormZentaroCollectionMultiEdit.h"
#include "editing/FormZentaroCollectionMultiEditQuantity.h"
#include "editing/ZentaroMultiEditPairs.h"
#include "editing/ZentaroMultiEditWindows.h"
#include "framework/ZentaroMultiEditDialogs.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/GridView.h"
#include "support/ScriptedMessageService.h"
#include "shell/ZentaroUserSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Types AText into AEditor as the user does (a combo box: into its line edit).
void typeInto(QWidget* AEditor, const QString& AText)
{
    // An editable combo box takes its text in an inner line edit, so focus and keys go there. A
    // combo box without one, or any other editor, gets them itself.
    QWidget* target = AEditor;
    if (auto* combo = qobject_cast<QComboBox*>(AEditor); combo && combo->lineEdit())
        target = combo->lineEdit();
    // The focus matters as well as the keys: some lists are read when their editor is entered.
    target->setFocus();
    QTest::keyClicks(target, AText);
}

// Empties an editor as the user does: everything selected, then Backspace.
void eraseIn(QWidget* AEditor)
{
    // Works by key events instead of clear(), because Qt emits textEdited for changes by the user
    // but not for those made by program. On an empty editor the two keys change nothing.
    QWidget* target = AEditor;
    if (auto* combo = qobject_cast<QComboBox*>(AEditor); combo && combo->lineEdit())
        target = combo->lineEdit();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Backspace);
}

void activate(QWidget& AWindow)
{
    // hasFocus() and focus events depend on an active window, so tests that type or check the
    // focus call this first.
    AWindow.show();
    AWindow.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&AWindow));
}

// Runs AAnswer on the next modal dialog of type T once it is shown.
template <typename T>
void answerNextDialog(std::function<void(T&)> AAnswer)
{
    // Must be called before the code that opens the dialog, since that call blocks in the dialog's
    // own event loop, and it is this loop that fires the timer. AAnswer is captured by value and
    // so outlives the caller's argument.
    QTimer::singleShot(0, [AAnswer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // A null result means that no modal window is up yet or that it is of another type. In
        // both cases, and while the dialog is still hidden, the timer is set again and the next
        // turn of the event loop looks once more.
        if (!dialog || !dialog->isVisible()) {
            answerNextDialog<T>(AAnswer);
            return;
        }
        // AAnswer has to close the dialog, or the blocking call that opened it does not return.
        AAnswer(*dialog);
    });
}

// Sets the default locale for the scope.
struct LocaleScope
{
    // Initialised before the constructor body runs, so it holds the default locale from before
    // setDefault. Scopes can be nested, as each one puts back what it found.
    QLocale was;
    explicit LocaleScope(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    ~LocaleScope() { QLocale::setDefault(was); }
};

// Gives each test its own database with the collection fixture in it, a connection and the list
// module. The collection page is left to openPage, because most dialog tests work without it.
class MultiEditDialogsTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Decides how the quantity dialog writes its amounts: the untouched catalog value is
        // expected as "0.00".
        Settings->DisplayFormatShow = QStringLiteral(",0.00");
        Settings->PageSize = 1000;
        // Tests write renamed captions to this path, so it is kept with the user files of the
        // test.
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        path = newDatabase();
        {
            // The block ends this direct attachment, used to fill the tables, before the data
            // module connects to the same database.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
        }
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without
        // its connection.
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        DMZentaroList->SetDataSetApplicationStart();
    }
    void TearDown() override
    {
        // The page uses the lists and the connection, so it is destroyed before both. In tests
        // that never opened it the pointer is empty and reset does nothing.
        page.reset();
        // openPage installs the real windows for the whole program; passing empty functions keeps
        // them from reaching into later tests.
        SetZentaroMultiEditDialogs({}, {});
        lists.reset();
        DataModuleTest::TearDown();
    }

    void openPage()
    {
        // The windows are installed before the page exists, so its multi edit commands have
        // dialogs to open.
        installMultiEditWindows();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // show() alone is not enough: events have to run until the page reports FFormShow, for at
        // most 5 seconds, before its list can be relied on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        ASSERT_TRUE(page->tabCollectionList->active());
        // Called directly so that the enabled state of the commands is up to date when a test
        // checks it.
        page->UpdateMultiEditCommands();
    }
    void select(const QList<qint64>& AItems)
    {
        Query& list = *page->tabCollectionList;
        GridView* view = page->dbgList->activeView();
        // The Select flag adds to what is already selected, so the old selection has to go first.
        view->selectionModel()->clearSelection();
        const int f = list.fieldIndex(QStringLiteral("ID"));
        // Rows are found by their ID, not by position, so the result does not depend on the sort
        // order. An ID that is not in the list selects nothing, and the Rows flag widens the cell
        // in column 0 to the full row.
        for (int row = 0; row < list.recordCount(); ++row)
            if (AItems.contains(list.valueAt(row, f).toLongLong()))
                view->selectionModel()->select(page->dsCollectionList->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Asks the database by its path and not the page's list, so a check does not depend on what
    // the grid shows.
    QVariant stored(const QString& ASql) { return valueIn(path, ASql); }

    QString path;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
};

// First checks the wiring of tags 1 to 39, then types into or ticks a sample of them, and last
// tries the picture boxes and a tag outside the range.
TEST_F(MultiEditDialogsTest, EveryTagGivesItsColumnAndItsValueAsText)
{
    TfrmZentaroCollectionMultiEdit dialog;
    activate(dialog);
    // Every pair sits on its page, its box named like its editor.
    QSet<QString> columns;
    for (int tag = 1; tag <= 39; ++tag) {
        SCOPED_TRACE(tag);
        const TZentaroMultiEditPairs::TPair* pair = dialog.Pairs().pairOf(tag);
        ASSERT_TRUE(pair && pair->editor && pair->check);
        // mid(3) drops the prefix "dbe": dbeWeight gives Weight, so its box has to be chkWeight.
        EXPECT_EQ(pair->check->objectName(), QStringLiteral("chk") + pair->editor->objectName().mid(3));
        // Tags 1 to 31 belong to the first page and 32 to 39 to the second.
        EXPECT_EQ(pair->page->objectName(), tag >= 32 ? QStringLiteral("tsPersonal") : QStringLiteral("tsGeneral"));
        EXPECT_EQ(pair->editor->property("hint").toString(), dialog.GetFieldName(tag));
        columns.insert(dialog.GetFieldName(tag));
    }
    // A set drops duplicates, so 39 entries prove that no two tags write to the same column. A
    // single shared name would leave 38.
    EXPECT_EQ(columns.size(), 39);

    // The date is typed in ISO form but expected as DateText writes it, so the value handed on is
    // the normalised text and not the keys pressed.
    const QDate date(2020, 12, 24);
    const struct
    {
        int tag;
        const char* column;
        const char* typed;   // nullptr: the box ticked by hand, the editor left empty
        // What GetEditValue must return. An empty editor behind a ticked box gives an empty text
        // for WEIGHT, LAST_ISSUED_DATE and COU_ID, but "0" for ISSUED_YEAR, which is a number.
        QString value;
    } cases[] = {
        {19, "WEIGHT", nullptr, QString()},
        {4, "ISSUED_YEAR", nullptr, QStringLiteral("0")},
        {13, "FIRST_ISSUED_YEAR", "1990", QStringLiteral("1990")},
        {7, "MINTAGE", "1250000", QStringLiteral("1250000")},
        {1, "NAME", "Krone", QStringLiteral("Krone")},
        {8, "MINT", "Kremnica", QStringLiteral("Kremnica")},
        {14, "FIRST_ISSUED_DATE", "2020-12-24", MultiEdit::DateText(date)},
        {16, "LAST_ISSUED_DATE", nullptr, QString()},
        {36, "DESCRIPTION", "two words", QStringLiteral("two words")},
        {38, "WEB_LINK1", "https://example.org", QStringLiteral("https://example.org")},
        {32, "GROUP_NAME", nullptr, QString()},
        {2, "COU_ID", nullptr, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const TZentaroMultiEditPairs::TPair* pair = dialog.Pairs().pairOf(c.tag);
        // A widget on a hidden tab page cannot take the focus, so the page of the pair is brought
        // to the front before typing.
        dialog.pcMain->setCurrentWidget(pair->page);
        if (c.typed)
            typeInto(pair->editor, QString::fromLatin1(c.typed));
        else
            pair->check->setChecked(true);
        // For the typed cases nobody touched the box, so this shows that typing alone ticks it.
        EXPECT_TRUE(pair->check->isChecked());
        EXPECT_TRUE(dialog.TickedTags().contains(c.tag));
        EXPECT_EQ(dialog.GetFieldName(c.tag), QString::fromLatin1(c.column));
        EXPECT_EQ(dialog.GetEditValue(c.tag), c.value);
    }
    // The picture boxes and a tag no control carries.
    dialog.chkRemoveImagesBack->setChecked(true);
    // The box for the back picture has a negative tag and no editor: the tag names a column but
    // has no value, and the dialog reports the box through RemoveImagesBack instead.
    EXPECT_EQ(dialog.GetFieldName(-50), QStringLiteral("IMAGE"));
    EXPECT_EQ(dialog.GetEditValue(-50), QString());
    EXPECT_TRUE(dialog.RemoveImagesBack());
    EXPECT_FALSE(dialog.RemoveImagesFront());
    // 40 is one past the last tag. An unknown tag gives empty texts, so callers can test for that.
    EXPECT_EQ(dialog.GetFieldName(40), QString());
    EXPECT_EQ(dialog.GetEditValue(40), QString());
}

// Checks that DateText and ReadDate undo each other under one and the same locale. It needs no
// database and therefore no fixture.
TEST(MultiEditDateText, ADateKeepsDayMonthAndYearInEveryLocale)
{
    const QLocale locales[] = {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::Japanese, QLocale::Japan),
                               QLocale::c()};
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        // Created anew in each round, so the previous default is back before the next locale is
        // set.
        const LocaleScope scope(locale);
        // The years lie in three centuries on purpose: with a two-digit year, "31" could not tell
        // 2031 from 1931, and the round trip would fail.
        for (const QDate date : {QDate(2020, 12, 24), QDate(1899, 1, 2), QDate(2031, 7, 13)}) {
            const QString text = MultiEdit::DateText(date);
            EXPECT_EQ(MultiEdit::ReadDate(text), date) << text.toStdString();
        }
        // The ISO form is read whatever the locale, beside the locale's own way of writing.
        EXPECT_EQ(MultiEdit::ReadDate(QStringLiteral("2020-12-24")), QDate(2020, 12, 24));
        // February has no 31st day and the year is absent. Such text, like a blank one, gives an
        // invalid QDate, which callers have to test with isValid().
        EXPECT_FALSE(MultiEdit::ReadDate(QStringLiteral("31.02.")).isValid());
        EXPECT_FALSE(MultiEdit::ReadDate(QStringLiteral(" ")).isValid());
    }
}

// The combo box shows names, but the value handed on is the ID of the country as text.
TEST_F(MultiEditDialogsTest, ACountryGivesItsIdAndClearingItGivesNothing)
{
    TfrmZentaroCollectionMultiEdit dialog;
    activate(dialog);
    auto* country = dialog.findChild<QComboBox*>(QStringLiteral("dbeCountryName"));
    ASSERT_TRUE(country);
    EXPECT_EQ(country->count(), 0);  // read on first use
    // The click fills the list and also opens the popup, which is why it is hidden again before
    // the selection is changed by program.
    QTest::mouseClick(country, Qt::LeftButton);
    // More than one entry is needed, because the first is the empty one that stands for no
    // country.
    ASSERT_GT(country->count(), 1);
    country->hidePopup();
    // findText gives -1 for a name that is not there, which would select nothing and fail the
    // checks below.
    country->setCurrentIndex(country->findText(QStringLiteral("Countria")));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("chkCountryName"))->isChecked());
    EXPECT_EQ(dialog.GetEditValue(2), QString::number(ids.c1));
    // Choosing the empty entry unticks the box, so going back to it means "leave the column alone"
    // and not "empty it".
    country->setCurrentIndex(0);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("chkCountryName"))->isChecked());
    EXPECT_EQ(dialog.GetEditValue(2), QString());
}

// Covers how box and editor follow each other in this dialog: text ticks the box, and losing the
// text or the tick resets the other side.
TEST_F(MultiEditDialogsTest, TypingTicksEmptyingAndUntickingClearAndClearAllEmptiesBothPages)
{
    TfrmZentaroCollectionMultiEdit dialog;
    activate(dialog);
    auto* mint = dialog.findChild<QComboBox*>(QStringLiteral("dbeMint"));
    auto* chkMint = dialog.findChild<QCheckBox*>(QStringLiteral("chkMint"));
    // The list must still be closed here, or the check after typing would not prove that entering
    // the editor opened it.
    ASSERT_FALSE(DMZentaroList->tabMint->active());
    typeInto(mint, QStringLiteral("Kremnica"));
    EXPECT_TRUE(chkMint->isChecked());
    // The first key read the list of mints, and the typed text stayed.
    EXPECT_TRUE(DMZentaroList->tabMint->active());
    EXPECT_GT(mint->count(), 0);
    // Filling a combo box can replace its current text, so the keys typed while the list is read
    // must survive it.
    EXPECT_EQ(mint->currentText(), QStringLiteral("Kremnica"));
    eraseIn(mint);
    EXPECT_FALSE(chkMint->isChecked());

    // Unticking clears; ticking an empty editor keeps the box (the column is emptied).
    auto* weight = dialog.findChild<QLineEdit*>(QStringLiteral("dbeWeight"));
    auto* chkWeight = dialog.findChild<QCheckBox*>(QStringLiteral("chkWeight"));
    typeInto(weight, QStringLiteral("5 g"));
    // The order counts: unticking throws the text away, so ticking again brings back an empty
    // editor and not "5 g".
    chkWeight->setChecked(false);
    EXPECT_TRUE(weight->text().isEmpty());
    chkWeight->setChecked(true);
    EXPECT_TRUE(chkWeight->isChecked());
    EXPECT_TRUE(weight->text().isEmpty());

    auto* note = dialog.findChild<QPlainTextEdit*>(QStringLiteral("dbeNote"));
    // dbeNote sits on the second page and could not take the focus while the first one is shown.
    dialog.pcMain->setCurrentIndex(1);
    typeInto(note, QStringLiteral("kept apart"));
    EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("chkNote"))->isChecked());
    dialog.chkRemoveImagesFront->setChecked(true);
    // At this point WEIGHT is still ticked on the first page and the note on the second, besides
    // the picture box, so one click has something to clear on both pages.
    dialog.btnClearAll->click();
    EXPECT_TRUE(dialog.TickedTags().isEmpty());
    EXPECT_TRUE(note->toPlainText().isEmpty());
    EXPECT_FALSE(dialog.RemoveImagesFront());
}

TEST_F(MultiEditDialogsTest, RenamedCaptionsComeFromGeneralIni)
{
    TZentaroUserSettings user;
    user.DocumentsFolder = [this] { return tempPath(QStringLiteral("Documents")); };
    // The first load comes before the file is written, the second one after it, since only a load
    // brings the new captions into the settings.
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    {
        IniFile ini(Settings->IniGeneralUserSettings);
        // The blanks around the name are trimmed and a colon is added, giving "Provenance:". A
        // name of blanks alone counts as no rename, so labCustom2 keeps "Custom 2:", just like
        // labCatalog2, for which no name is written.
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CUSTOM1"), QStringLiteral("  Provenance "));
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CATALOG"), QStringLiteral("Krause"));
        ini.writeString(QStringLiteral("Main"), QStringLiteral("RENAME_CUSTOM2"), QStringLiteral("   "));
        ini.updateFile();
    }
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    // Built after the second load and never shown, so the captions have to be in place when the
    // constructor returns.
    TfrmZentaroCollectionMultiEdit dialog;
    const struct
    {
        const char* label;
        const char* caption;
    } cases[] = {
        {"labCustom1", "Provenance:"}, {"labCatalog", "Krause:"}, {"labCustom2", "Custom 2:"}, {"labCatalog2", "Catalog 2 No.:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialog.findChild<QLabel*>(QString::fromLatin1(c.label))->text(), QString::fromLatin1(c.caption)) << c.label;
    // Puts the defaults back, so that the renamed captions do not stay in the settings.
    user.MngUserSettings(gaDefault);
}

TEST_F(MultiEditDialogsTest, TheQuantityDialogOpensWithNoBoxTickedAndPairsAsTyped)
{
    TfrmZentaroCollectionMultiEditQuantity dialog;
    activate(dialog);
    // The number fields already hold "0" and "0.00". Filling in these starting values must not
    // count as typing, or untouched columns would be written.
    EXPECT_TRUE(dialog.TickedTags().isEmpty());
    EXPECT_TRUE(dialog.rbEdit->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("dbeHave"))->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("dbeCatalogValue"))->text(), QStringLiteral("0.00"));
    // Unlike in the other dialog, 0 and -1 are real tags here, so neither can serve as a mark for
    // "no tag". Unknown tags such as 8 give an empty name.
    EXPECT_EQ(dialog.GetFieldName(0), QStringLiteral("CERTIFIED_BY"));
    EXPECT_EQ(dialog.GetFieldName(-1), QStringLiteral("CON_ID"));
    EXPECT_EQ(dialog.GetFieldName(8), QString());
    EXPECT_TRUE(dialog.ConditionId().isNull());

    // The certification list is read on entering.
    auto* certified = dialog.findChild<QComboBox*>(QStringLiteral("dbeCertifiedBy"));
    ASSERT_FALSE(DMZentaroList->tabCertifiedBy->active());
    typeInto(certified, QStringLiteral("NGC"));
    EXPECT_TRUE(DMZentaroList->tabCertifiedBy->active());
    // PCGS was not typed, so finding it proves that the entries come from the list that was read.
    EXPECT_NE(certified->findText(QStringLiteral("PCGS")), -1);
    EXPECT_EQ(dialog.TickedTags(), QList<int>{0});
    EXPECT_EQ(dialog.GetEditValue(0), QStringLiteral("NGC"));

    auto* have = dialog.findChild<QLineEdit*>(QStringLiteral("dbeHave"));
    // Deleting the starting "0" leaves the box unticked and TickedTags at {0}. The "3" typed next
    // ticks it and adds tag 1.
    eraseIn(have);
    EXPECT_TRUE(dialog.TickedTags() == QList<int>{0});
    typeInto(have, QStringLiteral("3"));
    EXPECT_EQ(dialog.TickedTags(), (QList<int>{0, 1}));
    EXPECT_EQ(dialog.GetEditValue(1), QStringLiteral("3"));
    // Unticking keeps the value in this dialog.
    dialog.findChild<QCheckBox*>(QStringLiteral("chkHave"))->setChecked(false);
    EXPECT_EQ(have->text(), QStringLiteral("3"));
    // An emptied number gives 0.
    auto* sell = dialog.findChild<QLineEdit*>(QStringLiteral("dbeSellValue"));
    eraseIn(sell);
    // Erasing does not tick the box, so it is ticked by hand to ask for the value of an empty
    // number field.
    dialog.findChild<QCheckBox*>(QStringLiteral("chkSellValue"))->setChecked(true);
    EXPECT_EQ(dialog.GetEditValue(5), QStringLiteral("0"));

    dialog.SetChangeStatuses(true);
    dialog.SetMultiAddText(QStringLiteral("You have 3 selected records"));
    EXPECT_TRUE(dialog.ChangeStatuses());
    EXPECT_EQ(dialog.labMultiAdd->text(), QStringLiteral("You have 3 selected records"));
}

TEST_F(MultiEditDialogsTest, ATextThatIsNoNumberKeepsTheDialogOpen)
{
    TfrmZentaroCollectionMultiEditQuantity dialog;
    activate(dialog);
    auto* have = dialog.findChild<QLineEdit*>(QStringLiteral("dbeHave"));
    eraseIn(have);
    // The field takes whole numbers, so "2.5" is refused even though it is a number.
    typeInto(have, QStringLiteral("2.5"));
    // Has to exist before the click, so that the message lands in shown() and does not wait for a
    // user.
    ScriptedMessageService messages;
    dialog.btnOK->click();
    // ASSERT and not EXPECT, because the next line reads the first message and must not run on an
    // empty list.
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("2.5")));
    EXPECT_TRUE(dialog.isVisible());
    // The focus is on the refused field, ready for the correction.
    EXPECT_TRUE(have->hasFocus());
}

// Through the collection page: what is typed into the real dialogs lands in the selected items.
TEST_F(MultiEditDialogsTest, TheTickedValuesReachTheSelectedItemsInTheDatabase)
{
    // The two rounds use different dates and amounts, so the second cannot pass on what the first
    // one stored. The comma changes its meaning too: in "1,234.5" it groups thousands, in "2,5" it
    // is the decimal sign.
    const struct
    {
        const char* name;
        QLocale locale;
        const char* date;     // typed into "First Date of Issue"
        QDate day;
        const char* value;    // typed into "Value"
        double stored;
    } cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "12/24/2020", QDate(2020, 12, 24), "1,234.5", 1234.5},
        {"German", QLocale(QLocale::German, QLocale::Germany), "23.11.2019", QDate(2019, 11, 23), "2,5", 2.5},
    };
    // Opened once, before the loop, so the page lives through the change of locale between the
    // rounds.
    openPage();
    ASSERT_TRUE(page->acnEditMulti->isEnabled());
    ASSERT_TRUE(page->acnEditMultiQuantites->isEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialogs open, so that typing, reading and saving happen under the same
        // locale.
        const LocaleScope locale(c.locale);
        select({1, 3});
        // Armed before acnEditMultiExecute, which returns only after the dialog is closed. The
        // answer runs inside that call, so the reference to c is still valid.
        answerNextDialog<TfrmZentaroCollectionMultiEdit>([&c](TfrmZentaroCollectionMultiEdit& ADialog) {
            typeInto(ADialog.findChild<QWidget*>(QStringLiteral("dbeWeight")), QStringLiteral("7,5 g"));
            typeInto(ADialog.findChild<QWidget*>(QStringLiteral("dbeFirstIssuedDate")), QString::fromLatin1(c.date));
            // Ticked without a value, so DIAMETER must be emptied in both selected items.
            ADialog.findChild<QCheckBox*>(QStringLiteral("chkDiameter"))->setChecked(true);
            ADialog.btnSave->click();
        });
        page->acnEditMultiExecute();
        for (qint64 item : {1, 3}) {
            SCOPED_TRACE(item);
            const QString where = QStringLiteral(" FROM CON_COLLECTION WHERE ID = %1").arg(item);
            EXPECT_EQ(stored(QStringLiteral("SELECT WEIGHT") + where).toString(), QStringLiteral("7,5 g"));
            EXPECT_EQ(stored(QStringLiteral("SELECT FIRST_ISSUED_DATE") + where).toDate(), c.day);
            // A NULL and an empty text both come out empty here, so either one passes.
            EXPECT_TRUE(stored(QStringLiteral("SELECT DIAMETER") + where).toString().isEmpty());
        }
        // Item 2 was not selected and shows that the change stays within the selection.
        EXPECT_NE(stored(QStringLiteral("SELECT WEIGHT FROM CON_COLLECTION WHERE ID = 2")).toString(), QStringLiteral("7,5 g"));

        // Item 3 has no quantity row: one is added; item 1's row without a condition is edited
        // only when it has one, so it gets a new row too.
        answerNextDialog<TfrmZentaroCollectionMultiEditQuantity>([&c](TfrmZentaroCollectionMultiEditQuantity& ADialog) {
            QWidget* value = ADialog.findChild<QWidget*>(QStringLiteral("dbeCatalogValue"));
            // The field opens with "0.00"; the new amount has to replace it and not follow it.
            eraseIn(value);
            typeInto(value, QString::fromLatin1(c.value));
            // The dialog opens with rbEdit chosen, so adding rows has to be asked for.
            ADialog.rbInsert->setChecked(true);
            ADialog.btnOK->click();
        });
        select({1, 3});
        page->acnEditMultiQuantitesExecute();
        for (qint64 item : {1, 3}) {
            SCOPED_TRACE(item);
            // QString::arg writes a double in the C locale for a plain %2, so 1234.5 stays valid
            // SQL under the German default as well. Rows added in the first round carry another
            // amount, which keeps the count at 1 in the second.
            EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION_QUANTITES WHERE COL_ID = %1 "
                                            "AND VALUE_CATALOG = %2")
                                 .arg(item)
                                 .arg(c.stored))
                          .toInt(),
                      1);
        }
    }
}

} // namespace
