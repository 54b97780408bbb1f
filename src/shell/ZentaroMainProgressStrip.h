#pragma once

// The strip below the module pages that shows a running catalog search: "Downloading:", the
// progress bar, the remaining time, "Show Progress" and, for an interrupted search, "Resume", on
// a background of two colours (panGizmoQAPIProgress) that tells running, finished and
// interrupted apart. The twelve hidden pictures imgProgress1 .. imgProgress12 hold the frames of
// the download window's animation. Hidden while no search runs. A double
// click on the strip or on its two labels asks for the progress too. Its layout is
// ZentaroMainProgressStrip.ui; the main window places it (panQAPIProgress) and answers its
// requests.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPair>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class TZentaroMainProgressStrip;
}

class TZentaroMainProgressStrip : public QFrame
{
    Q_OBJECT

public:
    explicit TZentaroMainProgressStrip(QWidget* parent = nullptr);
    ~TZentaroMainProgressStrip() override;

    // The preview pictures imgProgress1 .. imgProgress12, hidden until a search shows them.
    const QList<QLabel*>& images() const { return m_images; }
    QPushButton* resumeButton() const;
    QPushButton* showButton() const;
    QLabel* downloadingLabel() const;
    QLabel* remainingTimeLabel() const;
    QProgressBar* progressBar() const;

    // The three looks of the strip's background (panGizmoQAPIProgress, a gradient of two
    // colours): finished (also the look before any search), running, interrupted.
    enum class TProgressState { Finished, Running, Interrupted };
    static QPair<QColor, QColor> StateColors(TProgressState AState);
    void SetProgressState(TProgressState AState);
    TProgressState ProgressState() const { return m_state; }
    QWidget* gizmo() const { return m_gizmo; }

signals:
    // "Show Progress", or a double click on the strip or its labels.
    void showRequested();
    // "Resume".
    void resumeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::TZentaroMainProgressStrip* ui;
    QList<QLabel*> m_images;
    QWidget* m_gizmo = nullptr;
    TProgressState m_state = TProgressState::Finished;
};
