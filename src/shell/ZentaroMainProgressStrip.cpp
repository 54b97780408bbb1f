/*
 * Paints the strip's coloured background, adds the animation pictures to the designed layout and
 * turns clicks into signals; it neither starts nor tracks a search itself. The constructor sets up
 * the form first, then the background panel, then the initial state, because SetProgressState
 * works through that panel. A state change runs from SetProgressState through StateColors to the
 * panel, which repaints itself. Button clicks are forwarded directly, while double clicks arrive
 * through an event filter on the strip and its two labels.
 */
#include "shell/ZentaroMainProgressStrip.h"

#include "ui_ZentaroMainProgressStrip.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

namespace {

// The strip's background: a vertical gradient of two colours behind its controls.
class TGradientPanel : public QWidget
{
public:
    // Mouse events pass through to the strip underneath, so a double click on the bare background
    // still reaches its event filter.
    explicit TGradientPanel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setColors(const QColor& AFirst, const QColor& ASecond)
    {
        m_first = AFirst;
        m_second = ASecond;
        update();
    }
    QColor first() const { return m_first; }
    QColor second() const { return m_second; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, m_first);
        fill.setColorAt(1, m_second);
        p.fillRect(rect(), fill);
    }

private:
    QColor m_first, m_second;
};

} // namespace

TZentaroMainProgressStrip::TZentaroMainProgressStrip(QWidget* parent)
    : QFrame(parent), ui(new Ui::TZentaroMainProgressStrip)
{
    ui->setupUi(this);
    ui->btnResume->hide();
    // The buttons keep their size when the bar is hidden; the text takes the room.
    for (QPushButton* b : {ui->btnQAPISearchShow, ui->btnResume})
        b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* gizmo = new TGradientPanel(this);
    gizmo->setObjectName(QStringLiteral("panGizmoQAPIProgress"));
    // A child created after setupUi is stacked above the form's controls, so it has to be lowered
    // or it would cover them.
    gizmo->lower();
    m_gizmo = gizmo;
    SetProgressState(TProgressState::Finished);
    connect(ui->btnQAPISearchShow, &QPushButton::clicked, this, &TZentaroMainProgressStrip::showRequested);
    connect(ui->btnResume, &QPushButton::clicked, this, &TZentaroMainProgressStrip::resumeRequested);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ui->labDownloading),
                       static_cast<QWidget*>(ui->labRemainingTime)})
        w->installEventFilter(this);
    // Each picture goes in at the label's current index, which then moves up by one. If the label
    // starts at index 2, imgProgress1 lands at 2 and imgProgress2 at 3, so the pictures stand in
    // number order.
    for (int i = 1; i <= 12; ++i) {
        auto* img = new QLabel(this);
        img->setObjectName(QStringLiteral("imgProgress%1").arg(i));
        img->setFixedSize(32, 32);
        img->setScaledContents(true);
        img->hide();
        // Beside the progress bar, before the remaining time.
        ui->layQAPIProgress->insertWidget(ui->layQAPIProgress->indexOf(ui->labRemainingTime), img);
        m_images.append(img);
    }
}

TZentaroMainProgressStrip::~TZentaroMainProgressStrip()
{
    delete ui;
}

QPushButton* TZentaroMainProgressStrip::resumeButton() const
{
    return ui->btnResume;
}

QPushButton* TZentaroMainProgressStrip::showButton() const
{
    return ui->btnQAPISearchShow;
}

QLabel* TZentaroMainProgressStrip::downloadingLabel() const
{
    return ui->labDownloading;
}

QLabel* TZentaroMainProgressStrip::remainingTimeLabel() const
{
    return ui->labRemainingTime;
}

QProgressBar* TZentaroMainProgressStrip::progressBar() const
{
    return ui->QAPISearchProgressBar;
}

QPair<QColor, QColor> TZentaroMainProgressStrip::StateColors(TProgressState AState)
{
    switch (AState) {
    case TProgressState::Running:
        return {QColor(0xFA, 0xDE, 0x70), QColor(0xFF, 0xD8, 0x6C)};
    case TProgressState::Interrupted:
        return {QColor(0xFF, 0x77, 0x77), QColor(0xFF, 0x51, 0x51)};
    // Finished shares the return below, so a value outside the enum would also get the green pair.
    case TProgressState::Finished:
        break;
    }
    return {QColor(0xAA, 0xFF, 0xAA), QColor(0x6C, 0xFF, 0x6C)};
}

void TZentaroMainProgressStrip::SetProgressState(TProgressState AState)
{
    m_state = AState;
    const QPair<QColor, QColor> colors = StateColors(AState);
    static_cast<TGradientPanel*>(m_gizmo)->setColors(colors.first, colors.second);
}

void TZentaroMainProgressStrip::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The panel is in no layout, so its size has to follow the strip here.
    m_gizmo->setGeometry(rect());
    m_gizmo->lower();
}

bool TZentaroMainProgressStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick
        && (watched == this || watched == ui->labDownloading || watched == ui->labRemainingTime)) {
        // Returning true ends the event here; a double click left unhandled by a label would go on
        // to the strip and emit the signal a second time.
        emit showRequested();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TZentaroMainProgressStrip::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
