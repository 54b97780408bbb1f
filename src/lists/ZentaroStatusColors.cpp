/*
 * Checks a status colour index against the shared table and returns its colour, or a bordered
 * swatch painted with it.
 */
#include "lists/ZentaroStatusColors.h"

#include "framework/DataModuleHalvard.h"

#include <QPainter>

namespace StatusColors {

bool isColor(int AIndex)
{
    return AIndex >= 0 && AIndex < TDMHalvard::statusColors().size();
}

QColor color(int AIndex)
{
    return isColor(AIndex) ? TDMHalvard::statusColors().at(AIndex) : QColor();
}

QPixmap swatch(int AIndex, QSize ASize)
{
    if (!isColor(AIndex) || ASize.isEmpty())
        return {};
    const QColor c = color(AIndex);
    QPixmap p(ASize);
    p.fill(c);
    if (ASize.width() > 2 && ASize.height() > 2) {
        QPainter painter(&p);
        painter.setPen(c.darker(140));
        // With a one-pixel pen drawRect() covers one pixel more than its size, so 32x16 is drawn
        // as 31x15.
        painter.drawRect(0, 0, ASize.width() - 1, ASize.height() - 1);
    }
    return p;
}

} // namespace StatusColors
