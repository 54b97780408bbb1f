#pragma once

// How a grid, list or editor scrolls. Classic: scroll bars always there, one row per step.
// Touch: thin bars, pixel scrolling, and dragging the content with finger or mouse scrolls it.
// Hybrid: pixel scrolling with ordinary bars; a mouse drag still selects.

class QAbstractScrollArea;

namespace ui {

enum class ScrollbarMode { Classic, Touch, Hybrid };

// Gives a scroll area (item views included) the behaviour of the mode.
void applyScrollbarMode(QAbstractScrollArea* area, ScrollbarMode mode);

} // namespace ui
