#pragma once

// The picture viewers as the pages see them: one picture ("Show image") and an item's front
// and back side by side. The folder of the viewers (editing/) installs them at start-up
// (installPictureViewerWindows in editing/ZentaroPictureViewerWindows.h); a page asks whether
// one is installed before it offers the command, and a call without one shows nothing.
//
// AItemNumber is the item's catalog number when the viewer may fetch the catalog server's
// high-quality picture; empty, it shows only the stored pictures. The viewers swallow their
// failures (an unreadable picture, an unreachable server).

#include <functional>

class QByteArray;
class QString;
class QWidget;

using TZentaroPictureViewer =
    std::function<void(const QByteArray& APicture, const QString& ATitle, QWidget* AOwner, const QString& AItemNumber)>;
using TZentaroPictureDoubleViewer = std::function<void(const QByteArray& AFront, const QByteArray& ABack,
                                                       const QString& ATitle, QWidget* AOwner, const QString& AItemNumber)>;

// Install the viewers; an empty one uninstalls.
void SetZentaroPictureViewer(TZentaroPictureViewer AViewer);
void SetZentaroPictureDoubleViewer(TZentaroPictureDoubleViewer AViewer);
bool ZentaroPictureViewerInstalled();
bool ZentaroPictureDoubleViewerInstalled();

void ShowZentaroPicture(const QByteArray& APicture, const QString& ATitle, QWidget* AOwner, const QString& AItemNumber);
void ShowZentaroPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle, QWidget* AOwner,
                              const QString& AItemNumber);
