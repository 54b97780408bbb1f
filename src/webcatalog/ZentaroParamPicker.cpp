/*
 * Lets the user pick one row of a caller's dataset in a modal dialog, narrowing the rows by typed
 * text. The dataset is shared, not copied: the dialog moves its current row and sets its filter,
 * and the chosen row is simply the current one when the dialog is accepted. The typed text goes
 * from the box through ApplyFilter into FFilterString and on to filterBy. On closing, done() takes
 * the filter off again and looks up the chosen row in the full list.
 */
#include "webcatalog/ZentaroParamPicker.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxFunctionsUi.h"
#include "framework/ZentaroLikePattern.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kNameCount = QStringLiteral("NAME_COUNT");
}

TZentaroParamPicker::TZentaroParamPicker(DataSet* AList, QWidget* parent) : QDialog(parent), m_list(AList)
{
    // With CustomizeWindowHint only the hints listed apply, so the title bar is asked for without
    // a close button; the dialog is left through its buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dbeFilterString = new QLineEdit(this);
    dbeFilterString->setObjectName(QStringLiteral("dbeFilterString"));
    QAction* apply = dbeFilterString->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                QLineEdit::TrailingPosition);
    apply->setObjectName(QStringLiteral("actApplyFilter"));
    QAction* clear = dbeFilterString->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                                QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("actClearFilter"));
    connect(apply, &QAction::triggered, this, &TZentaroParamPicker::ApplyFilter);
    connect(clear, &QAction::triggered, this, &TZentaroParamPicker::ClearFilter);
    // Needed for eventFilter() to see Enter and the loss of focus in the box.
    dbeFilterString->installEventFilter(this);

    m_model = new DataSetModel(m_list, this);
    m_model->setColumns({kNameCount});
    m_model->setReadOnly(true);
    dbgList = new QTableView(this);
    dbgList->setObjectName(QStringLiteral("dbgList"));
    dbgList->setModel(m_model);
    // Must come after setModel(), which gives the view a new selection model; one fetched earlier
    // would no longer be the view's.
    m_model->attachSelectionModel(dbgList->selectionModel());
    dbgList->verticalHeader()->hide();
    dbgList->horizontalHeader()->setStretchLastSection(true);
    dbgList->horizontalHeader()->setSectionsClickable(false);
    dbgList->verticalHeader()->setDefaultSectionSize(dbgList->fontMetrics().height() + 6);
    dbgList->setShowGrid(false);
    dbgList->setSortingEnabled(false);
    dbgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgList->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgList->setTabKeyNavigation(false);
    ui::applyScrollbarMode(dbgList, GetScrollbarMode());
    connect(dbgList, &QTableView::doubleClicked, this, &TZentaroParamPicker::btnSearchClick);

    btnSearch = new QPushButton(this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    btnSearch->setAutoDefault(false);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    connect(btnSearch, &QPushButton::clicked, this, &TZentaroParamPicker::btnSearchClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbeFilterString);
    layout->addWidget(dbgList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, 560);
}

void TZentaroParamPicker::retranslate()
{
    setWindowTitle(captionText());
    // The caller's list is the dialog's own: its one shown column takes the picker's title.
    m_list->fieldByName(kNameCount).setDisplayLabel(columnText());
    dbeFilterString->setPlaceholderText(placeholderText());
    btnSearch->setText(tr("Search"));
    btnCancel->setText(tr("Cancel"));
}

void TZentaroParamPicker::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// The setup runs on the first show only; later shows keep the row and the focus as they are.
void TZentaroParamPicker::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    retranslate();
    SetControlHints(this);
    dbgList->setFocus();
    LocateStartRow();
}

