// Not a check: shows the catalog search for a look under a real display, against the fake
// catalog server. ZENTARO_SHOT: 0 the download window with its preview, 1 the strip of a running
// search (window hidden), 2 the strip after a complete download, 3 the strip after a failure.
//
//   screenshot out.png 6 -- env QT_QPA_PLATFORM=xcb ZENTARO_SHOT=0 build/tests/test_webcatalog --gtest_also_run_disabled_tests --gtest_filter='CatalogSearchShowcase.*'

#include "fakes/FakeCatalogServer.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "shell/FormZentaroMain.h"
#include "shell/ZentaroCatalogSearchInstall.h"
#include "webcatalog/FormZentaroDlgDownload.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace {

// A coin picture: a disc in the metal's colour with the number on it.
QByteArray coinPicture(int n, bool back)
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(back ? QColor(0xc0, 0xc0, 0xc8) : QColor(0xe0, 0xb0, 0x40));
    p.setPen(QPen(back ? QColor(0x80, 0x80, 0x88) : QColor(0xa0, 0x70, 0x10), 6));
    p.drawEllipse(QRectF(10, 10, 140, 140));
    QFont f;
    f.setPixelSize(48);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x40, 0x30, 0x10));
    p.drawText(image.rect(), Qt::AlignCenter, back ? QStringLiteral("%1").arg(n) : QStringLiteral("\u2605"));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

} // namespace

TEST(CatalogSearchShowcase, DISABLED_ShowsTheDownloadWindowAndTheStrip)
{
    const TSettings saved = *Settings;
    const int which = qEnvironmentVariableIntValue("ZENTARO_SHOT");
    FakeCatalogServer server;
    QList<FakeCatalogRecord> records;
    for (int n = 1; n <= 500; ++n) {
        FakeCatalogRecord r = FakeCatalogRecord::coin(n);
        r.text(1, QStringLiteral("Austria 10 Schilling %1 (Andreas Hofer)").arg(1959 + n % 40));
        r.picture(21, coinPicture(n, false)).picture(25, coinPicture(n, true));
        records << r;
    }
    server.setRecords(records, 100);
    const QString path = QString::fromLatin1(kPathQAPIMainSearch);
    const FakeHttpServer::Handler base = server.handlerFor(path);
    server.setHandler(path, [base, which](const FakeHttpServer::Request& r) {
        FakeHttpServer::Reply reply = base(r);
        const int page = FakeCatalogServer::queryKeys(r.query).value(QStringLiteral("p14")).toInt();
        if (which <= 1 && page >= 2)
            reply.delayMs = 60000;   // the download stays in progress
        if (which == 3 && page == 3)
            reply.status = 500;
        return reply;
    });

    InstallCatalogSearch();
    TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = [](TfrmZentaroMain&) {};
    {
        TfrmZentaroMain w;
        w.resize(1100, 680);
        w.show();
        QTest::qWait(300);
        w.FQAPICountry = QStringLiteral("40");
        w.FfrmZentaroDlgDownload = TfrmZentaroMain::CatalogSearch.CreateDownloadDialog(w);
        w.FfrmZentaroDlgDownload->show();
        TfrmZentaroMain::CatalogSearch.StartQAPISearch(w, false);
        if (which >= 1) {
            QTest::qWait(400);
            if (auto* dlg = qobject_cast<TfrmZentaroDlgDownload*>(w.FfrmZentaroDlgDownload.data()))
                dlg->btnHide->click();
        }
        QTest::qWait(15000);
    }
    TfrmZentaroMain::CatalogSearch.OpenQAPISearchResults = nullptr;
    UninstallCatalogSearch();
    *Settings = saved;
}
