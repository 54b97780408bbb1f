// Saved filters on the collection page over the small collection of CollectionTestSupport.h:
// every input comes back from a saved filter, the main list shows the same items again, and
// hand-written or foreign sections load as far as they can.

#include "CollectionTestSupport.h"
#include "../support/ScriptedMessageService.h"

#include "collection/FormZentaroCollection.h"
#include "collection/FormZentaroCollectionFilterLoad.h"
#include "collection/FormZentaroCollectionFilterSave.h"
#include "collection/ZentaroCollectionFilterPanel.h"
#include "collection/ZentaroSavedFilters.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTemp.h"
#include "platform/data/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/CheckCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

// Fixture for driving the collection page's save and load commands without a user. Each test gets
// a new database, a visible page, and ini paths set under the user folder. ExecFilterDialog is
// replaced by a hook that types or picks dialogName and presses OK, so save() and load() run the
// page's real actions from start to finish. The usual path is to set inputs, save, call
// resetPage(), load, then compare inputs, stored keys or listed names. writeSection() skips the
// save and puts a section straight into the filter file.
class SavedFiltersPageTest : public DataModuleTest
{
protected:
    // The order matters: the settings and the filled database come first, then the connection, and
    // the page last. A failed ASSERT here makes GoogleTest skip the test body but still run
    // TearDown.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Far above the seven items in the database, so listed() can find them all among the
        // loaded rows.
        Settings->PageSize = 1000;
        Settings->IniGeneralUserSettings = Settings->UserStuffPath + QStringLiteral("General.ini");
        Settings->IniUserFilters = Settings->UserStuffPath + QStringLiteral("SearchFilters.ini");
        temp = std::make_unique<TDMZentaroTemp>();
        path = newDatabase();
        {
            // The attachment lives only in this block, so it is gone before dm connects to the
            // same path.
            auto att = attach(path);
            ids = FillCollectionFixture(*att);
            // Names with a comma, a double quote and the separator, and a series that begins
            // with a double quote.
            const char* countries[] = {"A, B", "Say \"hi\"", "L\u00A6R"};
            // Adds countries 9003 to 9005 and one item for each. For i = 0 that is country 9003
            // "A, B" and item 5 "Extra 0"; for i = 2 it is country 9005 and item 7 "Extra 2". With
            // the items of the shared fixture this makes the seven that the tests expect from an
            // unfiltered list.
            for (int i = 0; i < 3; ++i) {
                att->execute(QStringLiteral("INSERT INTO CON_COUNTRY (ID, NAME, NAME_EN, SYS) VALUES (?, ?, ?, 0)"),
                             {9003 + i, QString::fromUtf8(countries[i]), QString::fromUtf8(countries[i])});
                att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, NAME, COU_ID, COU_NAME, SERIES) VALUES (?, ?, ?, ?, ?)"),
                             {5 + i, QStringLiteral("Extra %1").arg(i), 9003 + i, QString::fromUtf8(countries[i]),
                              i == 0 ? QStringLiteral("\"Q\" Series") : QString()});
            }
        }
        ASSERT_TRUE(dm->SetConnection(path));
        lists = std::make_unique<TDMZentaroList>();
        page = std::make_unique<TfrmZentaroCollection>();
        page->resize(1200, 700);
        page->show();
        // Showing the form finishes only while events are processed. qWaitFor does that for up to
        // five seconds, so no test touches the page before FFormShow is set.
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->FFormShow; }, 5000));
        // The hook is a static member and the lambda captures this, so TearDown has to replace it
        // before the fixture is destroyed. The dialog is never executed: its fields are filled
        // directly and its OK handler is called, so no modal loop can block the run.
        TfrmZentaroCollection::ExecFilterDialog = [this](QDialog& ADialog) {
            if (auto* save = qobject_cast<TfrmZentaroCollectionFilterSave*>(&ADialog)) {
                save->cbFilters->setEditText(dialogName);
                save->btnOKClick();
            } else if (auto* load = qobject_cast<TfrmZentaroCollectionFilterLoad*>(&ADialog)) {
                // MatchFixedString compares without regard to case, which lets a test load "Every
                // input" as "every INPUT". An unknown name gives -1, which leaves no entry
                // selected.
                load->cbFilters->setCurrentIndex(load->cbFilters->findText(dialogName, Qt::MatchFixedString));
                load->btnOKClick();
            }
            // Returns whatever the OK handler left as the result. A dialog that is neither of the
            // two types, or whose handler did not accept it, reports Rejected.
            return ADialog.result();
        };
    }
    // Puts the modal exec() back for later users of the static hook, then destroys in the reverse
    // order of SetUp: the page before the lists and the temp module, and all of them before the
    // base class cleans up.
    void TearDown() override
    {
        TfrmZentaroCollection::ExecFilterDialog = [](QDialog& ADialog) { return ADialog.exec(); };
        page.reset();
        lists.reset();
        temp.reset();
        DataModuleTest::TearDown();
    }

    // dialogName must be set before the trigger, because the hook reads it while the action is
    // still running.
    void save(const QString& AName)
    {
        dialogName = AName;
        page->acnFiterSave->trigger();
    }
    void load(const QString& AName)
    {
        dialogName = AName;
        page->acnFilterLoad->trigger();
    }
    // Builds its own IniFile on each call, so the answer comes from the stored filter and not from
    // the inputs of the page.
    QString saved(const QString& AName, const QString& AKey) const
    {
        IniFile ini(Settings->IniUserFilters);
        ini.setAutoSave(false);
        return ini.readString(AName, AKey);
    }
    // Writes a section by hand: a neutral filter with the given values over it; keys given as
    // null are left out.
    void writeSection(const QString& AName, const QMap<QString, QString>& AValues)
    {
        IniFile ini(Settings->IniUserFilters);
        // These defaults filter nothing out: a section that adds only unusable values still lists
        // all seven items. A case therefore needs to name just the keys it is about.
        QMap<QString, QString> values = {
            {"QuickViewByItem", "0"}, {"ParFilterYear", "0"}, {"ParFilterDate1", "0"}, {"ParFilterDate2", "1"},
            {"ParFilter1", "Country"}, {"ParFilter2", "Distribution"}, {"ParFilter3", "Currency"},
            {"FilterPar1", "0"}, {"FilterParType1", "0"}, {"FilterPar2", "3"}, {"FilterParType2", "0"},
            {"FilterParQuantity1", "0"}, {"FilterParQuantityType1", "0"}, {"SearchLike", "1"}, {"FilterFields", "0"}};
        for (auto it = AValues.constBegin(); it != AValues.constEnd(); ++it)
            values[it.key()] = it.value();
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(WriteSavedFilter(ini, AName, values));
        // Only null counts as "left out": QString() removes the key, while "" stays as an empty
        // value. The keys are deleted after the write, so they are absent whatever
        // WriteSavedFilter made of the null values.
        for (auto it = AValues.constBegin(); it != AValues.constEnd(); ++it)
            if (it.value().isNull())
                ini.deleteKey(AName, it.key());
        ini.updateFile(true);
    }
    // The ticked IDs of a quick-filter list, "all" included.
    static QStringList ticked(const Query& AList)
    {
        QStringList out;
        const int id = AList.fieldIndex(QStringLiteral("ID"));
        const int checked = AList.fieldIndex(QStringLiteral("CHECKED"));
        for (int row = 0; row < AList.recordCount(); ++row)
            if (AList.valueAt(row, checked).toInt() == 1)
                out << AList.valueAt(row, id).toString();
        return out;
    }
    // Ticks exactly these IDs of a quick-filter list.
    static void tick(Query& AList, const QStringList& AIds)
    {
        DataSet::ControlsDisabled frozen(AList);
        for (AList.first(); !AList.eof(); AList.next()) {
            AList.edit();
            AList.fieldByName(QStringLiteral("CHECKED")).setAsInteger(AIds.contains(AList.fieldByName(QStringLiteral("ID")).asString()) ? 1 : 0);
            AList.post();
        }
    }
    // Picks by caption, so the position in the combo may change freely. If the caption is missing,
    // the ASSERT ends this helper before the selection changes, but not the calling test.
    void chooseParameter(size_t AIndex, const QString& ACaption)
    {
        QComboBox* c = page->cbParFilter[AIndex];
        const int index = c->findText(ACaption);
        ASSERT_GE(index, 0) << ACaption.toStdString();
        c->setCurrentIndex(index);
    }
    // The list is filled first because only existing entries can be ticked, so the parameter it
    // belongs to must have been chosen before. Each entry is set or cleared; a value without an
    // entry is passed over and shows up only in a later comparison.
    void checkValues(TCollectionCheckCombo* ACheck, const QStringList& AValues)
    {
        page->FillFilterParameterCheckList(ACheck);
        for (int i = 0; i < ACheck->itemCount(); ++i)
            ACheck->setChecked(i, AValues.contains(ACheck->description(i)));
    }
    static QStringList checkedValues(const TCollectionCheckCombo* ACheck)
    {
        QStringList out;
        for (int i = 0; i < ACheck->itemCount(); ++i)
            if (ACheck->isChecked(i))
                out << ACheck->description(i);
        return out;
    }
    // A set, so row order does not matter and equal names count once. The size checks against 7
    // work because the items have different names.
    QSet<QString> listed() const
    {
        QSet<QString> names;
        const int name = page->tabCollectionList->fieldIndex(QStringLiteral("NAME"));
        for (int row = 0; row < page->tabCollectionList->recordCount(); ++row)
            names.insert(page->tabCollectionList->valueAt(row, name).toString());
        return names;
    }
    // Back to an unfiltered page with other choices than any case uses.
    void resetPage()
    {
        page->ResetSearch();
        page->ClearViewByChecks();
        page->InitFilterParameters();
        for (QComboBox* c : {page->cbParFilterYear, page->cbParFilterDate1, page->cbParFilterDate2, page->cbFilterParValue1,
                             page->cbFilterParValue2, page->cbFilterParQuantity1})
            c->setCurrentIndex(0);
        page->rbSearchLike1->setChecked(true);
        page->dbeFilterStringPropertiesButtonClick(0);
    }

    QString path;
    // Name that the hook types into the save dialog or looks up in the load dialog.
    QString dialogName;
    CollectionFixtureIds ids;
    std::unique_ptr<TDMZentaroTemp> temp;
    std::unique_ptr<TDMZentaroList> lists;
    std::unique_ptr<TfrmZentaroCollection> page;
    ScriptedWaitUi waitUi;
};

