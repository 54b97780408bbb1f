// Not a check: shows the "Import from Colnect" wizard for a look under a real display, on one of
// its pages against the fake catalog server. ZENTARO_PAGE: 0 the member name, 1 the lists found,
// 2 the run (its records requests slowed down, so it is still working when the picture is
// taken), 3 the result. ZENTARO_LANGUAGE=10 shows it in German.
//
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_PAGE=2 build/tests/test_webcatalog --gtest_also_run_disabled_tests --gtest_filter='ColnectImportWizardShowcase.*'

#include "data/DataModuleZentaroList.h"
#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroColnectImport.h"
#include "fakes/FakeCatalogServer.h"
#include "platform/text/Translation.h"
#include "support/LanguageTextsRecorder.h"
#include "webcatalog/FormZentaroImportFromColnectAccount.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Adds nothing to DataModuleTest, which supplies dm and newDatabase(); the separate name is what
// lets a filter pick out this one run.
class ColnectImportWizardShowcase : public DataModuleTest
{
};

// Both ends count, so coinList(1, 180) gives 180 rows. Only the first value differs from row to
// row.
QByteArray coinList(int from, int to)
{
    QList<QStringList> rows;
    for (int n = from; n <= to; ++n)
        rows << QStringList{QString::number(n), QStringLiteral("Coin"), QStringLiteral("40"), QStringLiteral("a"),
                            QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")};
    return FakeQAPIJsonList(rows);
}

TEST_F(ColnectImportWizardShowcase, DISABLED_ShowsAPage)
{
    // Set up before the wizard is built, so the wizard's texts are already asked for in the chosen
    // language.
    text::LanguageDispatcher dispatcher;
    if (qEnvironmentVariableIsSet("ZENTARO_LANGUAGE")) {
        dispatcher.loadAllFromFile(ShippedLanguageFile());
        dispatcher.setActiveLanguage(qEnvironmentVariableIntValue("ZENTARO_LANGUAGE"));
    }
    const QString path = newDatabase();
    ASSERT_TRUE(dm->SetConnection(path));
    TDMZentaroList lists;
    FakeCatalogServer server;
    QList<FakeCatalogRecord> records;
    // 320 is the sum of the three coin lists below, 180 + 95 + 45, so each listed number has a
    // catalog record.
    for (int n = 1; n <= 320; ++n)
        records << FakeCatalogRecord::coin(n);
    server.setRecords(records, 50);
    server.setReply(QString::fromLatin1(kPathGetColnectUserInfo), "OK");
    server.setReply(QString::fromLatin1(kPathQAPIImportFromColnectLog), "OK");
    // Keyed by the list name in p6. The third value of a row is the record count and has to agree
    // with the coin lists below: 181 to 275 makes Belgium's 95. A list without an entry, here
    // sell_list, is answered as empty.
    const QHash<QString, QByteArray> countries = {
        {QStringLiteral("collection"),
         FakeQAPIJsonList({{QStringLiteral("40"), QStringLiteral("Austria"), QStringLiteral("180")},
                           {QStringLiteral("41"), QStringLiteral("Belgium"), QStringLiteral("95")}})},
        {QStringLiteral("wish_list"), QByteArray("Private Page").toBase64()},
        {QStringLiteral("swap_list"), FakeQAPIJsonList({{QStringLiteral("40"), QStringLiteral("Austria"), QStringLiteral("45")}})},
    };
    // The hash is captured by reference and read when a request arrives, so it must live until the
    // event loop has ended.
    server.setHandler(QString::fromLatin1(kPathQAPIUsersCountryList), [&countries](const FakeHttpServer::Request& r) {
        FakeHttpServer::Reply reply;
        reply.body = countries.value(FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p6")), "W10=");
        return reply;
    });
    // Keyed by list number and country number: "2/40" is the swap list for Austria.
    const QHash<QString, QByteArray> coins = {
        {QStringLiteral("0/40"), coinList(1, 180)},
        {QStringLiteral("0/41"), coinList(181, 275)},
        {QStringLiteral("2/40"), coinList(276, 320)},
    };
    server.setHandler(QString::fromLatin1(kPathQAPIUsersCoinList), [&coins](const FakeHttpServer::Request& r) {
        const auto keys = FakeCatalogServer::queryKeys(r.query);
        FakeHttpServer::Reply reply;
        reply.body = coins.value(keys.value(QStringLiteral("p3")) + u'/' + keys.value(QStringLiteral("p2")), "W10=");
        return reply;
    });
    const int page = qEnvironmentVariableIntValue("ZENTARO_PAGE");
    if (page == 2) {
        // The present handler is fetched before it is replaced and captured by value, so the
        // slowed one can still get the real records from it.
        const FakeHttpServer::Handler records = server.handlerFor(QString::fromLatin1(kPathQAPIReturnRecords));
        server.setHandler(QString::fromLatin1(kPathQAPIReturnRecords), [records](const FakeHttpServer::Request& r) {
            FakeHttpServer::Reply reply = records(r);
            reply.delayMs = 700;
            return reply;
        });
    }

    TfrmZentaroImportFromColnectAccount wizard;
    wizard.move(80, 60);
    wizard.show();
    wizard.dbeColnectUsername->setText(QStringLiteral("john smith"));
    // Ends the event loop after 20 seconds, so the run finishes without anyone closing the window.
    QTimer::singleShot(20000, qApp, &QApplication::quit);
    if (page >= 1) {
        // Waits until the event loop runs and the window is up. The first click returns with the
        // member check done, so the second already acts on page 1 and starts the run. Pages 2 and
        // 3 get the same clicks; only the delay above keeps page 2 in view.
        QTimer::singleShot(300, &wizard, [&wizard, page] {
            wizard.btnNext->click();
            if (page >= 2)
                wizard.btnNext->click();
        });
    }
    QApplication::exec();
}

} // namespace
