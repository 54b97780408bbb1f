#pragma once

// Scroll-bar modes of lists and grids: classic scroll bars; touch (thin bars, drag with the
// mouse or a finger scrolls with momentum); hybrid (thin bars that widen under the mouse,
// momentum scrolling for touch input only).

class QAbstractScrollArea;

enum class ScrollBarMode { Classic, Touch, Hybrid };

// Setting values: 2 hybrid, 3 touch, anything else classic.
ScrollBarMode ScrollBarModeFromSetting(int value);

void ApplyScrollBarMode(QAbstractScrollArea* area, ScrollBarMode mode);
ScrollBarMode CurrentScrollBarMode(const QAbstractScrollArea* area);