// Works from a table with one row per stored key. All inputs are set and saved, the page is reset,
// and then each value is checked twice: once in the file and once in its input after the load.
TEST_F(SavedFiltersPageTest, EveryInputComesBackFromASavedFilter)
{
    struct Case
    {
        const char* key;
        std::function<void()> set;
        std::function<QString()> get;
        QString value;  // as written and as read back from the input
    };
    TfrmZentaroCollection& p = *page;
    // These helpers return lambdas that capture the widget pointer by value, since the parameter
    // itself is gone by the time a case runs.
    auto index = [](QComboBox* c) { return [c] { return QString::number(c->currentIndex()); }; };
    auto setIndex = [](QComboBox* c, int i) { return [c, i] { c->setCurrentIndex(i); }; };
    auto text = [](QLineEdit* e) { return [e] { return e->text(); }; };
    auto setText = [](QLineEdit* e, const char* t) { return [e, t] { e->setText(QString::fromUtf8(t)); }; };
    const QString bar = SavedFilterSeparator();
    // Row order is both the order of SavedFilterKeys() and the order in which the setters run, so
    // a choice comes before what depends on it: "ParFilter1" selects Keyword before
    // "ParFilter1Value" ticks K2 in its list. Some inputs differ from their expected value on
    // purpose: "  al " has to come back as "al" and " Alpha " as "Alpha".
    const std::vector<Case> cases = {
        {"QuickStatus", [&] { tick(*p.tabViewByStatusList, {QString::number(ids.have), QString::number(ids.wish)}); },
         [&] { return ticked(*p.tabViewByStatusList).join(bar); }, QString::number(ids.have) + bar + QString::number(ids.wish)},
        {"QuickViewByItem", [&] { p.cbViewBy->setCurrentIndex(0); }, index(p.cbViewBy), "0"},
        {"QuickViewByItemList", [&] { tick(*p.tabFilteredBy, {"9001"}); }, [&] { return ticked(*p.tabFilteredBy).join(bar); }, "9001"},
        {"ParFilterYear", setIndex(p.cbParFilterYear, 2), index(p.cbParFilterYear), "2"},
        {"FilterParIssuedYearFrom", setText(p.dbeFilterParIssuedYearFrom, "1980"), text(p.dbeFilterParIssuedYearFrom), "1980"},
        {"FilterParIssuedYearTo", setText(p.dbeFilterParIssuedYearTo, "1999"), text(p.dbeFilterParIssuedYearTo), "1999"},
        {"ParFilterDate1", setIndex(p.cbParFilterDate1, 3), index(p.cbParFilterDate1), "3"},
        {"FilterParDate1", [&] { p.dbeFilterParDate1->setDate(QDate(2003, 2, 1)); }, [&] { return p.dbeFilterParDate1->text(); }, "01.02.2003"},
        {"ParFilterDate2", setIndex(p.cbParFilterDate2, 4), index(p.cbParFilterDate2), "4"},
        {"FilterParDate2", [&] { p.dbeFilterParDate2->setDate(QDate(2030, 12, 31)); }, [&] { return p.dbeFilterParDate2->text(); }, "31.12.2030"},
        {"FilterParStatus", [&] { for (int i = 0; i < p.dbeFilterParStatus->itemCount(); ++i) p.dbeFilterParStatus->setChecked(i, p.dbeFilterParStatus->tag(i) == ids.wish); },
         [&] { QStringList t; for (qint64 tag : p.dbeFilterParStatus->checkedTags()) t << QString::number(tag); return t.join(bar); }, QString::number(ids.wish)},
        {"ParFilter1", [&] { chooseParameter(0, "Keyword"); }, [&] { return p.cbParFilter[0]->currentText(); }, "Keyword"},
        {"ParFilter1Value", [&] { checkValues(p.dbeFilterParCheck[0], {"K2"}); }, [&] { return checkedValues(p.dbeFilterParCheck[0]).join(bar); }, "K2"},
        {"ParFilter2", [&] { chooseParameter(1, "Name"); }, [&] { return p.cbParFilter[1]->currentText(); }, "Name"},
        {"ParFilter2Value", setText(p.dbeFilterParEdit[1], "  al "), text(p.dbeFilterParEdit[1]), "al"},
        {"ParFilter3", [&] { chooseParameter(2, "Country"); }, [&] { return p.cbParFilter[2]->currentText(); }, "Country"},
        {"ParFilter3Value", [&] { checkValues(p.dbeFilterParCheck[2], {"A, B", "Say \"hi\""}); },
         [&] { return checkedValues(p.dbeFilterParCheck[2]).join(bar); }, "A, B" + bar + "Say \"hi\""},
        {"FilterPar1", setIndex(p.cbFilterParValue1, 5), index(p.cbFilterParValue1), "5"},
        {"FilterParType1", setIndex(p.dbeFilterParValueType1, 1), index(p.dbeFilterParValueType1), "1"},
        {"FilterParValue1", setText(p.dbeFilterParValue1, "12.5"), text(p.dbeFilterParValue1), "12.5"},
        {"FilterPar2", setIndex(p.cbFilterParValue2, 7), index(p.cbFilterParValue2), "7"},
        {"FilterParType2", setIndex(p.dbeFilterParValueType2, 2), index(p.dbeFilterParValueType2), "2"},
        {"FilterParValue2", setText(p.dbeFilterParValue2, "3"), text(p.dbeFilterParValue2), "3"},
        {"FilterParQuantity1", setIndex(p.cbFilterParQuantity1, 6), index(p.cbFilterParQuantity1), "6"},
        {"FilterParQuantityType1", setIndex(p.dbeFilterParQuantityType1, 3), index(p.dbeFilterParQuantityType1), "3"},
        {"FilterParQuantityValue1", setText(p.dbeFilterParQuantity1, "2"), text(p.dbeFilterParQuantity1), "2"},
        {"SearchLike", [&] { p.rbSearchLike2->setChecked(true); }, [&] { return QString(p.rbSearchLike1->isChecked() ? "1" : p.rbSearchLike2->isChecked() ? "2" : "3"); }, "2"},
        {"FilterFields", setIndex(p.dbeFilterFields, 4), index(p.dbeFilterFields), "4"},
        {"FilterString", setText(p.dbeFilterString, " Alpha "), text(p.dbeFilterString), "Alpha"},
    };
    // Fatal, because the loop below indexes the key list by case number. A key added to the format
    // without a case here also stops the test at this point.
    ASSERT_EQ(int(cases.size()), SavedFilterKeys().size());
    p.cbViewBy->setCurrentIndex(1);  // the case moves it to Country
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(cases[i].key), SavedFilterKeys().at(int(i)));
        cases[i].set();
    }
    save(QStringLiteral("Every input"));
    resetPage();
    // Moves the dimension away from the saved 0, so that reading 0 after the load shows the load
    // set it.
    p.cbViewBy->setCurrentIndex(1);
    for (const Case& c : cases)
        EXPECT_EQ(saved(QStringLiteral("Every input"), QString::fromLatin1(c.key)), c.value) << c.key;
    // Written in other letters than the saved name, so this also covers finding a filter without
    // regard to case.
    load(QStringLiteral("every INPUT"));
    for (const Case& c : cases)
        EXPECT_EQ(c.get(), c.value) << c.key;
}

