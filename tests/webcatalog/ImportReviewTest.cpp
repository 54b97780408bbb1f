// The review of found records ("Coin Search"): the search filter's LIKE rule, the quick
// filters, the check commands and the selected count, sorting by headers, "Save and Close"
// and the view settings, on a fixture buffer of 120 rows.

#include "ImportReviewFixture.h"

#include "framework/HvxSettings.h"
#include "framework/ZentaroPictureViewers.h"
#include "platform/data/DataSetModel.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/GridView.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"
#include "webcatalog/FormZentaroImportDataFromWeb.h"
#include "webcatalog/ZentaroImportReview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The rows of the buffer (all, whatever the filter) for which APredicate holds, by ID.
QStringList idsWhere(MemDataSet& ds, const std::function<bool(DataSet&)>& APredicate)
{
    // The result follows the buffer's current order, so a list taken here can be compared with
    // shownIds only while no sort comes in between.
    QStringList ids;
    // The filter state is put back after the walk. A test can therefore collect its expected IDs,
    // or count marks on hidden rows, without changing what the form shows.
    const bool was = ds.filtered();
    ds.setFiltered(false);
    for (ds.first(); !ds.eof(); ds.next())
        if (APredicate(ds))
            ids << ds.fieldByName(QStringLiteral("ID")).asString();
    ds.setFiltered(was);
    return ids;
}

// Walks the buffer with the filter as it stands, unlike idsWhere. Filter tests compare the two
// lists, so both the selection and the order of rows have to agree.
QStringList shownIds(MemDataSet& ds)
{
    QStringList ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids << ds.fieldByName(QStringLiteral("ID")).asString();
    return ids;
}

QString text(DataSet& ds, const char* field) { return ds.fieldByName(QString::fromLatin1(field)).asString(); }

// Each row of the table is value, pattern and expected result. "%" stands for any run of
// characters, also an empty one, and "_" for exactly one, so "ac" fails "%a_c%". The apostrophe is
// an ordinary character that has to be present: "OBrien" does not match "%o'brien%".
TEST(ImportReviewRules, LikeMatchKeepsWildcardsAndQuotesAndIgnoresCase)
{
    struct Case
    {
        const char* value;
        const char* pattern;
        bool match;
    };
    // "aaab" against "%a_b%" needs a second try: from the first "a" the pattern would want "b" at
    // the third place and finds "a", while from the second "a" it fits. "euro" fails "%euro %"
    // because a trailing blank in the pattern counts.
    const Case cases[] = {
        {"abc", "%a_c%", true},           {"ABC coin", "%a_c%", true},     {"ac", "%a_c%", false},
        {"2 Euro Cent", "%euro%", true},  {"EURO", "%euro%", true},        {"eur", "%euro%", false},
        {"O'Brien Penny", "%o'brien%", true}, {"OBrien", "%o'brien%", false},
        {"Crown 1950", "%c%n 19%", true}, {"Crown", "%n 19%", false},      {"euro", "%euro %", false},
        {"", "%%", true},                 {"x", "%", true},                {"aaab", "%a_b%", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportReview::LikeMatch(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.match)
            << c.value << " LIKE " << c.pattern;
}

// The placeholder is recognised with blanks on both sides of it. In real search text only the
// leading blanks go, as "euro  " keeps its two trailing ones and they take part in the LIKE
// pattern.
TEST(ImportReviewRules, SearchTextDropsPlaceholderAndLeadingBlanksOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"   ", ""}, {"Search Records", ""}, {"  Search Records ", ""},
        {"  euro", "euro"}, {"euro  ", "euro  "}, {" a_c ", "a_c "},
    };
    for (const auto& [box, expected] : cases)
        EXPECT_EQ(ImportReview::SearchTextOf(QString::fromLatin1(box)), QString::fromLatin1(expected)) << box;
}

