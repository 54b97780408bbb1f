// "Search Parameters" against the fake catalog server: the count-list requests each choice
// sends, the failure rule (all three lists kept), the limit of 10,000 records with "Select
// Years", the pickers, and the link to Colnect. Also the two small import dialogs: the years
// and the catalogue-code mapping, and the field choice.

#include "data/DataModuleZentaroTemp.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroSaveSettings.h"
#include "platform/data/MemDataSet.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDirTest.h"
#include "webcatalog/FormZentaroImportDataFromWebDownloadOptions.h"
#include "webcatalog/FormZentaroImportDataFromWebImportFields.h"
#include "webcatalog/FormZentaroImportDataFromWebParams.h"
#include "webcatalog/FormZentaroImportDataFromWebSelectCountry.h"
#include "webcatalog/FormZentaroMapCatalogCodes.h"
#include "webcatalog/ZentaroImportFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// One row of a country or keyword list, in cells: ID, name, shown text, count. place("12",
// "Austria", 500) shows as "Austria (500)", which is the text the tests later hand to SetBoxText,
// so changing a count here means changing those texts too.
QByteArray place(const char* id, const char* name, int count)
{
    // The name is put in before the count. A chained arg() fills the lowest marker still in the
    // text, so a name that itself held "%1" would swallow the count.
    return FakeQAPIRow({QString::fromUtf8(id), QString::fromUtf8(name),
                        QStringLiteral("%1 (%2)").arg(QString::fromUtf8(name)).arg(count), QString::number(count)});
}
// A year row has three cells where a place row has four: the year, the shown text and the count.
// year("0", 35, "Unknown") gives "0", "Unknown (35)" and "35", so the unknown years travel under
// the value 0.
QByteArray year(const char* year, int count, const char* name = nullptr)
{
    const QString shown = QString::fromUtf8(name ? name : year);
    return FakeQAPIRow({QString::fromUtf8(year), QStringLiteral("%1 (%2)").arg(shown).arg(count), QString::number(count)});
}

// The rows of a list as "ID NAME_COUNT" in the list's order.
QStringList rowsOf(MemDataSet& list)
{
    QStringList rows;
    // Both columns are looked up by name once, before the loop, so the result does not depend on
    // the order in which the dialog defines its fields.
    const int id = list.fieldIndex(QStringLiteral("ID"));
    const int shown = list.fieldIndex(QStringLiteral("NAME_COUNT"));
    for (int r = 0; r < list.recordCount(); ++r)
        rows << list.valueAt(r, id).toString() + u' ' + list.valueAt(r, shown).toString();
    return rows;
}

