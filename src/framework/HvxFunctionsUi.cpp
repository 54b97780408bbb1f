#include "framework/HvxFunctionsUi.h"

#include "framework/HvxSettings.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

ui::ScrollbarMode GetScrollbarMode(int settingValue)
{
    if (settingValue == -1)
        settingValue = Settings->ScrollbarMode;
    switch (settingValue) {
    case 2: return ui::ScrollbarMode::Touch;
    case 3: return ui::ScrollbarMode::Hybrid;
    default: return ui::ScrollbarMode::Classic;
    }
}

// ---------------------------------------------------------------------------------------------
// Windows on the screen

namespace {

QWidget* OwnerWindow(const QWidget* AWindow)
{
    QWidget* parent = AWindow->parentWidget();
    return parent ? parent->window() : nullptr;
}

bool IsPlacedWindow(const QWidget* AWidget)
{
    if (!AWidget->isWindow())
        return false;
    switch (AWidget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;  // popups, tool tips and the splash place themselves
    }
}

// The room the window system's frame takes around a window, as a shown window tells it.
QSize FrameAllowance(const QWidget* AWindow, const QWidget* AOwner)
{
    for (const QWidget* w : {AWindow, AOwner})
        if (w && w->isVisible()) {
            const QSize extra = w->frameGeometry().size() - w->size();
            if (extra.width() >= 0 && extra.height() >= 0)
                return extra;
        }
    return QSize(0, 0);
}

class TWindowFitting : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window reaches the screen, after a window without a
        // size of its own took its natural size.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (IsPlacedWindow(w) && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                FitWindowToScreenAndOwner(w, w->testAttribute(Qt::WA_Resized));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitWindowToScreenAndOwner(QWidget* AWindow, bool ASizeGiven)
{
    if (!AWindow)
        return;
    QWidget* owner = OwnerWindow(AWindow);
    if (owner && !owner->isVisible())
        owner = nullptr;
    QScreen* screen = owner ? owner->screen() : AWindow->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = FrameAllowance(AWindow, owner);
    const QSize screenBound = (area.size() - frame).expandedTo(QSize(1, 1));

    QSize bound = screenBound;
    if (!ASizeGiven && owner && !owner->isMinimized())
        bound = bound.boundedTo(owner->size());
    // Not below what the window needs, unless even the screen is smaller.
    const QSize minimum = AWindow->minimumSize();
    if (minimum.width() > screenBound.width() || minimum.height() > screenBound.height())
        AWindow->setMinimumSize(minimum.boundedTo(screenBound));
    const QSize size = AWindow->size().boundedTo(bound).expandedTo(AWindow->minimumSize().boundedTo(screenBound));
    if (size != AWindow->size()) {
        const bool given = AWindow->testAttribute(Qt::WA_Resized);
        AWindow->resize(size);
        AWindow->setAttribute(Qt::WA_Resized, given);
    }

    // A window placed by the program is moved inside the area; one placed by nobody yet is
    // centred by its dialog or placed by the window system.
    if (AWindow->testAttribute(Qt::WA_Moved)) {
        const QSize outer = size + frame;
        QPoint pos = AWindow->pos();
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() + 1 - outer.width())));
        pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() + 1 - outer.height())));
        if (pos != AWindow->pos())
            AWindow->move(pos);
    }
}

QObject* InstallWindowFitting()
{
    static QPointer<TWindowFitting> installed;
    if (!installed && qApp) {
        installed = new TWindowFitting(qApp);
        qApp->installEventFilter(installed);
    }
    return installed;
}

HourGlass::HourGlass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourGlass::~HourGlass()
{
    QApplication::restoreOverrideCursor();
}