// The column name is trimmed and matched without regard to case, as " name " gives NAME. The
// settings switch name, series and catalogue number to their sort fields, while DENOMINATION goes
// to DENOMINATION_SORT even with all of them off. An empty key means that the column cannot be
// sorted, which holds for the pictures and the check column.
TEST(ImportReviewRules, ColumnSortKeysFollowTheSettings)
{
    const TImportReviewSortSettings off;
    TImportReviewSortSettings on;
    on.catalogAsInteger = on.name = on.series = true;
    EXPECT_EQ(ImportReview::ColumnSortKey(QStringLiteral(" name "), off), QStringLiteral("NAME"));
    EXPECT_EQ(ImportReview::ColumnSortKey(QStringLiteral("NAME"), on), QStringLiteral("NAME_SORT"));
    EXPECT_EQ(ImportReview::ColumnSortKey(QStringLiteral("SERIES"), on), QStringLiteral("SERIES_SORT"));
    EXPECT_EQ(ImportReview::ColumnSortKey(QStringLiteral("WORLD_COINS_NUMBER"), off), QStringLiteral("WORLD_COINS_NUMBER"));
    EXPECT_EQ(ImportReview::ColumnSortKey(QStringLiteral("WORLD_COINS_NUMBER"), on), QStringLiteral("WORLD_COINS_NUMBER_K"));
    EXPECT_EQ(ImportReview::ColumnSortKey(QStringLiteral("DENOMINATION"), off), QStringLiteral("DENOMINATION_SORT"));
    for (const char* never : {"", "IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "IMAGE_ADD", "checked"})
        EXPECT_TRUE(ImportReview::ColumnSortKey(QString::fromLatin1(never), on).isEmpty()) << never;
}

// With nothing selected the second part is left out altogether, not shown as a zero.
TEST(ImportReviewRules, RecordCountsText)
{
    EXPECT_EQ(ImportReview::RecordCountsText(120, 0), QStringLiteral("120 records"));
    EXPECT_EQ(ImportReview::RecordCountsText(120, 3), QStringLiteral("120 records  /  3 selected records"));
}

// Every case states its expected rows a second time as a plain predicate over the fields, then
// compares them with what the filter lets through. The quick parts and the search text are joined
// by "and".
TEST(ImportReviewRules, FilterCombinesQuickAndSearchParts)
{
    const ImportReviewFixture::Module module;
    MemDataSet& ds = ImportReviewFixture::fill(*module);
    struct Case
    {
        const char* name;
        TImportReviewFilter filter;
        std::function<bool(DataSet&)> expected;
    };
    TImportReviewFilter euroImages;
    euroImages.quick.onlyWithImages = true;
    euroImages.searchText = QStringLiteral("euro");
    // Field 1 restricts the search to NAME, as the predicates of the cases that set it show. The
    // quote and keyword cases leave the field at its default.
    euroImages.searchField = 1;
    TImportReviewFilter quote;
    quote.searchText = QStringLiteral("O'Brien");
    TImportReviewFilter underscore;
    // No fixture name holds a literal underscore, so rows turn up only if "_" works as a wildcard:
    // it finds both "abc Commemorative" and "aXc Token".
    underscore.searchText = QStringLiteral("a_c");
    underscore.searchField = 1;
    TImportReviewFilter keywords;
    // The word stands only in KEYWORDS, on every seventh row as "Animals, Ships". Finding it shows
    // that the default field choice searches beyond the name and ignores case.
    keywords.searchText = QStringLiteral("ships");
    TImportReviewFilter newWithCodes;
    newWithCodes.quick.onlyNew = true;
    newWithCodes.quick.onlyWithCatalogNo = true;
    const Case cases[] = {
        {"euro with images", euroImages,
         [](DataSet& d) {
             return (d.fieldByName(QStringLiteral("IMAGE_FRONT_EXISTS")).asBoolean()
                     || d.fieldByName(QStringLiteral("IMAGE_BACK_EXISTS")).asBoolean())
                    && text(d, "NAME").contains(QStringLiteral("euro"), Qt::CaseInsensitive);
         }},
        {"quote", quote, [](DataSet& d) { return text(d, "NAME").startsWith(QStringLiteral("O'Brien")); }},
        {"underscore", underscore,
         [](DataSet& d) { return text(d, "NAME").startsWith(QStringLiteral("abc")) || text(d, "NAME").startsWith(QStringLiteral("aXc")); }},
        {"keywords in all fields", keywords, [](DataSet& d) { return !text(d, "KEYWORDS").isEmpty(); }},
        {"new with codes", newWithCodes,
         [](DataSet& d) {
             // Codes are on rows divisible by 3 (40 of 120) and rows divisible by 10 are in the
             // collection, so 0, 30, 60 and 90 drop out and 36 remain.
             return d.fieldByName(QStringLiteral("IN_COLLECTION")).asInteger() == -1 && !text(d, "CATALOG_CODES").isEmpty();
         }},
    };
    for (const Case& c : cases) {
        // The filter of the previous case is still on at this point; idsWhere lifts it for its
        // walk, so the cases do not narrow each other.
        const QStringList expected = idsWhere(ds, c.expected);
        ImportReview::ApplyFilter(ds, c.filter);
        EXPECT_TRUE(ds.filtered()) << c.name;
        // Guards against a hollow pass, where a predicate that fits no row would equal a filter
        // that hides everything.
        EXPECT_FALSE(expected.isEmpty()) << c.name;
        EXPECT_EQ(shownIds(ds), expected) << c.name;
    }
    // A filter with no quick part and no text switches filtering off instead of applying an empty
    // condition, and all 120 rows are back.
    ImportReview::ApplyFilter(ds, TImportReviewFilter());
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 120);
}

// The first load runs on an ini without entries and gives the defaults: the year as the only sort
// field, descending, and view 1. The second load has to bring back what was saved.
TEST(ImportReviewRules, ViewSettingsDefaultsAndRoundTrip)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("General.ini")));
    const TImportReviewViewSettings defaults = ImportReview::LoadViewSettings(ini);
    EXPECT_EQ(defaults.sortFields, QStringList{QStringLiteral("FIRST_ISSUED_YEAR")});
    EXPECT_TRUE(defaults.sortAscFields.isEmpty());
    EXPECT_EQ(defaults.sortDescFields, QStringList{QStringLiteral("FIRST_ISSUED_YEAR")});
    EXPECT_EQ(defaults.view, 1);
    TImportReviewViewSettings s;
    s.sortFields = {QStringLiteral("NAME_SORT"), QStringLiteral("COU_NAME")};
    s.sortAscFields = s.sortFields;
    // An empty list has to survive the round trip. On loading, a saved empty value must stay empty
    // and not fall back to the default FIRST_ISSUED_YEAR, or the year would count as descending
    // again.
    s.sortDescFields.clear();
    s.view = 2;
    s.pictureSizes[0] = 1;
    s.pictureSizes[2] = 2;
    ImportReview::SaveViewSettings(ini, s);
    // Lists are stored as one value with semicolons between the fields, in the order of sorting.
    EXPECT_EQ(ini.readString(QStringLiteral("ImportDataFromWeb"), QStringLiteral("IMPORT_DATASET_SORT_FIELDS")),
              QStringLiteral("NAME_SORT;COU_NAME"));
    const TImportReviewViewSettings back = ImportReview::LoadViewSettings(ini);
    EXPECT_EQ(back.sortFields, s.sortFields);
    EXPECT_TRUE(back.sortDescFields.isEmpty());
    EXPECT_EQ(back.view, 2);
    EXPECT_EQ(back.pictureSizes[0], 1);
    // The size of view 1 was not set above, so it shows that the three sizes are stored apart from
    // each other.
    EXPECT_EQ(back.pictureSizes[1], 0);
    EXPECT_EQ(back.pictureSizes[2], 2);
}

