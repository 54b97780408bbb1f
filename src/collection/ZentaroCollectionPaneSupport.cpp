/*
 * Translates the panes' texts in the page's own context and paints a symbol into an icon at two
 * sizes.
 */
#include "collection/ZentaroCollectionPaneSupport.h"

#include <QCoreApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

QString CollectionTr(const char* ASource)
{
    return QCoreApplication::translate("TfrmZentaroCollection", ASource);
}

QIcon CollectionSymbolIcon(const QString& ASymbol, const QColor& AColour)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = p.font();
        font.setPixelSize(size * 3 / 4);
        font.setBold(true);
        p.setFont(font);
        p.setPen(AColour);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, ASymbol);
        // The painter has to release the pixmap before the icon copies it. The 16 pixel picture
        // uses a 12 pixel font.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
