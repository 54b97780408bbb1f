#pragma once

// What the two picture viewers ("Image" and "Images") share: the picture box, the place on the
// screen (remembered in the PictureDialogPosition settings, else centred on the owner), the
// closing on focus loss, the catalog server's high-quality pictures and "Save image as...".
// A viewer adds its boxes with the letter of their high-quality request and says where each
// box is saved.

#include <QByteArray>
#include <QChar>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QAction;
class QLabel;

// One picture, scaled to fit and centred with its proportions kept. It holds the bytes it was
// loaded from, so a save writes them as they are.
class TZentaroPictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit TZentaroPictureBox(QWidget* parent);
    // Shows the picture of ABytes; bytes that are no readable picture leave the box empty.
    // False then.
    bool LoadBytes(const QByteArray& ABytes);
    void Clear();
    const QImage& Picture() const { return m_picture; }
    const QByteArray& Bytes() const { return m_bytes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    QByteArray m_bytes;
};

// Where a viewer opens: at the stored place with the stored client size when that fits the
// desktop (width >= left + width, height >= top + height), else centred on AOwnerArea (the
// owner's frame, or the screen). A stored height of 0 or less means no place was stored yet.
struct TPictureViewerPlace
{
    QPoint position;
    QSize clientSize;
};
TPictureViewerPlace PictureViewerPlace(const QRect& ADesktop, int ALeft, int ATop, int AHeight, int AWidth,
                                       const QRect& AOwnerArea, const QSize& AClientSize);

class TfrmZentaroDlgPictureBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgPictureBase(QWidget* owner);

    // Places the window by the remembered place (PictureViewerPlace).
    void PlaceWindow();
    // Writes the window's left, top, client height and client width into the settings.
    void StorePlace() const;
    // The high-quality pictures of AItemNumber (when not blank and the server answers), else
    // or where one does not count the stored pictures given by SetStored; then hides
    // labLoading. Never raises.
    void LoadPictures(const QString& AItemNumber);
    // "Save image as...": asks for a file name and writes every non-empty box.
    void acnExportImageExecute();
    // The files the boxes are written to for a chosen name that already has the ".jpg" rule
    // applied.
    virtual QList<QPair<TZentaroPictureBox*, QString>> SaveTargets(const QString& AJpgFileName) const = 0;

    QLabel* labLoading = nullptr;
    QAction* acnExportImage = nullptr;

protected:
    struct TBoxSource
    {
        TZentaroPictureBox* box;
        QChar letter;        // of the high-quality request
        QByteArray stored;   // the stored picture
    };
    // Registers a box; SetStored gives its stored picture.
    TZentaroPictureBox* AddBox(const QString& AName, QChar ALetter);
    void SetStored(TZentaroPictureBox* ABox, const QByteArray& AStored);

    virtual void RetranslateTexts();
    void changeEvent(QEvent* event) override;

private:
    QList<TBoxSource> m_boxes;
    bool m_wasActive = false;
    int m_keepOpen = 0;   // > 0 while the viewer's own work or questions run
};
