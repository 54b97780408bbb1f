// The item editor's picture commands: main pictures from a file or the capture dialog (stored
// by the fit rule), removing and switching main pictures, and the additional pictures of the
// Images tab (adding, removing, reordering, exchanging one with a main picture).
//
// Every command reads, decodes and fits its pictures before it changes a dataset. Its changes
// go through TPictureChanges, which notes what each change replaced: when one fails, exactly the
// command's own changes are taken back (a replaced main picture is never lost, earlier unsaved
// picture changes stay) and the failure is shown.

#include "editing/FormZentaroCollectionAddSingle.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroPictureFit.h"
#include "data/ZentaroSave.h"
#include "editing/FormZentaroDlgImageQuestion.h"
#include "editing/ZentaroPictureCapture.h"
#include "framework/HvxFileDialogs.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ThumbnailCache.h"
#include "ui_FormZentaroCollectionAddSingle.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kID = QStringLiteral("ID");
// Positions count from 1. The commands find rows by position, so each of them shifts the
// neighbours to keep the numbers free of gaps and duplicates once it has finished.
const QString kPOS = QStringLiteral("POS");
const QString kIMAGE = QStringLiteral("IMAGE");

// The item row's columns of one side: 1 front, 2 back.
struct TSideColumns
{
    QString Large, Small, Url;
};

// Any value other than 2 yields the front columns. Callers therefore have to stop on side 0, the
// answer of a cancelled question, before they get here.
TSideColumns sideColumns(int ASide)
{
    if (ASide == 2)
        return {QStringLiteral("IMAGE_BACK_LARGE"), QStringLiteral("IMAGE_BACK_SMALL"), QStringLiteral("COLNECT_IMAGE_BACK_URL")};
    return {QStringLiteral("IMAGE_FRONT_LARGE"), QStringLiteral("IMAGE_FRONT_SMALL"), QStringLiteral("COLNECT_IMAGE_FRONT_URL")};
}

// The hourglass while a command works.
struct TWaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope also covers returns and exceptions, and copying is forbidden because a copy would
    // restore twice.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A free function has no tr(), so the text is looked up under the window class's translation
// context by name.
QString pictureFilter()
{
    return QCoreApplication::translate("TfrmZentaroCollectionAddSingle", "All graphics")
           + QStringLiteral(" (*.jpg *.jpeg *.png *.gif *.bmp)");
}

// The chosen file as JPEG bytes; raises when it is no picture of a kind the program reads.
QByteArray readPictureFile(const QString& AFile)
{
    // Loading can fail by an exception or by leaving the JPEG empty. The empty case is turned into
    // an exception too, so callers need only one catch.
    JpegImage jpeg;
    LoadImageFileAsJpeg(AFile, jpeg);
    if (jpeg.isEmpty())
        throw EInvalidGraphic(QCoreApplication::translate("TfrmZentaroCollectionAddSingle",
                                                          "The file is no picture of a kind the program reads "
                                                          "(JPEG, PNG, GIF or BMP): %1")
                                  .arg(AFile));
    return jpeg.data();
}

} // namespace

// What one picture command changed, so that a failure takes back exactly that.
class TPictureChanges
{
public:
    // Holds references only, so both datasets must outlive the object. ApplyPictureChange creates
    // one per command and drops it when the command ends.
    TPictureChanges(Query& AImages, Query& AList) : m_images(AImages), m_list(AList) {}

    Query& images() { return m_images; }
    Query& list() { return m_list; }

    // A column of the item row; the row goes into the edit state first when needed.
    void setItem(const QString& AColumn, const QVariant& AValue)
    {
        // Whether the row was already being edited is noted once, before the first change. undo()
        // depends on it to choose between cancelling the whole edit and restoring single columns.
        if (!m_listTouched) {
            m_listTouched = true;
            m_listWasEditing = m_list.isEditing();
            if (!m_listWasEditing)
                m_list.edit();
        }
        Field& f = m_list.fieldByName(AColumn);
        // Only the first old value of a column is kept. When a removed main picture is replaced by
        // a promoted one, Small is set twice, first to null and then to the new picture, and
        // undo() must return to the value before both.
        if (!m_listOld.contains(AColumn)) {
            m_listOld.insert(AColumn, f.value());
            m_listOrder << AColumn;
        }
        f.setValue(AValue);
    }

