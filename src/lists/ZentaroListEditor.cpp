#include "lists/ZentaroListEditor.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "platform/ui/ScrollbarMode.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTableView>

// ---- TZentaroSearchBox --------------------------------------------------------------------

TZentaroSearchBox::TZentaroSearchBox(QWidget* parent)
    : QLineEdit(parent)
{
    m_search = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    m_search->setObjectName(QStringLiteral("acnSearch"));
    m_clear = new QAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QString(), this);
    m_clear->setObjectName(QStringLiteral("acnClear"));
    addAction(m_search, QLineEdit::TrailingPosition);
    addAction(m_clear, QLineEdit::TrailingPosition);
    connect(m_search, &QAction::triggered, this, &TZentaroSearchBox::searchRequested);
    connect(m_clear, &QAction::triggered, this, [this] {
        clear();
        updatePrompt();
        Q_EMIT clearRequested();
    });
    QPalette pal = palette();
    pal.setColor(QPalette::PlaceholderText, PromptColor());
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    updatePrompt();
}

QString TZentaroSearchBox::promptText() const
{
    return tr("Search Records");
}

bool TZentaroSearchBox::showsPrompt() const
{
    return text().isEmpty() && !placeholderText().isEmpty();
}

void TZentaroSearchBox::updatePrompt()
{
    m_search->setToolTip(tr("Search"));
    m_clear->setToolTip(tr("Clear"));
    // The prompt shows only while the box is empty and not focused; entering clears it.
    setPlaceholderText(hasFocus() ? QString() : promptText());
}

void TZentaroSearchBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    updatePrompt();
}

void TZentaroSearchBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    Q_EMIT left();
    if (text().trimmed().isEmpty())
        clear();
    updatePrompt();
}

void TZentaroSearchBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT searchRequested();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TZentaroSearchBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        updatePrompt();
    QLineEdit::changeEvent(event);
}

// ---- TZentaroListEditor -------------------------------------------------------------------

TZentaroListEditor::TZentaroListEditor(const TZentaroListSource& ASource, SaveMode AMode, QWidget* parent)
    : QDialog(parent), m_source(ASource), m_mode(AMode), m_model(new DataSetModel(ASource.list, this))
{
    m_model->setReadOnly(true);
}

TZentaroListEditor::~TZentaroListEditor()
{
    unhookAfterScroll();
}

bool TZentaroListEditor::listOpen() const
{
    return m_source.list && m_source.list->active();
}

bool TZentaroListEditor::hasFocusedRow() const
{
    return listOpen() && !m_source.list->isEmpty() && m_source.list->currentRow() >= 0;
}

int TZentaroListEditor::focusedId() const
{
    return hasFocusedRow() ? m_source.list->fieldByName(QStringLiteral("ID")).asInteger() : 0;
}

bool TZentaroListEditor::focusedIsSystem() const
{
    if (!hasFocusedRow())
        return false;
    const Field* sys = m_source.list->findField(QStringLiteral("SYS"));
    return sys && !sys->isNull() && sys->asInteger() == 1;
}

QVariant TZentaroListEditor::findIdByName(const QString& AName, const QString& AField) const
{
    if (!listOpen())
        return {};
    const DataSet& ds = *m_source.list;
    const int nameCol = ds.fieldIndex(AField);
    const int idCol = ds.fieldIndex(QStringLiteral("ID"));
    if (nameCol < 0 || idCol < 0)
        return {};
    for (int row = 0; row < ds.recordCount(); ++row) {
        if (ds.valueAt(row, nameCol).toString().compare(AName, Qt::CaseInsensitive) == 0)
            return ds.valueAt(row, idCol);
    }
    return {};
}

bool TZentaroListEditor::saveCached(const std::function<void(TZentaroSave&)>& ASteps)
{
    Query& list = *m_source.list;
    TZentaroSave save(objectName(), {&list});
    save.reopenLookups = [this] {
        if (m_source.reopen)
            m_source.reopen(QString());
    };
    return save.run([&](TZentaroSave& s) {
        s.apply(list);
        if (ASteps)
            ASteps(s);
    });
}

bool TZentaroListEditor::saveNow()
{
    Query& list = *m_source.list;
    TZentaroSave save(objectName(), {&list});
    return save.run();
}

void TZentaroListEditor::cancelChanges()
{
    if (!listOpen())
        return;
    if (m_source.list->isEditing())
        m_source.list->cancel();
    m_source.list->cancelUpdates();
}

bool TZentaroListEditor::IsEditClick(const QModelIndex& AIndex)
{
    // The state of the input event being handled, and the keyboard's state now.
    const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    return AIndex.isValid() && !held.testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier) && !IsCtrlPressed()
        && !IsShiftPressed();
}

void TZentaroListEditor::hookAfterScroll(DataSet::Event AEvent)
{
    if (!m_source.list)
        return;
    if (!m_hooked)
        m_savedAfterScroll = m_source.list->afterScroll;
    m_hooked = true;
    m_source.list->afterScroll = std::move(AEvent);
}

void TZentaroListEditor::unhookAfterScroll()
{
    if (!m_hooked || !m_source.list)
        return;
    m_source.list->afterScroll = m_savedAfterScroll;
    m_savedAfterScroll = nullptr;
    m_hooked = false;
}

void TZentaroListEditor::setupGrid(QTableView* AGrid, const QStringList& AColumns)
{
    m_model->setColumns(AColumns);
    AGrid->setModel(m_model);
    m_model->attachSelectionModel(AGrid->selectionModel());
    AGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    AGrid->verticalHeader()->hide();
    AGrid->setSortingEnabled(false);
    AGrid->setTabKeyNavigation(false);
    ui::applyScrollbarMode(AGrid, GetScrollbarMode());
    // After a reset (a reopen, the end of a frozen command) the grid marks the dataset's row.
    QPointer<QTableView> grid(AGrid);
    connect(m_model, &QAbstractItemModel::modelReset, AGrid, [this, grid] {
        if (grid)
            markCurrentRow(grid);
    });
}

void TZentaroListEditor::markCurrentRow(QTableView* AGrid)
{
    const int row = listOpen() ? m_source.list->currentRow() : -1;
    if (row >= 0 && row < m_model->rowCount())
        AGrid->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
