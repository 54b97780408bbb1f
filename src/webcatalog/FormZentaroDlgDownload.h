#pragma once

// "Downloading Information": the progress window of a running catalog search, shown modeless
// over the main window while the search downloads. It shows the bar of pages, the remaining time,
// the count text, the latest record's name with its small front and back pictures, a small
// animation of twelve frames and the Colnect logo (which opens the Colnect site). "Stop
// Downloading" asks the search to stop; "Hide" (or closing the window with the keyboard) only
// hides it, and the main window's progress strip takes over.
//
// The window holds no search: the main window's poll hands it a copy of the progress
// (ShowProgress) and listens to StopRequested and Hidden.
//
//   auto* dlg = new TfrmZentaroDlgDownload(mainWindow);
//   connect(dlg, &TfrmZentaroDlgDownload::StopRequested, ...);
//   dlg->show();
//   ... every poll: dlg->ShowProgress(run.Progress());

#include <QDialog>
#include <QPixmap>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
struct TQAPISearchProgress;

class TfrmZentaroDlgDownload : public QDialog
{
    Q_OBJECT

public:
    // AOwner: the window it is centred on (it is not made its parent).
    explicit TfrmZentaroDlgDownload(QWidget* AOwner = nullptr);
    ~TfrmZentaroDlgDownload() override;

    // ---- components (object names are the component names)
    QLabel* imgColnect = nullptr;        // the Colnect logo (hand cursor)
    QWidget* panImages = nullptr;        // the preview, hidden until a record with pictures came
    QLabel* Image1 = nullptr;            // small front picture
    QLabel* Image2 = nullptr;            // small back picture
    QLabel* labPleaseWait = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* labRemainingTime = nullptr;
    QLabel* labProgressCount = nullptr;
    QLabel* labCoinName = nullptr;
    QLabel* imgProgress = nullptr;       // the current animation frame
    QPushButton* btnStopSearch = nullptr;
    QPushButton* btnHide = nullptr;

    int FiImageIndex = 0;                // the current animation frame

    // One poll of a running search: the texts (made visible on the first poll), the preview when
    // the latest record changed, the bar of pages, and the next animation frame.
    void ShowProgress(const TQAPISearchProgress& AProgress);
    // The next frame: index 1 shows frame 2, ... index 11 frame 12, and 12 frame 1 (index 0).
    void AdvanceAnimation();

    // The twelve frames of the animation (0 to 11), drawn here: a ring of twelve dots whose
    // bright dot runs round.
    static QPixmap ProgressFrame(int AIndex);
    // The Colnect logo, drawn here.
    static QPixmap ColnectLogo();

signals:
    // "Stop Downloading".
    void StopRequested();
    // "Hide": the window was hidden and the download goes on.
    void Hidden();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnHideClick();
    void imgColnectClick();
    void retranslateUi();
    void showPicture(QLabel* ABox, const QByteArray& AJpeg);

    QWidget* m_owner = nullptr;
    bool m_firstPoll = true;
};