// Runs the real dialog against a fake server. The fixture replaces process-wide state (Settings,
// OpenUrl, the working data module), so whatever a test changes there has to be undone in
// TearDown. m_temp is declared last and therefore destroyed first, which is why TearDown deletes
// the dialog explicitly: it must not outlive the module.
class SearchParamsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Copied before the first setting is changed, and before the assertion below: googletest
        // still calls TearDown after a fatal failure in SetUp, and TearDown dereferences this
        // copy.
        m_saved = *Settings;
        m_open = OpenUrl;
        // Records the address and reports success, so a click on a link starts no browser. The
        // lambda holds this fixture's pointer, so it must not stay in the global after the test.
        OpenUrl = [this](const QUrl& u) {
            opened << u;
            return true;
        };
        // Queries and message texts are compared literally (p4=en, "Please select country or
        // keyword first."), so the language is fixed here instead of being left to whatever the
        // settings held.
        Settings->ApplicationLanguage = 1;
        // Off by default, so that one opening cannot influence the next; the test of the
        // remembered choice switches it on for itself.
        Settings->SaveQAPISearchParameters = false;
        // A module of its own: the remembered choice starts empty.
        m_temp = std::make_unique<TDMZentaroTemp>();
        ASSERT_EQ(DMZentaroTemp, m_temp.get()) << "another test left its working datasets' module";
        startServer();
    }
    // A new server with the count-list replies (the one before is gone first).
    void startServer()
    {
        // The dialog goes before the server it talked to. This also makes the function usable in
        // the middle of a test: the table tests call it once per case, followed by open().
        dialog.reset();
        // Needed although the next line assigns anyway: make_unique would build the new server
        // first and delete the old one afterwards, so for a moment two would exist.
        server.reset();
        server = std::make_unique<FakeCatalogServer>();
        const QString path = QLatin1String(kPathQAPISearchParamsCountList);
        // A reply is registered under the path plus the complete query. The order and the presence
        // of each key therefore matter, and a reply for a new choice must be added with exactly
        // the text the dialog sends.
        const auto reply = [&](const char* query, const QByteArray& body) {
            server->setReply(path + QLatin1String(query), body);
        };
        // The full lists: countries, then keywords.
        reply("?&p1&p2&p3=1&p4=en",
              FakeQAPITwoLists({place("12", "Austria", 500), place("13", "Australia", 300),
                                place("20", "Big Country", 10001), place("21", "Limit Country", 10000),
                                place("22", "Cote d'Ivoire", 40), place("23", "AUSSIE Land", 2)},
                               {place("7", "Euro", 900), place("8", "Animals", 50)}));
        // Keywords and years of a country.
        reply("?&p1=12&p2&p4=en", FakeQAPITwoLists({place("7", "Euro", 400), place("8", "Animals", 20)},
                                                    {year("2001", 120), year("1999", 30), year("995", 3)}));
        // Keyword 7 exists here too, but with the count 100 instead of 400. A keyword kept over a
        // change of country must therefore be recognised by its ID, since its shown text differs.
        reply("?&p1=13&p2&p4=en", FakeQAPITwoLists({place("7", "Euro", 100)}, {year("2005", 100)}));
        // The years add up to the country's count: 120 + 9846 + 35 = 10001, one record over the
        // limit. The tests of the limit depend on this sum.
        reply("?&p1=20&p2&p4=en", FakeQAPITwoLists({place("7", "Euro", 9000)},
                                                    {year("1995", 120), year("2002", 9846),
                                                     year("0", 35, "Unknown")}));
        // A country without keywords, exactly on the limit of 10,000.
        reply("?&p1=21&p2&p4=en", FakeQAPITwoLists({}, {year("1990", 10000)}));
        // Years of a keyword (within a country).
        reply("?&p1=12&p2=7&p4=en", FakeQAPIList({year("2001", 90), year("0", 3, "Unknown")}));
        // No p4 in this query: when the keyword is kept while the country changes, its years are
        // requested with p1 and p2 alone. Choosing the keyword directly sends p4=en as well, as in
        // the line for country 12.
        reply("?&p1=13&p2=7", FakeQAPIList({year("2005", 70)}));
        reply("?&p1=20&p2=7&p4=en", FakeQAPIList({year("1995", 12)}));
        // All keywords, and the years of a keyword alone.
        reply("?&p1&p2&p4=en", FakeQAPIList({place("7", "Euro", 900), place("8", "Animals", 50)}));
        // The same pair without a country: the short query follows from clearing the country with
        // a keyword kept, the long one from choosing a keyword when no country is set.
        reply("?&p1&p2=7", FakeQAPIList({year("2010", 800)}));
        reply("?&p1&p2=7&p4=en", FakeQAPIList({year("2010", 800)}));
        reply("?&p1=22&p2&p4=en", FakeQAPITwoLists({place("8", "Animals", 40)}, {year("1980", 40)}));
    }
    // The order matters: first the dialog, then the server, and only then the globals, so that
    // nothing the dialog does while closing sees the restored state. OpenUrl must be put back
    // because the replacement points into this fixture.
    void TearDown() override
    {
        dialog.reset();
        server.reset();
        OpenUrl = m_open;
        *Settings = *m_saved;
    }

    // The dialog as it opens: the full lists loaded.
    TfrmZentaroImportDataFromWebParams& open()
    {
        // On a second call the new dialog is built while the old one still exists; the assignment
        // then deletes the old one. References returned by an earlier call are invalid from here
        // on.
        dialog = std::make_unique<TfrmZentaroImportDataFromWebParams>();
        // Loading hangs on the form's timer. Calling its method directly loads the lists before
        // open() returns, without showing the window or running an event loop.
        dialog->tmrFormShowTimer();
        return *dialog;
    }
    // The queries of the count-list requests since the last call.
    QStringList countListQueries()
    {
        // Reading also empties the server's log, including requests to other paths. Tests use this
        // to drop the requests of their preparation: they call it once, ignore the result, and
        // then see only what the next action sent.
        QStringList queries;
        for (const auto& request : server->requests())
            if (request.path == QLatin1String(kPathQAPISearchParamsCountList))
                queries << u'?' + request.query;
        server->clearRequests();
        return queries;
    }
    // The three lists in one, with "|" between them so that a row which moved from one list to
    // another would show up as a difference. With all lists empty the result still has two
    // entries.
    QStringList allRows()
    {
        return rowsOf(*dialog->cdsQAPICountry) + QStringList{QStringLiteral("|")} + rowsOf(*dialog->cdsQAPIKeywords)
             + QStringList{QStringLiteral("|")} + rowsOf(*dialog->cdsQAPIYears);
    }

    std::unique_ptr<FakeCatalogServer> server;
    std::unique_ptr<TfrmZentaroImportDataFromWebParams> dialog;
    // Collects what the dialog would show as messages, so a test can demand exactly one, a certain
    // text, or none.
    ScriptedMessageService messages;
    QList<QUrl> opened;