// ---- the form

class ImportReviewFormTest : public TempDirTest
{
protected:
    // The ini paths point into the test's own directory before the form exists, so each test
    // starts without saved view settings and leaves the real ones alone. The buffer is filled
    // before the form is made as well.
    void SetUp() override
    {
        TempDirTest::SetUp();
        // A copy of the whole settings object, not of the pointer. The tests change the global
        // settings freely and TearDown writes this copy back.
        m_saved = *Settings;
        Settings->IniGeneralUserSettings = tempPath(QStringLiteral("General.ini"));
        Settings->IniGridUserSettings = tempPath(QStringLiteral("Grid.ini"));
        Settings->IniGridUserSettingsDefault = tempPath(QStringLiteral("GridDefault.ini"));
        // These two settings change which sort key NAME gets and whether the viewers receive an
        // item number, so they are fixed here. Tests that need the other value set it themselves.
        Settings->SortName = false;
        Settings->AlwaysShowHighQualityImages = false;
        buffer = &ImportReviewFixture::fill(*module);
        form = std::make_unique<TfrmZentaroImportDataFromWeb>();
    }
    void TearDown() override
    {
        // Closing a visible form writes the view settings to the ini file, so this has to happen
        // while Settings still holds the temporary paths. Restoring the settings first would send
        // that write to the real file.
        if (form && form->isVisible())
            form->reject();
        form.reset();
        *Settings = *m_saved;
    }