    // A column of the current additional picture (edit, post).
    void setImageRow(const QString& AColumn, const QVariant& AValue)
    {
        // The row has to be noted before edit(), while its values and update status are still
        // those from before the command.
        noteRow();
        m_images.edit();
        m_images.fieldByName(AColumn).setValue(AValue);
        m_images.post();
    }

    // A new additional picture at APos; it stays the current row.
    void insertImageRow(const QByteArray& AImage, int APos)
    {
        // A row that fails to post is cancelled by undo(); one that posted is noted.
        m_images.append();
        // append() has already run the afterInsert handler, which fills the key columns and the
        // link to the item, so only the picture and its position are set here.
        m_images.fieldByName(kIMAGE).setAsBytes(AImage);
        m_images.fieldByName(kPOS).setAsInteger(APos);
        m_images.post();
        m_inserted << m_images.bookmark();
    }

    // Deletes the current additional picture. Nothing can be taken back after it, so a command
    // deletes last.
    void deleteImageRow() { m_images.deleteRecord(); }

    // Takes back every change made through this object.
    void undo()
    {
        // A post that failed leaves the row in edit or insert state. It is cancelled first,
        // because the steps below move to other rows.
        if (m_images.isEditing())
            m_images.cancel();
        // Rows added by this command are reverted as a whole, so they need no stored values even
        // if they were shifted after being inserted.
        for (DataSet::Bookmark mark : m_inserted)
            if (m_images.gotoBookmark(mark))
                m_images.revertRecord();
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (!m_images.gotoBookmark(it.key()))
                continue;
            // A row without pending changes before the command can simply be reverted. One with
            // earlier unsaved changes gets its noted values written back instead, since a revert
            // would lose those changes as well.
            if (it->wasUnchanged) {
                m_images.revertRecord();
                continue;
            }
            m_images.edit();
            // Only columns that differ are written, so the others are not assigned again.
            for (int c = 0; c < m_images.fieldCount(); ++c)
                if (m_images.field(c).value() != it->values.at(c))
                    m_images.field(c).setValue(it->values.at(c));
            m_images.post();
        }
        if (m_listTouched) {
            // If this command opened the edit, cancelling it removes everything the command did.
            // If the row was already being edited, a cancel would also discard what the user has
            // typed, so just the touched columns are put back.
            if (!m_listWasEditing) {
                m_list.cancel();
            } else {
                if (!m_list.isEditing())
                    m_list.edit();
                for (const QString& column : std::as_const(m_listOrder))
                    m_list.fieldByName(column).setValue(m_listOld.value(column));
            }
        }
    }

private:
    struct RowBefore
    {
        bool wasUnchanged = false;
        QVariantList values;
    };

    // Stores the current row's values once per command. Later calls for the same row keep the
    // first snapshot, and rows inserted by the command are skipped because undo() removes them
    // entirely.
    void noteRow()
    {
        const DataSet::Bookmark mark = m_images.bookmark();
        if (m_inserted.contains(mark) || m_rows.contains(mark))
            return;
        RowBefore before;
        // The status must be read before the edit, as the edit itself makes the row count as
        // changed.
        before.wasUnchanged = m_images.updateStatus() == DataSet::UpdateStatus::Unchanged;
        for (int c = 0; c < m_images.fieldCount(); ++c)
            before.values << m_images.field(c).value();
        m_rows.insert(mark, before);
    }

    Query& m_images;
    Query& m_list;
    QList<DataSet::Bookmark> m_inserted;
    // The state of each changed row before the command, by bookmark. A row is in here or in
    // m_inserted, not in both.
    QHash<DataSet::Bookmark, RowBefore> m_rows;
    bool m_listTouched = false;
    bool m_listWasEditing = false;
    QHash<QString, QVariant> m_listOld;
    // The touched columns in the order of their first change, because a QHash keeps no order of
    // its own.
    QStringList m_listOrder;
};