private:
    std::optional<TSettings> m_saved;
    std::function<bool(const QUrl&)> m_open;
    std::unique_ptr<TDMZentaroTemp> m_temp;
};

// The steps build on each other and cannot be reordered. Keyword 7 from the third step is still
// chosen when the country changes and when it is cleared, which is why those two steps send a
// second request for its years. After Delete no keyword is left, and one request is enough.
TEST_F(SearchParamsTest, EachChoiceSendsItsCountListRequests)
{
    struct Step
    {
        const char* what;
        std::function<void(TfrmZentaroImportDataFromWebParams&)> act;
        // The expected requests in the order sent: the lists of the country first, the years of a
        // kept keyword second.
        QStringList queries;
    };
    // The first step does nothing itself, because open() below has already sent its request; the
    // step only collects it.
    const Step steps[] = {
        {"opening", [](auto&) {}, {QStringLiteral("?&p1&p2&p3=1&p4=en")}},
        {"country 12", [](auto& d) { d.SetBoxText(d.dbeParCountry, QStringLiteral("Austria (500)")); },
         {QStringLiteral("?&p1=12&p2&p4=en")}},
        {"keyword 7", [](auto& d) { d.SetBoxText(d.dbeParKeywords, QStringLiteral("Euro (400)")); },
         {QStringLiteral("?&p1=12&p2=7&p4=en")}},
        {"country 13, keyword 7 kept",
         [](auto& d) { d.SetBoxText(d.dbeParCountry, QStringLiteral("Australia (300)")); },
         {QStringLiteral("?&p1=13&p2&p4=en"), QStringLiteral("?&p1=13&p2=7")}},
        {"country cleared", [](auto& d) { d.btnClearCountry->click(); },
         {QStringLiteral("?&p1&p2&p4=en"), QStringLiteral("?&p1&p2=7")}},
        {"Delete in the keyword box", [](auto& d) { QTest::keyClick(d.dbeParKeywords, Qt::Key_Delete); },
         {QStringLiteral("?&p1&p2&p4=en")}},
    };
    open();
    for (const Step& step : steps) {
        step.act(*dialog);
        EXPECT_EQ(countListQueries(), step.queries) << step.what;
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'\n').toStdString();
    // The last state: all keywords, none chosen, no years.
    EXPECT_TRUE(dialog->BoxValue(dialog->dbeParKeywords).isEmpty());
    // "Euro" and "Animals" from the reply for all keywords, not the single keyword of country 13
    // chosen in between.
    EXPECT_EQ(rowsOf(*dialog->cdsQAPIKeywords).size(), 2);
    EXPECT_TRUE(rowsOf(*dialog->cdsQAPIYears).isEmpty());
}

TEST_F(SearchParamsTest, ListsAreSortedByTheirIndex)
{
    open();
    EXPECT_EQ(dialog->cdsQAPICountry->indexName(), QStringLiteral("SortFields"));
    // The server sends this row last of the six, so it can stand first only because the list was
    // sorted.
    EXPECT_EQ(rowsOf(*dialog->cdsQAPICountry).first(), QStringLiteral("23 AUSSIE Land (2)"));
    // The reply holds the years as 1995, 2002, 0, which is neither the expected order nor its
    // reverse, so an unsorted list cannot pass.
    dialog->SetBoxText(dialog->dbeParCountry, QStringLiteral("Big Country (10001)"));
    // Years descending; the entry of unknown years (no number) last.
    EXPECT_EQ(rowsOf(*dialog->cdsQAPIYears),
              (QStringList{QStringLiteral("2002 2002 (9846)"), QStringLiteral("1995 1995 (120)"),
                           QStringLiteral("0 Unknown (35)")}));
}

