#pragma once

// The names under which "Save image as..." writes an item's pictures, shared by the collection
// page and the picture viewers:
//   PictureSaveFileName("/out/coin.png")  -> "/out/coin.jpg"   (the extension becomes ".jpg";
//   PictureSaveFileName("/out/coin")      -> "/out/coin.jpg"    a name without one gets it)
//   PictureSideFileName("/out/coin.jpg", true)  -> "/out/coin_F.jpg"  (false: "_B.jpg")

#include <QString>

QString PictureSaveFileName(const QString& AFileName);
QString PictureSideFileName(const QString& AJpgFileName, bool AFront);