namespace {

// The bookmarks of the additional pictures whose positions satisfy AWanted, in position order.
template <typename P> QList<DataSet::Bookmark> rowsWhere(Query& AImages, P&& AWanted)
{
    // The marks are collected completely before the caller changes a position, so rewriting POS
    // cannot disturb the scan.
    QList<DataSet::Bookmark> marks;
    const int pos = AImages.fieldIndex(kPOS);
    // The scan moves the current row, so the starting row is remembered and made current again.
    // The validity check covers a dataset that had no current row.
    const DataSet::Bookmark here = AImages.bookmark();
    for (AImages.first(); !AImages.eof(); AImages.next())
        if (AWanted(AImages.currentValue(pos).toInt()))
            marks << AImages.bookmark();
    if (AImages.bookmarkValid(here))
        AImages.gotoBookmark(here);
    return marks;
}

// Adds ADelta to the position of every row in AMarks.
void shiftRows(TPictureChanges& AChanges, const QList<DataSet::Bookmark>& AMarks, int ADelta)
{
    // Leaves the last shifted row current. A caller that wants to work on another row afterwards
    // must go to its bookmark again.
    Query& images = AChanges.images();
    for (DataSet::Bookmark mark : AMarks) {
        // The exception ends the command and makes ApplyPictureChange take back the shifts already
        // done.
        if (!images.gotoBookmark(mark))
            throw DataSetError(QStringLiteral("tabImages: row not found"));
        AChanges.setImageRow(kPOS, images.fieldByName(kPOS).asInteger() + ADelta);
    }
}

// The replaced main picture becomes additional picture 1; the others move down by one.
void keepReplacedPicture(TPictureChanges& AChanges, const QByteArray& AOldLarge)
{
    // With pictures A at 1 and B at 2, A goes to 2 and B to 3, which frees position 1 for the
    // replaced picture. Shifting first avoids two rows at position 1.
    shiftRows(AChanges, rowsWhere(AChanges.images(), [](int) { return true; }), 1);
    AChanges.insertImageRow(AOldLarge, 1);
}

// A new main picture of ASide in both forms; a picture already there is kept first.
void setMainPicture(TPictureChanges& AChanges, int ASide, const TZentaroPictureForms& AForms)
{
    const TSideColumns side = sideColumns(ASide);
    // The old large form must be read and stored as an additional picture before the setItem calls
    // below overwrite it. The small form is not kept.
    const Field& large = AChanges.list().fieldByName(side.Large);
    if (!large.isNull())
        keepReplacedPicture(AChanges, large.asBytes());
    AChanges.setItem(side.Large, AForms.Large);
    AChanges.setItem(side.Small, AForms.Small);
    // The address column is cleared with the change, so it does not go on pointing to the picture
    // that was replaced.
    AChanges.setItem(side.Url, QVariant());
}

} // namespace

// ---- set-up