// A choice may need two requests, and a failure in either must leave countries, keywords and years
// as they were. Each case therefore prepares a full state, sets a fault, makes one choice and
// compares all rows before and after.
TEST_F(SearchParamsTest, AFailedRequestKeepsAllThreeLists)
{
    using Act = std::function<void(TfrmZentaroImportDataFromWebParams&)>;
    struct Case
    {
        const char* what;
        Act prepare;                                   // before the lists are compared
        std::function<void(FakeCatalogServer&)> fault;
        Act act;                                       // the choice whose request fails
    };
    const QString path = QLatin1String(kPathQAPISearchParamsCountList);
    const Act none = [](auto&) {};
    // "Euro (400)" is the keyword's text under country 12 only, so this works after Austria has
    // been chosen.
    const Act chooseEuro = [](auto& d) { d.SetBoxText(d.dbeParKeywords, QStringLiteral("Euro (400)")); };
    const Case cases[] = {
        {"HTTP 500", none,
         [path](FakeCatalogServer& s) { s.setCatalogFault(FakeCatalogServer::CatalogFault::ServerError, path); },
         chooseEuro},
        {"a count that is no integer", none,
         [path](FakeCatalogServer& s) {
             // The first row is good and the second is not. If rows were taken over while still
             // being read, the year list would end up half replaced, and the comparison would show
             // it.
             s.setReply(path + QStringLiteral("?&p1=12&p2=7&p4=en"),
                        FakeQAPIList({year("2001", 90), FakeQAPIRow({QStringLiteral("1999"), QStringLiteral("1999 (x)"),
                                                                     QStringLiteral("12x")})}));
         },
         chooseEuro},
        {"the second request fails", chooseEuro,
         [path](FakeCatalogServer& s) { s.setReply(path + QStringLiteral("?&p1=13&p2=7"), QByteArray("<html>busy</html>")); },
         [](auto& d) { d.SetBoxText(d.dbeParCountry, QStringLiteral("Australia (300)")); }},
    };
    for (const Case& c : cases) {
        // A server per case, since the faults and the overwritten replies would otherwise reach
        // into the following cases.
        startServer();
        open();
        dialog->SetBoxText(dialog->dbeParCountry, QStringLiteral("Austria (500)"));
        c.prepare(*dialog);
        // Set after the preparation, so that loading the lists and choosing Austria still succeed.
        c.fault(*server);
        messages.clear();
        const QStringList before = allRows();
        // Guards the comparison below: two of the entries are just separators, and comparing empty
        // lists before and after would prove nothing. After Austria there are 6 + 2 + 3 rows and 2
        // separators, 13 in all.
        ASSERT_GT(before.size(), 4) << c.what;
        c.act(*dialog);
        EXPECT_EQ(allRows(), before) << c.what;
        // One message for the failed choice, also where the first request succeeded and the second
        // failed.
        EXPECT_EQ(messages.shown().size(), 1) << c.what;
        // Button and box must be usable again after the failure, or the user could not try another
        // choice.
        EXPECT_TRUE(dialog->btnSearch->isEnabled()) << c.what;
        EXPECT_TRUE(dialog->dbeParCountry->isEnabled()) << c.what;
    }
}

// ---- accepting

struct AcceptCase
{
    const char* what;
    const char* country;           // NAME_COUNT chosen, or nullptr
    const char* keyword;
    const char* yearBox;
    bool selectYears;              // "Select Years" instead of "Search"
    QStringList checkYears;        // checked in the years dialog; empty: Cancel there
    bool accepted;
    bool yearsDialogOpened;
    // This field and the count are compared only where the dialog accepts; in the refused case
    // their values are fillers.
    const char* issuedYears;
    int count;
};

// The count that matters is that of the narrowest choice: a year in the box comes before the
// keyword, and the keyword before the country. 10000 passes, 10001 opens the years dialog, and
// there the checked years are added up: 120 + 35 = 155.
TEST_F(SearchParamsTest, AcceptSearchParamsFollowsTheLimit)
{
    // The unknown years come out in two ways: checked in the years dialog they give "UnknownYear",
    // chosen in the box they give an empty text with the count 35. Years are joined in the order
    // of the list, not by the order in this table.
    const AcceptCase cases[] = {
        {"10,000 accepted", "Limit Country (10000)", nullptr, nullptr, false, {}, true, false, "", 10000},
        {"10,001 needs years, Cancel keeps the dialog", "Big Country (10001)", nullptr, nullptr, false, {}, false,
         true, "", 0},
        {"1995 and the unknown years", "Big Country (10001)", nullptr, nullptr, false,
         {QStringLiteral("1995 (120)"), QStringLiteral("Unknown (35)")}, true, true, "1995,UnknownYear", 155},
        {"a year in the box, whatever the count", "Big Country (10001)", nullptr, "2002 (9846)", false, {}, true,
         false, "2002", 9846},
        {"the unknown-year entry in the box", "Big Country (10001)", nullptr, "Unknown (35)", false, {}, true, false,
         "", 35},
        {"Select Years pressed, a three-digit year", "Austria (500)", nullptr, nullptr, true,
         {QStringLiteral("2001 (120)"), QStringLiteral("995 (3)")}, true, true, "2001,995", 123},
        {"the keyword's count overrides", "Austria (500)", "Euro (400)", nullptr, false, {}, true, false, "", 400},
    };
    for (const AcceptCase& c : cases) {
        startServer();
        open();
        bool yearsOpened = false;
        // Takes the place of running the years dialog modally: it gets the finished dialog,
        // operates it and returns its result. It refers to locals of this loop pass, so it is
        // valid only until the pass ends; the next pass builds a new dialog and a new function.
        dialog->FRunSelectYears = [&](TfrmZentaroImportDataFromWebDownloadOptions& years) {
            yearsOpened = true;
            years.show();
            for (int i = 0; i < years.lbYears->count(); ++i)
                if (c.checkYears.contains(years.lbYears->item(i)->text()))
                    years.lbYears->item(i)->setCheckState(Qt::Checked);
            if (c.checkYears.isEmpty())
                years.reject();
            else
                years.btnSearchClick();
            return years.result();
        };
        // The country must come first. Choosing it loads the keyword and year lists, and texts
        // such as "Euro (400)" or "2002 (9846)" exist only after that.
        if (c.country)
            dialog->SetBoxText(dialog->dbeParCountry, QString::fromUtf8(c.country));
        if (c.keyword)
            dialog->SetBoxText(dialog->dbeParKeywords, QString::fromUtf8(c.keyword));
        if (c.yearBox)
            dialog->SetBoxText(dialog->dbeParIssuedYear, QString::fromUtf8(c.yearBox));
        messages.clear();
        dialog->AcceptSearchParams(c.selectYears);
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted) << c.what;
        EXPECT_EQ(yearsOpened, c.yearsDialogOpened) << c.what;
        // Holds for the refused case as well: Cancel in the years dialog returns to the parameters
        // without a message.
        EXPECT_TRUE(messages.shown().isEmpty()) << c.what;
        if (c.accepted) {
            EXPECT_EQ(dialog->FParIssuedYears, QString::fromUtf8(c.issuedYears)) << c.what;
            EXPECT_EQ(dialog->FCoinCount, c.count) << c.what;
            EXPECT_EQ(dialog->FParCountry, dialog->BoxValue(dialog->dbeParCountry)) << c.what;
        }
    }
}

