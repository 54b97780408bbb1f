/*
 * Shows one picture in a window whose single box fills the client area, and separately counts the
 * records of the open collection. ShowPicture puts the window on screen first, then hands over the
 * stored bytes and starts the loading that the base class provides.
 */
#include "editing/FormZentaroDlgPicture.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroCollectionFilter.h"
#include "platform/data/Connection.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <stdexcept>

TfrmZentaroDlgPicture::TfrmZentaroDlgPicture(QWidget* owner) : TfrmZentaroDlgPictureBase(owner)
{
    setObjectName(QStringLiteral("frmZentaroDlgPicture"));
    setWindowTitle(tr("Image"));
    resize(296, 288);
    // The resize() above doesn't reach resizeEvent() yet: Qt holds the event of a hidden widget
    // back until it is shown, and by then dbeImage exists.
    dbeImage = AddBox(QStringLiteral("dbeImage"), u'A');
}

void TfrmZentaroDlgPicture::SetStoredPicture(const QByteArray& APicture)
{
    SetStored(dbeImage, APicture);
}

QImage TfrmZentaroDlgPicture::ShownPicture() const
{
    return dbeImage->Picture();
}

QList<QPair<TZentaroPictureBox*, QString>> TfrmZentaroDlgPicture::SaveTargets(const QString& AJpgFileName) const
{
    return {{dbeImage, AJpgFileName}};
}

void TfrmZentaroDlgPicture::resizeEvent(QResizeEvent* event)
{
    TfrmZentaroDlgPictureBase::resizeEvent(event);
    // The loading label shares the box's rectangle, so both must follow every size change.
    dbeImage->setGeometry(rect());
    labLoading->setGeometry(rect());
}

TfrmZentaroDlgPicture* ShowPicture(const QByteArray& APicture, const QString& ATitle, QWidget* AOwner,
                                   const QString& AItemNumber)
{
    // A QPointer, because the window can be destroyed while events are processed below; it then
    // reads as null instead of dangling.
    QPointer<TfrmZentaroDlgPicture> viewer;
    try {
        viewer = new TfrmZentaroDlgPicture(AOwner);
        viewer->setWindowTitle(ATitle);
        viewer->PlaceWindow();
        viewer->show();
        viewer->activateWindow();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!viewer)
            return nullptr;
        // Must come before LoadPictures, which falls back on these bytes.
        viewer->SetStoredPicture(APicture);
        viewer->LoadPictures(AItemNumber);
    } catch (const std::exception& e) {
        // The viewer is still returned after a failure: null if its construction threw, otherwise
        // the window as far as it got.
        qWarning("Picture viewer: %s", e.what());
    }
    return viewer.data();
}

int GetCollectionRecordCount(const QString& AWhere)
{
    // Throws, unlike ShowPicture, so that a missing connection can't be mistaken for a count of 0.
    if (!DMZentaro || !DMZentaro->FDConnection1)
        throw std::runtime_error("No collection is open.");
    return DMZentaro->FDConnection1->execSQLScalar(CollectionCountSQL(AWhere)).toInt();
}
