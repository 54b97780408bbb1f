#include "editing/ZentaroPictureViewerWindows.h"

#include "editing/FormZentaroAddPictureFromDevice.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "editing/ZentaroPictureCapture.h"
#include "framework/ZentaroPictureViewers.h"

#include <QByteArray>
#include <QString>

void installPictureViewerWindows()
{
    // The one-picture viewer comes with the item editor's viewers; until then "Show image"
    // stays disabled.
    SetZentaroPictureDoubleViewer([](const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                                     QWidget* AOwner, const QString& AItemNumber) {
        ShowPictureDouble(AFront, ABack, ATitle, AOwner, AItemNumber);
    });
    // The editor's "Add Image from Device".
    SetZentaroCaptureRunner(&TfrmZentaroAddPictureFromDevice::Run);
}
