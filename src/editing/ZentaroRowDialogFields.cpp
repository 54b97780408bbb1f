/*
 * Ties the editors of a row dialog to the columns of a data set and supplies the date editor they
 * use. Loading goes from the column through loadEntry to the editor; a user's change goes through
 * userChanged and write to the column, followed by fieldEdited. m_loading is set while the code
 * itself fills an editor, so that such changes are not taken for the user's. An entry's typed flag
 * marks input not yet reloaded or reformatted; invalidEditor checks just those entries, so it
 * belongs before a save.
 */
#include "editing/ZentaroRowDialogFields.h"

#include "data/ZentaroSave.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/text/DisplayFormat.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kIntegerDisplay = QStringLiteral(",0;-,0");
const QString kIntegerEdit = QStringLiteral("0");
// Nine characters, a minus sign included, allow at most 999999999, which fits a 32-bit int.
const int kIntegerLength = 9;

// The calendar symbol of the date editor's button.
QIcon calendarIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor frame(0x2b, 0x6c, 0xb0);
    p.setPen(frame);
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, frame);
    p.setPen(QColor(0x55, 0x55, 0x55));
    // Draws two rows of four dots, at y 8 and 11 and x 3, 6, 9 and 12, as the days.
    for (int y = 8; y <= 12; y += 3)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pixmap);
}

} // namespace

// ---- TZentaroDateEdit

TZentaroDateEdit::TZentaroDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(tr("yyyy-mm-dd"));
    QAction* calendar = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("acnCalendar"));
    connect(calendar, &QAction::triggered, this, &TZentaroDateEdit::showCalendar);
}

void TZentaroDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        setPlaceholderText(tr("yyyy-mm-dd"));
    QLineEdit::changeEvent(event);
}

// Tries the ISO form first, then the short form of the current locale. Blank text is accepted and
// gives a null date, so callers must tell "no date" (true, invalid date) from "unreadable" (false,
// ADate untouched). ADate may be null when only the check matters.
bool TZentaroDateEdit::ParseDate(const QString& AText, QDate* ADate)
{
    const QString text = AText.trimmed();
    QDate date;
    if (!text.isEmpty()) {
        date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            date = QLocale().toDate(text, QLocale::ShortFormat);
        if (!date.isValid())
            return false;
    }
    if (ADate)
        *ADate = date;
    return true;
}

// Writes the ISO form, which ParseDate tries first, so a shown date reads back the same in each
// locale. An invalid date gives an empty text.
QString TZentaroDateEdit::DateText(const QDate& ADate)
{
    return ADate.isValid() ? ADate.toString(Qt::ISODate) : QString();
}

// Opens a calendar below the editor, set to the date in the text if that can be read. The popup
// deletes itself on closing, so each click on the button builds a new one.
void TZentaroDateEdit::showCalendar()
{
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("calendarPopup"));
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(QStringLiteral("calendar"));
    QDate shown;
    if (ParseDate(text(), &shown) && shown.isValid())
        calendar->setSelectedDate(shown);
    layout->addWidget(calendar);
    // activated covers the Enter key, clicked the mouse; either one takes the date and closes the
    // popup.
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& ADate) {
        setText(DateText(ADate));
        popup->close();
        // setText raises no textEdited, so without this signal the picked date would be shown but
        // not reach the column.
        Q_EMIT datePicked();
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, popup](const QDate& ADate) {
        setText(DateText(ADate));
        popup->close();
        Q_EMIT datePicked();
    });
    popup->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates, not in those of its
    // parent.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}

// ---- TZentaroRowFields

TZentaroRowFields::TZentaroRowFields(QObject* AParent) : QObject(AParent) {}

TZentaroRowFields::~TZentaroRowFields() = default;

// Registers an editor without loading it; its value comes with the next load. AMaxLength 0 means
// that the editor sets no limit of its own. The signal handlers look the entry up by its editor
// again instead of holding this reference, so they do not depend on where the entry is stored.
TZentaroRowFields::Entry& TZentaroRowFields::addEntry(Kind AKind, QWidget* AEditor, const QString& AField, int AMaxLength)
{
    Entry e;
    e.kind = AKind;
    e.editor = AEditor;
    e.field = AField;
    e.maxLength = AMaxLength;
    m_entries.push_back(std::move(e));
    return m_entries.back();
}