void TfrmZentaroCollectionAddSingle::createPictureCommands()
{
    // The four main picture actions, dbgList, dsImages and tabImages must exist before this runs,
    // because they are connected, moved into the splitter or given row events here.
    const QColor green(0x2f, 0x8f, 0x4e), red(0xc0, 0x39, 0x2b), blue(0x2b, 0x6c, 0xb0);
    auto action = [this](QAction*& a, const char* name, const char* symbol, const QColor& colour) {
        a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is copied into the icon. A pixmap
            // should not be copied while a painter is still active on it.
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            QFont font = painter.font();
            font.setPixelSize(24);
            painter.setFont(font);
            painter.setPen(colour);
            painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8(symbol));
        }
        a->setIcon(QIcon(pixmap));
        addAction(a);
    };
    action(acnAddPictureFile2, "acnAddPictureFile2", "+", green);
    action(acnRemovePicture2, "acnRemovePicture2", "\u2212", red);
    action(acnPictureFirst, "acnPictureFirst", "\u21C8", blue);
    action(acnPictureUp, "acnPictureUp", "\u2191", blue);
    action(acnPictureDown, "acnPictureDown", "\u2193", blue);
    action(acnPictureLast, "acnPictureLast", "\u21CA", blue);

    const std::pair<QAction*, void (TfrmZentaroCollectionAddSingle::*)()> commands[] = {
        {acnAddPictureFile, &TfrmZentaroCollectionAddSingle::acnAddPictureFileExecute},
        {acnAddPictureDevice, &TfrmZentaroCollectionAddSingle::acnAddPictureDeviceExecute},
        {acnRemovePicture, &TfrmZentaroCollectionAddSingle::acnRemovePictureExecute},
        {acnImagesSwitch, &TfrmZentaroCollectionAddSingle::acnImagesSwitchExecute},
        {acnAddPictureFile2, &TfrmZentaroCollectionAddSingle::acnAddPictureFile2Execute},
        {acnRemovePicture2, &TfrmZentaroCollectionAddSingle::acnRemovePicture2Execute},
        {acnPictureFirst, &TfrmZentaroCollectionAddSingle::acnPictureFirstExecute},
        {acnPictureUp, &TfrmZentaroCollectionAddSingle::acnPictureUpExecute},
        {acnPictureDown, &TfrmZentaroCollectionAddSingle::acnPictureDownExecute},
        {acnPictureLast, &TfrmZentaroCollectionAddSingle::acnPictureLastExecute},
    };
    // The init-capture copies the member pointer into the lambda, since a structured binding
    // cannot be captured directly before C++20.
    for (const auto& [a, command] : commands)
        connect(a, &QAction::triggered, this, [this, command = command] { (this->*command)(); });

    // The Images tab: its commands above, the cards at the left, the focused picture large at
    // the right.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    for (QAction* a : {acnAddPictureFile2, acnRemovePicture2, acnPictureFirst, acnPictureUp, acnPictureDown, acnPictureLast}) {
        auto* button = new QToolButton(ui->tsImages);
        // Drops the "acn" prefix, so acnPictureUp gives a button named btnPictureUp.
        button->setObjectName(QStringLiteral("btn") + a->objectName().mid(3));
        button->setDefaultAction(a);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        bar->addWidget(button);
    }
    bar->addStretch(1);
    dbeImage2 = new QLabel(ui->tsImages);
    dbeImage2->setObjectName(QStringLiteral("dbeImage2"));
    dbeImage2->setAlignment(Qt::AlignCenter);
    dbeImage2->setMinimumSize(200, 150);
    // With the Ignored policy the pixmap's own size does not affect the layout. Otherwise each
    // scaled picture could change the label's size, which would trigger another resize and another
    // scaling.
    dbeImage2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    dbeImage2->setFrameShape(QFrame::StyledPanel);
    // The picture follows the box's size.
    struct TResizeWatch : QObject
    {
        // A callback replaces a signal here, because a local class cannot carry Q_OBJECT.
        std::function<void()> resized;
        bool eventFilter(QObject* AWatched, QEvent* AEvent) override
        {
            if (AEvent->type() == QEvent::Resize)
                resized();
            // The base class returns false, so the label still receives the event.
            return QObject::eventFilter(AWatched, AEvent);
        }
    };
    auto* watch = new TResizeWatch;
    // The label owns the watcher, which is deleted together with it.
    watch->setParent(dbeImage2);
    watch->resized = [this] { ShowFocusedPicture(); };
    dbeImage2->installEventFilter(watch);
    auto* split = new QSplitter(Qt::Horizontal, ui->tsImages);
    split->setObjectName(QStringLiteral("splImages"));
    // The card list is taken out of the form's layout before the splitter becomes its new parent,
    // so the layout no longer manages it.
    ui->layImages->removeWidget(dbgList);
    split->addWidget(dbgList);
    split->addWidget(dbeImage2);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    ui->layImages->addLayout(bar);
    ui->layImages->addWidget(split, 1);
    dsImages->attachSelectionModel(dbgList->selectionModel());
    dbgList->addActions({acnAddPictureFile2, acnRemovePicture2, acnPictureFirst, acnPictureUp, acnPictureDown, acnPictureLast});
    // With this policy the card view builds its context menu from its own action list, so the
    // grid's actions are added to it as well.
    dbgList->cardView()->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgList->cardView()->addActions(dbgList->actions());

    // Row events of the additional pictures.
    tabImages->afterInsert = [this](DataSet& d) {
        // Runs for each appended row, before insertImageRow sets the picture and position. The
        // link to the item is thus set in one place.
        d.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
        d.fieldByName(QStringLiteral("COL_ID")).setAsLargeInt(itemId());
        d.fieldByName(QStringLiteral("PRIMAR")).setAsInteger(0);
    };
    tabImages->beforePost = [](DataSet& d) { d.fieldByName(QStringLiteral("SYNC")).setAsInteger(1); };
    tabImages->afterScroll = [this](DataSet& d) {
        // ApplyPictureChange disables the controls while it walks the rows. Without this test
        // every row passed would be decoded and scaled, whereas one refresh at the end is enough.
        if (!d.controlsDisabled())
            ShowFocusedPicture();
    };
    tabImages->afterOpen = [this](DataSet&) { ShowFocusedPicture(); };
    EnablePictureCommands();
}

