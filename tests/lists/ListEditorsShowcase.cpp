// Shows one editor on the sample collection for a look under a real display; disabled in the
// suite. ZENTARO_LIST chooses it: country, keywords, people, peopleadd, defaults, condition,
// quantity, status, statusadd, statusgroup.
//
//   QT_QPA_PLATFORM=xcb ZENTARO_LIST=people test_lists --gtest_also_run_disabled_tests --gtest_filter=ListEditorsShowcase.*

#include "data/DataBaseTestSupport.h"
#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroDefaultValues.h"
#include "lists/FormZentaroDefaultValues.h"
#include "lists/FormZentaroListCountry.h"
#include "lists/FormZentaroListKeywords.h"
#include "lists/FormZentaroListPeople.h"
#include "lists/FormZentaroListCondition.h"
#include "lists/FormZentaroListPeopleAdd.h"
#include "lists/FormZentaroListQuantity.h"
#include "lists/FormZentaroListStatus.h"
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Adds nothing to DataModuleTest; it exists to give the test a suite name of its own that a
// --gtest_filter can pick.
class ListEditorsShowcase : public DataModuleTest
{
};

// Builds a fresh collection file, fills it with rows worth looking at, opens the editor named by
// ZENTARO_LIST and runs a real event loop until a timer ends it. It makes no check on what is
// drawn; the one assertion is that the database connects.
TEST_F(ListEditorsShowcase, DISABLED_ShowsTheWindow)
{
    const QString path = dbPath("sample.fdb");
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    CreateDatabaseFile(path, options);
    execIn(path, "INSERT INTO CON_PEOPLE (NAME, EMAIL, PHONE, ADDRESS, NOTE) VALUES ('Seán O''Brien', "
                 "'sean.obrien@example.org', '+353 1 555 0101', '4 Harbour Road, Dún Laoghaire', "
                 "'Irish pennies and florins; meets at the Dublin fair')");
    execIn(path, "INSERT INTO CON_PEOPLE (NAME, EMAIL, PHONE, ADDRESS, NOTE) VALUES ('Anna Kowalska', "
                 "'anna.k@example.org', '+48 22 555 0199', 'ul. Długa 7, Warszawa', 'Polish commemoratives')");
    execIn(path, "INSERT INTO CON_PEOPLE (NAME, EMAIL, PHONE, ADDRESS) VALUES ('Coin Corner Ltd', "
                 "'shop@example.org', '+44 20 5550 0123', '221 Baker Street, London')");
    execIn(path, "INSERT INTO CON_COUNTRY (NAME, SYS) VALUES ('Zembla', 0)");
    // A few statuses of the collector's own, some with a colour.
    execIn(path, "INSERT INTO CON_STATUS (NAME, IS_GROUP, POS, COLOR_INDEX, SYS) VALUES ('Storage', 1, 3, -1, 0)");
    execIn(path, "INSERT INTO CON_STATUS (NAME, IS_GROUP, POS, COLOR_INDEX, SYS) VALUES ('To Do', 1, 4, -1, 0)");
    // Each pair is a status name and its COLOR_INDEX; -1 stands for no colour, so the list shows
    // coloured and plain rows side by side.
    const QList<QPair<const char*, int>> storage = {{"Album A", 8}, {"Album B", 12}, {"Coin box", 0},
                                                    {"Bank safe", 16}, {"Lent to museum", -1}};
    // GROUP_ID comes from a SELECT on the Storage row, so that group must already be in the file;
    // without it the INSERT would add nothing and raise no error. The loop index gives the
    // position: i = 0 writes Album A at POS 1 with colour 8, i = 4 writes Lent to museum at POS 5
    // without colour.
    for (int i = 0; i < storage.size(); ++i)
        execIn(path, "INSERT INTO CON_STATUS (NAME, GROUP_ID, IS_GROUP, POS, COLOR_INDEX, SYS) SELECT ?, ID, 0, ?, ?, 0 "
                     "FROM CON_STATUS WHERE NAME = 'Storage'", {QString::fromUtf8(storage[i].first), i + 1, storage[i].second});
    ASSERT_TRUE(dm->SetConnection(path));
    // Declared before dlg, so the lists outlive the editor that works on them.
    TDMZentaroList lists;
    lists.SetDataSetApplicationStart();
    DefaultValues::Save("showcase", DefaultValues::RowsToSave({{"CURRENCY", "Euro"}, {"COMPOSITION", "Copper-nickel"},
                                                               {"GROUP_NAME", "Europe"}, {"NAME", "commemorative"}},
                                                              true));

    // An unset variable shows the country editor, while a value that matches no branch below ends
    // in the default values editor.
    const QString which = qEnvironmentVariable("ZENTARO_LIST", "country");
    std::unique_ptr<QDialog> dlg;
    if (which == "country") {
        // The typed pointer is kept for calling list(), which QDialog doesn't have; dlg takes
        // ownership at once.
        auto* d = new TfrmZentaroListCountry;
        dlg.reset(d);
        d->list()->locate("NAME", "Zembla");
    } else if (which == "keywords") {
        dlg = std::make_unique<TfrmZentaroListKeywords>();
    } else if (which == "condition") {
        dlg = std::make_unique<TfrmZentaroListCondition>();
    } else if (which == "quantity") {
        // The prefix test also catches statusadd and statusgroup, which need the status editor
        // underneath their own dialog.
        dlg = std::make_unique<TfrmZentaroListQuantity>();
    } else if (which.startsWith("status")) {
        auto* d = new TfrmZentaroListStatus;
        dlg.reset(d);
        d->FocusStatus(valueIn(path, "SELECT ID FROM CON_STATUS WHERE NAME = 'Album B'").toInt());
    } else if (which == "people" || which == "peopleadd") {
        dlg = std::make_unique<TfrmZentaroListPeople>();
    } else {
        dlg = std::make_unique<TfrmZentaroDefaultValues>();
    }
    // show() rather than exec(), because a modal loop here would keep the add dialogs below from
    // being opened.
    dlg->show();
    if (which == "peopleadd") {
        // Parented to the editor, so it is deleted along with it and needs no owner of its own.
        auto* add = new TfrmZentaroListPeopleAdd(dlg.get());
        lists.tabPeople->first();
        // The first person is put into edit state before the dialog is bound to the table, so its
        // fields show an existing record.
        lists.tabPeople->edit();
        add->SetDataSource(lists.tabPeople);
        add->show();
    }
    if (which == "statusadd") {
        // The cast holds because "statusadd" begins with "status", so the branch above created a
        // TfrmZentaroListStatus.
        auto* st = static_cast<TfrmZentaroListStatus*>(dlg.get());
        auto* add = new TfrmZentaroListStatusAddStatus(dlg.get());
        add->setWindowTitle(TfrmZentaroListStatus::tr("Add Status"));
        add->labGroup->setText(TfrmZentaroListStatus::tr("Add to Group"));
        add->setGroupDataSet(st->tabStatusGroup);
        add->dbeName->setText("Album C");
        add->setColorIndex(9);
        add->show();
    } else if (which == "statusgroup") {
        auto* add = new TfrmZentaroListStatusAddGroup(dlg.get());
        add->labName->setText(TfrmZentaroListStatus::tr("Group Name"));
        add->dbeName->setText("Exhibitions");
        add->show();
    }
    // An unset or non-numeric ZENTARO_SHOW_MS counts as 0 and the window stays for 8000 ms; a
    // value of 5000 makes it 13000 ms. The timer has to be started before exec(), which doesn't
    // return until quit is called.
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 8000, qApp, &QApplication::quit);
    QApplication::exec();
    // Closes the editor and its child dialogs while the lists and the database connection still
    // exist.
    dlg.reset();
}

} // namespace