// Compares the result of a filter rather than its inputs: the names listed before the save must be
// the names listed after the load.
TEST_F(SavedFiltersPageTest, TheMainListShowsTheSameItemsAfterALoad)
{
    tick(*page->tabViewByStatusList, {QString::number(ids.have)});
    tick(*page->tabFilteredBy, {"9001"});
    page->dbeFilterParIssuedYearFrom->setText(QStringLiteral("1990"));
    page->dbeFilterParIssuedYearTo->setText(QStringLiteral("1999"));
    page->rbSearchLike2->setChecked(true);
    page->dbeFilterString->setText(QStringLiteral("l"));
    // Runs the search; the inputs set above have to be applied before listed() is read.
    page->dbeFilterStringPropertiesButtonClick(0);
    const QSet<QString> filtered = listed();
    // The literal names make sure that the later comparison is not between two empty lists.
    EXPECT_EQ(filtered, QSet<QString>({QStringLiteral("Alpha"), QStringLiteral("Delta")}));
    save(QStringLiteral("Two"));
    resetPage();
    // Shows that the reset really removed the filter, so the match after the load is the work of
    // the load.
    EXPECT_EQ(listed().size(), 7);
    load(QStringLiteral("Two"));
    EXPECT_EQ(listed(), filtered);
    EXPECT_TRUE(page->labFilterCaption->text().contains(QStringLiteral("Countria")));
}

