#pragma once

// A strip of controls (a filter bar, a tool row) that never makes the window around it wider:
// it asks for no width of its own and is exactly as tall as its contents (and the scroll bar,
// when one is shown). Where the room is narrower than the contents need, they take their
// preferred width and scroll sideways, so nothing in them is cut short.

#include <QScrollArea>

class StripScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit StripScrollArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // True while the contents need more width than there is: the scroll bar is shown.
    bool scrolls() const;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width the contents get in a strip of the given width.
    int contentsWidth(int AWidth) const;
    int contentsHeight() const;
    void fitContents();

    bool m_scrolled = false;
};
