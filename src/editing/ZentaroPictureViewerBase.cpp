/*
 * Paints pictures in boxes and runs the viewer dialog around them. A derived viewer registers its
 * boxes with AddBox, gives them their stored bytes with SetStored and then calls LoadPictures,
 * which tries the server first and falls back to those bytes. The export writes the bytes the
 * boxes hold to the files SaveTargets names. Losing the focus stores the place and closes the
 * window, except while m_keepOpen is above zero.
 */
#include "editing/ZentaroPictureViewerBase.h"

#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroHighQualityPictures.h"
#include "framework/ZentaroPictureFileNames.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

#include <exception>

// ---- TZentaroPictureBox

TZentaroPictureBox::TZentaroPictureBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// A failed decoding, by exception or by a null image, empties the box, so an earlier picture does
// not stay on show. LoadPictures relies on the result to fall back to the stored picture.
bool TZentaroPictureBox::LoadBytes(const QByteArray& ABytes)
{
    QImage picture;
    bool ok = true;
    try {
        LoadPictureFromBlob(QVariant(ABytes), picture);
    } catch (const std::exception&) {
        picture = QImage();
        ok = false;
    }
    m_picture = picture;
    // Only what is shown can be saved.
    m_bytes = picture.isNull() ? QByteArray() : ABytes;
    update();
    return ok && !picture.isNull();
}

void TZentaroPictureBox::Clear()
{
    m_picture = QImage();
    m_bytes.clear();
    update();
}

void TZentaroPictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400 x 200 picture in a 300 x 300 box is scaled to 300 x 150 and drawn at (0, 75).
    const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.drawImage(target, m_picture);
}

// ---- placement

TPictureViewerPlace PictureViewerPlace(const QRect& ADesktop, int ALeft, int ATop, int AHeight, int AWidth,
                                       const QRect& AOwnerArea, const QSize& AClientSize)
{
    // On a 1920 x 1080 desktop a stored left of 100 and width of 800 end at 900 and fit; a left of
    // 1500 would end at 2300, so the viewer is centred instead.
    if (AHeight > 0 && AWidth > 0 && ADesktop.width() >= ALeft + AWidth && ADesktop.height() >= ATop + AHeight)
        return {QPoint(ALeft, ATop), QSize(AWidth, AHeight)};
    // For an owner area of 1920 x 1080 at the origin the centre is (959, 539), so an 800 x 600
    // client goes to (559, 239).
    const QPoint centre = AOwnerArea.center();
    return {QPoint(centre.x() - AClientSize.width() / 2, centre.y() - AClientSize.height() / 2), AClientSize};
}

// ---- TfrmZentaroDlgPictureBase

namespace {

// Holds the viewer open while its own work or questions take the focus.
class KeepOpen
{
public:
    // A count instead of a flag lets scopes overlap: an export started while LoadPictures waits
    // raises it to 2, and the end of one still leaves the other holding the viewer open.
    explicit KeepOpen(int& ACount) : m_count(ACount) { ++m_count; }
    ~KeepOpen() { --m_count; }
    // A copy would lower the count a second time.
    KeepOpen(const KeepOpen&) = delete;
    KeepOpen& operator=(const KeepOpen&) = delete;

private:
    int& m_count;
};

// One folder for all viewers of the running program; it is empty until a file name is first
// chosen.
QString& lastSaveFolder()
{
    static QString folder;
    return folder;
}

} // namespace

