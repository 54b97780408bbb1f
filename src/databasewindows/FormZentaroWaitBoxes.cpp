/*
 * Puts the wait-box windows behind the HvxWaitUi interface. Each show method returns an object
 * that shows its window on construction and removes it on destruction, so the caller keeps the box
 * up by holding the pointer. Texts and positions pass through to the widgets, and pending events
 * are run in between so that the box repaints during the caller's work.
 */
#include "databasewindows/FormZentaroWaitBoxes.h"

#include "databasewindows/FormZentaroDlgDatabaseNotExists.h"
#include "databasewindows/FormZentaroDlgLoading.h"
#include "databasewindows/FormZentaroDlgLoadingMsgOnly.h"
#include "databasewindows/FormZentaroDlgProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

void repaintNow()
{
    // Paint and timer events run, while clicks and keys stay queued, so the user cannot start
    // something else in the middle of the caller's work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Owns a shown box and closes it when dropped.
template <typename Box>
class ShownBox
{
public:
    explicit ShownBox(QWidget* owner) : m_box(new Box(owner))
    {
        // The destructor deletes the box, so closing it must not do so as well.
        m_box->setAttribute(Qt::WA_DeleteOnClose, false);
        m_box->show();
    }
    ~ShownBox()
    {
        // The box is a child of its owner and may already have been destroyed with it; the
        // QPointer is null then.
        if (m_box) {
            m_box->hide();
            delete m_box.data();
        }
    }
    Box* box() const { return m_box.data(); }

private:
    QPointer<Box> m_box;
};

class LoadingBox : public HvxWaitBox
{
public:
    explicit LoadingBox(QWidget* owner) : m_shown(owner) {}
    // The loading box has one fixed text, so a status is ignored.
    void setStatus(const QString&) override {}
    void refresh() override
    {
        if (m_shown.box())
            m_shown.box()->RefreshView();
        repaintNow();
    }

private:
    ShownBox<TfrmZentaroDlgLoading> m_shown;
};

class StatusBox : public HvxWaitBox
{
public:
    StatusBox(QWidget* owner, const QString& text) : m_shown(owner) { setStatus(text); }
    void setStatus(const QString& text) override
    {
        if (m_shown.box()) {
            m_shown.box()->labStatus->setText(text);
            repaintNow();
        }
    }
    void refresh() override { repaintNow(); }

private:
    ShownBox<TfrmZentaroDlgLoadingMsgOnly> m_shown;
};

class ProgressBox : public HvxProgressBox
{
public:
    ProgressBox(QWidget* owner, const QString& text, int maximum) : m_shown(owner)
    {
        // The maximum comes first because setPosition clamps to it, and the status last because it
        // alone repaints.
        setMaximum(maximum);
        setPosition(0);
        setStatus(text);
    }
    void setStatus(const QString& text) override
    {
        if (auto* b = m_shown.box())
            b->labStatus->setText(text);
        repaintNow();
    }
    void setMaximum(int maximum) override
    {
        // A maximum of 0 makes range 0 to 0, which Qt draws as a busy indicator.
        if (auto* b = m_shown.box())
            b->ProgressBar->setMaximum(qMax(0, maximum));
    }
    void setPosition(int position) override
    {
        // The caller's value is kept as given and only the bar is clamped: with maximum 40,
        // position 55 reads back as 55 while the bar stands at 40.
        m_position = position;
        if (auto* b = m_shown.box())
            b->ProgressBar->setValue(qBound(b->ProgressBar->minimum(), position, b->ProgressBar->maximum()));
    }
    int position() const override { return m_position; }
    void refresh() override { repaintNow(); }

private:
    ShownBox<TfrmZentaroDlgProgress> m_shown;
    int m_position = 0;
};

} // namespace

std::unique_ptr<HvxWaitBox> TZentaroWaitBoxWindows::showLoading()
{
    return std::make_unique<LoadingBox>(m_owner.data());
}

std::unique_ptr<HvxWaitBox> TZentaroWaitBoxWindows::showStatus(const QString& text)
{
    return std::make_unique<StatusBox>(m_owner.data(), text);
}

std::unique_ptr<HvxProgressBox> TZentaroWaitBoxWindows::showProgress(const QString& text, int maximum)
{
    return std::make_unique<ProgressBox>(m_owner.data(), text, maximum);
}

MissingDatabaseChoice TZentaroWaitBoxWindows::askDatabaseNotExists(const QString& databaseName, const QString& path)
{
    TfrmZentaroDlgDatabaseNotExists dialog(m_owner.data());
    dialog.labDatabase->setText(databaseName);
    dialog.labPath->setText(path);
    dialog.exec();
    switch (dialog.FiType) {
    case 0: return MissingDatabaseChoice::Search;
    case 1: return MissingDatabaseChoice::Remove;
    default: return MissingDatabaseChoice::Cancel;
    }
}

TZentaroWaitBoxWindows& installWaitBoxWindows(QWidget* owner)
{
    static TZentaroWaitBoxWindows windows;
    windows.setOwner(owner);
    SetWaitUi(&windows);
    return windows;
}
