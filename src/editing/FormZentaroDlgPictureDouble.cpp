/*
 * Shows a front and a back picture side by side, each in its own half of one window. The boxes are
 * laid out on construction, on show and on each resize. ShowPictureDouble opens the window before
 * it loads anything, then stores both pictures as the fallback and lets the base class load;
 * SetPictures does the same storing and loading for a window that already exists.
 */
#include "editing/FormZentaroDlgPictureDouble.h"

#include "framework/HvxInteraction.h"
#include "framework/ZentaroPictureFileNames.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

TfrmZentaroDlgPictureDouble::TfrmZentaroDlgPictureDouble(QWidget* owner) : TfrmZentaroDlgPictureBase(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgPictureDouble"));
    setWindowTitle(tr("Images"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // White shows wherever no picture box covers the window, such as the spare column of an odd
    // width.
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(441, 264);
    imgFront = AddBox(QStringLiteral("imgFront"), u'F');
    imgBack = AddBox(QStringLiteral("imgBack"), u'B');
    layoutPictures();
}

void TfrmZentaroDlgPictureDouble::SetStoredPictures(const QByteArray& AFront, const QByteArray& ABack)
{
    SetStored(imgFront, AFront);
    SetStored(imgBack, ABack);
}

void TfrmZentaroDlgPictureDouble::SetPictures(const QByteArray& AFront, const QByteArray& ABack)
{
    SetStoredPictures(AFront, ABack);
    // The empty catalog number means no high-quality pictures are requested, so the stored ones
    // appear.
    LoadPictures(QString());
}

QImage TfrmZentaroDlgPictureDouble::FrontPicture() const
{
    return imgFront->Picture();
}

QImage TfrmZentaroDlgPictureDouble::BackPicture() const
{
    return imgBack->Picture();
}

QList<QPair<TZentaroPictureBox*, QString>> TfrmZentaroDlgPictureDouble::SaveTargets(const QString& AJpgFileName) const
{
    return {{imgFront, PictureSideFileName(AJpgFileName, true)}, {imgBack, PictureSideFileName(AJpgFileName, false)}};
}

void TfrmZentaroDlgPictureDouble::layoutPictures()
{
    // Each half the client width (truncated), the full client height.
    const int half = width() / 2;
    // At the initial width of 441, half is 220: the front box takes columns 0 to 219, the back box
    // 220 to 439, and column 440 stays background.
    imgFront->setGeometry(0, 0, half, height());
    imgBack->setGeometry(half, 0, half, height());
    labLoading->setGeometry(rect());
}

void TfrmZentaroDlgPictureDouble::resizeEvent(QResizeEvent* event)
{
    TfrmZentaroDlgPictureBase::resizeEvent(event);
    layoutPictures();
}

void TfrmZentaroDlgPictureDouble::showEvent(QShowEvent* event)
{
    TfrmZentaroDlgPictureBase::showEvent(event);
    // Repeated after the base handler, so the halves match the size the window has when it
    // appears.
    layoutPictures();
}

TfrmZentaroDlgPictureDouble* ShowPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                                               QWidget* AOwner, const QString& AItemNumber)
{
    QPointer<TfrmZentaroDlgPictureDouble> viewer;
    try {
        // Lives until the try block is left, whether by success, early return or exception, and so
        // spans the whole loading.
        const THourglass hourglass;
        viewer = new TfrmZentaroDlgPictureDouble(AOwner);
        viewer->setWindowTitle(ATitle);
        viewer->PlaceWindow();
        viewer->show();
        viewer->activateWindow();
        // "Loading ..." is painted before the pictures are fetched.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Processing events can destroy the window; the QPointer is then null and nothing below
        // may touch it.
        if (!viewer)
            return nullptr;
        viewer->SetStoredPictures(AFront, ABack);
        viewer->LoadPictures(AItemNumber);
    } catch (const std::exception& e) {
        // An exception ends here and the caller gets whatever exists: null if construction failed,
        // else the open window, perhaps without pictures.
        qWarning("Picture viewer: %s", e.what());
    }
    return viewer.data();
}