TEST_F(SearchParamsTest, NeitherCountryNorKeywordIsRefused)
{
    open();
    dialog->AcceptSearchParams(false);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Please select country or keyword first.")});
}

TEST_F(SearchParamsTest, TheChoiceIsRememberedForTheNextOpening)
{
    // Set before the first opening, because SetUp switched it off.
    Settings->SaveQAPISearchParameters = true;
    open();
    dialog->SetBoxText(dialog->dbeParCountry, QStringLiteral("Austria (500)"));
    dialog->SetBoxText(dialog->dbeParIssuedYear, QStringLiteral("1999 (30)"));
    dialog->chkParAdditionalImages->setChecked(false);
    dialog->AcceptSearchParams(false);
    // Fatal, since the second half of the test makes sense only if this choice was accepted.
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->FParCountry, QStringLiteral("12"));
    EXPECT_EQ(dialog->FParIssuedYears, QStringLiteral("1999"));
    EXPECT_FALSE(dialog->FParAdditionalImages);

    // A new dialog on the same data module and settings. Its texts can only come from the
    // remembered choice, and they need the country's lists loaded again, as "1999 (30)" is an
    // entry of Austria's years.
    open();
    EXPECT_EQ(dialog->dbeParCountry->currentText(), QStringLiteral("Austria (500)"));
    EXPECT_EQ(dialog->dbeParIssuedYear->currentText(), QStringLiteral("1999 (30)"));
    EXPECT_FALSE(dialog->chkParAdditionalImages->isChecked());
    EXPECT_TRUE(dialog->dbeParKeywords->currentText().isEmpty());
}

TEST_F(SearchParamsTest, ClearEmptiesTheBoxesAndReloadsTheKeywords)
{
    open();
    dialog->SetBoxText(dialog->dbeParCountry, QStringLiteral("Austria (500)"));
    dialog->SetBoxText(dialog->dbeParKeywords, QStringLiteral("Euro (400)"));
    // Drops the requests of the three steps above, so that only those of the button are counted.
    countListQueries();
    dialog->btnClear->click();
    EXPECT_TRUE(dialog->dbeParCountry->currentText().isEmpty());
    EXPECT_TRUE(dialog->dbeParKeywords->currentText().isEmpty());
    // One request, although two boxes are emptied: Clear must not trigger the reload of each box
    // separately.
    EXPECT_EQ(countListQueries(), QStringList{QStringLiteral("?&p1&p2&p4=en")});
    EXPECT_TRUE(rowsOf(*dialog->cdsQAPIYears).isEmpty());
}