// The commands stay enabled even without a row to work on; each one checks its own preconditions
// and returns quietly. Only the capture command depends on something being installed.
void TfrmZentaroCollectionAddSingle::EnablePictureCommands()
{
    for (QAction* a : {acnAddPictureFile, acnRemovePicture, acnImagesSwitch, acnAddPictureFile2, acnRemovePicture2,
                       acnPictureFirst, acnPictureUp, acnPictureDown, acnPictureLast})
        if (a)
            a->setEnabled(true);
    // The capture dialog installs itself; without it the command cannot run.
    if (acnAddPictureDevice)
        acnAddPictureDevice->setEnabled(ZentaroCaptureRunnerInstalled());
}

void TfrmZentaroCollectionAddSingle::retranslatePictures()
{
    // QT_TR_NOOP only marks the texts for translation. tr() looks them up at each call, so calling
    // this again after a language change gives the new texts.
    const std::pair<QAction*, const char*> texts[] = {
        {acnAddPictureFile2, QT_TR_NOOP("Add Image from File")},
        {acnRemovePicture2, QT_TR_NOOP("Remove Image")},
        {acnPictureFirst, QT_TR_NOOP("Move Image to First")},
        {acnPictureUp, QT_TR_NOOP("Move Image Up")},
        {acnPictureDown, QT_TR_NOOP("Move Image Down")},
        {acnPictureLast, QT_TR_NOOP("Move Image to Last")},
    };
    for (const auto& [a, text] : texts)
        if (a) {
            a->setText(tr(text));
            a->setToolTip(tr(text));
        }
}