// Loads all editors at once. With a null data set they are emptied.
void TZentaroRowFields::setDataSet(DataSet* ADataSet)
{
    m_dataSet = ADataSet;
    load();
}

// textEdited comes from the user's input and not from setText, so loading the editor does not
// write back to the column.
void TZentaroRowFields::addText(QLineEdit* AEditor, const QString& AField, int AMaxLength)
{
    addEntry(Kind::Text, AEditor, AField, AMaxLength);
    connect(AEditor, &QLineEdit::textEdited, this, [this, AEditor] {
        if (Entry* e = entryOf(AEditor))
            userChanged(*e);
    });
}

void TZentaroRowFields::addMemo(QPlainTextEdit* AEditor, const QString& AField, int AMaxLength)
{
    addEntry(Kind::Memo, AEditor, AField, AMaxLength);
    // A plain text edit has no signal for user input alone: textChanged also comes from
    // setPlainText, hence the check of m_loading.
    connect(AEditor, &QPlainTextEdit::textChanged, this, [this, AEditor] {
        if (m_loading)
            return;
        Entry* e = entryOf(AEditor);
        if (!e)
            return;
        // A memo takes no more than its limit: what a change brought beyond it is cut off.
        const int limit = limitOf(*e);
        const QString text = AEditor->toPlainText();
        // With a limit of 10, pasting that makes 12 characters leaves the first 10. m_loading
        // keeps the inner setPlainText from running this handler again, and the cursor goes to the
        // end because setPlainText puts it at the start. A limit of 0 cuts nothing.
        if (limit > 0 && text.size() > limit) {
            m_loading = true;
            AEditor->setPlainText(text.left(limit));
            AEditor->moveCursor(QTextCursor::End);
            m_loading = false;
        }
        userChanged(*e);
    });
}

// The event filter lets the editor switch between its edit and display formats as the focus comes
// and goes.
void TZentaroRowFields::addInteger(QLineEdit* AEditor, const QString& AField)
{
    addEntry(Kind::Integer, AEditor, AField, kIntegerLength);
    AEditor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AEditor->installEventFilter(this);
    connect(AEditor, &QLineEdit::textEdited, this, [this, AEditor] {
        if (Entry* e = entryOf(AEditor))
            userChanged(*e);
    });
}

void TZentaroRowFields::addMoney(QLineEdit* AEditor, const QString& AField)
{
    addEntry(Kind::Money, AEditor, AField);
    AEditor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AEditor->installEventFilter(this);
    connect(AEditor, &QLineEdit::textEdited, this, [this, AEditor] {
        if (Entry* e = entryOf(AEditor))
            userChanged(*e);
    });
}

void TZentaroRowFields::addDate(TZentaroDateEdit* AEditor, const QString& AField)
{
    addEntry(Kind::Date, AEditor, AField);
    connect(AEditor, &QLineEdit::textEdited, this, [this, AEditor] {
        if (Entry* e = entryOf(AEditor))
            userChanged(*e);
    });
    // A date picked in the calendar arrives by this signal, a typed one by textEdited.
    connect(AEditor, &TZentaroDateEdit::datePicked, this, [this, AEditor] {
        if (Entry* e = entryOf(AEditor))
            userChanged(*e);
    });
}

// AList is called whenever the query is needed, so the query itself is not kept. The reset
// connection is made once, here, and only if AList already returns a query at this time.
void TZentaroRowFields::addLookup(QComboBox* ACombo, const QString& AField, std::function<Query*()> AList)
{
    addEntry(Kind::Lookup, ACombo, AField).list = std::move(AList);
    ACombo->setMaxVisibleItems(15);
    ACombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fillLookup(m_entries.back());
    if (Query* list = m_entries.back().list ? m_entries.back().list() : nullptr)
        connect(list, &DataSet::reset, this, [this, ACombo] {
            // Refilling drops the selection, so the entry is loaded again to select the column's
            // value in the new list.
            if (Entry* e = entryOf(ACombo)) {
                fillLookup(*e);
                loadEntry(*e);
            }
        });
    // activated reports choices of the user only; setCurrentIndex during loading does not raise
    // it.
    connect(ACombo, &QComboBox::activated, this, [this, ACombo] {
        if (Entry* e = entryOf(ACombo))
            userChanged(*e);
    });
}