// Saves a filter with ticks and text, replaces it with a cleared one, and loads that over new
// ticks. It ties the empty stored lists to the "all" rows they turn into.
TEST_F(SavedFiltersPageTest, OnlyAllTickedSavesEmptyListsAndReplacingRewritesTheSection)
{
    tick(*page->tabViewByStatusList, {QString::number(ids.have)});
    tick(*page->tabFilteredBy, {"9001"});
    page->dbeFilterString->setText(QStringLiteral("Beta"));
    save(QStringLiteral("Quick"));
    EXPECT_EQ(saved(QStringLiteral("Quick"), QStringLiteral("QuickStatus")), QString::number(ids.have));
    EXPECT_EQ(saved(QStringLiteral("Quick"), QStringLiteral("QuickViewByItemList")), QStringLiteral("9001"));

    // The same name in other letters: asked, and on Yes every key is written anew.
    page->ClearViewByChecks();
    page->dbeFilterString->clear();
    // Puts the field back to its prompt. The empty FilterString expected below shows that the
    // prompt text is not stored as a search text.
    page->SetFilterStringPrompt(false);
    ScriptedMessageService messages;
    // Queued before the save, because the question is asked while save() is still running.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    save(QStringLiteral("QUICK"));
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("Filter name already exists. Do you want to replace it?")}));
    IniFile ini(Settings->IniUserFilters);
    // Replacing under "QUICK" keeps the section and its first spelling; no second section appears
    // beside it.
    EXPECT_EQ(ini.sections(), QStringList({QStringLiteral("Quick")}));
    EXPECT_EQ(ini.readString(QStringLiteral("Quick"), QStringLiteral("QuickStatus")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("Quick"), QStringLiteral("QuickViewByItemList")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("Quick"), QStringLiteral("FilterString")), QString());  // the prompt
    // List equality covers order too: the rewritten section holds the full key set in its defined
    // order, with empty values kept as keys.
    EXPECT_EQ(ini.keys(QStringLiteral("Quick")), SavedFilterKeys());

    // Sets ticks and a text that differ from the stored filter, so the load has to clear them and
    // cannot pass by leaving the page alone.
    tick(*page->tabViewByStatusList, {QString::number(ids.wish)});
    tick(*page->tabFilteredBy, {"9002"});
    page->dbeFilterString->setText(QStringLiteral("Beta"));
    load(QStringLiteral("Quick"));
    // An empty stored list comes back as the "all" row, whose ID is -1 in the status list and
    // "all" in the view-by list.
    EXPECT_EQ(ticked(*page->tabViewByStatusList), QStringList({QStringLiteral("-1")}));
    EXPECT_EQ(ticked(*page->tabFilteredBy), QStringList({QStringLiteral("all")}));
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("Search Records"));
    // The input shows the prompt, yet the search text behind it must be empty, or the list would
    // be filtered by the prompt.
    EXPECT_EQ(page->FFilterString, QString());
    EXPECT_EQ(listed().size(), 7);
}