void TfrmZentaroCollectionAddSingle::ShowFocusedPicture()
{
    // The label is created in createPictureCommands, so a call before that has nothing to show.
    if (!dbeImage2)
        return;
    QImage picture;
    try {
        // A closed dataset or one without a current row leaves the image null, which clears the
        // label. A picture that cannot be decoded ends the same way, so no exception escapes into
        // a scroll or resize event.
        if (tabImages->active() && tabImages->currentRow() >= 0)
            LoadPictureFromBlob(tabImages->fieldByName(kIMAGE), picture);
    } catch (const std::exception&) {
        picture = QImage();
    }
    if (picture.isNull())
        dbeImage2->clear();
    else
        dbeImage2->setPixmap(QPixmap::fromImage(picture).scaled(dbeImage2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---- the frame of every command

bool TfrmZentaroCollectionAddSingle::ApplyPictureChange(const std::function<void(TPictureChanges&)>& AChange)
{
    // Commands that do not check the item row themselves rely on this test. A false result means
    // nothing was applied, either because of this test or because the change failed and was taken
    // back.
    if (!m_list || !m_list->active() || m_list->currentRow() < 0 || !tabImages->active())
        return false;
    QString failure;
    {
        // The freeze ends with this block, so the refresh calls below run with the controls
        // enabled again. The undo still runs inside it.
        DataSet::ControlsDisabled frozen(*tabImages);
        TPictureChanges changes(*tabImages, *m_list);
        try {
            AChange(changes);
        } catch (const std::exception& e) {
            failure = ExceptionMessage(e);
            try {
                changes.undo();
            } catch (const std::exception&) {
                // What could not be taken back row by row goes as a whole: the additional
                // pictures return to their last saved state.
                try {
                    CancelChanges(*tabImages);
                } catch (const std::exception&) {
                }
            }
        }
    }
    // A picture of a row may have changed under its key.
    ThumbnailCache::shared().clear();
    // The pictures are redrawn after a failure too, since the undo may have moved the current row
    // or rewritten values.
    ShowMainPictures();
    ShowFocusedPicture();
    if (!failure.isEmpty()) {
        PostError(tabImages->objectName(), failure);
        return false;
    }
    // Set only on success, so a failed command does not by itself mark the pictures as changed.
    // Earlier changes keep the flag they have set.
    FbImagesChanged = true;
    return true;
}

// ---- main pictures

void TfrmZentaroCollectionAddSingle::acnAddPictureFileExecute()
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return;
    const QString file = FileDialogs().getOpenFileName(tr("Open"), QString(), pictureFilter());
    if (file.isEmpty())
        return;
    const int side = AskImageSide(this, tr("Add selected image to ?"));
    // Side 0 means the question was cancelled. It is asked before the file is read, so a cancel
    // costs no decoding.
    if (side == 0)
        return;
    TZentaroPictureForms forms;
    {
        // The block restores the normal cursor before an error message is shown.
        TWaitCursor wait;
        try {
            forms = FitPictureFormsInBackground(readPictureFile(file));
        } catch (const std::exception& e) {
            // A read failure is put into the same field that the fitting uses for its own errors,
            // so both are reported in one place below.
            forms.Error = ExceptionMessage(e);
        }
    }
    if (!forms.Error.isEmpty()) {
        PostError(tabImages->objectName(), forms.Error);
        return;
    }
    ApplyPictureChange([&](TPictureChanges& c) { setMainPicture(c, side, forms); });
}

void TfrmZentaroCollectionAddSingle::acnAddPictureDeviceExecute()
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return;
    TZentaroCaptureOutputs outputs;
    if (!RunZentaroCapture(this, outputs))
        return;
    // Back first, so that replacing both sides leaves the old front at position 1 and the old
    // back at position 2.
    std::vector<std::pair<int, TZentaroPictureForms>> sides;
    {
        TWaitCursor wait;
        for (const auto& [side, picture] : {std::pair{2, outputs.Back}, std::pair{1, outputs.Front}}) {
            // The capture may deliver only one side. A missing picture leaves that side of the
            // item as it was.
            if (picture.isNull())
                continue;
            TZentaroPictureForms forms = FitPictureFormsInBackground(picture);
            // Both pictures are fitted before anything is stored, so a fault in either one leaves
            // the item completely unchanged.
            if (!forms.Error.isEmpty()) {
                PostError(tabImages->objectName(), forms.Error);
                return;
            }
            sides.emplace_back(side, std::move(forms));
        }
    }
    if (sides.empty())
        return;
    // Both sides go through one change, so a failure on the front also takes back the back picture
    // already set.
    ApplyPictureChange([&](TPictureChanges& c) {
        for (const auto& [side, forms] : sides)
            setMainPicture(c, side, forms);
    });
}

// Clears the chosen side and fills it with additional picture 1, if there is one. With pictures at
// 1, 2 and 3, the first becomes the main picture, the other two move to 1 and 2, and the promoted
// row is deleted.
void TfrmZentaroCollectionAddSingle::acnRemovePictureExecute()
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return;
    const int side = AskImageSide(this, tr("Which image do you want to remove?"));
    if (side == 0)
        return;
    ApplyPictureChange([side](TPictureChanges& c) {
        const TSideColumns columns = sideColumns(side);
        for (const QString& column : {columns.Small, columns.Large, columns.Url})
            c.setItem(column, QVariant());
        Query& images = c.images();
        // Without additional pictures the side just stays empty.
        if (images.isEmpty())
            return;
        // The first additional picture moves up into the main picture, as it is.
        images.first();
        const DataSet::Bookmark promoted = images.bookmark();
        // The picture is read now because shiftRows moves the current row away.
        const QVariant picture = images.fieldByName(kIMAGE).value();
        c.setItem(columns.Small, picture);
        c.setItem(columns.Large, picture);
        shiftRows(c, rowsWhere(images, [](int APos) { return APos > 1; }), -1);
        if (!images.gotoBookmark(promoted))
            throw DataSetError(QStringLiteral("tabImages: row not found"));
        // The delete comes after everything that could fail before it, since undo() cannot bring a
        // deleted row back.
        c.deleteImageRow();
    });
}

