/*
 * Draws one picture centred in an item-view cell, on top of the style's normal background and
 * selection. paint draws that background without text or icon, then hands over to paintPicture,
 * which takes a pixmap from the loader, the cache or the model value, falls back to a placeholder
 * and shrinks it to fit. With a loader set, paint also remembers the widget, so that the loader's
 * ready signal can repaint it through repaintViews.
 */
#include "platform/ui/PictureDelegate.h"

#include "platform/ui/ThumbnailCache.h"
#include "platform/ui/ThumbnailLoader.h"

#include <QAbstractItemView>

#include <QApplication>
#include <QImage>
#include <QPainter>

PictureDelegate::PictureDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_cache(&ThumbnailCache::shared())
{
}

// A null loader switches back to reading the cell's value. The old loader is disconnected first,
// otherwise its ready signal would go on triggering repaints here.
void PictureDelegate::setLoader(ThumbnailLoader* loader)
{
    if (m_loader)
        disconnect(m_loader, nullptr, this, nullptr);
    m_loader = loader;
    if (loader)
        connect(loader, &ThumbnailLoader::ready, this, &PictureDelegate::repaintViews);
}

void PictureDelegate::repaintViews()
{
    // Item views draw their cells on the viewport, so that is what needs the update. Entries of
    // destroyed widgets have turned null and are passed over.
    for (const QPointer<QWidget>& w : std::as_const(m_views)) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w.data()))
            view->viewport()->update();
        else if (w)
            w->update();
    }
}

QString PictureDelegate::keyOf(const QModelIndex& index) const
{
    if (m_keyOf)
        return m_keyOf(index);
    return m_keyRole >= 0 ? index.data(m_keyRole).toString() : QString();
}

void PictureDelegate::paintPicture(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    QRect cell = rect;
    if (m_maxWidth > 0 && cell.width() > m_maxWidth)
        cell.setWidth(m_maxWidth);
    const QRect box = cell.adjusted(m_margin, m_margin, -m_margin, -m_margin);
    if (box.width() < 2 || box.height() < 2)
        return;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Thumbnails are requested in device pixels: a box 76 wide at a ratio of 1.5 asks for 114.
    const QSize pixels = (QSizeF(box.size()) * dpr).toSize();
    QPixmap pixmap;
    const QVariant v = m_loader ? QVariant() : index.data(m_role);
    if (m_loader) {
        const QString key = keyOf(index);
        pixmap = m_loader->pixmap(key, pixels);
        pixmap.setDevicePixelRatio(dpr);
        // Once the loader contains the key, a null pixmap counts as no picture and gets the
        // ordinary placeholder below.
        if (pixmap.isNull() && m_loadingSet && !key.isEmpty() && !m_loader->contains(key, pixels)) {
            // Still on its way.
            if (m_loadingPlaceholder.isNull()) {
                painter->save();
                QColor frame = painter->pen().color();
                frame.setAlpha(40);
                painter->setPen(QPen(frame, 1, Qt::DashLine));
                painter->drawRect(box.adjusted(0, 0, -1, -1));
                painter->restore();
                return;
            }
            pixmap = m_loadingPlaceholder;
        }
    } else if (v.typeId() == QMetaType::QByteArray) {
        const QString key = keyOf(index);
        // The column is appended so that two picture columns sharing a row's key stay apart: key
        // 42 in column 3 becomes 42/3. An empty key is passed on empty.
        pixmap = m_cache->thumbnail(v.toByteArray(), pixels,
                                    key.isEmpty() ? key : key + QLatin1Char('/') + QString::number(index.column()));
        pixmap.setDevicePixelRatio(dpr);
    } else if (v.typeId() == QMetaType::QPixmap) {
        pixmap = v.value<QPixmap>();
    } else if (v.typeId() == QMetaType::QImage) {
        pixmap = QPixmap::fromImage(v.value<QImage>());
    }
    if (pixmap.isNull())
        pixmap = m_placeholder;
    if (pixmap.isNull())
        return;
    // A 200 x 100 picture in a 76 x 76 box becomes 76 x 38, 19 below the box's top; one that
    // already fits keeps its size.
    QSizeF shown = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
    if (shown.width() > box.width() || shown.height() > box.height())
        shown.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.x() + (box.width() - shown.width()) / 2, box.y() + (box.height() - shown.height()) / 2,
                        shown.width(), shown.height());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter->restore();
}

void PictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Background and selection as any cell, without the value's text.
    QStyleOptionViewItem opt = option;
    if (!m_loader)
        initStyleOption(&opt, index);
    else
        opt.index = index;  // the cell's value stays unread
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    if (m_loader && w && !m_views.contains(w))
        m_views.append(const_cast<QWidget*>(w));
    paintPicture(painter, option.rect, index);
}

QSize PictureDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return m_size; }
