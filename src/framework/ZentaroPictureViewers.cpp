/*
 * Holds one replaceable viewer function and forwards picture requests to it, doing nothing while
 * it is empty.
 */
#include "framework/ZentaroPictureViewers.h"

#include <QtGlobal>

#include <exception>

namespace {
TZentaroPictureDoubleOpener& pictureDouble()
{
    // Built on first use, so installing works even during static initialisation.
    static TZentaroPictureDoubleOpener installed;
    return installed;
}
} // namespace

void SetZentaroPictureDouble(TZentaroPictureDoubleOpener AOpener)
{
    pictureDouble() = std::move(AOpener);
}

bool ZentaroPictureDoubleInstalled()
{
    return bool(pictureDouble());
}

void ShowZentaroPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                              QWidget* AOwner, const QString& AItemNumber)
{
    if (!pictureDouble())
        return;
    // A standard exception from the viewer ends here as a logged warning, so the calling page
    // carries on.
    try {
        pictureDouble()(AFront, ABack, ATitle, AOwner, AItemNumber);
    } catch (const std::exception& e) {
        qWarning("Pictures not shown: %s", e.what());
    }
}