    // FormShowTimer is called directly, so the opening work is done when this returns and no test
    // has to wait for the event loop. Tests also call it again after reject() to check what a
    // second opening keeps and what it resets.
    void open()
    {
        form->show();
        form->FormShowTimer();
    }
    // Sets the box and the field, then runs the search explicitly, so the filter is in force on
    // return. Field 0 is the default and 1 is the name.
    void search(const QString& AText, int AField = 0)
    {
        form->edtSearch->setText(AText);
        form->cbSearchField->setCurrentIndex(AField);
        form->SearchExecute();
    }
    // Selects the model rows in the active view.
    void select(const QList<int>& ARows)
    {
        // Rows are positions in the active view under its present filter and sorting, not fixture
        // numbers: row 0 is whatever record is on top. The old selection is cleared first, as the
        // Select flag only adds.
        GridView* grid = form->view(form->activeView());
        grid->selectionModel()->clearSelection();
        for (int r : ARows)
            grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the running counter of the module and does not count the marks. Tests that must be
    // sure that the two agree also count CHECKED with idsWhere.
    int checkedCount() const { return DMZentaroTemp->FCheckedCount; }

    // Declared first: made before the form and removed after it.
    ImportReviewFixture::Module module;
    // Not owned: it points to the data set inside the module and is valid only while the module
    // lives.
    MemDataSet* buffer = nullptr;
    // Made in SetUp and removed in TearDown rather than with the fixture, because both its making
    // and its closing depend on the temporary settings.
    std::unique_ptr<TfrmZentaroImportDataFromWeb> form;
    // Takes the form's messages during the test, so that they can be read back from shown().
    ScriptedMessageService messages;

private:
    std::optional<TSettings> m_saved;
};

// With no saved settings the defaults apply: year descending and the detail cards. Years run from
// 1950 to 1950 + 59, so 2009 has to be on top. Twelve fixture rows are in the collection, which
// makes the status visible.
TEST_F(ImportReviewFormTest, OpensOnTheBufferSortedByYearNewestFirst)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Coin Search"));
    EXPECT_FALSE(buffer->filtered());
    EXPECT_EQ(form->FSortFields, QStringList{QStringLiteral("FIRST_ISSUED_YEAR")});
    EXPECT_EQ(form->FSortDescFields, QStringList{QStringLiteral("FIRST_ISSUED_YEAR")});
    buffer->first();
    EXPECT_EQ(text(*buffer, "FIRST_ISSUED_YEAR"), QStringLiteral("2009"));
    EXPECT_EQ(form->activeView(), TfrmZentaroImportDataFromWeb::vwCardDetails);
    EXPECT_EQ(form->labRecordCounts->text(), QStringLiteral("120 records"));
    EXPECT_TRUE(form->acnImageSmall->isChecked());
    EXPECT_TRUE(form->FInCollectionFound);
    EXPECT_TRUE(form->inCollectionShown());
    EXPECT_TRUE(IgnoredImportFieldsText(*form).isEmpty());
    // The check buttons show their captions as hints.
    for (QToolButton* b : {form->btnShowOnlyNew, form->btnOnlyWithImages, form->btnOnlyWithCatalogNo})
        EXPECT_EQ(b->toolTip(), QString(b->text()).remove(QLatin1Char('&')).trimmed()) << b->objectName().toStdString();
}