// FCountryLocate is looked up in NAME_COUNT, after a move to the last row; when it is empty the
// list starts at its first row. An inactive dataset is left alone.
void TZentaroParamPicker::LocateStartRow()
{
    if (!m_list->active())
        return;
    if (!FCountryLocate.isEmpty()) {
        m_list->last();
        m_list->locate(kNameCount, FCountryLocate);
    } else {
        m_list->first();
    }
    // The grid's own current row follows, so that working in the grid starts from it.
    const int row = m_list->currentRow();
    if (row >= 0) {
        dbgList->setCurrentIndex(m_model->index(row, 0));
        dbgList->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

void TZentaroParamPicker::ApplyFilter()
{
    FormControlsDisabled disabled(nullptr, this);
    HourGlass hourGlass;
    const QString text = dbeFilterString->text();
    // Blanks alone count as no text, but any other text is used untrimmed, so " eu" searches with
    // its leading blank.
    FFilterString = TrimText(text).isEmpty() ? QString() : text;
    filterBy(FFilterString);
}

// An empty text gives the pattern "%%", so all names pass while the dataset stays in its filtered
// state; only RemoveFilter ends that. The field position is captured by value, as the predicate
// outlives this call.
void TZentaroParamPicker::filterBy(const QString& AText)
{
    // NAME_COUNT LIKE '%text%', case-blind, as a predicate: the typed text is never filter text.
    const ZentaroLikePattern pattern(QStringLiteral("%") + AText + QStringLiteral("%"));
    const int field = m_list->fieldIndex(kNameCount);
    m_list->setFilter([pattern, field](DataSet& ds) { return pattern.matches(ds.currentValue(field).toString()); });
    m_list->setFiltered(true);
    m_list->refilter();
}

// Goes by FFilterString, not by what the box shows: with a text held there the list is filtered
// anew with an empty one, otherwise only the box is emptied.
void TZentaroParamPicker::ClearFilter()
{
    if (!FFilterString.isEmpty()) {
        FormControlsDisabled disabled(nullptr, this);
        HourGlass hourGlass;
        FFilterString.clear();
        filterBy(FFilterString);
    } else {
        dbeFilterString->clear();
    }
}

// Runs when the box loses the focus and only records the text; the list is not filtered here.
// Leaving the box with "Eur" typed but not applied still sets FFilterString to "Eur".
void TZentaroParamPicker::filterBoxLeft()
{
    const QString text = dbeFilterString->text();
    if (!TrimText(text).isEmpty() || FFilterString.isEmpty()) {
        FFilterString = text;
    } else {
        // An emptied box: the list keeps its filter until the box is applied again.
        dbeFilterString->clear();
        FFilterString.clear();
    }
}

bool TZentaroParamPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbeFilterString) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                ApplyFilter();
                dbeFilterString->setFocus();
                dbeFilterString->end(false);
                // Enter ends here, so it does not travel on to the dialog's own key handling. The
                // loss of focus below is passed on, because the line edit needs it too.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            filterBoxLeft();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shared by the Search button and the double click. It refuses to accept without a current row, so
// an accepted dialog always had a row to hand over.
void TZentaroParamPicker::btnSearchClick()
{
    if (!m_list->active() || m_list->isEmpty() || m_list->currentRow() < 0)
        return;
    accept();
}

void TZentaroParamPicker::RemoveFilter()
{
    if (!m_list->active() || !m_list->filtered())
        return;
    // The name is read while the filter is still on, because the row is found again by its value
    // and not by its position, which shifts once hidden rows return.
    const QString current = m_list->currentRow() >= 0 ? m_list->fieldByName(kNameCount).asString() : QString();
    DataSet::ControlsDisabled frozen(*m_list);
    m_list->setFiltered(false);
    m_list->setFilter(nullptr);
    if (!current.isEmpty())
        m_list->locate(kNameCount, current);
}

// accept(), reject() and Escape all end in done(), so this one place covers each way out. The
// filter goes first, so the caller finds the full list when exec() returns.
void TZentaroParamPicker::done(int result)
{
    RemoveFilter();
    QDialog::done(result);
}
