#pragma once

// The one-picture viewer "Image": one picture (an additional picture of an item) enlarged in a
// small tool window, with the placement, closing, high-quality picture and "Save image as..."
// of TfrmZentaroDlgPictureBase. Its high-quality request asks for the item's additional
// picture (letter A).

#include "editing/ZentaroPictureViewerBase.h"

class TfrmZentaroDlgPicture : public TfrmZentaroDlgPictureBase
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgPicture(QWidget* owner = nullptr);

    // The stored picture, the fallback of LoadPictures.
    void SetStoredPicture(const QByteArray& APicture);
    // The picture shown (null when the box is empty).
    QImage ShownPicture() const;

    // The chosen name itself.
    QList<QPair<TZentaroPictureBox*, QString>> SaveTargets(const QString& AJpgFileName) const override;

    TZentaroPictureBox* dbeImage = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Shows APicture (stored picture bytes) in the one-picture viewer with ATitle as caption, above
// AOwner; with AItemNumber (not blank) the catalog server's high-quality picture is tried first.
// Returns the open viewer once its picture is shown; it frees itself when closed. Failures are
// swallowed.
TfrmZentaroDlgPicture* ShowPicture(const QByteArray& APicture, const QString& ATitle, QWidget* AOwner,
                                   const QString& AItemNumber = QString());

// The number of items: "SELECT COUNT ... FROM CON_COLLECTION " followed by AWhere (a WHERE text
// the program composed itself, or empty for all items), on the main connection.
int GetCollectionRecordCount(const QString& AWhere);