// The status column needs two things: at least one record in the collection, and "only new" not
// pressed, since under that filter every row would have the same status.
TEST_F(ImportReviewFormTest, StatusColumnFollowsInCollectionAndShowOnlyNew)
{
    open();
    GridView* table = form->view(TfrmZentaroImportDataFromWeb::vwDetailsPicture);
    EXPECT_TRUE(table->isColumnVisible(QStringLiteral("IN_COLLECTION")));
    form->btnShowOnlyNew->setChecked(true);
    // setChecked() does not emit clicked(), so the handler of the button is called by hand here
    // and in the other tests.
    form->QuickFilterClick();
    EXPECT_FALSE(table->isColumnVisible(QStringLiteral("IN_COLLECTION")));
    // Every tenth of the 120 rows is in the collection, so 12 are hidden and 108 stay.
    EXPECT_EQ(buffer->recordCount(), 108);
    form->btnShowOnlyNew->setChecked(false);
    form->QuickFilterClick();
    form->reject();

    // No record in the collection: the column and the card rows stay hidden.
    idsWhere(*buffer, [](DataSet& d) {
        // The predicate is used for its side effect: idsWhere visits every row whatever the
        // filter, and the rows in the collection are turned into new ones (-1) on the way.
        if (d.fieldByName(QStringLiteral("IN_COLLECTION")).asInteger() != -1) {
            d.edit();
            d.fieldByName(QStringLiteral("IN_COLLECTION")).setAsInteger(-1);
            d.post();
        }
        // Returning false keeps the list empty; only the walk matters.
        return false;
    });
    // Whether the collection has any of the records is determined at opening, so the changed
    // buffer shows its effect only after the form is closed and opened again.
    open();
    EXPECT_FALSE(form->FInCollectionFound);
    EXPECT_FALSE(table->isColumnVisible(QStringLiteral("IN_COLLECTION")));
    EXPECT_FALSE(form->inCollectionShown());
}

// "Check all" must stay within the rows that the search shows. Names with "euro" are those with i
// % 8 equal to 0 or 4, which makes 30 of the 120.
TEST_F(ImportReviewFormTest, CheckAllUnderSearchTextChecksOnlyTheShownRows)
{
    open();
    search(QStringLiteral("euro"), 1);
    const int shown = buffer->recordCount();
    // If the search showed no rows or all of them, the test could not tell shown rows from hidden
    // ones, so it stops here.
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 120);
    EXPECT_TRUE(form->FMainFilterActive);
    form->RunCheckCommand(TfrmZentaroImportDataFromWeb::ccCheckAll);
    EXPECT_EQ(checkedCount(), shown);
    // Counted with the filter off: a mark set on a hidden row would make this larger than the
    // number shown.
    EXPECT_EQ(idsWhere(*buffer, [](DataSet& d) { return d.fieldByName(QStringLiteral("CHECKED")).asBoolean(); }).size(), shown);
    EXPECT_EQ(form->labRecordCounts->text(), ImportReview::RecordCountsText(shown, shown));
    form->RunCheckCommand(TfrmZentaroImportDataFromWeb::ccUncheckAll);
    EXPECT_EQ(checkedCount(), 0);
}

