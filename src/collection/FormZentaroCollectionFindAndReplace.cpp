/*
 * Runs a find-and-replace over chosen text columns of many items and builds the window that steers
 * it. The constructor creates the controls, and showEvent refreshes what depends on the inputs the
 * opener has set since. btnReplaceClick turns the controls into a request and takes FRun through
 * Open, Replace and Save, in that order. Replace reports back through a callback that pumps
 * events, so clicks arrive while the run is going. FbEditing tells the handlers that a run is
 * going, and FForcedStop carries the stop request from the closing paths back to that callback.
 */
#include "collection/FormZentaroCollectionFindAndReplace.h"

#include "data/DataModuleZentaro.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroFindAndReplace.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/data/MemDataSet.h"
#include "platform/data/Query.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Returns the pointer it was given with its own type, so a control can be created, named and
// assigned in one statement.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Item data slot for the column name, which sits beside the visible caption. fillFieldList writes
// it and SelectedFields reads it, so both must use the same role.
constexpr int ColumnRole = Qt::UserRole + 1;

} // namespace

// createControls must come first, because the other three calls dereference the controls it makes.
// The counts in the captions are still 0 here; showEvent writes them again.
TfrmZentaroCollectionFindAndReplace::TfrmZentaroCollectionFindAndReplace(QWidget* parent)
    : QDialog(parent), FRun(std::make_unique<TZentaroFindAndReplace>())
{
    setObjectName(QStringLiteral("frmZentaroCollectionFindAndReplace"));
    createControls();
    retranslate();
    fillFieldList();
    showProgress(false);
}

TfrmZentaroCollectionFindAndReplace::~TfrmZentaroCollectionFindAndReplace() = default;

void TfrmZentaroCollectionFindAndReplace::createControls()
{
    auto* layout = new QVBoxLayout(this);
    labTitle = named(new QLabel(this), "labTitle");
    QFont bold = labTitle->font();
    bold.setBold(true);
    // Enlarges the label's own font by a fifth: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    labTitle->setFont(bold);
    labTitle->setStyleSheet(QStringLiteral("color: #2f8f4e;"));
    layout->addWidget(labTitle);
    labNote = named(new QLabel(this), "labNote");
    labNote->setWordWrap(true);
    labNote->setStyleSheet(QStringLiteral("color: #b03030;"));
    layout->addWidget(labNote);

    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);

    gbRecords = named(new QGroupBox(this), "gbRecords");
    auto* records = new QVBoxLayout(gbRecords);
    rbMainFormRecords = named(new QRadioButton(gbRecords), "rbMainFormRecords");
    rbAllRecords = named(new QRadioButton(gbRecords), "rbAllRecords");
    rbSelectedRecords = named(new QRadioButton(gbRecords), "rbSelectedRecords");
    // Radio buttons with the same parent exclude one another. The scope and the kind of match
    // therefore need separate group boxes, or choosing one would clear the other.
    for (QRadioButton* rb : {rbMainFormRecords, rbAllRecords, rbSelectedRecords})
        records->addWidget(rb);
    rbMainFormRecords->setChecked(true);
    left->addWidget(gbRecords);

    gbReplaceType = named(new QGroupBox(this), "gbReplaceType");
    auto* types = new QHBoxLayout(gbReplaceType);
    // These three captions are patterns rather than words, so they are set here and retranslate
    // leaves them alone.
    rbReplaceType1 = named(new QRadioButton(QStringLiteral("%A%"), gbReplaceType), "rbReplaceType1");
    rbReplaceType2 = named(new QRadioButton(QStringLiteral("A%"), gbReplaceType), "rbReplaceType2");
    rbReplaceType3 = named(new QRadioButton(QStringLiteral("%A"), gbReplaceType), "rbReplaceType3");
    for (QRadioButton* rb : {rbReplaceType1, rbReplaceType2, rbReplaceType3})
        types->addWidget(rb);
    types->addStretch();
    rbReplaceType1->setChecked(true);
    left->addWidget(gbReplaceType);

    gbReplaceText = named(new QGroupBox(this), "gbReplaceText");
    auto* texts = new QGridLayout(gbReplaceText);
    labFind = named(new QLabel(gbReplaceText), "labFind");
    dbeFind = named(new QLineEdit(gbReplaceText), "dbeFind");
    labReplace = named(new QLabel(gbReplaceText), "labReplace");
    dbeReplace = named(new QLineEdit(gbReplaceText), "dbeReplace");
    labFind->setBuddy(dbeFind);
    labReplace->setBuddy(dbeReplace);
    texts->addWidget(labFind, 0, 0);
    texts->addWidget(dbeFind, 0, 1);
    texts->addWidget(labReplace, 1, 0);
    texts->addWidget(dbeReplace, 1, 1);
    left->addWidget(gbReplaceText);
    left->addStretch();

    gbFields = named(new QGroupBox(this), "gbFields");
    auto* fields = new QVBoxLayout(gbFields);
    lstFieldList = named(new QListWidget(gbFields), "lstFieldList");
    lstFieldList->setMinimumHeight(260);
    ui::applyScrollbarMode(lstFieldList, GetScrollbarMode());
    fields->addWidget(lstFieldList, 1);
    auto* tick = new QHBoxLayout;
    btnSelectAll = named(new QPushButton(gbFields), "btnSelectAll");
    btnUnselectAll = named(new QPushButton(gbFields), "btnUnselectAll");
    tick->addWidget(btnSelectAll);
    tick->addWidget(btnUnselectAll);
    tick->addStretch();
    fields->addLayout(tick);
    columns->addWidget(gbFields, 1);

    panProgress = named(new QWidget(this), "panProgress");
    auto* progress = new QHBoxLayout(panProgress);
    progress->setContentsMargins(0, 0, 0, 0);
    labProgress = named(new QLabel(panProgress), "labProgress");
    ProgressBar = named(new QProgressBar(panProgress), "ProgressBar");
    ProgressBar->setTextVisible(false);
    labRecordsCount = named(new QLabel(panProgress), "labRecordsCount");
    labRecordsCount->setMinimumWidth(60);
    progress->addWidget(labProgress);
    progress->addWidget(ProgressBar, 1);
    progress->addWidget(labRecordsCount);
    layout->addWidget(panProgress);

    auto* buttons = new QHBoxLayout;
    btnReplace = named(new QPushButton(this), "btnReplace");
    btnClose = named(new QPushButton(this), "btnClose");
    buttons->addStretch();
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    connect(btnReplace, &QPushButton::clicked, this, &TfrmZentaroCollectionFindAndReplace::btnReplaceClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmZentaroCollectionFindAndReplace::btnCloseClick);
    // The lambdas supply the argument and drop the checked flag that clicked sends.
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAllFields(true); });
    connect(btnUnselectAll, &QPushButton::clicked, this, [this] { SelectAllFields(false); });
    resize(720, 520);
}

