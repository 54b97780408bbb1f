/*
 * Shows the people list in a grid with two-line rows and edits it through a modal dialog.
 * FFilterString holds the search text; OpenPeopleList hands it to the source's reopen function,
 * sorts the result by NAME and has applyCaptions set up the columns again. Add and edit put the
 * list into insert or edit state and meet in editInDialog, which posts and saves or cancels;
 * delete goes straight to saveNow. The destructor takes the sort order off the list and then runs
 * the source's afterClose function.
 */
#include "lists/FormZentaroListPeople.h"

#include "lists/ZentaroListSources.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "lists/FormZentaroListPeopleAdd.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"
#include "ui_FormZentaroListPeople.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

namespace {

// Paints a cell in the upper half of a two-line row and, across the lower halves of all
// cells of the row, one preview line of the NOTE column.
class NotePreviewDelegate : public QStyledItemDelegate
{
public:
    // The view is also the delegate's parent and so deletes it; setItemDelegate alone would not
    // take ownership.
    explicit NotePreviewDelegate(QTableView* view)
        : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem top(option);
        // With an odd height the lower half gets the extra pixel: a row of 41 gives 20 above and
        // 21 below.
        const int lineHeight = option.rect.height() / 2;
        top.rect.setHeight(lineHeight);
        // The selection colours the whole two-line row.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        QStyledItemDelegate::paint(painter, top, index);

        // The cast is unchecked, so this delegate may only be set on a view whose model is a
        // DataSetModel. Without a data set or a NOTE field the preview line stays empty.
        auto* model = static_cast<DataSetModel*>(m_view->model());
        const int noteField = model->dataSet() ? model->dataSet()->fieldIndex(QStringLiteral("NOTE")) : -1;
        // A note of several lines is folded into one: simplified() turns each run of line breaks
        // and blanks into a single space.
        const QString note = noteField >= 0 ? model->dataSet()->valueAt(index.row(), noteField).toString().simplified()
                                            : QString();
        const int firstColumn = m_view->horizontalHeader()->logicalIndex(0);
        // The left edge of the column shown first, wherever the user has scrolled. Each cell
        // starts the note from this same point, so the pieces join up.
        const int rowLeft = m_view->visualRect(index.sibling(index.row(), firstColumn)).left();
        QRect line(option.rect.left(), option.rect.top() + lineHeight, option.rect.width(),
                   option.rect.height() - lineHeight);
        painter->save();
        // Each cell draws the whole note but keeps only the slice under itself. With columns
        // starting at 0 and 200, both draw from x = 12, and the second cell shows what falls from
        // 200 on. Without the clip the cells would paint over each other's text.
        painter->setClipRect(line);
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : QColor(0x2b, 0x57, 0x9a));
        // The rectangle is far wider than the cell, so only the clip cuts the text.
        const QRect textRect(rowLeft + 12, line.top(), m_view->viewport()->width() + 4000, line.height());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, note);
        painter->restore();
        painter->save();
        painter->setPen(option.palette.mid().color());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(s.height() * 2);
        return s;
    }

private:
    QTableView* m_view;
};

} // namespace