// The counter must follow the marks themselves and not the number of commands run.
TEST_F(ImportReviewFormTest, SelectedCountStaysRightAfterCheckSelectedTwiceAndReopening)
{
    open();
    form->SetView(TfrmZentaroImportDataFromWeb::vwDetailsPicture);
    select({0, 5, 9});
    form->RunCheckCommand(TfrmZentaroImportDataFromWeb::ccCheckSelected);
    // The three rows are already checked, so the second run must add nothing: the count stays at 3
    // and does not become 6.
    form->RunCheckCommand(TfrmZentaroImportDataFromWeb::ccCheckSelected);
    EXPECT_EQ(form->labRecordCounts->text(), QStringLiteral("120 records  /  3 selected records"));
    form->reject();
    // Kept results: the marks live in the buffer, and the count is taken from it again.
    DMZentaroTemp->FCheckedCount = 0;
    open();
    EXPECT_EQ(checkedCount(), 3);
    EXPECT_EQ(form->labRecordCounts->text(), QStringLiteral("120 records  /  3 selected records"));
    form->SetView(TfrmZentaroImportDataFromWeb::vwDetailsPicture);
    // The reopened table has the same sorting as before, so positions 0 and 5 are again two of the
    // three checked records and one mark remains.
    select({0, 5});
    form->RunCheckCommand(TfrmZentaroImportDataFromWeb::ccUncheckSelected);
    EXPECT_EQ(checkedCount(), 1);
}

// The header state is 0 with no row checked and 1 with all checked. A click in state 0 checks
// everything and a click in state 1 clears everything.
TEST_F(ImportReviewFormTest, CheckHeaderTogglesAllMarks)
{
    open();
    EXPECT_EQ(form->checkHeaderState(), 0);
    form->CheckHeaderClick();
    EXPECT_EQ(checkedCount(), 120);
    EXPECT_EQ(form->checkHeaderState(), 1);
    form->CheckHeaderClick();
    EXPECT_EQ(checkedCount(), 0);
    EXPECT_EQ(form->checkHeaderState(), 0);
}