// Each case writes one odd section and loads it. What cannot be used is dropped without a message,
// the rest still applies, and the list is loaded exactly once. The last part covers the one gap
// here that stops a load.
TEST_F(SavedFiltersPageTest, HandWrittenAndForeignSectionsLoadAsFarAsTheyCan)
{
    const QString bar = SavedFilterSeparator();
    struct Case
    {
        const char* name;
        QMap<QString, QString> values;
        std::function<void()> check;
    };
    ScriptedMessageService messages;
    // Running count of MainListLoaded signals; the tests below compare it with a copy taken just
    // before a load.
    int loadsBefore = 0;
    QObject::connect(page.get(), &TfrmZentaroCollection::MainListLoaded, [&loadsBefore] { ++loadsBefore; });
    const std::vector<Case> cases = {
        {"statuses that are gone", {{"QuickStatus", "999998" + bar + "999999"}},
         [&] { EXPECT_TRUE(ticked(*page->tabViewByStatusList).isEmpty()); }},
        {"commas and quotes kept", {{"ParFilter1Value", "A, B" + bar + "Say \"hi\""}},
         [&] { EXPECT_EQ(checkedValues(page->dbeFilterParCheck[0]), QStringList({"A, B", "Say \"hi\""})); }},
        {"the protection texts", {{"ParFilter1Value", "A#*# B"}},
         [&] { EXPECT_EQ(checkedValues(page->dbeFilterParCheck[0]), QStringList({"A, B"})); }},
        {"a value with the separator", {{"ParFilter1Value", QString::fromUtf8("L\u00A6R")}},
         [&] { EXPECT_TRUE(checkedValues(page->dbeFilterParCheck[0]).isEmpty()); }},
        {"a quoted view-by value", {{"QuickViewByItem", "1"}, {"QuickViewByItemList", "\"Q\" Series"}},
         [&] {
             // The dimension is taken over even though its quoted value ends up ticking nothing.
             EXPECT_EQ(page->cbViewBy->currentIndex(), 1);
             EXPECT_TRUE(ticked(*page->tabFilteredBy).isEmpty());
         }},
        {"another language", {{"QuickViewByItemList", "alle" + bar + "9001" + bar + "undefiniert"}},
         [&] { EXPECT_EQ(ticked(*page->tabFilteredBy), QStringList({"9001"})); }},
        {"a user caption", {{"ParFilter1", "Box - C3"}, {"ParFilter1Value", "x"}},
         [&] { EXPECT_EQ(page->cbParFilter[0]->currentText(), QStringLiteral("Country")); }},
        {"values their inputs refuse", {{"FilterParIssuedYearFrom", "19x0"}, {"FilterParValue1", "12,5,0"}, {"FilterParQuantityValue1", "two"}, {"FilterParDate1", "31.02.2001"}},
         [&] {
             // None of the four texts fits its input: "19x0" and "two" are not numbers, "12,5,0"
             // has two commas, and February has no 31st day. The text inputs stay empty and the
             // date stays at its minimum.
             EXPECT_EQ(page->dbeFilterParIssuedYearFrom->text(), QString());
             EXPECT_EQ(page->dbeFilterParValue1->text(), QString());
             EXPECT_EQ(page->dbeFilterParQuantity1->text(), QString());
             EXPECT_EQ(page->dbeFilterParDate1->date(), page->dbeFilterParDate1->minimumDate());
             // All seven items are listed, so a refused value does not act as a condition either.
             EXPECT_EQ(listed().size(), 7);
         }},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure message, since all cases share the checks below.
        SCOPED_TRACE(c.name);
        resetPage();
        messages.clear();
        writeSection(QString::fromLatin1(c.name), c.values);
        // Taken after resetPage(), which loads the list itself and would otherwise spoil the
        // count.
        const int before = loadsBefore;
        load(QString::fromLatin1(c.name));
        c.check();
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_EQ(loadsBefore, before + 1);
    }

    // A section without the dimension: the status tree is restored, a message names the key,
    // and the list is not reloaded.
    resetPage();
    messages.clear();
    // The null value makes writeSection() delete the key, so the section has no QuickViewByItem at
    // all rather than an empty one.
    writeSection(QStringLiteral("No dimension"), {{"QuickStatus", QString::number(ids.wish)}, {"QuickViewByItem", QString()}});
    const int before = loadsBefore;
    load(QStringLiteral("No dimension"));
    EXPECT_EQ(ticked(*page->tabViewByStatusList), QStringList({QString::number(ids.wish)}));
    // Fatal, because the next lines read the first message.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("QuickViewByItem")));
    EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("No dimension")));
    EXPECT_EQ(loadsBefore, before);
    // The load stopped halfway, and the page must still be usable afterwards.
    EXPECT_TRUE(page->isEnabled());
}

