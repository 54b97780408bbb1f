/*
 * Registers the two viewer functions and the capture dialog's runner through three setters, so
 * callers can open the windows without including their forms. Both lambdas pass their arguments on
 * unchanged; in the double viewer the front picture comes before the back one.
 */
#include "editing/ZentaroPictureViewerWindows.h"

#include "editing/FormZentaroAddPictureFromDevice.h"
#include "editing/FormZentaroDlgPicture.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "editing/ZentaroPictureCapture.h"
#include "framework/ZentaroPictureViewers.h"

#include <QByteArray>
#include <QString>

void installPictureViewerWindows()
{
    SetZentaroPictureViewer([](const QByteArray& APicture, const QString& ATitle, QWidget* AOwner,
                               const QString& AItemNumber) { ShowPicture(APicture, ATitle, AOwner, AItemNumber); });
    SetZentaroPictureDoubleViewer([](const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                                     QWidget* AOwner, const QString& AItemNumber) {
        ShowPictureDouble(AFront, ABack, ATitle, AOwner, AItemNumber);
    });
    // The editor's "Add Image from Device".
    SetZentaroCaptureRunner(&TfrmZentaroAddPictureFromDevice::Run);
}