TEST_F(SearchParamsTest, ArabicAlignsTheNameBoxesRightAndColnectOpensItsSite)
{
    // The setting precedes the constructor, and the alignment is checked without showing the
    // dialog, so it has to be applied while the dialog is built.
    Settings->ApplicationLanguage = 11;
    TfrmZentaroImportDataFromWebParams arabic;
    EXPECT_EQ(arabic.dbeParCountry->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(arabic.dbeParKeywords->layoutDirection(), Qt::RightToLeft);
    Settings->ApplicationLanguage = 10;
    TfrmZentaroImportDataFromWebParams german;
    EXPECT_EQ(german.dbeParCountry->layoutDirection(), Qt::LeftToRight);

    // Changed after the dialog was built, so the click must use the address in force at that
    // moment and not one kept from the constructor.
    Settings->ColnectSiteAddress = QStringLiteral("https://colnect.example.org");
    german.show();
    QTest::mouseClick(german.labColnect, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://colnect.example.org"))});
}

// ---- the pickers

TEST_F(SearchParamsTest, PickerFiltersInAnyCaseAndCancelKeepsTheChoice)
{
    open();
    dialog->SetBoxText(dialog->dbeParCountry, QStringLiteral("Austria (500)"));
    countListQueries();
    // The dialog's own list, not a copy: the picker filters and moves the very dataset behind the
    // country box. Hence the checks that box, filter and current row are right again afterwards.
    MemDataSet& list = *dialog->cdsQAPICountry;
    struct FilterCase
    {
        const char* text;
        int rows;
    };
    // Counts are for the six countries. "%" stands for any text and "_" for any one character, so
    // "%" finds all six although no name contains it, and "a_s" finds the same three as "aus". An
    // apostrophe is plain text and finds "Cote d'Ivoire".
    const FilterCase filters[] = {{"aus", 3}, {"AUS", 3}, {"d'i", 1}, {"'", 1}, {"%", 6}, {"a_s", 3}, {"zz", 0}};
    // Counts the runs of the picker: run 0 ends with Cancel, run 1 with a choice. The same
    // function serves both calls of btnSelectCountryClick.
    int picked = 0;
    dialog->FRunPicker = [&](TZentaroParamPicker& picker) {
        picker.show();
        // The picker must open on the entry of the box. In run 1 this also proves that the Cancel
        // of run 0 brought the list back from row 22.
        EXPECT_EQ(list.fieldByName(QStringLiteral("NAME_COUNT")).asString(), QStringLiteral("Austria (500)")) << "run " << picked;
        // The box stays on its entry while the picker filters the list under it.
        picker.dbeFilterString->setText(QStringLiteral("stri"));
        // "stri" is found in Austria but not in Australia ("stra"), so the chosen entry stays
        // among the filtered rows.
        picker.ApplyFilter();
        EXPECT_EQ(dialog->dbeParCountry->currentText(), QStringLiteral("Austria (500)"));
        for (const FilterCase& f : filters) {
            picker.dbeFilterString->setText(QString::fromUtf8(f.text));
            picker.ApplyFilter();
            // Every filter replaces the one before: after "'" with one row, "%" must give all six
            // again.
            EXPECT_EQ(list.recordCount(), f.rows) << f.text;
        }
        // Clear in two steps: first all rows with the text kept, then the text.
        picker.dbeFilterString->setText(QStringLiteral("aus"));
        picker.ApplyFilter();
        picker.ClearFilter();
        EXPECT_EQ(list.recordCount(), 6);
        EXPECT_EQ(picker.dbeFilterString->text(), QStringLiteral("aus"));
        picker.ClearFilter();
        EXPECT_TRUE(picker.dbeFilterString->text().isEmpty());
        // Another row, then Cancel (or choose it on the second run).
        list.locate(QStringLiteral("ID"), QStringLiteral("22"));
        if (picked++ == 0)
            picker.reject();
        else
            picker.btnSearchClick();
        return picker.result();
    };
    dialog->btnSelectCountryClick();
    EXPECT_EQ(dialog->dbeParCountry->currentText(), QStringLiteral("Austria (500)"));
    EXPECT_FALSE(list.filtered());
    EXPECT_EQ(list.recordCount(), 6);
    EXPECT_EQ(dialog->BoxValue(dialog->dbeParCountry), QStringLiteral("12"));
    // The picker had moved to row 22 before Cancel, so the list has been set back to the chosen
    // row.
    EXPECT_EQ(list.fieldByName(QStringLiteral("ID")).asString(), QStringLiteral("12"));
    // Filtering, moving and cancelling inside the picker must not look like a new choice to the
    // dialog, which would reload keywords and years.
    EXPECT_TRUE(countListQueries().isEmpty());

    dialog->btnSelectCountryClick();
    EXPECT_EQ(dialog->BoxValue(dialog->dbeParCountry), QStringLiteral("22"));
    EXPECT_EQ(countListQueries(), QStringList{QStringLiteral("?&p1=22&p2&p4=en")});
}

// ---- "Select Years"

class SelectYearsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"ID", "NAME", "NAME_COUNT"})
            years.addFieldDef(QLatin1String(name), DataType::String, 20);
        years.addFieldDef(QStringLiteral("REC_COUNT"), DataType::Integer);
        years.createDataSet();
    }
    // Appends the rows and opens the dialog on them. ID and NAME are merely the first four
    // characters of the text, as these tests compare shown texts and counts. Dataset and total
    // have to be set before show(), because afterwards the year list is expected to be filled.
    void show(const QList<std::pair<QString, int>>& rows, int all)
    {
        for (const auto& [text, count] : rows)
            years.appendRecord({text.left(4), text.left(4), text, count});
        dialog.dsQAPIYears = &years;
        dialog.FRecordCountAll = all;
        dialog.show();
    }
    // Changes the check mark as a click would. The tests read FRecordCount right after it, so the
    // dialog has to recount at once.
    void check(int item, bool on)
    {
        dialog.lbYears->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Declared before the dialog, which holds a pointer to it, so that the dialog is destroyed
    // first.
    MemDataSet years;
    TfrmZentaroImportDataFromWebDownloadOptions dialog;
    ScriptedMessageService messages;
};

