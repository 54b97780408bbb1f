#pragma once

// Paints a picture cell: the role's value (JPEG or other bytes, a QImage or a QPixmap) scaled
// to fit the cell with its aspect ratio, centred. Bytes are decoded through a ThumbnailCache;
// keyRole (when set) names the picture for the cache, so painting hashes no bytes. An empty
// value paints nothing but the cell background, or the placeholder when one is set.
//
// With a ThumbnailLoader the cell's value is not read at all: the key (keyFunction, else the
// key role) names the picture, the loader fetches and scales it off the user-interface thread,
// the placeholder shows meanwhile, and the views that painted the cell repaint when it arrives.
// Then painting reads nothing of the cell but the key: a lazily read picture column is never
// fetched by the view.

#include "platform/ui/ThumbnailLoader.h"

#include <QPixmap>
#include <QPointer>
#include <functional>
#include <QStyledItemDelegate>

class ThumbnailCache;


class PictureDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PictureDelegate(QObject* parent = nullptr);

    void setPictureRole(int role) { m_role = role; }
    int pictureRole() const { return m_role; }
    // A role whose value (with the column) names the picture in the cache; -1: none.
    void setKeyRole(int role) { m_keyRole = role; }
    // The cache key of a cell; overrides the key role (e.g. a row id from a sibling column).
    void setKeyFunction(std::function<QString(const QModelIndex&)> keyOf) { m_keyOf = std::move(keyOf); }
    void setCache(ThumbnailCache* cache) { m_cache = cache; }
    void setLoader(ThumbnailLoader* loader);
    ThumbnailLoader* loader() const { return m_loader; }
    ThumbnailCache* cache() const { return m_cache; }
    // Shown for a cell without a picture; with a loader also while the picture is on its way,
    // unless a loading placeholder is set (an empty one: a light frame).
    void setPlaceholder(const QPixmap& placeholder) { m_placeholder = placeholder; }
    void setLoadingPlaceholder(const QPixmap& placeholder)
    {
        m_loadingPlaceholder = placeholder;
        m_loadingSet = true;
    }
    void setMargin(int margin) { m_margin = margin; }
    // The size the cell asks for (row height and column width of picture views).
    void setPictureSize(const QSize& size) { m_size = size; }
    QSize pictureSize() const { return m_size; }
    // The picture is drawn at most this wide, at the left of its cell (0: the whole cell).
    void setMaxWidth(int width) { m_maxWidth = width; }
    int maxWidth() const { return m_maxWidth; }

    // Paints the picture of index into rect (also used by the card delegate).
    void paintPicture(QPainter* painter, const QRect& rect, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString keyOf(const QModelIndex& index) const;
    void repaintViews();

    std::function<QString(const QModelIndex&)> m_keyOf;
    QPointer<ThumbnailLoader> m_loader;
    mutable QList<QPointer<QWidget>> m_views;  // views that painted with this delegate
    int m_role = Qt::EditRole;
    int m_keyRole = -1;
    int m_margin = 2;
    int m_maxWidth = 0;
    QSize m_size{80, 80};
    ThumbnailCache* m_cache;
    QPixmap m_placeholder;
    QPixmap m_loadingPlaceholder;
    bool m_loadingSet = false;
};