// Ticking the box in a card goes through the model, not through a check command. The record must
// not stay in edit mode afterwards, and the counter must already include the new mark.
TEST_F(ImportReviewFormTest, AMarkSetInACardIsPostedAtOnce)
{
    open();
    GridView* cards = form->view(TfrmZentaroImportDataFromWeb::vwCardDetails);
    auto* model = qobject_cast<DataSetModel*>(cards->model());
    ASSERT_TRUE(model);
    const QModelIndex cell = model->index(4, model->columnOfField(QStringLiteral("CHECKED")));
    ASSERT_TRUE(model->setData(cell, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(buffer->state(), DataSet::State::Browse);
    EXPECT_EQ(checkedCount(), 1);
    // The counter is right immediately, while the label is read only after the pending events have
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->labRecordCounts->text(), QStringLiteral("120 records  /  1 selected records"));
}

// The two kinds of filter differ on saving: the search text only helps in finding rows and does
// not unselect them, while a pressed quick filter still limits what is taken.
TEST_F(ImportReviewFormTest, SaveAndCloseTakesRowsHiddenBySearchButNotByQuickFilter)
{
    open();
    // Check rows with and without pictures, then hide all of them behind a search text.
    form->SetView(TfrmZentaroImportDataFromWeb::vwDetailsPicture);
    // The rows are located by ID, so no filter may hide them at this point.
    buffer->setFiltered(false);
    const QStringList chosen = {QStringLiteral("id00002"), QStringLiteral("id00003"), QStringLiteral("id00004")};
    for (const QString& id : chosen) {
        ASSERT_TRUE(buffer->locate(QStringLiteral("ID"), id));
        buffer->edit();
        buffer->fieldByName(QStringLiteral("CHECKED")).setAsBoolean(true);
        buffer->post();
    }
    form->btnOnlyWithImages->setChecked(true);
    form->QuickFilterClick();
    // "Crown" is in the names of rows with i % 8 equal to 6. Rows 2, 3 and 4 are not among them,
    // so all three checked rows are out of sight when saving.
    search(QStringLiteral("Crown"), 1);
    ASSERT_TRUE(idsWhere(*buffer, [](DataSet&) { return true; }).size() == 120);
    form->SaveAndClose();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    // Rows 2 and 4 have pictures; row 3 has none and the quick filter keeps it out.
    EXPECT_EQ(form->FInsertedRecordCount, 2);
    // The buffer is left filtered to the rows that were taken, so whoever reads it after the
    // dialog sees just those.
    EXPECT_TRUE(buffer->filtered());
    // Newest first: row 4 has the year 1954 and row 2 has 1952.
    EXPECT_EQ(shownIds(*buffer), (QStringList{QStringLiteral("id00004"), QStringLiteral("id00002")}));
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Saving without a checked row is refused with a message. The form stays open, and the buffer is
// left without a filter although "only new" was pressed before.
TEST_F(ImportReviewFormTest, NothingCheckedSaysSoAndStaysOpenUnfiltered)
{
    open();
    form->btnShowOnlyNew->setChecked(true);
    form->QuickFilterClick();
    form->SaveAndClose();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("No Records Selected."));
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(buffer->filtered());
    EXPECT_EQ(form->FInsertedRecordCount, 0);
}

// Closing and opening again keeps the pressed quick filter and applies it, but clears the search
// text. Every second row has pictures, so 60 remain; with the "euro" search still active there
// would be fewer.
TEST_F(ImportReviewFormTest, PressedQuickFiltersHoldAgainAtTheNextOpening)
{
    open();
    form->btnOnlyWithImages->setChecked(true);
    form->QuickFilterClick();
    search(QStringLiteral("euro"));
    form->reject();
    open();
    EXPECT_TRUE(form->btnOnlyWithImages->isChecked());
    EXPECT_TRUE(form->edtSearch->text().isEmpty());
    EXPECT_FALSE(form->FMainFilterActive);
    EXPECT_EQ(buffer->recordCount(), 60);
    EXPECT_EQ(form->labRecordCounts->text(), QStringLiteral("60 records"));
}

// Follows a sort over two columns from the clicks to the marks in the header, into the ini file
// and back at the next opening.
TEST_F(ImportReviewFormTest, ShiftSortIsKeptInGeneralIni)
{
    Settings->SortName = true;
    open();
    // The second argument tells whether the column is added to the present sorting. With false,
    // NAME replaces the year; with true, COU_NAME comes after it.
    form->SortByColumn(QStringLiteral("NAME"), false);
    form->SortByColumn(QStringLiteral("COU_NAME"), true);
    EXPECT_EQ(form->FSortFields, (QStringList{QStringLiteral("NAME_SORT"), QStringLiteral("COU_NAME")}));
    EXPECT_EQ(form->FSortAscFields, form->FSortFields);
    GridView* table = form->view(TfrmZentaroImportDataFromWeb::vwDetailsPicture);
    ASSERT_EQ(table->sortMarks().size(), 2);
    // The marks carry the names of the clicked columns, although sorting runs on NAME_SORT. The
    // header would otherwise look for a column that the sort key does not name.
    EXPECT_EQ(table->sortMarks()[0].key, QStringLiteral("NAME"));
    EXPECT_EQ(table->sortMarks()[1].key, QStringLiteral("COU_NAME"));
    EXPECT_EQ(table->tintedColumns(), (QStringList{QStringLiteral("NAME"), QStringLiteral("COU_NAME")}));
    // Sorting by a picture or the check column does nothing.
    form->SortByColumn(QStringLiteral("IMAGE_FRONT_SMALL"), false);
    EXPECT_EQ(form->FSortFields.size(), 2);
    form->SetView(TfrmZentaroImportDataFromWeb::vwCardPicture);
    form->SetPictureSize(2);
    form->reject();
    // Opened only after reject(), because closing the form is what writes the settings.
    const IniFile ini(Settings->IniGeneralUserSettings);
    const QString section = QStringLiteral("ImportDataFromWeb");
    EXPECT_EQ(ini.readString(section, QStringLiteral("IMPORT_DATASET_SORT_FIELDS")), QStringLiteral("NAME_SORT;COU_NAME"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("IMPORT_DATASET_SORT_ASC_FIELDS")), QStringLiteral("NAME_SORT;COU_NAME"));
    EXPECT_EQ(ini.readString(section, QStringLiteral("IMPORT_DATASET_SORT_DESC_FIELDS")), QString());
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("VIEW")), 2);
    // The number in the key is the view plus one, so PICTURE3_SIZE belongs to view 2, the picture
    // cards.
    EXPECT_EQ(ini.readInteger(section, QStringLiteral("PICTURE3_SIZE")), 2);
    // The next opening comes back to it.
    open();
    EXPECT_EQ(form->activeView(), TfrmZentaroImportDataFromWeb::vwCardPicture);
    EXPECT_TRUE(form->acnImageLarge->isChecked());
    EXPECT_EQ(form->FSortFields, (QStringList{QStringLiteral("NAME_SORT"), QStringLiteral("COU_NAME")}));
}

