#pragma once

// The two-picture viewer: an item's front and back pictures side by side in a small tool
// window ("Images"). It opens modeless above its owner at the remembered picture-window place
// (or centred on the owner), shows the catalog server's high-quality pictures when asked to and
// they arrive (else the stored ones), saves both pictures with "Save image as..." and closes
// itself, remembering its place, when it loses the focus (TfrmZentaroDlgPictureBase).

#include "editing/ZentaroPictureViewerBase.h"

class TfrmZentaroDlgPictureDouble : public TfrmZentaroDlgPictureBase
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgPictureDouble(QWidget* owner = nullptr);

    // The stored pictures (JPEG or another recognised format; an empty or unreadable one leaves
    // its half empty), shown at once.
    void SetPictures(const QByteArray& AFront, const QByteArray& ABack);
    // The same, kept as the fallback of LoadPictures.
    void SetStoredPictures(const QByteArray& AFront, const QByteArray& ABack);
    // The pictures shown (null when a side is empty).
    QImage FrontPicture() const;
    QImage BackPicture() const;

    // "Pair.jpg" -> Pair_F.jpg for the front, Pair_B.jpg for the back.
    QList<QPair<TZentaroPictureBox*, QString>> SaveTargets(const QString& AJpgFileName) const override;

    TZentaroPictureBox* imgFront = nullptr;
    TZentaroPictureBox* imgBack = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutPictures();
};

// Shows AFront and ABack (the item's large pictures) in the two-picture viewer with ATitle as
// caption, above AOwner. With AItemNumber (the item's catalog number, not blank) the catalog
// server's high-quality pictures are tried first. Returns the open viewer once its pictures are
// shown; it frees itself when closed. Failures are swallowed (null then, or the viewer as far
// as it got).
TfrmZentaroDlgPictureDouble* ShowPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                                               QWidget* AOwner, const QString& AItemNumber = QString());