// The user may type a value the list does not hold. The list is filled late, by fillValueList on
// the first focus, key or click, so opening the dialog does not have to run the query; AOpen is
// the command that opens it then.
void TZentaroRowFields::addValueList(QComboBox* ACombo, const QString& AField, int AMaxLength,
                                     std::function<Query*()> AList, const QString& AListColumn,
                                     std::function<void()> AOpen)
{
    ACombo->setEditable(true);
    // A typed value goes to the column but is not added to the list items.
    ACombo->setInsertPolicy(QComboBox::NoInsert);
    ACombo->setMaxVisibleItems(15);
    {
        Entry& e = addEntry(Kind::ValueList, ACombo, AField, AMaxLength);
        e.list = std::move(AList);
        e.listColumn = AListColumn;
        e.open = std::move(AOpen);
    }
    // Both widgets are watched: clicks on the arrow go to the combo box, typing and clicks in the
    // text to its line edit.
    ACombo->installEventFilter(this);
    ACombo->lineEdit()->installEventFilter(this);
    if (Query* list = m_entries.back().list ? m_entries.back().list() : nullptr)
        connect(list, &DataSet::reset, this, [this, ACombo] {
            // Only marks the list as stale; it is built again the next time the user turns to the
            // editor.
            if (Entry* e = entryOf(ACombo))
                e->listFilled = false;
        });
    connect(ACombo->lineEdit(), &QLineEdit::textEdited, this, [this, ACombo] {
        if (Entry* e = entryOf(ACombo))
            userChanged(*e);
    });
    connect(ACombo, &QComboBox::activated, this, [this, ACombo] {
        if (Entry* e = entryOf(ACombo))
            userChanged(*e);
    });
}

// Editors with typed input are passed over, as loading them would replace that input with the
// column's value.
void TZentaroRowFields::setMoneyFormats(const QString& ADisplay, const QString& AEdit)
{
    m_moneyDisplay = ADisplay;
    m_moneyEdit = AEdit;
    for (Entry& e : m_entries)
        if (e.kind == Kind::Money && !e.typed)
            loadEntry(e);
}

// For a value list the inner line edit counts as the editor too, since the event filter is called
// with either widget.
TZentaroRowFields::Entry* TZentaroRowFields::entryOf(const QObject* AEditor)
{
    for (Entry& e : m_entries) {
        if (e.editor == AEditor)
            return &e;
        if (e.kind == Kind::ValueList && e.editor && static_cast<QComboBox*>(e.editor.data())->lineEdit() == AEditor)
            return &e;
    }
    return nullptr;
}