// Size buttons are shared by the three views, but each view keeps a size of its own. The checked
// button has to follow the active view.
TEST_F(ImportReviewFormTest, PictureSizesFollowTheButtonsPerView)
{
    open();
    struct Case
    {
        int view;
        int size;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    for (const Case& c : cases) {
        form->SetView(c.view);
        form->SetPictureSize(c.size);
        EXPECT_EQ(form->pictureSize(c.view), c.size) << c.view;
        QAction* buttons[3] = {form->acnImageSmall, form->acnImageMedium, form->acnImageLarge};
        EXPECT_TRUE(buttons[c.size]->isChecked()) << c.view;
    }
    // View 0 was last set to size 2, and the later changes to views 1 and 2 must leave its row
    // height as it is.
    EXPECT_EQ(form->view(0)->rowHeight(), 130);
}

// Both viewers are replaced by recorders, so no window opens and the arguments can be checked. The
// item number is handed over only while AlwaysShowHighQualityImages is on.
TEST_F(ImportReviewFormTest, ViewersGetTheItemNumberOnlyForHighQualityPictures)
{
    struct Shown
    {
        bool doubleViewer;
        QString title;
        QString number;
    };
    QList<Shown> shown;
    SetZentaroPictureViewer([&](const QByteArray&, const QString& t, QWidget*, const QString& n) { shown.append({false, t, n}); });
    SetZentaroPictureDoubleViewer(
        [&](const QByteArray&, const QByteArray&, const QString& t, QWidget*, const QString& n) { shown.append({true, t, n}); });
    open();
    buffer->setRecNo(1);
    const QString number = text(*buffer, "UNIQUE_NUMBER");
    // NAME_YEAR ends with a blank in the fixture, and the title is expected without it.
    const QString title = text(*buffer, "NAME_YEAR").trimmed();
    // Read from the record, since the top row depends on the sorting. Without an additional
    // picture, a click in the IMAGE_ADD column is expected to open the front and back viewer
    // instead.
    const bool hasAdditional = buffer->fieldByName(QStringLiteral("IMAGE_ADD_EXISTS")).asBoolean();
    form->ShowPictures(0, QStringLiteral("NAME"));
    Settings->AlwaysShowHighQualityImages = true;
    form->ShowPictures(0, QStringLiteral("IMAGE_ADD"));
    // The recorders hold a reference to the local list, so they are taken out before the first
    // ASSERT: a failing ASSERT returns from the test and would leave them behind.
    SetZentaroPictureViewer({});
    SetZentaroPictureDoubleViewer({});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].doubleViewer);
    EXPECT_EQ(shown[0].title, title);
    EXPECT_TRUE(shown[0].number.isEmpty());
    EXPECT_EQ(shown[1].doubleViewer, !hasAdditional);
    EXPECT_EQ(shown[1].number, number);
}

} // namespace
