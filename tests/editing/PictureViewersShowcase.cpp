// Not a check: shows a picture viewer over a small owner window, in German, for a look under a
// real display. The catalog fake serves a high-quality front, so the front shows the catalog's
// picture and the back the stored one. ZENTARO_VIEWER: double (the default) or single;
// ZENTARO_ENGLISH=1 keeps English.
//
//   screenshot out.png 8 -- env QT_QPA_PLATFORM=xcb ZENTARO_VIEWER=single build/tests/test_editing --gtest_also_run_disabled_tests --gtest_filter='PictureViewersShowcase.*'

#include "../data/DataModuleZentaroTestSupport.h"
#include "fakes/FakeCatalogServer.h"

#include "editing/FormZentaroDlgPicture.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "framework/DataModuleHalvard.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

namespace {

// A coin-like picture: a shaded disc with a text, as JPEG bytes.
QByteArray coinPicture(const QColor& AMetal, const QString& AText, int ASize)
{
    QImage image(ASize, ASize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(ASize * 0.4, ASize * 0.35), ASize * 0.6);
    shade.setColorAt(0, AMetal.lighter(150));
    shade.setColorAt(1, AMetal.darker(130));
    p.setBrush(shade);
    p.setPen(QPen(AMetal.darker(170), ASize / 60.0));
    p.drawEllipse(QRectF(ASize * 0.06, ASize * 0.06, ASize * 0.88, ASize * 0.88));
    QFont font = p.font();
    font.setPixelSize(ASize / 7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(AMetal.darker(220));
    p.drawText(image.rect(), Qt::AlignCenter, AText);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

class PictureViewersShowcase : public DataModuleTest
{
};

TEST_F(PictureViewersShowcase, DISABLED_ShowsAViewer)
{
    std::unique_ptr<TDMHalvard> halvard;
    if (!DMHalvard)
        halvard = std::make_unique<TDMHalvard>();
    DMHalvard->siLangDispatcher->loadAllFromFile(
        QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil"));
    if (qEnvironmentVariableIntValue("ZENTARO_ENGLISH") != 1)
        DMHalvard->siLangDispatcher->setActiveLanguage(10);

    FakeCatalogServer server;
    server.setHighQualityPicture(QStringLiteral("4711"), u'F', coinPicture(QColor(200, 160, 60), QStringLiteral("HQ 2 €"), 900));
    server.setHighQualityPicture(QStringLiteral("4711"), u'A', coinPicture(QColor(150, 150, 160), QStringLiteral("HQ Rand"), 900));

    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Zentaro"));
    auto* label = new QLabel(QStringLiteral("Sammlung"), &owner);
    label->setGeometry(20, 20, 300, 30);
    owner.setGeometry(100, 80, 1000, 650);
    owner.show();

    const QString title = QStringLiteral("2 Euro Brandenburger Tor  (2002 - 2002)");
    if (qgetenv("ZENTARO_VIEWER") == "single")
        ShowPicture(coinPicture(QColor(150, 150, 160), QStringLiteral("Rand"), 300), title, &owner, QStringLiteral("4711"));
    else
        ShowPictureDouble(coinPicture(QColor(200, 160, 60), QStringLiteral("2 €"), 300),
                          coinPicture(QColor(200, 160, 60), QStringLiteral("Adler"), 300), title, &owner,
                          QStringLiteral("4711"));
    QTimer::singleShot(qEnvironmentVariableIntValue("ZENTARO_SHOW_MS") + 9000, qApp, &QApplication::quit);
    QApplication::exec();
}

} // namespace