// Sets the translatable texts and the counts shown in them. It runs at construction, at each show
// and on a language change, so it must stay repeatable.
void TfrmZentaroCollectionFindAndReplace::retranslate()
{
    setWindowTitle(tr("Find And Replace"));
    labTitle->setText(tr("Replace Parameters"));
    labNote->setText(tr("IMPORTANT NOTE: Before use we strongly suggest that you read the manual and create a backup "
                        "of the current database."));
    gbRecords->setTitle(tr("Records for Replace"));
    // Appends the count to a caption: "All Records" with 120 items becomes "All Records (120)".
    const auto counted = [](const QString& caption, int count) -> QString {
        return caption + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')');
    };
    rbMainFormRecords->setText(counted(tr("Main Form Records"), FiMainFormItems));
    rbAllRecords->setText(counted(tr("All Records"), FiAllItems));
    rbSelectedRecords->setText(counted(tr("Selected Records"), FiSelectedItems));
    gbReplaceType->setTitle(tr("Replace Type"));
    gbReplaceText->setTitle(tr("Replace Text"));
    labFind->setText(tr("Find:"));
    labReplace->setText(tr("Replace:"));
    gbFields->setTitle(tr("Select Fields"));
    btnSelectAll->setText(tr("Select All"));
    btnUnselectAll->setText(tr("Unselect All"));
    btnReplace->setText(tr("Replace"));
    btnClose->setText(tr("Close"));
    // While rows are being replaced the label belongs to btnReplaceClick, and a language change
    // delivered by processEvents must not overwrite its text.
    if (!FbEditing)
        labProgress->setText(tr("Replacing..."));
}

