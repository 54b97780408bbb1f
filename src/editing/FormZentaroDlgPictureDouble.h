#pragma once

// The two-picture viewer: an item's front and back pictures side by side in a small tool
// window ("Images"). It opens modeless above its owner at the remembered picture-window place
// (or centred on the owner) and closes itself, remembering its place, when it loses the focus.
//
// The high-quality pictures of the catalog server and "Save image as..." are not part of it yet:
// it shows the stored pictures.

#include <QByteArray>
#include <QDialog>
#include <QImage>

class QLabel;

class TfrmZentaroDlgPictureDouble : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgPictureDouble(QWidget* owner = nullptr);

    // The stored pictures (JPEG or another recognised format; an empty or unreadable one leaves
    // its half empty).
    void SetPictures(const QByteArray& AFront, const QByteArray& ABack);
    // Places the window at the remembered place when that fits the desktop, else centres it on
    // its owner.
    void PlaceWindow();
    // Writes the window's place into the picture-window settings.
    void StorePlace() const;
    // The pictures shown (null when a side is empty).
    QImage FrontPicture() const;
    QImage BackPicture() const;

    QWidget* imgFront = nullptr;
    QWidget* imgBack = nullptr;
    QLabel* labLoading = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPictures();
    bool m_wasActive = false;
};

// Shows AFront and ABack (the item's large pictures) in the two-picture viewer with ATitle as
// caption, above AOwner. AItemNumber is the item's catalog number when the high-quality
// pictures are wanted; this viewer shows the stored ones. Returns the open viewer; it frees
// itself when closed. Failures are swallowed (null then).
TfrmZentaroDlgPictureDouble* ShowPictureDouble(const QByteArray& AFront, const QByteArray& ABack, const QString& ATitle,
                                               QWidget* AOwner, const QString& AItemNumber = QString());