// Column names compare without regard to case. The first match wins, so with two editors on one
// column loadField refreshes the one registered first.
TZentaroRowFields::Entry* TZentaroRowFields::entryOfField(const QString& AField)
{
    for (Entry& e : m_entries)
        if (e.field.compare(AField, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Null for kinds that are no combo box; callers that use the result unchecked do so for Lookup and
// ValueList entries only.
QComboBox* TZentaroRowFields::comboOf(const Entry& AEntry) const
{
    return AEntry.kind == Kind::Lookup || AEntry.kind == Kind::ValueList ? static_cast<QComboBox*>(AEntry.editor.data())
                                                                         : nullptr;
}

// The smaller of the editor's limit and the size of a string column. With 50 and 30 it is 30; with
// 0 and 30 also 30; if neither sets one the result is 0, which callers treat as no limit.
int TZentaroRowFields::limitOf(const Entry& AEntry) const
{
    int limit = AEntry.maxLength;
    if (m_dataSet) {
        if (const Field* f = m_dataSet->findField(AEntry.field); f && f->dataType() == DataType::String && f->size() > 0)
            limit = limit > 0 ? std::min(limit, f->size()) : f->size();
    }
    return limit;
}

QString TZentaroRowFields::numberText(const Entry& AEntry, double AValue, bool AEditing) const
{
    if (AEntry.kind == Kind::Integer)
        return text::formatFloat(AEditing ? kIntegerEdit : kIntegerDisplay, AValue);
    return text::formatFloat(AEditing ? m_moneyEdit : m_moneyDisplay, AValue);
}

void TZentaroRowFields::load()
{
    for (Entry& e : m_entries)
        loadEntry(e);
}

void TZentaroRowFields::loadField(const QString& AField)
{
    if (Entry* e = entryOfField(AField))
        loadEntry(*e);
}

// For values set by the program: puts the row into edit mode if needed and shows the result, but
// emits no fieldEdited. Unlike write, it lets a DataSetError through to the caller.
void TZentaroRowFields::setFieldValue(const QString& AField, const QVariant& AValue)
{
    if (!m_dataSet || !m_dataSet->active())
        return;
    Field* f = m_dataSet->findField(AField);
    if (!f)
        return;
    if (!m_dataSet->isEditing())
        m_dataSet->edit();
    f->setValue(AValue);
    loadField(AField);
}

// Shows the column's value and drops whatever was typed. Without an open data set, a current row
// or the column, the editor is emptied, so it never keeps the value of an earlier row.
void TZentaroRowFields::loadEntry(Entry& AEntry)
{
    if (!AEntry.editor)
        return;
    const Field* f = m_dataSet && m_dataSet->active() && m_dataSet->currentRow() >= 0 ? m_dataSet->findField(AEntry.field)
                                                                                     : nullptr;
    const QVariant value = f ? f->value() : QVariant();
    const bool empty = !f || f->isNull();
    m_loading = true;
    AEntry.typed = false;
    switch (AEntry.kind) {
    case Kind::Text: {
        auto* edit = static_cast<QLineEdit*>(AEntry.editor.data());
        const int limit = limitOf(AEntry);
        // 32767 is the default maximum of QLineEdit and stands for "no limit". The length has to
        // be set before the text, because setText cuts to the limit in force; the limit left from
        // an earlier load could be shorter.
        edit->setMaxLength(limit > 0 ? limit : 32767);
        edit->setText(empty ? QString() : f->asString());
        break;
    }
    case Kind::Memo:
        static_cast<QPlainTextEdit*>(AEntry.editor.data())->setPlainText(empty ? QString() : f->asString());
        break;
    case Kind::Integer:
    case Kind::Money: {
        auto* edit = static_cast<QLineEdit*>(AEntry.editor.data());
        // A read-only editor keeps the display format even with the focus, as nothing can be typed
        // there.
        const bool editing = edit->hasFocus() && !edit->isReadOnly();
        // A whole number takes 9 characters while it is typed; shown, its groups may need more.
        edit->setMaxLength(AEntry.kind == Kind::Integer && editing ? kIntegerLength : 32767);
        edit->setText(empty ? QString() : numberText(AEntry, f->asFloat(), editing));
        break;
    }
    case Kind::Date:
        static_cast<QLineEdit*>(AEntry.editor.data())->setText(empty ? QString()
                                                                     : TZentaroDateEdit::DateText(f->asDate()));
        break;
    case Kind::Lookup: {
        QComboBox* combo = comboOf(AEntry);
        // Index 0 is the blank item for a null column, -1 selects nothing when the list lacks the
        // ID. With the IDs 3 and 7 in the list, 7 selects index 2 and 9 gives -1; the column keeps
        // its 9. The search starts at 1 because the blank item's null data would convert to 0 and
        // match a stored 0.
        int index = empty ? 0 : -1;
        for (int i = 1; !empty && i < combo->count(); ++i)
            if (combo->itemData(i).toLongLong() == value.toLongLong()) {
                index = i;
                break;
            }
        combo->setCurrentIndex(index);
        break;
    }
    case Kind::ValueList: {
        QComboBox* combo = comboOf(AEntry);
        const int limit = limitOf(AEntry);
        combo->lineEdit()->setMaxLength(limit > 0 ? limit : 32767);
        // The stored text shows also when the list does not hold it.
        combo->setEditText(empty ? QString() : f->asString());
        break;
    }
    }
    m_loading = false;
}

// Does nothing if the data set is closed or the column is missing or read-only. The row enters
// edit mode only when there is something to write.
void TZentaroRowFields::write(Entry& AEntry, const QVariant& AValue)
{
    if (!m_dataSet || !m_dataSet->active())
        return;
    Field* f = m_dataSet->findField(AEntry.field);
    if (!f || f->readOnly())
        return;
    try {
        if (!m_dataSet->isEditing())
            m_dataSet->edit();
        f->setValue(AValue);
    } catch (const DataSetError&) {
        // The column keeps its value; invalidEditor() tells the user what is wrong.
        return;
    }
    // Emitted after the value is set, so a receiver already reads the new one, and not at all when
    // the column refused it.
    Q_EMIT fieldEdited(AEntry.field);
}

// Writes on each change, not just on leaving the editor. Blank input becomes null. Text that
// cannot be read as a number or date writes nothing, so the column keeps its last readable value
// while typed stays set for invalidEditor to find.
void TZentaroRowFields::userChanged(Entry& AEntry)
{
    if (m_loading || !AEntry.editor)
        return;
    AEntry.typed = true;
    switch (AEntry.kind) {
    case Kind::Text: {
        const QString text = static_cast<QLineEdit*>(AEntry.editor.data())->text();
        // Trimming serves only the test for blank: three spaces become null, but spaces around a
        // word are stored with it.
        write(AEntry, text.trimmed().isEmpty() ? QVariant() : QVariant(text));
        break;
    }
    case Kind::Memo: {
        const QString text = static_cast<QPlainTextEdit*>(AEntry.editor.data())->toPlainText();
        write(AEntry, text.trimmed().isEmpty() ? QVariant() : QVariant(text));
        break;
    }
    case Kind::Integer: {
        const QString text = static_cast<QLineEdit*>(AEntry.editor.data())->text();
        int value = 0;
        // Typing "12" and then "x" leaves 12 in the column, since "12x" does not parse.
        if (text.trimmed().isEmpty())
            write(AEntry, QVariant());
        else if (ParseWholeNumber(text, &value))
            write(AEntry, value);
        break;
    }
    case Kind::Money: {
        const QString text = static_cast<QLineEdit*>(AEntry.editor.data())->text();
        double value = 0;
        // Amounts are rounded to four decimals: 12.34567 becomes 123456.7, rounds to 123457 and is
        // written as 12.3457.
        if (text.trimmed().isEmpty())
            write(AEntry, QVariant());
        else if (ParseNumber(text, &value))
            write(AEntry, std::round(value * 10000.0) / 10000.0);
        break;
    }
    case Kind::Date: {
        QDate date;
        // Blank text parses as an invalid date, which is written as null; unreadable text is not
        // written.
        if (TZentaroDateEdit::ParseDate(static_cast<QLineEdit*>(AEntry.editor.data())->text(), &date))
            write(AEntry, date.isValid() ? QVariant(date) : QVariant());
        break;
    }
    case Kind::Lookup: {
        QComboBox* combo = comboOf(AEntry);
        // The blank item (0) and no selection (-1) both write null; the items after it carry the
        // ID as their data.
        const QVariant key = combo->currentIndex() > 0 ? combo->currentData() : QVariant();
        write(AEntry, key);
        break;
    }
    case Kind::ValueList: {
        const QString text = comboOf(AEntry)->currentText();
        write(AEntry, text.trimmed().isEmpty() ? QVariant() : QVariant(text));
        break;
    }
    }
}

// Rebuilds the items in the order of the query, after a blank one. If the query is closed or lacks
// ID or NAME, only the blank item remains. The selection is not restored here; that is left to
// loadEntry.
void TZentaroRowFields::fillLookup(Entry& AEntry)
{
    QComboBox* combo = comboOf(AEntry);
    Query* list = AEntry.list ? AEntry.list() : nullptr;
    m_loading = true;
    combo->clear();
    combo->addItem(QString(), QVariant());
    if (list && list->active()) {
        const int id = list->fieldIndex(QStringLiteral("ID"));
        const int name = list->fieldIndex(QStringLiteral("NAME"));
        for (int row = 0; id >= 0 && name >= 0 && row < list->recordCount(); ++row)
            combo->addItem(list->valueAt(row, name).toString(), list->valueAt(row, id));
    }
    m_loading = false;
}

// Fills the list once and then again only after a reset of the query. If the query is still closed
// after AOpen ran, the list is left unmarked, so the next focus, key or click tries again.
void TZentaroRowFields::fillValueList(Entry& AEntry)
{
    if (AEntry.listFilled)
        return;
    Query* list = AEntry.list ? AEntry.list() : nullptr;
    if (list && !list->active() && AEntry.open)
        RunCommand(AEntry.open);
    if (!list || !list->active())
        return;
    QStringList values;
    const int column = list->fieldIndex(AEntry.listColumn);
    for (int row = 0; column >= 0 && row < list->recordCount(); ++row) {
        const QString value = list->valueAt(row, column).toString();
        if (!value.trimmed().isEmpty())
            values << value;
    }
    // Sorted as the user's language orders words. removeDuplicates keeps the first of equal texts
    // and the order: Rome, Bonn, Rome becomes Bonn, Rome.
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    values.removeDuplicates();
    QComboBox* combo = comboOf(AEntry);
    // Filling the list changes neither the text shown nor the column.
    const QString shown = combo->currentText();
    // This can run while a key press is still on its way to the line edit, so the cursor must be
    // back in its place or the character would land elsewhere in the text.
    const int cursor = combo->lineEdit()->cursorPosition();
    m_loading = true;
    combo->clear();
    // Choosing the blank item sets the column to null, through activated and userChanged.
    combo->addItem(QString());
    combo->addItems(values);
    combo->setEditText(shown);
    combo->lineEdit()->setCursorPosition(cursor);
    m_loading = false;
    // Set last, because opening the query above may emit reset, which clears the mark.
    AEntry.listFilled = true;
}

// Runs before the editor handles the event, so a value list is filled before its popup can open.
// The event itself is passed on, not consumed.
bool TZentaroRowFields::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::KeyPress
        || type == QEvent::MouseButtonPress) {
        if (Entry* e = entryOf(AWatched)) {
            if (e->kind == Kind::ValueList && type != QEvent::FocusOut) {
                fillValueList(*e);
            } else if ((e->kind == Kind::Integer || e->kind == Kind::Money)
                       && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
                reformatNumber(*e, type == QEvent::FocusIn);
            }
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}

// Called on focus changes: True for AEditing when the focus arrives.
void TZentaroRowFields::reformatNumber(Entry& AEntry, bool AEditing)
{
    // Typed in the edit format, shown in the display format; a text that is not a number stays
    // as typed, so the user sees what is wrong.
    auto* edit = static_cast<QLineEdit*>(AEntry.editor.data());
    const bool editing = AEditing && !edit->isReadOnly();
    QVariant shown;
    // Typed input is read from the text and rounded to four decimals like the value userChanged
    // writes, so the editor shows what the column got. Without typed input the column's own value
    // is used, because the text shown may have been formatted with fewer decimals.
    if (AEntry.typed) {
        double value = 0;
        int whole = 0;
        if (AEntry.kind == Kind::Integer ? ParseWholeNumber(edit->text(), &whole) : ParseNumber(edit->text(), &value))
            shown = AEntry.kind == Kind::Integer ? double(whole) : std::round(value * 10000.0) / 10000.0;
        else
            return;
    } else if (const Field* f = m_dataSet && m_dataSet->active() ? m_dataSet->findField(AEntry.field) : nullptr;
               f && !f->isNull()) {
        shown = f->asFloat();
    }
    // The limit goes first here too: -123456789 takes more than nine characters, and more still
    // with its group separators.
    m_loading = true;
    edit->setMaxLength(AEntry.kind == Kind::Integer && editing ? kIntegerLength : 32767);
    edit->setText(shown.isNull() ? QString() : numberText(AEntry, shown.toDouble(), editing));
    m_loading = false;
    // Reached only for input that could be read. Text that is no number returned earlier with
    // typed still set.
    AEntry.typed = false;
}

// Returns the first editor, in order of registration, whose typed text cannot be read, so the
// caller can show the message and focus it; null if there is none. Such a column still holds its
// earlier value, which a save would store without notice. Blank text counts as valid, since it
// means null, and AMessage is written only when an editor is returned.
QWidget* TZentaroRowFields::invalidEditor(QString* AMessage) const
{
    for (const Entry& e : m_entries) {
        if (!e.editor || !e.typed)
            continue;
        // Only numbers and dates can be unreadable; for the other kinds the text stays empty and
        // the entry is skipped.
        const QString text = e.kind == Kind::Integer || e.kind == Kind::Money || e.kind == Kind::Date
                                 ? static_cast<QLineEdit*>(e.editor.data())->text()
                                 : QString();
        if (text.trimmed().isEmpty())
            continue;
        QString message;
        if (e.kind == Kind::Integer) {
            int value = 0;
            if (!ParseWholeNumber(text, &value))
                message = tr("'%1' is not a valid whole number.").arg(text.trimmed());
        } else if (e.kind == Kind::Money) {
            double value = 0;
            if (!ParseNumber(text, &value))
                message = tr("'%1' is not a valid number.").arg(text.trimmed());
        } else if (e.kind == Kind::Date) {
            if (!TZentaroDateEdit::ParseDate(text, nullptr))
                message = tr("'%1' is not a valid date (yyyy-mm-dd).").arg(text.trimmed());
        }
        if (!message.isEmpty()) {
            if (AMessage)
                *AMessage = message;
            return e.editor;
        }
    }
    return nullptr;
}

// Text of blanks alone counts as none. Date editors are covered as line edits; a null pointer or
// another kind of widget gives false.
bool TZentaroRowFields::ShowsText(const QWidget* AEditor)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(AEditor))
        return !edit->text().trimmed().isEmpty();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(AEditor))
        return !memo->toPlainText().trimmed().isEmpty();
    if (const auto* combo = qobject_cast<const QComboBox*>(AEditor))
        return !combo->currentText().trimmed().isEmpty();
    return false;
}