// The order of the steps matters: the actions must exist before the ribbon buttons, the ribbon tab
// and groups before retranslate looks them up by name, and m_captions must be filled by
// retranslate before OpenPeopleList applies it.
TfrmZentaroListPeople::TfrmZentaroListPeople(const TZentaroListSource& ASource, QWidget* parent)
    : TZentaroListEditor(ASource, SaveMode::Immediate, parent), ui(std::make_unique<Ui::TfrmZentaroListPeople>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmZentaroListPeople"));
    dxRibbon = ui->dxRibbon;
    dbeFilterString = ui->dbeFilterString;
    dbgPeople = ui->dbgPeople;
    setSizeGripEnabled(true);

    acnAdd = new QAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString(), this);
    acnAdd->setObjectName(QStringLiteral("acnAdd"));
    acnEdit = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), this);
    acnEdit->setObjectName(QStringLiteral("acnEdit"));
    acnDelete = new QAction(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this);
    acnDelete->setObjectName(QStringLiteral("acnDelete"));
    acnClose = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    acnClose->setObjectName(QStringLiteral("acnClose"));
    connect(acnAdd, &QAction::triggered, this, &TfrmZentaroListPeople::acnAddExecute);
    connect(acnEdit, &QAction::triggered, this, &TfrmZentaroListPeople::acnEditExecute);
    connect(acnDelete, &QAction::triggered, this, &TfrmZentaroListPeople::acnDeleteExecute);
    connect(acnClose, &QAction::triggered, this, &TfrmZentaroListPeople::acnCloseExecute);

    dxRibbon->applicationButton()->hide();
    RibbonTab* tab = dxRibbon->addTab(QStringLiteral("tabEdit"), QString());
    RibbonGroup* edit = tab->addGroup(QStringLiteral("grpEdit"), QString());
    edit->addLargeButton(acnAdd);
    edit->addLargeButton(acnEdit);
    edit->addLargeButton(acnDelete);
    RibbonGroup* close = tab->addGroup(QStringLiteral("grpClose"), QString());
    close->addLargeButton(acnClose);

    connect(dbeFilterString, &TZentaroSearchBox::searchRequested, this, &TfrmZentaroListPeople::dbeFilterStringSearch);
    connect(dbeFilterString, &TZentaroSearchBox::clearRequested, this, &TfrmZentaroListPeople::dbeFilterStringClear);
    connect(dbeFilterString, &TZentaroSearchBox::left, this, &TfrmZentaroListPeople::dbeFilterStringExit);

    setupGrid(dbgPeople, {QStringLiteral("NAME"), QStringLiteral("EMAIL"), QStringLiteral("PHONE"),
                          QStringLiteral("ADDRESS")});
    dbgPeople->setShowGrid(false);
    dbgPeople->setWordWrap(false);
    dbgPeople->horizontalHeader()->setStretchLastSection(true);
    // The NAME index fixes the order of the rows, so the headers take no clicks.
    dbgPeople->horizontalHeader()->setSectionsClickable(false);
    dbgPeople->setItemDelegate(new NotePreviewDelegate(dbgPeople));
    dbgPeople->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for two text lines with 6 pixels to spare on each: a font height of 16 gives rows of
    // 44, which paint splits into 22 and 22. The Fixed mode keeps the user from dragging them to
    // another height.
    dbgPeople->verticalHeader()->setDefaultSectionSize(2 * (fontMetrics().height() + 6));
    connect(dbgPeople, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (IsEditClick(index))
            acnEditExecute();
    });

    ShowAddDialog = [](TfrmZentaroListPeopleAdd& dlg) { return dlg.exec(); };
    retranslate();
    resize(760, 530);
    OpenPeopleList();
}

// An exception leaving a destructor would end the program, so errors are shown here instead. An
// unfinished row is cancelled before the index is dropped and afterClose runs.
TfrmZentaroListPeople::~TfrmZentaroListPeople()
{
    try {
        if (Query* l = list()) {
            if (l->isEditing())
                l->cancel();
            l->setIndexFieldNames(QString());
        }
        if (m_source.afterClose)
            m_source.afterClose();
    } catch (const std::exception& e) {
        ShowError(ExceptionMessage(e));
    }
}

void TfrmZentaroListPeople::retranslate()
{
    ui->retranslateUi(this);
    acnAdd->setText(tr("Add Record"));
    acnEdit->setText(tr("Edit Record"));
    acnDelete->setText(tr("Delete Record"));
    acnClose->setText(tr("Close"));
    dxRibbon->tab(QStringLiteral("tabEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpEdit"))->setCaption(tr("Edit"));
    dxRibbon->group(QStringLiteral("grpClose"))->setCaption(tr("Close"));
    // The order must match the field list in applyCaptions, which pairs the two by position: entry
    // 1 is the caption of EMAIL.
    m_captions = {tr("Name"), tr("eMail"), tr("Phone"), tr("Address")};
    applyCaptions();
}

void TfrmZentaroListPeople::applyCaptions()
{
    Query* l = list();
    if (!l || !l->active())
        return;
    const QStringList fields = {QStringLiteral("NAME"), QStringLiteral("EMAIL"), QStringLiteral("PHONE"),
                                QStringLiteral("ADDRESS")};
    for (int i = 0; i < fields.size(); ++i) {
        if (Field* f = l->findField(fields[i]))
            f->setDisplayLabel(m_captions.value(i));
    }
    listModel()->setColumns(fields);
    // Only the first three columns get a width; ADDRESS is the last one and stretches over what is
    // left.
    dbgPeople->setColumnWidth(0, 200);
    dbgPeople->setColumnWidth(1, 180);
    dbgPeople->setColumnWidth(2, 120);
}

