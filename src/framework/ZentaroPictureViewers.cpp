#include "framework/ZentaroPictureViewers.h"

#include <QByteArray>
#include <QString>

namespace {
TZentaroPictureViewer& single()
{
    static TZentaroPictureViewer installed;
    return installed;
}

TZentaroPictureDoubleViewer& both()
{
    static TZentaroPictureDoubleViewer installed;
    return installed;
}
} // namespace

void SetZentaroPictureViewer(TZentaroPictureViewer AViewer)
{
    single() = std::move(AViewer);
}

void SetZentaroPictureDoubleViewer(TZentaroPictureDoubleViewer AViewer)
{
    both() = std::move(AViewer);
}

bool ZentaroPictureViewerInstalled()
{
    return bool(single());
}

bool ZentaroPictureDoubleViewerInstalled()
{
    return bool(both());
}

void ShowZentaroPicture(const QByteArray& APicture, const QString& ATitle, QWidget* AOwner, const QString& AItemNumber)
{
    if (single())
        single()(APicture, ATitle, AOwner, AItemNumber);
}

void ShowZentaroPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle, QWidget* AOwner,
                              const QString& AItemNumber)
{
    if (both())
        both()(AFront, ABack, ATitle, AOwner, AItemNumber);
}