TEST_F(SelectYearsTest, CountsTheCheckedYears)
{
    // The sums to follow: 120 + 30 = 150, without 2001 it is 30, with the unknown years and 995 it
    // is 30 + 7 + 4 = 41, and all four give 161.
    show({{QStringLiteral("2001 (120)"), 120}, {QStringLiteral("1999 (30)"), 30}, {QStringLiteral("Unknown (7)"), 7},
          {QStringLiteral("995 (4)"), 4}},
         161);
    EXPECT_EQ(dialog.lbYears->count(), 4);
    check(0, true);
    check(1, true);
    EXPECT_EQ(dialog.FRecordCount, 150);
    EXPECT_EQ(dialog.labRecordCount->text(), QStringLiteral("150 selected records"));
    check(0, false);
    EXPECT_EQ(dialog.FRecordCount, 30);
    check(2, true);
    check(3, true);
    EXPECT_EQ(dialog.FRecordCount, 41);
    dialog.btnSelectAll->click();
    EXPECT_EQ(dialog.FRecordCount, 161);
    dialog.btnClearAll->click();
    EXPECT_EQ(dialog.FRecordCount, 0);
    // "Clear All" and "Search": nothing happens.
    dialog.btnSearchClick();
    EXPECT_EQ(dialog.result(), 0);
    // QDialog::Rejected is 0 too, so the result alone could not tell a closed dialog from an open
    // one; visibility does.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The same total, 12000, is refused for two years of 6000 and accepted for one year of 12000. What
// decides is therefore not the count alone but also whether more than one year is checked.
TEST_F(SelectYearsTest, OneYearPassesTheLimitTwoDoNot)
{
    show({{QStringLiteral("2001 (12000)"), 12000}, {QStringLiteral("2002 (6000)"), 6000},
          {QStringLiteral("2003 (6000)"), 6000}},
         24000);
    // Read before the first check mark, while the label still has its usual colour, for the
    // comparison after the selection is undone.
    const QColor normal = dialog.labRecordCount->palette().color(QPalette::WindowText);
    check(1, true);
    check(2, true);
    EXPECT_EQ(dialog.FRecordCount, 12000);
    EXPECT_EQ(dialog.labRecordCount->palette().color(QPalette::WindowText), QColor(Qt::red));
    dialog.btnSearchClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Search limited to 10000 results.\n"
                                                           "Please narrow down search parameters.")});
    check(1, false);
    check(2, false);
    EXPECT_EQ(dialog.labRecordCount->palette().color(QPalette::WindowText), normal);
    check(0, true);
    dialog.btnSearchClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.CheckedYears(), QStringList{QStringLiteral("2001 (12000)")});
}

// ---- "Additional Catalog Codes"

class MapCatalogCodesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_saved = *Settings;
    }
    void TearDown() override
    {
        // Emptied so that no function set during the test remains in the global once the test's
        // local objects are gone.
        WriteUserSettings = nullptr;
        *Settings = *m_saved;
    }

private:
    std::optional<TSettings> m_saved;
};