// Rebuilds the list from scratch but carries the ticks over, matched by column name because
// captions can change with the language.
void TfrmZentaroCollectionFindAndReplace::fillFieldList()
{
    // The captions of the data module's list, in its order (by caption); without the module the
    // columns themselves.
    struct Entry
    {
        QString caption;
        QString column;
    };
    QList<Entry> entries;
    if (DMZentaroTemp && DMZentaroTemp->cdsFindAndReplaceFieldParameters) {
        MemDataSet& list = *DMZentaroTemp->cdsFindAndReplaceFieldParameters;
        for (list.first(); !list.eof(); list.next())
            entries.append({list.fieldByName(QStringLiteral("ParameterName")).asString(),
                            list.fieldByName(QStringLiteral("ParameterFieldName")).asString()});
    } else {
        for (const QString& column : FindAndReplace::Columns())
            entries.append({column, column});
    }
    // The ticks have to be collected before clear(), which deletes the items holding them. A
    // column absent from the new list loses its tick. On the first fill the list is empty and
    // nothing is ticked.
    QSet<QString> ticked;
    for (int i = 0; i < lstFieldList->count(); ++i)
        if (lstFieldList->item(i)->checkState() == Qt::Checked)
            ticked.insert(lstFieldList->item(i)->data(ColumnRole).toString());
    lstFieldList->clear();
    for (const Entry& e : entries) {
        // Passing the list as parent appends the item and makes the list its owner, so no addItem
        // call follows.
        auto* item = new QListWidgetItem(e.caption, lstFieldList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(ColumnRole, e.column);
        item->setCheckState(ticked.contains(e.column) ? Qt::Checked : Qt::Unchecked);
    }
}

// The opener sets the counts after construction, so the captions and the state of the "Selected
// Records" button are brought up to date here, before the window appears.
void TfrmZentaroCollectionFindAndReplace::showEvent(QShowEvent* event)
{
    retranslate();
    rbSelectedRecords->setEnabled(FiSelectedItems > 0);
    // Disabling a radio button does not uncheck it. With FiSelectedItems at 0 the choice moves to
    // the main form's records, so a run cannot start with a scope that has no items.
    if (!rbSelectedRecords->isEnabled() && rbSelectedRecords->isChecked())
        rbMainFormRecords->setChecked(true);
    SetLabelHints(this);
    SetControlHints(this);
    QDialog::showEvent(event);
}

void TfrmZentaroCollectionFindAndReplace::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        fillFieldList();
    }
    QDialog::changeEvent(event);
}

// Returns the column names kept under ColumnRole, not the captions, since these go into the
// request. The result is empty when nothing is ticked.
QStringList TfrmZentaroCollectionFindAndReplace::SelectedFields() const
{
    QStringList fields;
    for (int i = 0; i < lstFieldList->count(); ++i)
        if (lstFieldList->item(i)->checkState() == Qt::Checked)
            fields << lstFieldList->item(i)->data(ColumnRole).toString();
    return fields;
}

void TfrmZentaroCollectionFindAndReplace::SelectAllFields(bool AChecked)
{
    // currentRow() is -1 when no row is current, and setting -1 again leaves it so.
    const int focused = lstFieldList->currentRow();
    for (int i = 0; i < lstFieldList->count(); ++i)
        lstFieldList->item(i)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    lstFieldList->setCurrentRow(focused);
}

// The progress line and the "Replace" button swap places. btnClose stays visible in both states,
// because during a run it is the way to ask for a stop.
void TfrmZentaroCollectionFindAndReplace::showProgress(bool AShow)
{
    panProgress->setVisible(AShow);
    btnReplace->setVisible(!AShow);
}

