// Not a check: shows the search-parameter and import-option dialogs for a look under a real
// display, with the count lists of the fake catalog server. ZENTARO_DIALOG: 0 "Search
// Parameters" with a country chosen, 1 "Select Years", 2 "Select Country" filtered, 3 "Select
// Fields for Import", 4 "Additional Catalog Codes". ZENTARO_GERMAN=1 shows the German texts.
//
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_DIALOG=0 build/tests/test_webcatalog --gtest_also_run_disabled_tests --gtest_filter='SearchParamsShowcase.*'

#include "data/DataModuleZentaroTemp.h"
#include "fakes/FakeCatalogServer.h"
#include "framework/DataModuleHalvard.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "webcatalog/FormZentaroImportDataFromWebDownloadOptions.h"
#include "webcatalog/FormZentaroImportDataFromWebImportFields.h"
#include "webcatalog/FormZentaroImportDataFromWebParams.h"
#include "webcatalog/FormZentaroImportDataFromWebSelectCountry.h"
#include "webcatalog/FormZentaroMapCatalogCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row of a count list: id, plain name, name with count, and the count alone. place(7, "Euro",
// 9000) gives "7", "Euro", "Euro (9000)" and "9000".
QByteArray place(int id, const QString& name, int count)
{
    return FakeQAPIRow({QString::number(id), name, QStringLiteral("%1 (%2)").arg(name).arg(count), QString::number(count)});
}

// The DISABLED_ prefix keeps it out of normal runs. It prepares the server's replies, opens the
// one dialog chosen by ZENTARO_DIALOG and then runs the event loop.
TEST(SearchParamsShowcase, DISABLED_ShowsTheDialogs)
{
    // Made only if the program has no such module yet. Declared first, it is removed after the
    // dialogs and the other module that follow.
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    const bool german = qEnvironmentVariableIntValue("ZENTARO_GERMAN") == 1;
    if (german) {
        // The texts are loaded and the language is switched before any dialog is made.
        DMHalvard->siLangDispatcher->loadAllFromFile(
            QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
        DMHalvard->siLangDispatcher->setActiveLanguage(10);
    }
    auto temp = std::make_unique<TDMZentaroTemp>();
    temp->UpdateLanguage();

    FakeCatalogServer server;
    // Replies are found by path and query, so the parameters and the language at the end must
    // match the dialog's request.
    const QString path = QLatin1String(kPathQAPISearchParamsCountList);
    const QString lang = german ? QStringLiteral("de") : QStringLiteral("en");
    Settings->ApplicationLanguage = german ? 10 : 1;
    QList<QByteArray> countries;
    const char* names[] = {"Austria", "Australia", "Belgium", "Canada", "France", "Germany", "Italy", "Austrian Netherlands"};
    // Germany has index 5, which gives it id 15 and the count 1200 * 6 + 17 = 7217. The text
    // "Germany (7217)", the request with p1=15 and the record count further down all depend on
    // this, so a change in the order of names must be carried through to them.
    for (int i = 0; i < 8; ++i)
        countries << place(10 + i, QString::fromLatin1(names[i]), 1200 * (i + 1) + 17);
    server.setReply(path + QStringLiteral("?&p1&p2&p3=1&p4=") + lang,
                    FakeQAPITwoLists(countries, {place(7, QStringLiteral("Euro"), 9000), place(8, QStringLiteral("Animals"), 840)}));
    QList<QByteArray> years;
    // The count is 40 plus the remainder times 31: for 2012 the remainder by 17 is 6, so the row
    // reads "2012 (226)".
    for (int y = 2012; y >= 1990; --y)
        years << FakeQAPIRow({QString::number(y), QStringLiteral("%1 (%2)").arg(y).arg(40 + y % 17 * 31), QString::number(40 + y % 17 * 31)});
    years << FakeQAPIRow({QStringLiteral("0"), QStringLiteral("Unknown (35)"), QStringLiteral("35")});
    server.setReply(path + QStringLiteral("?&p1=15&p2&p4=") + lang,
                    FakeQAPITwoLists({place(7, QStringLiteral("Euro"), 4000), place(8, QStringLiteral("Animals"), 240)}, years));

    // A variable that is not set reads as 0, which shows the search parameters.
    const int which = qEnvironmentVariableIntValue("ZENTARO_DIALOG");
    auto params = std::make_unique<TfrmZentaroImportDataFromWebParams>();
    // Holds the dialog beyond the branch that makes it, so that it is still there while the event
    // loop runs.
    std::unique_ptr<QWidget> shown;
    TZentaroImportFieldFlags flags;
    // These two dialogs use lists of the parameter dialog, which itself stays hidden. Its opening
    // step is therefore run by hand, and a country is chosen.
    if (which == 1 || which == 2) {
        params->tmrFormShowTimer();
        params->SetBoxText(params->dbeParCountry, QStringLiteral("Germany (7217)"));
    }
    if (which == 0) {
        // Opened as the user opens it; then a country is chosen.
        params->show();
        // The delay gives the dialog time to open and run its own timer first. With the dialog as
        // context, the call is dropped if the dialog is gone by then.
        QTimer::singleShot(800, params.get(), [&] { params->SetBoxText(params->dbeParCountry, QStringLiteral("Germany (7217)")); });
    } else if (which == 1) {
        auto dialog = std::make_unique<TfrmZentaroImportDataFromWebDownloadOptions>();
        // The list belongs to the parameter dialog, which therefore has to outlive its use here.
        dialog->dsQAPIYears = params->cdsQAPIYears;
        dialog->FRecordCountAll = 7217;
        dialog->show();
        for (int i : {1, 2, 4})
            dialog->lbYears->item(i)->setCheckState(Qt::Checked);
        shown = std::move(dialog);
    } else if (which == 2) {
        auto picker = std::make_unique<TfrmZentaroImportDataFromWebSelectCountry>(params->cdsQAPICountry);
        picker->FCountryLocate = QStringLiteral("Germany (7217)");
        picker->show();
        // Three of the fixture's countries begin with these letters: Austria, Australia and
        // Austrian Netherlands.
        picker->dbeFilterString->setText(QStringLiteral("aus"));
        picker->ApplyFilter();
        shown = std::move(picker);
    } else if (which == 3) {
        flags.FbMint = false;
        flags.FbImageAdditional = false;
        auto dialog = std::make_unique<TfrmZentaroImportDataFromWebImportFields>();
        // The dialog gets the address of the flags, so they are declared outside this branch and
        // stay valid during the event loop.
        dialog->frmZentaroImportDataFromWeb = &flags;
        dialog->show();
        shown = std::move(dialog);
    } else {
        // Reached with any value other than 0 to 3. The mappings are set before the dialog is
        // made.
        Settings->CatalogMappingFieldCatalog = 5;
        Settings->CatalogMappingFieldCustom1 = 21;
        auto dialog = std::make_unique<TfrmZentaroMapCatalogCodes>();
        dialog->show();
        shown = std::move(dialog);
    }
    // Ends the event loop after 20 seconds, so a run that nobody closes still finishes.
    QTimer::singleShot(20000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
