#pragma once

// The catalog server's high-quality pictures of an item, as the picture viewers fetch them:
// one plain GET per picture of "/QAPI/QAPICoinReturnImageHQ.php?p1=<item number>&p2=<letter>"
// (F front, B back, A an additional picture), answered with the bytes of one picture file.
//
// The viewers wait for these with a short time-out of their own (a few seconds, not the
// HttpTimeout of the other catalog requests), in a local event loop that keeps their window
// painted. A reply counts only with a success status and bytes FindGraphicClass recognises;
// anything else gives no bytes, never an error.
//
//   if (HighQualityServerReachable())
//       const THighQualityPicture hq = FetchHighQualityPicture(QStringLiteral("1234"), u'F');

#include <QByteArray>
#include <QChar>
#include <QString>

inline constexpr const char* kPathQAPIReturnImageHQ = "/QAPI/QAPICoinReturnImageHQ.php";

// The time-out of the probe and of each picture request, in milliseconds (4000 unless changed;
// tests shorten it).
int HighQualityPictureTimeout();
void SetHighQualityPictureTimeout(int AMilliseconds);

// "?p1=" + the item number (trimmed, percent-encoded) + "&p2=" + the letter.
QString HighQualityPictureQuery(const QString& AItemNumber, QChar ALetter);

// The catalog server answers its reachability request within the short time-out. False when no
// server address is set.
bool HighQualityServerReachable();

struct THighQualityPicture
{
    QByteArray bytes;        // the picture file as sent; empty when the reply did not count
    bool timedOut = false;   // the server sent nothing within the time-out
};

// One high-quality picture. Never raises.
THighQualityPicture FetchHighQualityPicture(const QString& AItemNumber, QChar ALetter);