void TfrmZentaroCollectionAddSingle::acnImagesSwitchExecute()
{
    if (!m_list || !m_list->active() || m_list->currentRow() < 0)
        return;
    ApplyPictureChange([](TPictureChanges& c) {
        Query& list = c.list();
        const char* const pairs[][2] = {{"COLNECT_IMAGE_FRONT_EXISTS", "COLNECT_IMAGE_BACK_EXISTS"},
                                        {"COLNECT_IMAGE_FRONT_URL", "COLNECT_IMAGE_BACK_URL"},
                                        {"IMAGE_FRONT_ID", "IMAGE_BACK_ID"},
                                        {"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL"},
                                        {"IMAGE_FRONT_LARGE", "IMAGE_BACK_LARGE"}};
        for (const auto& pair : pairs) {
            const QString front = QString::fromLatin1(pair[0]), back = QString::fromLatin1(pair[1]);
            // An empty picture is stored as none.
            auto valueOf = [&list](const QString& AColumn) {
                const Field& f = list.fieldByName(AColumn);
                return f.isBlob() && !f.isNull() && f.asBytes().isEmpty() ? QVariant() : f.value();
            };
            // The front value is held before it is overwritten; the back column is still untouched
            // when it is read on the next line.
            const QVariant frontValue = valueOf(front);
            c.setItem(front, valueOf(back));
            c.setItem(back, frontValue);
        }
        c.setItem(QStringLiteral("SYNC"), 1);
    });
}

// ---- additional pictures

void TfrmZentaroCollectionAddSingle::acnAddPictureFile2Execute()
{
    // The picture goes in as plain JPEG bytes without the fitting used for main pictures, because
    // an additional picture has one IMAGE column and no small form.
    if (!m_list || !m_list->active() || m_list->currentRow() < 0 || !tabImages->active())
        return;
    const QString file = FileDialogs().getOpenFileName(tr("Open"), QString(), pictureFilter());
    if (file.isEmpty())
        return;
    QByteArray picture;
    try {
        TWaitCursor wait;
        picture = readPictureFile(file);
    } catch (const std::exception& e) {
        PostError(tabImages->objectName(), ExceptionMessage(e));
        return;
    }
    DataSet::Bookmark added = -1;
    if (ApplyPictureChange([&](TPictureChanges& c) {
            // The count is taken before the row is appended, so with three pictures the new one
            // gets position 4, the end of the list.
            c.insertImageRow(picture, c.images().recordCount() + 1);
            // The bookmark is taken while the new row is still current, and is used after the
            // change to focus it.
            added = c.images().bookmark();
        }))
        tabImages->gotoBookmark(added);
}

void TfrmZentaroCollectionAddSingle::acnRemovePicture2Execute()
{
    if (!tabImages->active() || tabImages->currentRow() < 0)
        return;
    const DataSet::Bookmark removed = tabImages->bookmark();
    const int p = tabImages->fieldByName(kPOS).asInteger();
    ApplyPictureChange([&](TPictureChanges& c) {
        // Removing position 2 of 4 first moves 3 to 2 and 4 to 3. For a moment two rows have
        // position 2, which is why the row to delete is found by its bookmark and not by its
        // position.
        shiftRows(c, rowsWhere(c.images(), [p](int APos) { return APos > p; }), -1);
        if (!c.images().gotoBookmark(removed))
            throw DataSetError(QStringLiteral("tabImages: row not found"));
        c.deleteImageRow();
    });
}

void TfrmZentaroCollectionAddSingle::acnPictureFirstExecute()
{
    if (!tabImages->active() || tabImages->currentRow() < 0)
        return;
    const int p = tabImages->fieldByName(kPOS).asInteger();
    // The first picture can only go further up by changing places with a main picture, which is
    // what target 0 means. From any later position the picture goes to 1.
    if (p == 1)
        MovePicture(1, 0);
    else if (p > 1)
        MovePicture(p, 1);
}

void TfrmZentaroCollectionAddSingle::acnPictureUpExecute()
{
    if (!tabImages->active() || tabImages->currentRow() < 0)
        return;
    const int p = tabImages->fieldByName(kPOS).asInteger();
    // At position 1 this gives target 0 and so leads to the exchange with a main picture, just
    // like the command that moves to the first place.
    if (p >= 1)
        MovePicture(p, p - 1);
}

void TfrmZentaroCollectionAddSingle::acnPictureDownExecute()
{
    if (!tabImages->active() || tabImages->currentRow() < 0)
        return;
    const int p = tabImages->fieldByName(kPOS).asInteger();
    // The last picture has no place below it, so nothing happens there.
    if (p < tabImages->recordCount())
        MovePicture(p, p + 1);
}

