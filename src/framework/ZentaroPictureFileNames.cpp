/*
 * Derives the names of saved pictures from a chosen file name, by text alone and without touching
 * the disk.
 */
#include "framework/ZentaroPictureFileNames.h"

#include <QDir>
#include <QFileInfo>

QString PictureSaveFileName(const QString& AFileName)
{
    const QFileInfo info(AFileName);
    // Only the last part of the path is edited, so a dot in a directory name is left alone.
    QString name = info.fileName();
    const QString extension = info.suffix().trimmed();
    if (!extension.isEmpty())
        name.replace(QLatin1Char('.') + extension, QStringLiteral(".jpg"));
    else
        name += QStringLiteral(".jpg");
    return info.dir().filePath(name);
}

QString PictureSideFileName(const QString& AJpgFileName, bool AFront)
{
    QString name = AJpgFileName;
    const qsizetype at = name.lastIndexOf(QStringLiteral(".jpg"));
    const QString side = AFront ? QStringLiteral("_F.jpg") : QStringLiteral("_B.jpg");
    // The 4 is the length of ".jpg": "coin.jpg" has it at index 4 and becomes "coin_B.jpg" for the
    // back.
    if (at >= 0)
        name.replace(at, 4, side);
    else
        name += side;
    return name;
}