// Tries the locale's notation, then the plain one with a decimal point, then the locale's again
// without separators. In a German locale "1.234,5" is read at once as 1234.5, "12.5" by the second
// try as 12.5, and "1 234,5" by the third. The order matters: "1.234" is 1234 there, not 1.234. On
// failure AValue stays untouched.
bool TZentaroRowFields::ParseNumber(const QString& AText, double* AValue)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const QLocale locale;
    double value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        // Group separators in other places than the locale wants them.
        QString bare = text;
        bare.remove(locale.groupSeparator());
        // The no-break space and the narrow no-break space, which some locales use to group
        // digits, so they can come with pasted numbers.
        bare.remove(QChar(0x00A0));
        bare.remove(QChar(0x202F));
        bare.remove(QLatin1Char(' '));
        value = locale.toDouble(bare, &ok);
    }
    // The conversion also accepts words such as "inf" and "nan", which are no amounts to store.
    if (!ok || !std::isfinite(value))
        return false;
    if (AValue)
        *AValue = value;
    return true;
}

// Judges the value and not the notation: "12.0" gives 12, "12.5" is refused. The range is checked
// before the cast, as converting a double that does not fit an int is undefined. Values run from
// -2147483647 to 2147483647.
bool TZentaroRowFields::ParseWholeNumber(const QString& AText, int* AValue)
{
    double value = 0;
    if (!ParseNumber(AText, &value) || value != std::trunc(value)
        || std::fabs(value) > double(std::numeric_limits<int>::max()))
        return false;
    if (AValue)
        *AValue = int(value);
    return true;
}