void TfrmZentaroCollectionAddSingle::acnPictureLastExecute()
{
    if (!tabImages->active() || tabImages->currentRow() < 0)
        return;
    const int p = tabImages->fieldByName(kPOS).asInteger();
    const int n = tabImages->recordCount();
    if (p < n)
        MovePicture(p, n);
}

void TfrmZentaroCollectionAddSingle::MovePicture(int AFrom, int ATo)
{
    // Target 0 is allowed for the exchange, but a source must be at least 1. A target beyond the
    // row count would leave a gap in the positions.
    if (!tabImages->active() || AFrom == ATo || AFrom < 1 || ATo < 0 || ATo > tabImages->recordCount())
        return;
    // The row is held by bookmark from here on, because its position is shared with a neighbour
    // while the others are shifted.
    const QList<DataSet::Bookmark> moved = rowsWhere(*tabImages, [AFrom](int APos) { return APos == AFrom; });
    if (moved.isEmpty())
        return;
    int side = 0;
    if (ATo == 0) {
        if (AFrom != 1)
            return;
        // The question is asked before any change starts, so a cancel has nothing to take back.
        side = AskImageSide(this, tr("Selected image move to ?"));
        if (side == 0) {
            // A move ends with the pictures marked as changed, also when the question was
            // cancelled (the editor then only offers a save that changes nothing).
            FbImagesChanged = true;
            return;
        }
    }
    dbgList->setUpdatesEnabled(false);
    // The destructor turns painting on again on every way out, including an exception.
    struct Updates
    {
        GridView* grid;
        ~Updates() { grid->setUpdatesEnabled(true); }
    } updates{dbgList};
    const bool done = ApplyPictureChange([&](TPictureChanges& c) {
        Query& images = c.images();
        if (ATo == 0) {
            // The exchange with a main picture: both forms of the side take the additional
            // picture as it is; the old large form takes its place.
            const TSideColumns columns = sideColumns(side);
            // The old large form is copied before setItem replaces it, as it may go into the
            // additional picture's row.
            const QVariant old = c.list().fieldByName(columns.Large).value();
            if (!images.gotoBookmark(moved.first()))
                throw DataSetError(QStringLiteral("tabImages: row not found"));
            const QVariant picture = images.fieldByName(kIMAGE).value();
            c.setItem(columns.Large, picture);
            c.setItem(columns.Small, picture);
            c.setItem(columns.Url, QVariant());
            // The exchange rewrites the row's picture in place, so no position changes. Empty
            // bytes count as no picture, like null.
            if (!old.isNull() && !old.toByteArray().isEmpty()) {
                if (!images.gotoBookmark(moved.first()))
                    throw DataSetError(QStringLiteral("tabImages: row not found"));
                c.setImageRow(kIMAGE, old);
                return;
            }
            // An empty side leaves nothing to take the place: the picture leaves the list.
            shiftRows(c, rowsWhere(images, [](int APos) { return APos > 1; }), -1);
            if (!images.gotoBookmark(moved.first()))
                throw DataSetError(QStringLiteral("tabImages: row not found"));
            // The row is deleted last, after the others have closed the gap, because a delete
            // cannot be undone.
            c.deleteImageRow();
            return;
        }
        // Moving 4 to 2 shifts the rows at 2 and 3 up to 3 and 4. Moving 2 to 4 shifts the rows at
        // 3 and 4 down to 2 and 3. The moved row then takes the freed position.
        if (ATo < AFrom)
            shiftRows(c, rowsWhere(images, [&](int APos) { return APos >= ATo && APos < AFrom; }), 1);
        else
            shiftRows(c, rowsWhere(images, [&](int APos) { return APos > AFrom && APos <= ATo; }), -1);
        if (!images.gotoBookmark(moved.first()))
            throw DataSetError(QStringLiteral("tabImages: row not found"));
        c.setImageRow(kPOS, ATo);
    });
    FbImagesChanged = true;
    // Focuses the moved picture at its new place. After an exchange with target 0 there is no such
    // position to look for.
    if (done && ATo > 0) {
        const QList<DataSet::Bookmark> now = rowsWhere(*tabImages, [ATo](int APos) { return APos == ATo; });
        if (!now.isEmpty())
            tabImages->gotoBookmark(now.first());
    }
}
