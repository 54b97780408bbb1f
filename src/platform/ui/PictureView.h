#pragma once

// A view of one picture: fitted to the view or zoomed with the mouse wheel (scroll bars when the
// picture is larger than the view), optionally with a selection rectangle the user draws with
// the mouse, moves by dragging its inside and sizes by its edges and corners; its border is
// animated. The selection is kept in picture pixels; selectedImage() copies it in memory.

#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>
#include <QTimer>

namespace ui {

class PictureView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    bool isEmpty() const { return m_image.isNull(); }
    // Clears the picture and the selection.
    void clear();
    // Hands the picture out and holds none until replaceImage(), so that the caller may change
    // it in place; nothing else changes and nothing is repainted.
    QImage releaseImage();
    // Another picture in place of the current one: selection, zoom and scroll position stay (a
    // picture that does not hold the selection counts as setImage()).
    void replaceImage(const QImage& image);

    // Fitted: the whole picture shows, scaled down (never up) to the view.
    void setFitted(bool fitted);
    bool isFitted() const { return m_fitted; }
    // The scale the picture is drawn at (1 = one picture pixel per screen pixel).
    double zoom() const;
    void setZoom(double zoom);

    // Whether the user may draw a selection.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    // The selection in picture pixels, inside the picture; empty when there is none.
    QRect selection() const { return m_selection; }
    void setSelection(const QRect& rect);
    void clearSelection();
    // The selected part of the picture (the whole picture without a selection).
    QImage selectedImage() const;

    // Where a picture pixel shows in the viewport, and back.
    QPointF toView(const QPointF& picturePoint) const;
    QPointF toPicture(const QPointF& viewPoint) const;

Q_SIGNALS:
    void imageChanged();
    void selectionChanged(const QRect& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Which part of the selection a point grabs: bits for left, top, right, bottom edges; all
    // four for the inside.
    enum Grip { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, Inside = 15 };
    int gripAt(const QPoint& viewPoint) const;
    void updateScrollBars();
    QRectF pictureRectInView() const;
    QRect clipped(const QRect& rect) const;
    void updateCursor(const QPoint& viewPoint);

    QImage m_image;
    bool m_fitted = true;
    double m_zoom = 1.0;
    bool m_selectable = false;
    QRect m_selection;
    int m_grip = None;
    QPointF m_pressPicture;
    QRect m_pressSelection;
    QTimer m_antTimer;
    int m_antOffset = 0;
    // The picture scaled to the current zoom, made once per picture and zoom.
    mutable QImage m_scaled;
    mutable qint64 m_scaledKey = 0;
    mutable QSize m_scaledSize;
};

} // namespace ui
