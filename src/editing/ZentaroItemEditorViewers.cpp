/*
 * Opens picture viewers from clicks in the item editor. One event filter watches the picture boxes
 * and calls the function for the main pair or for the additional picture. Both functions read the
 * editor's current rows at the time of the click, choose a caption and an optional catalog number,
 * and pass these with the bytes to the viewer. Exceptions are logged and go no further, since they
 * must not travel through Qt's event delivery.
 */
#include "editing/ZentaroItemEditorViewers.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroItemPictures.h"
#include "editing/FormZentaroCollectionAddSingle.h"
#include "editing/FormZentaroDlgPicture.h"
#include "editing/FormZentaroDlgPictureDouble.h"
#include "framework/HvxSettings.h"
#include "platform/ui/GridView.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <exception>

namespace {

// A field that is absent and one that is null both give empty bytes, so callers need a single
// test.
QByteArray bytesOf(const DataSet& ASet, const char* AField)
{
    const Field* f = ASet.findField(QString::fromLatin1(AField));
    return f && !f->isNull() ? f->asBytes() : QByteArray();
}

// Trimming makes a blank catalog number empty, which the viewers take as no high-quality request.
QString textOf(const DataSet& ASet, const char* AField)
{
    const Field* f = ASet.findField(QString::fromLatin1(AField));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Callers test this before reading fields; it is false for a null, closed or empty set and for one
// without a current row.
bool hasRow(const DataSet* ASet)
{
    return ASet && ASet->active() && !ASet->isEmpty() && ASet->currentRow() >= 0;
}

// Left clicks on the editor's picture boxes.
class PictureClicks : public QObject
{
public:
    // The editor is the parent and so deletes the filter, which keeps the reference valid for as
    // long as the filter is used.
    explicit PictureClicks(TfrmZentaroCollectionAddSingle& AEditor) : QObject(&AEditor), m_editor(AEditor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The type is tested first because the cast holds for mouse events alone. The click is not
        // consumed: the event still goes on to the base filter.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (watched == m_editor.dbeImageFront || watched == m_editor.dbeImageBack)
                ShowItemEditorMainPictures(m_editor);
            else if (watched->objectName() == QLatin1String("dbeImage2"))
                ShowItemEditorAdditionalPicture(m_editor);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfrmZentaroCollectionAddSingle& m_editor;
};

} // namespace

void ConnectItemEditorPictureViewers(TfrmZentaroCollectionAddSingle& AEditor)
{
    // Every call adds another filter, so a second call for the same editor would open two viewers
    // per click.
    auto* clicks = new PictureClicks(AEditor);
    for (QWidget* box : {static_cast<QWidget*>(AEditor.dbeImageFront), static_cast<QWidget*>(AEditor.dbeImageBack),
                         AEditor.findChild<QWidget*>(QStringLiteral("dbeImage2"))})
        if (box) {
            box->installEventFilter(clicks);
            box->setCursor(Qt::PointingHandCursor);
        }
}

void ShowItemEditorMainPictures(TfrmZentaroCollectionAddSingle& AEditor)
{
    try {
        const DataSet* list = AEditor.dsCollectionList();
        if (!hasRow(list))
            return;
        QByteArray front = bytesOf(*list, "IMAGE_FRONT_LARGE");
        QByteArray back = bytesOf(*list, "IMAGE_BACK_LARGE");
        // The list's rows may carry no picture bytes: an unchanged stored item's pair is read.
        if (front.isEmpty() && back.isEmpty() && !AEditor.FbImagesChanged && DMZentaro && DMZentaro->FDConnection1) {
            const qint64 id = textOf(*list, "ID").toLongLong();
            // A missing, null or non-numeric ID converts to 0 and is not looked up.
            if (id > 0)
                if (const std::optional<TItemLargePictures> large = ReadLargePictures(*DMZentaro->FDConnection1, id)) {
                    front = large->front;
                    back = large->back;
                }
        }
        ShowPictureDouble(front, back, textOf(*list, "NAME_YEAR"), &AEditor,
                          Settings->AlwaysShowHighQualityImages ? textOf(*list, "UNIQUE_NUMBER") : QString());
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
    }
}

void ShowItemEditorAdditionalPicture(TfrmZentaroCollectionAddSingle& AEditor)
{
    try {
        const DataSet* list = AEditor.dsCollectionList();
        const DataSet* images = AEditor.tabImages;
        // Only the picture row is required. Without the list the viewer still opens, with an empty
        // caption and no catalog number.
        if (!hasRow(images))
            return;
        const bool fromCatalog = textOf(*images, "COLNECT_ADD") == QLatin1String("1");
        const QString itemNumber = fromCatalog && Settings->AlwaysShowHighQualityImages && list
                                       ? textOf(*list, "UNIQUE_NUMBER")
                                       : QString();
        ShowPicture(bytesOf(*images, "IMAGE"), list ? textOf(*list, "NAME_YEAR") : QString(), &AEditor, itemNumber);
    } catch (const std::exception& e) {
        qWarning("Picture viewer: %s", e.what());
    }
}
