#pragma once

// The loading-box frame of a page's reload: while the scope lives, the direct child controls
// of the main window and of the page are disabled, the loading box is shown and the hourglass
// cursor is set; leaving the scope, also by an exception, undoes all three.
//
//   { ReloadScope scope(*this, FfrmZentaroDlgLoading); ... reload ... }
//
// The box is kept in the page's own member, so that the work inside may repaint it
// (OpenDataSetWaiting).

#include <memory>

class HvxWaitBox;
class QWidget;

class ReloadScope
{
public:
    ReloadScope(QWidget& APage, std::unique_ptr<HvxWaitBox>& ABox);
    ~ReloadScope();
    ReloadScope(const ReloadScope&) = delete;
    ReloadScope& operator=(const ReloadScope&) = delete;

private:
    QWidget& m_page;
    std::unique_ptr<HvxWaitBox>& m_box;
    QWidget* m_main;
};