TfrmZentaroDlgPictureBase::TfrmZentaroDlgPictureBase(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Closing also deletes the dialog, so it has to be created with new, and a plain pointer to it
    // must not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    labLoading = new QLabel(this);
    labLoading->setObjectName(QStringLiteral("labLoading"));
    labLoading->setAlignment(Qt::AlignCenter);
    QFont f = labLoading->font();
    f.setBold(true);
    labLoading->setFont(f);
    acnExportImage = new QAction(this);
    acnExportImage->setObjectName(QStringLiteral("acnExportImage"));
    connect(acnExportImage, &QAction::triggered, this, [this] { acnExportImageExecute(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(acnExportImage);
    // With ActionsContextMenu a widget offers its own actions, so the label and each box need the
    // export action as well as the dialog.
    labLoading->setContextMenuPolicy(Qt::ActionsContextMenu);
    labLoading->addAction(acnExportImage);
    // A virtual call from a constructor does not reach a derived class, so a derived viewer has to
    // set its own texts itself.
    TfrmZentaroDlgPictureBase::RetranslateTexts();
}

TZentaroPictureBox* TfrmZentaroDlgPictureBase::AddBox(const QString& AName, QChar ALetter)
{
    auto* box = new TZentaroPictureBox(this);
    box->setObjectName(AName);
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    box->addAction(acnExportImage);
    m_boxes.append({box, ALetter, QByteArray()});
    // A child created later is stacked above earlier ones; without this the new box would cover
    // the loading text.
    labLoading->raise();
    return box;
}

// Only keeps the bytes; they are shown when LoadPictures falls back to them. A box that AddBox did
// not register is ignored.
void TfrmZentaroDlgPictureBase::SetStored(TZentaroPictureBox* ABox, const QByteArray& AStored)
{
    for (TBoxSource& source : m_boxes)
        if (source.box == ABox)
            source.stored = AStored;
}

void TfrmZentaroDlgPictureBase::RetranslateTexts()
{
    labLoading->setText(tr("Loading ..."));
    acnExportImage->setText(tr("Save image as..."));
}

void TfrmZentaroDlgPictureBase::PlaceWindow()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = owner ? owner->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    // The fallback place uses the dialog's current size, so a viewer sets its initial size before
    // calling PlaceWindow.
    const TPictureViewerPlace place =
        PictureViewerPlace(desktop, Settings->PictureDialogPositionLeft, Settings->PictureDialogPositionTop,
                           Settings->PictureDialogPositionHeight, Settings->PictureDialogPositionWidth, area, size());
    resize(place.clientSize);
    move(place.position);
}

// x() and y() include the window frame while width() and height() do not. That matches move() and
// resize() in PlaceWindow, so the window does not drift by the frame's size from one opening to
// the next.
void TfrmZentaroDlgPictureBase::StorePlace() const
{
    Settings->PictureDialogPositionLeft = x();
    Settings->PictureDialogPositionTop = y();
    Settings->PictureDialogPositionHeight = height();
    Settings->PictureDialogPositionWidth = width();
}

void TfrmZentaroDlgPictureBase::LoadPictures(const QString& AItemNumber)
{
    const QPointer<TfrmZentaroDlgPictureBase> self(this);
    // Marks the boxes that show a high-quality picture. If the first of two boxes loads and the
    // second request times out, this holds true and false, and only the second box gets its stored
    // picture.
    QList<bool> found(m_boxes.size(), false);
    {
        const KeepOpen keep(m_keepOpen);
        try {
            // The requests wait in a local event loop: the window stays painted meanwhile.
            if (!AItemNumber.trimmed().isEmpty() && HighQualityServerReachable()) {
                for (qsizetype i = 0; i < m_boxes.size(); ++i) {
                    const THighQualityPicture hq = FetchHighQualityPicture(AItemNumber.trimmed(), m_boxes[i].letter);
                    if (!self)
                        return;
                    if (!hq.bytes.isEmpty())
                        found[i] = m_boxes[i].box->LoadBytes(hq.bytes);
                    // A server that stopped answering is not asked again.
                    if (hq.timedOut)
                        break;
                }
            }
        } catch (const std::exception& e) {
            // An exception ends the requests but not the loading: the boxes still unmarked get
            // their stored pictures below.
            qWarning("Picture viewer: %s", e.what());
        }
        if (!self)
            return;
        labLoading->hide();
        for (qsizetype i = 0; i < m_boxes.size(); ++i)
            if (!found[i])
                m_boxes[i].box->LoadBytes(m_boxes[i].stored);
    }
}

void TfrmZentaroDlgPictureBase::acnExportImageExecute()
{
    const KeepOpen keep(m_keepOpen);
    QString folder = lastSaveFolder();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = FileDialogs().getSaveFileName(
        tr("Save image as..."), QDir(folder).filePath(tr("Image") + QStringLiteral(".jpg")), tr("JPEG Files (*.jpg)"));
    if (chosen.isEmpty())
        return;
    // Remembered as soon as a name is chosen, even if no file is written afterwards.
    lastSaveFolder() = QFileInfo(chosen).absolutePath();
    const QString file = PictureSaveFileName(chosen);
    for (const auto& [box, target] : SaveTargets(file)) {
        // An empty box writes no file; a held picture is written as it came, never re-encoded.
        if (!box || box->Bytes().isEmpty())
            continue;
        if (QFileInfo::exists(target)
            && AskConfirmation(tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(target).fileName()))
                   != TMsgDlgBtn::mbYes)
            continue;
        // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed
        // write leaves an existing file as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(box->Bytes()) != box->Bytes().size() || !out.commit()) {
            // A failure ends the whole export, while a refused replacement skips just that box.
            // Files already written stay.
            ShowError(tr("Could not create file: %1").arg(QDir::toNativeSeparators(target)));
            return;
        }
    }
}

void TfrmZentaroDlgPictureBase::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        RetranslateTexts();
    } else if (event->type() == QEvent::ActivationChange && isVisible()) {
        // Another window took the focus: the viewer goes, remembering its place.
        if (isActiveWindow()) {
            // Activation changes can arrive before the window ever had the focus; only a viewer
            // that was active once may close on losing it.
            m_wasActive = true;
        } else if (m_wasActive && m_keepOpen == 0) {
            StorePlace();
            close();
        }
    }
}
