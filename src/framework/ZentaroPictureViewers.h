#pragma once

// The picture viewers of the item-editing folder, as the pages that show them see them. The
// shell installs the viewer at start-up; without it nothing is shown.
//
//   ShowZentaroPictureDouble(front, back, title, this, uniqueNumber);   // modeless

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

using TZentaroPictureDoubleOpener = std::function<void(const QByteArray& AFront, const QByteArray& ABack,
                                                       const QString& ATitle, QWidget* AOwner,
                                                       const QString& AItemNumber)>;

// Installs the two-picture viewer; an empty opener uninstalls.
void SetZentaroPictureDouble(TZentaroPictureDoubleOpener AOpener);
bool ZentaroPictureDoubleInstalled();
// The item's two large pictures side by side, titled ATitle, above AOwner; with AItemNumber
// the viewer may show the catalog's high-quality pictures instead. Never raises.
void ShowZentaroPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                              QWidget* AOwner, const QString& AItemNumber = QString());