// The builder condition is not part of a saved filter. It has to survive both a reset and a load,
// and narrow whatever the loaded filter lists.
TEST_F(SavedFiltersPageTest, AnActiveBuilderConditionStaysAndCombinesWithTheLoadedFilter)
{
    writeSection(QStringLiteral("Have"), {{"QuickStatus", QString::number(ids.have)}});
    load(QStringLiteral("Have"));
    EXPECT_EQ(listed(), QSet<QString>({QStringLiteral("Alpha"), QStringLiteral("Delta")}));
    // The text, the visible panel and the ticked box together stand for a condition the user has
    // built and switched on. Nothing is listed anew until resetPage() runs the search.
    page->FFilterBuilderText = QStringLiteral(" (COL.ID = 1) ");
    page->panFilterBuilder->show();
    page->chkFilterBuilderEnabled->setChecked(true);
    resetPage();
    // The reset drops the loaded status but not the builder, so only item 1 is left of the seven.
    EXPECT_EQ(listed(), QSet<QString>({QStringLiteral("Alpha")}));
    writeSection(QStringLiteral("Wish"), {{"QuickStatus", QString::number(ids.wish)}});
    load(QStringLiteral("Wish"));
    EXPECT_TRUE(listed().isEmpty());  // Wish: Beta and Delta; the builder: Alpha
    EXPECT_TRUE(page->chkFilterBuilderEnabled->isChecked());
    EXPECT_EQ(page->FFilterBuilderText, QStringLiteral(" (COL.ID = 1) "));
    // "Have" alone lists Alpha and Delta, and the builder keeps only Alpha. Getting a row back
    // also shows that the empty result before it came from the combination.
    load(QStringLiteral("Have"));
    EXPECT_EQ(listed(), QSet<QString>({QStringLiteral("Alpha")}));
}

