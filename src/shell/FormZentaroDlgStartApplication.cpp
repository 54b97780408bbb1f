/*
 * Draws the splash picture with QPainter instead of loading an image: a gradient, three coins and
 * three lines of text, placed as fractions of the requested size. The constructor fixes the
 * window's size and centres it, and each paint event asks ProductPicture for a new pixmap of the
 * current size. Nothing is kept between paints, so a repaint is enough to show another language.
 * ProductPicture is static and uses no window, so the same picture can be had at other sizes.
 */
#include "shell/FormZentaroDlgStartApplication.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>

TfrmZentaroDlgStartApplication::TfrmZentaroDlgStartApplication(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmZentaroDlgStartApplication"));
    setFixedSize(586, 376);
    // Relies on the fixed size set before it: rect().center() is (292, 187) for 586 x 376. On an
    // available area of 1920 x 1040 at the origin the centre is (959, 519), so the window goes to
    // (667, 332).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setWindowTitle(QCoreApplication::translate("TfrmZentaroDlgStartApplication", "Zentaro 2023"));
}

TfrmZentaroDlgStartApplication::~TfrmZentaroDlgStartApplication() = default;

QPixmap TfrmZentaroDlgStartApplication::ProductPicture(const QSize& size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));

    QLinearGradient sky(r.topLeft(), r.bottomRight());
    sky.setColorAt(0, QColor(0x17, 0x3F, 0x6E));
    sky.setColorAt(1, QColor(0x0B, 0x1E, 0x36));
    // A new QPixmap has undefined content, so this fill has to cover the whole area.
    p.fillRect(r, sky);

    // Three coins, overlapping, on the right.
    auto coin = [&](QPointF centre, qreal radius, QColor light, QColor dark) {
        // The light spot sits a third of the radius up and to the left, which makes the coin look
        // round.
        QRadialGradient g(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setPen(QPen(dark.darker(140), radius / 14));
        p.setBrush(g);
        p.drawEllipse(centre, radius, radius);
        p.setPen(QPen(light.lighter(110), radius / 30));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius * 0.82, radius * 0.82);
    };
    const qreal w = r.width(), h = r.height();
    // Later coins cover earlier ones, so the order of these calls decides the overlap.
    coin(QPointF(w * 0.70, h * 0.42), h * 0.22, QColor(0xE8, 0xE8, 0xEE), QColor(0x8A, 0x8F, 0x99));
    coin(QPointF(w * 0.84, h * 0.60), h * 0.18, QColor(0xF6, 0xD8, 0x7A), QColor(0xA6, 0x7C, 0x1E));
    coin(QPointF(w * 0.66, h * 0.70), h * 0.15, QColor(0xE9, 0xA9, 0x72), QColor(0x8C, 0x4B, 0x1F));

    p.setPen(Qt::white);
    QFont title(QStringLiteral("Sans Serif"));
    // Text sizes follow the height: 376 gives 56, 30 and 16 pixels after truncation.
    title.setPixelSize(int(h * 0.15));
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(w * 0.07, h * 0.22, w * 0.6, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("TfrmZentaroDlgStartApplication", "Zentaro"));
    QFont group = title;
    group.setPixelSize(int(h * 0.08));
    group.setBold(false);
    p.setFont(group);
    p.setPen(QColor(0xF6, 0xD8, 0x7A));
    p.drawText(QRectF(w * 0.07, h * 0.42, w * 0.6, h * 0.12), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("TfrmZentaroDlgStartApplication", "2023"));
    QFont line = title;
    line.setPixelSize(int(h * 0.045));
    line.setBold(false);
    p.setFont(line);
    p.setPen(QColor(0xC8, 0xD6, 0xE8));
    p.drawText(QRectF(w * 0.07, h * 0.80, w * 0.86, h * 0.1), Qt::AlignLeft | Qt::AlignVCenter,
               QCoreApplication::translate("TfrmZentaroDlgStartApplication", "Coin collection software"));
    return pixmap;
}

void TfrmZentaroDlgStartApplication::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), ProductPicture(size()));
}

void TfrmZentaroDlgStartApplication::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}