TEST_F(MapCatalogCodesTest, TheChoiceSurvivesARestart)
{
    MemorySecretStore store;
    // Without an argument it works on the global Settings, the object the dialog reads and writes;
    // the second one further down gets a TSettings of its own.
    TZentaroUserSettings user;
    // Redirected to the test's temporary directory before the first load, so that the user's real
    // documents folder is not touched.
    user.DocumentsFolder = [this] { return tempPath(QStringLiteral("Documents")); };
    user.Secrets = &store;
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    // Must follow the load, which would otherwise replace it.
    Settings->CatalogMappingFieldCatalog2 = 30;  // only an edited file holds this

    TfrmZentaroMapCatalogCodes dialog;
    // An empty entry and 26 catalogs, so the valid indexes are 0 to 26. The 30 set above lies
    // outside and is shown as 0, the empty entry.
    EXPECT_EQ(dialog.cbCatalog->count(), 27);
    EXPECT_EQ(dialog.cbCatalog->currentIndex(), 0);
    EXPECT_EQ(dialog.cbCatalog2->currentIndex(), 0);
    EXPECT_TRUE(dialog.cbCatalog->itemText(0).isEmpty());
    EXPECT_TRUE(dialog.cbCatalog->itemText(5).contains(QStringLiteral("Dav")));
    dialog.cbCatalog->setCurrentIndex(5);
    dialog.cbCustom1->setCurrentIndex(21);
    dialog.btnOK->click();
    EXPECT_EQ(Settings->CatalogMappingFieldCatalog, 5);
    // OK writes every box, not just the changed ones, so the invalid 30 is replaced by the 0 that
    // was shown.
    EXPECT_EQ(Settings->CatalogMappingFieldCatalog2, 0);
    EXPECT_EQ(Settings->CatalogMappingFieldCustom1, 21);
    ASSERT_TRUE(user.MngUserSettings(gaSave));

    // Loading into a separate object shows that the values come from what was saved; in the global
    // Settings they would still be present from the dialog.
    TSettings fresh;
    TZentaroUserSettings again(fresh);
    again.DocumentsFolder = user.DocumentsFolder;
    again.Secrets = &store;
    ASSERT_TRUE(again.MngUserSettings(gaLoad));
    EXPECT_EQ(fresh.CatalogMappingFieldCatalog, 5);
    EXPECT_EQ(fresh.CatalogMappingFieldCustom1, 21);
    EXPECT_EQ(fresh.CatalogMappingFieldCustom2, 0);

    // Cancel changes nothing.
    TfrmZentaroMapCatalogCodes cancelled;
    EXPECT_EQ(cancelled.cbCatalog->currentIndex(), 5);
    cancelled.cbCatalog->setCurrentIndex(1);
    cancelled.btnCancel->click();
    EXPECT_EQ(Settings->CatalogMappingFieldCatalog, 5);
}

// ---- "Select Fields for Import"

TEST(ImportFieldsTest, OffersEveryFieldButTheMainPicturesAndWritesTheFlags)
{
    // The dialog's list needs the working data module. One is built only if none exists yet, and
    // it is declared first so that it outlives the dialog.
    std::unique_ptr<TDMZentaroTemp> temp;
    if (!DMZentaroTemp)
        temp = std::make_unique<TDMZentaroTemp>();
    TZentaroImportFieldFlags review;
    // Exactly one flag is off before the dialog opens, so the list must show exactly one
    // unselected row, the one with index "15".
    review.FbMint = false;
    TfrmZentaroImportDataFromWebImportFields dialog;
    dialog.frmZentaroImportDataFromWeb = &review;
    dialog.show();
    MemDataSet& list = *dialog.cdsFieldList;
    ASSERT_EQ(list.recordCount(), 22);
    QStringList captions;
    for (int r = 0; r < list.recordCount(); ++r) {
        captions << list.valueAt(r, list.fieldIndex(QStringLiteral("ParameterName"))).toString();
        const QString index = list.valueAt(r, list.fieldIndex(QStringLiteral("ParameterFieldIndex"))).toString();
        const bool selected = list.valueAt(r, list.fieldIndex(QStringLiteral("Selected"))).toBool();
        EXPECT_EQ(selected, index != QLatin1String("15")) << index.toStdString();
    }
    EXPECT_FALSE(captions.contains(QStringLiteral("Image")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Image (Additional)")));
    QStringList sorted = captions;
    // Captions are ordered without regard to case, so the reference is sorted with the same rule;
    // a plain sort would put capitals before small letters.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(captions, sorted);

    // Switches two selected rows off and the unselected one on, to see both directions arrive in
    // the flags. The index is text with two digits, so "2" would not be found.
    for (const char* index : {"02", "17", "15"}) {
        ASSERT_TRUE(list.locate(QStringLiteral("ParameterFieldIndex"), QString::fromLatin1(index)));
        list.edit();
        list.fieldByName(QStringLiteral("Selected")).setAsBoolean(QLatin1String(index) == QLatin1String("15"));
        list.post();
    }
    dialog.ApplyFieldList(review);
    EXPECT_FALSE(review.FbCountry);
    EXPECT_FALSE(review.FbKeywords);
    EXPECT_TRUE(review.FbMint);
    // A row nobody touched keeps its flag.
    EXPECT_TRUE(review.FbDescription);
    EXPECT_EQ(IgnoredImportFieldsText(review), QStringLiteral("Country, Keyword"));
    review.SetAllImportFields();
    EXPECT_TRUE(IgnoredImportFieldsText(review).isEmpty());
}

} // namespace