void TfrmZentaroListPeople::OpenPeopleList()
{
    Query* l = list();
    if (!l || !m_source.reopen)
        return;
    {
        // The grid stays frozen while the list is reopened, sorted and moved to its first row. The
        // block ends before applyCaptions, so the columns are set up with the controls live again.
        DataSet::ControlsDisabled frozen(*l);
        m_source.reopen(FFilterString);
        l->setIndexFieldNames(QStringLiteral("NAME"));
        if (l->active())
            l->first();
    }
    applyCaptions();
}

void TfrmZentaroListPeople::showEvent(QShowEvent* event)
{
    TZentaroListEditor::showEvent(event);
    SetControlHints(this);
}

void TfrmZentaroListPeople::changeEvent(QEvent* event)
{
    // A language change can arrive while the constructor is still running; a null acnAdd means
    // that there are no actions to translate yet.
    if (event->type() == QEvent::LanguageChange && acnAdd)
        retranslate();
    TZentaroListEditor::changeEvent(event);
}

void TfrmZentaroListPeople::dbeFilterStringSearch()
{
    THourglass hourglass;
    // Text of blanks alone counts as no search. Other text is passed on as typed, with its outer
    // blanks: " Ann" stays " Ann".
    FFilterString = dbeFilterString->text().trimmed().isEmpty() ? QString() : dbeFilterString->text();
    OpenPeopleList();
    dbgPeople->setFocus();
}

void TfrmZentaroListPeople::dbeFilterStringClear()
{
    FFilterString.clear();
    dbeFilterString->clear();
    {
        // The hourglass covers only the reading of the list and is gone before the focus moves.
        THourglass hourglass;
        OpenPeopleList();
    }
    dbgPeople->setFocus();
}

void TfrmZentaroListPeople::dbeFilterStringExit()
{
    // With "Smith" in the box and no search in force, "Smith" becomes the search text. With an
    // empty box and "Smith" in force, both are cleared. The grid shows the old result until the
    // next OpenPeopleList.
    const QString text = dbeFilterString->text();
    if (!text.trimmed().isEmpty() || FFilterString.isEmpty()) {
        if (FFilterString != text)
            FFilterString = text;
    } else {
        dbeFilterString->clear();
        FFilterString.clear();
    }
}

// Needs an open list already in insert or edit state, since list() is dereferenced without a
// check; acnAddExecute and acnEditExecute see to both. The row is saved only if PostRecord reports
// success.
void TfrmZentaroListPeople::editInDialog()
{
    Query& l = *list();
    TfrmZentaroListPeopleAdd dlg(this);
    dlg.SetDataSource(&l);
    if (ShowAddDialog(dlg) != QDialog::Accepted) {
        if (l.isEditing())
            l.cancel();
        return;
    }
    DataSet::ControlsDisabled frozen(l);
    if (PostRecord(objectName(), l, true))
        saveNow();
}

void TfrmZentaroListPeople::acnAddExecute()
{
    // An open list is enough here, because a person can be added to an empty list; edit and delete
    // need a focused row.
    if (!listOpen())
        return;
    list()->append();
    editInDialog();
}

void TfrmZentaroListPeople::acnEditExecute()
{
    if (!hasFocusedRow())
        return;
    list()->edit();
    editInDialog();
}

void TfrmZentaroListPeople::acnDeleteExecute()
{
    if (!hasFocusedRow())
        return;
    // The use check is optional: a source without an isUsed function lets any person be deleted
    // once the question is answered with yes. It runs first, so nobody is asked about a person who
    // cannot go.
    if (m_source.isUsed && m_source.isUsed(focusedId())) {
        ShowInformation(tr("You cannot delete person which is already used in data."));
        return;
    }
    if (AskConfirmation(tr("Are you sure that you want to delete the selected record?")) != TMsgDlgBtn::mbYes)
        return;
    Query& l = *list();
    // Keeps the grid from redrawing between the removal of the row and the end of the save.
    DataSet::ControlsDisabled frozen(l);
    l.deleteRecord();
    saveNow();
}

void TfrmZentaroListPeople::acnCloseExecute()
{
    reject();
}

TfrmZentaroListPeople::TfrmZentaroListPeople(QWidget* parent)
    : TfrmZentaroListPeople(PeopleListSource(), parent)
{
}
