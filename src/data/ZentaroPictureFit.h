#pragma once

// The picture fit rule: how a new main picture of an item is stored. Each side keeps a large
// form (at most 1900 pixels wide and 150,000 bytes) and a small form (at most 600 pixels wide
// and 40,000 bytes), both made from the same JPEG source.
//
//   const TZentaroPictureForms forms = FitPictureFormsInBackground(jpegBytes);
//   if (!forms.Error.isEmpty()) ... else store forms.Large and forms.Small
//
// A picture wider than the limit is scaled to the limit's width (the height follows, truncated);
// it is then encoded at quality 90 and, while it is above the byte limit, at 80, 70 ... 30, where
// the quality-30 encoding is kept even when it is still too large. A JPEG that is narrow enough
// and small enough is kept byte for byte.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PictureFit {
constexpr int LargeWidth = 1900;
constexpr int LargeBytes = 150000;
constexpr int SmallWidth = 600;
constexpr int SmallBytes = 40000;
}

// One form of the picture held by the JPEG bytes ASource: ALarge true the large form, false the
// small one. Raises EInvalidGraphic ("Invalid image") when ASource is no readable JPEG.
QByteArray ResizePicture(bool ALarge, const QByteArray& ASource);

struct TZentaroPictureForms
{
    QByteArray Large;
    QByteArray Small;
    QString Error;  // the message of a failure; the forms are empty then
};

// Both forms from one decoding of the source; a failure comes back in Error, never raised.
TZentaroPictureForms FitPictureForms(const QByteArray& ASource);
// The same on a worker thread; the caller's event loop keeps running (the windows repaint, user
// input waits) until the forms are made.
TZentaroPictureForms FitPictureFormsInBackground(const QByteArray& ASource);
// A picture held in memory (the capture dialog's output): encoded as JPEG with JpegImage's
// default quality, then fitted, all on a worker thread.
TZentaroPictureForms FitPictureFormsInBackground(const QImage& APicture);