// Validates the inputs, then opens, replaces and saves. Each early return after RunScope exists
// goes through its destructor, so no exit needs clean-up of its own.
void TfrmZentaroCollectionFindAndReplace::btnReplaceClick()
{
    // The callback below pumps events, so this handler could be entered again while its first call
    // is still running.
    if (FbEditing)
        return;
    // Both texts are trimmed before the test, so a text of spaces counts as empty. As the
    // replacement must not be empty either, a run cannot be used to delete text.
    const QString find = dbeFind->text().trimmed();
    const QString replace = dbeReplace->text().trimmed();
    if (find.isEmpty() || replace.isEmpty()) {
        ShowWarning(tr("Please do not leave the field empty."));
        (find.isEmpty() ? dbeFind : dbeReplace)->setFocus();
        return;
    }
    // Taken once before the run, so ticks changed while events are pumped do not alter the columns
    // in use.
    FstSelectedFields = SelectedFields();
    if (FstSelectedFields.isEmpty()) {
        ShowWarning(tr("No fields selected."));
        return;
    }

    TFindAndReplaceRequest request;
    request.findText = find;
    request.replaceText = replace;
    // "Contains" is the fallback: it applies when neither the second nor the third button is
    // checked.
    request.type = rbReplaceType2->isChecked()   ? TFindReplaceType::StartsWith
                   : rbReplaceType3->isChecked() ? TFindReplaceType::EndsWith
                                                 : TFindReplaceType::Contains;
    request.scope = rbAllRecords->isChecked()        ? TFindReplaceScope::AllRecords
                    : rbSelectedRecords->isChecked() ? TFindReplaceScope::SelectedRecords
                                                     : TFindReplaceScope::MainFormRecords;
    // The filter and the ids are handed over whichever scope is chosen; request.scope tells the
    // run what to select by.
    request.mainFormFilter = FsMainFormFilter;
    request.itemIds = FstItemsIDs;
    request.fields = FstSelectedFields;

    // The run's state is undone whatever happens: the progress line goes, "Replace" comes back.
    struct RunScope
    {
        // Held by reference, so the form must outlive the scope. It does, as the scope is a local
        // of the form's own method.
        TfrmZentaroCollectionFindAndReplace& w;
        explicit RunScope(TfrmZentaroCollectionFindAndReplace& form) : w(form)
        {
            w.FForcedStop = false;
            w.FiRecEditedCount = 0;
            w.labProgress->setText(w.tr("Opening Database..."));
            // A range of 0 to 0 makes the bar a busy indicator, as the number of rows is not known
            // until Open returns.
            w.ProgressBar->setRange(0, 0);
            w.labRecordsCount->setText(QStringLiteral("0"));
            w.showProgress(true);
            // Lets the progress line paint before Open blocks the thread.
            QCoreApplication::processEvents();
        }
        // FiRecEditedCount is left as it is, so RecEditedCount() still gives the run's result
        // afterwards. Close() is also reached when Open failed or found no rows.
        ~RunScope()
        {
            w.FbEditing = false;
            w.FForcedStop = false;
            w.FRun->Close();
            w.showProgress(false);
        }
    } scope(*this);

    int rows = 0;
    // A failed Open ends the run here, before FbEditing is set.
    if (!RunCommand([&] { rows = FRun->Open(request); }))
        return;
    if (rows == 0) {
        ShowWarning(tr("No records for replace found."));
        return;
    }

    // From here on "Close", Esc and the title bar's button request a stop instead of closing the
    // window.
    FbEditing = true;
    labProgress->setText(tr("Replacing..."));
    // The number of rows is known now, so the bar changes from busy to measured.
    ProgressBar->setRange(0, rows);
    ProgressBar->setValue(0);
    // Called back as the rows are worked through: ADone moves the bar and AChanged is the count
    // shown. With 12 rows, events are pumped when ADone is 5 and 10. A click handled there sets
    // FForcedStop, so the return value of that same call already asks Replace to stop.
    const int changed = FRun->Replace([this](int ADone, int, int AChanged) {
        FiRecEditedCount = AChanged;
        ProgressBar->setValue(ADone);
        labRecordsCount->setText(QString::number(AChanged));
        // The screen and a click on "Close" get their turn every fifth row.
        if (ADone % 5 == 0)
            QCoreApplication::processEvents();
        return !FForcedStop;
    });
    if (changed < 0) {
        // Stopped: nothing was saved.
        FiRecEditedCount = 0;
        return;
    }
    FiRecEditedCount = changed;
    // Rows can be selected and still come out unchanged. Then there is nothing to write, and Save
    // is not called.
    if (changed == 0) {
        ShowWarning(tr("No records for replace found."));
        return;
    }
    labProgress->setText(tr("Saving Records..."));
    QCoreApplication::processEvents();
    // Set after Save has returned, so an exception on the way leaves it false and the run counts
    // as failed.
    bool saved = false;
    RunCommand([&] {
        FRun->Save(objectName());
        saved = true;
    });
    if (!saved) {
        FiRecEditedCount = 0;
        return;
    }
    // Neither flag is reset by a later run. One successful save is enough for the opener to
    // refresh, even if the next run is stopped or fails.
    FbDataSetRefresh = true;
    FAnyRecordEdited = true;
    ShowInformation(tr("Replacement successfully finished") + QStringLiteral(".\r\n\r\n") + QString::number(changed)
                    + QLatin1Char(' ') + tr("Records updated") + QLatin1Char('.'));
}

// The common way out for the button and for reject(). While FbEditing is set it just leaves the
// request, which the Replace callback picks up.
void TfrmZentaroCollectionFindAndReplace::btnCloseClick()
{
    if (FbEditing) {
        FForcedStop = true;
        return;
    }
    // Later reads of the second connection see the changed rows on a fresh attachment.
    if (FAnyRecordEdited && DMZentaro && DMZentaro->FDConnection2 && DMZentaro->FDConnection2->connected()) {
        // Reopened once at closing rather than after each run, and not at all when no run saved
        // changes.
        RunCommand([] {
            DMZentaro->FDConnection2->close();
            DMZentaro->FDConnection2->open();
        });
    }
    // Must name the base class: a plain reject() would call the override below, which calls this
    // method again without end. The dialog result is Rejected even after saved changes, so the
    // opener has to go by FbDataSetRefresh.
    QDialog::reject();
}

// QDialog calls this for Esc, so the key obeys the same rules as the "Close" button.
void TfrmZentaroCollectionFindAndReplace::reject()
{
    btnCloseClick();
}

// Ignoring the event keeps the window open until the run has ended. Otherwise the base class calls
// reject() for a visible dialog, so closing by the title bar also goes through btnCloseClick and
// its reconnect.
void TfrmZentaroCollectionFindAndReplace::closeEvent(QCloseEvent* event)
{
    if (FbEditing) {
        FForcedStop = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