// Goes through the panel's buttons instead of the save() and load() helpers, to check that they
// carry the page's own actions.
TEST_F(SavedFiltersPageTest, TheButtonsOfThePanelRunTheCommands)
{
    TZentaroCollectionFilterPanel* panel = page->filterPanel();
    EXPECT_EQ(panel->btnFiterSave->defaultAction(), page->acnFiterSave);
    EXPECT_EQ(panel->btnFilterLoad->defaultAction(), page->acnFilterLoad);
    EXPECT_TRUE(page->acnFiterSave->isEnabled());
    EXPECT_TRUE(page->acnFilterLoad->isEnabled());
    // Set directly, because the click does not pass through save().
    dialogName = QStringLiteral("By button");
    panel->btnFiterSave->click();
    EXPECT_EQ(saved(QStringLiteral("By button"), QStringLiteral("SearchLike")), QStringLiteral("1"));
    // Cancelling the load dialog changes nothing.
    TfrmZentaroCollection::ExecFilterDialog = [](QDialog&) { return int(QDialog::Rejected); };
    // Typed after the save, so the stored filter does not contain it and a load that went ahead
    // would replace it.
    page->dbeFilterString->setText(QStringLiteral("kept"));
    panel->btnFilterLoad->click();
    EXPECT_EQ(page->dbeFilterString->text(), QStringLiteral("kept"));
}

} // namespace
