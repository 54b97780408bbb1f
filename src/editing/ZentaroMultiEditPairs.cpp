/*
 * Keeps each value editor and its check box in agreement and turns the editors' contents into
 * texts for a change of many items. add() stores a pair and connects its signals: a changed editor
 * sets its box in editorChanged, and an unticked box may clear its editor in checkToggled. The
 * shared flag m_quiet, raised by QuietScope, keeps these two and the code's own changes from
 * setting each other off. The event filter fills pick lists on demand and switches numbers between
 * their typed and shown formats. Before using tickedTags and value, a caller should ask
 * invalidEditor, because value hands back unreadable text as typed.
 */
#include "editing/ZentaroMultiEditPairs.h"

#include "data/ZentaroMultiEdit.h"
#include "data/ZentaroSave.h"
#include "editing/ZentaroRowDialogFields.h"
#include "platform/data/Query.h"
#include "platform/text/DisplayFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace {

// Uses the default locale's decimal point but no group separators, so 1234.5 never becomes
// "1,234.5".
QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

TZentaroMultiEditPairs::TZentaroMultiEditPairs(QObject* AParent) : QObject(AParent) {}

TZentaroMultiEditPairs::~TZentaroMultiEditPairs() = default;

// Works on the stored copy, not on APair. Pairs are only ever appended, so the index the handlers
// capture stays right for the life of the object.
void TZentaroMultiEditPairs::add(const TPair& APair)
{
    m_pairs.push_back(APair);
    TPair& pair = m_pairs.back();
    const int index = int(m_pairs.size()) - 1;
    // Handlers find their pair by its place: the vector may move its elements as it grows.
    const auto pairAt = [this, index]() -> TPair& { return m_pairs[std::size_t(index)]; };
    for (QWidget* w : {pair.editor.data(), static_cast<QWidget*>(pair.check.data())}) {
        if (!w)
            continue;
        w->setProperty("tag", pair.tag);
        w->setProperty("hint", pair.column);
    }
    if (pair.check)
        connect(pair.check, &QCheckBox::toggled, this, [this, pairAt](bool AOn) { checkToggled(pairAt(), AOn); });
    if (!pair.editor)
        return;
    // An editable combo box receives its focus, keys and clicks largely through its inner line
    // edit, so both are watched.
    if (auto* combo = qobject_cast<QComboBox*>(pair.editor)) {
        combo->installEventFilter(this);
        if (combo->lineEdit()) {
            combo->lineEdit()->installEventFilter(this);
            if (pair.maxLength > 0)
                combo->lineEdit()->setMaxLength(pair.maxLength);
        }
        connect(combo, &QComboBox::currentTextChanged, this, [this, pairAt] { editorChanged(pairAt()); });
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(pair.editor)) {
        // QPlainTextEdit has no length limit of its own; editorChanged applies maxLength instead.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, pairAt] { editorChanged(pairAt()); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(pair.editor)) {
        if (pair.maxLength > 0)
            edit->setMaxLength(pair.maxLength);
        // Only numbers change their look with the focus, so other line edits need no filter.
        if (pair.kind == Kind::Number || pair.kind == Kind::Money)
            edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, pairAt] { editorChanged(pairAt()); });
    }
}

// An empty display format falls back to the edit format. Money editors already added are redrawn
// at once, in the edit format if they have the focus.
void TZentaroMultiEditPairs::setMoneyFormats(const QString& ADisplay, const QString& AEdit)
{
    m_moneyDisplay = ADisplay.isEmpty() ? AEdit : ADisplay;
    m_moneyEdit = AEdit;
    for (TPair& p : m_pairs)
        if (p.kind == Kind::Money && p.editor)
            reformatNumber(p, p.editor->hasFocus());
}

// If several pairs share a tag, the first one added answers. The pointer is good only until the
// next add(), which may move the pairs.
const TZentaroMultiEditPairs::TPair* TZentaroMultiEditPairs::pairOf(int ATag) const
{
    for (const TPair& p : m_pairs)
        if (p.tag == ATag)
            return &p;
    return nullptr;
}

const TZentaroMultiEditPairs::TPair* TZentaroMultiEditPairs::pairOfEditor(const QObject* AEditor) const
{
    for (const TPair& p : m_pairs) {
        if (!p.editor)
            continue;
        if (p.editor == AEditor)
            return &p;
        // Events of an editable combo box may name its inner line edit as their source, which has
        // to lead to the same pair.
        if (auto* combo = qobject_cast<QComboBox*>(p.editor); combo && combo->lineEdit() == AEditor)
            return &p;
    }
    return nullptr;
}

TZentaroMultiEditPairs::TPair* TZentaroMultiEditPairs::mutablePairOf(const QObject* AWidget)
{
    return const_cast<TPair*>(pairOfEditor(AWidget));
}

// Pairs may share a tag, so a tag already listed is skipped.
QList<int> TZentaroMultiEditPairs::tickedTags() const
{
    QList<int> tags;
    for (const TPair& p : m_pairs)
        if (p.check && p.check->isChecked() && !tags.contains(p.tag))
            tags << p.tag;
    return tags;
}

QString TZentaroMultiEditPairs::fieldName(int ATag) const
{
    const TPair* p = pairOf(ATag);
    return p ? p->column : QString();
}

// A missing editor fails all three casts and reads as empty text.
QString TZentaroMultiEditPairs::editorText(const TPair& APair) const
{
    if (auto* combo = qobject_cast<QComboBox*>(APair.editor))
        return combo->currentText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(APair.editor))
        return memo->toPlainText();
    if (auto* edit = qobject_cast<QLineEdit*>(APair.editor))
        return edit->text();
    return {};
}

// Strips the locale's group separator and the plain, no-break and narrow no-break spaces, so "1
// 234" reads as 1234. Empty text and numbers beyond 64 bits fail. On failure AValue is left alone;
// it may be null.
bool TZentaroMultiEditPairs::ParseWhole(const QString& AText, qint64* AValue)
{
    QString text = AText.trimmed();
    text.remove(QLocale().groupSeparator());
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (ok && AValue)
        *AValue = value;
    return ok;
}

// Always formats four decimals, then cuts the zeros after the point: 12.5 goes from "12.5000" to
// "12.5", and 100 from "100.0000" through "100." to "100". The zeros of the whole part stay
// because the loop stops at the point.
QString TZentaroMultiEditPairs::NumberText(double AValue)
{
    QString text = plainLocale().toString(std::round(AValue * 10000.0) / 10000.0, 'f', 4);
    const QString point = QLocale().decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

QString TZentaroMultiEditPairs::DateText(const QDate& ADate)
{
    return MultiEdit::DateText(ADate);
}

// AValue must not be null. A Number pair accepts whole numbers only; other kinds go through the
// general number reader.
bool TZentaroMultiEditPairs::numberOf(const TPair& APair, double* AValue) const
{
    const QString text = editorText(APair);
    if (APair.kind == Kind::Number) {
        qint64 whole = 0;
        if (!ParseWhole(text, &whole))
            return false;
        *AValue = double(whole);
        return true;
    }
    return TZentaroRowFields::ParseNumber(text, AValue);
}

QString TZentaroMultiEditPairs::value(int ATag) const
{
    const TPair* p = pairOf(ATag);
    if (!p || !p->editor)
        return {};
    const QString text = editorText(*p);
    switch (p->kind) {
    case Kind::Text:
    case Kind::Memo:
    case Kind::Link:
        return text;
    case Kind::Date: {
        if (text.trimmed().isEmpty())
            return {};
        const QDate date = MultiEdit::ReadDate(text);
        // Text that is no date is passed on as typed; invalidEditor is what reports it. Numbers
        // below are treated the same way.
        return date.isValid() ? MultiEdit::DateText(date) : text;
    }
    case Kind::Number: {
        if (text.trimmed().isEmpty())
            return QStringLiteral("0");
        qint64 whole = 0;
        return ParseWhole(text, &whole) ? plainLocale().toString(whole) : text;
    }
    case Kind::Money: {
        if (text.trimmed().isEmpty())
            return QStringLiteral("0");
        double number = 0;
        return TZentaroRowFields::ParseNumber(text, &number) ? NumberText(number) : text;
    }
    case Kind::Lookup: {
        // The shown text decides first: a blank one means no choice, whatever row is current.
        if (text.trimmed().isEmpty())
            return {};
        const auto* combo = static_cast<const QComboBox*>(p->editor.data());
        return combo->currentData().toString();
    }
    case Kind::ValueList:
        return text.trimmed().isEmpty() ? QString() : text;
    }
    return {};
}

void TZentaroMultiEditPairs::editorChanged(TPair& APair)
{
    // This cut comes before the test of m_quiet, so text set by code is limited too.
    if (APair.kind == Kind::Memo && APair.maxLength > 0) {
        auto* memo = static_cast<QPlainTextEdit*>(APair.editor.data());
        if (memo->toPlainText().size() > APair.maxLength) {
            // Without the blocker, setPlainText would enter this handler again. It also puts the
            // cursor at the start, hence the move to the end, where the user was most likely
            // typing.
            const QSignalBlocker blocker(memo);
            memo->setPlainText(memo->toPlainText().left(APair.maxLength));
            memo->moveCursor(QTextCursor::End);
        }
    }
    if (m_quiet || !APair.check)
        return;
    // setChecked may run checkToggled, which may clear the editor and lead back here; the raised
    // flag ends that chain. Typing only blanks over a value, for instance, unticks the box and,
    // with m_clearOnUntick, empties the editor.
    const QuietScope quiet(*this);
    APair.check->setChecked(!editorText(APair).trimmed().isEmpty());
}

// Ticking changes nothing in the editor. With m_clearOnUntick off, an unticked box keeps its text,
// ready to be ticked again.
void TZentaroMultiEditPairs::checkToggled(TPair& APair, bool AChecked)
{
    if (!AChecked && m_clearOnUntick && APair.editor) {
        const QuietScope quiet(*this);
        clearEditor(APair);
    }
}

// Callers hold a QuietScope, so the change signals sent from here tick no box.
void TZentaroMultiEditPairs::clearEditor(TPair& APair)
{
    if (auto* combo = qobject_cast<QComboBox*>(APair.editor)) {
        if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        } else {
            // A box without free text goes back to its first row, which fillList makes the blank
            // one for a lookup; an unfilled box has no row to choose.
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(APair.editor)) {
        memo->clear();
    } else if (auto* edit = qobject_cast<QLineEdit*>(APair.editor)) {
        edit->clear();
    }
}

void TZentaroMultiEditPairs::clearAll()
{
    const QuietScope quiet(*this);
    for (TPair& p : m_pairs) {
        if (p.editor)
            clearEditor(p);
        if (p.check)
            p.check->setChecked(false);
    }
}

void TZentaroMultiEditPairs::setNumber(int ATag, double AValue)
{
    auto* p = const_cast<TPair*>(pairOf(ATag));
    auto* edit = p ? qobject_cast<QLineEdit*>(p->editor) : nullptr;
    if (!edit)
        return;
    // NumberText writes a plain number first, which reformatNumber reads back and puts into the
    // format that suits the focus.
    const QuietScope quiet(*this);
    edit->setText(NumberText(AValue));
    reformatNumber(*p, edit->hasFocus());
}

void TZentaroMultiEditPairs::reformatNumber(TPair& APair, bool AEditing)
{
    // Typed in the edit format, shown in the display format; a text that is not a number stays
    // as typed, so the user sees what is wrong.
    auto* edit = static_cast<QLineEdit*>(APair.editor.data());
    double number = 0;
    if (edit->text().trimmed().isEmpty() || !numberOf(APair, &number))
        return;
    // Money pairs share the two formats of this object, while Number pairs bring their own. With
    // no format set, the number is written plainly.
    const QString format = APair.kind == Kind::Money ? (AEditing ? m_moneyEdit : m_moneyDisplay)
                                                     : (AEditing ? APair.editFormat : APair.displayFormat);
    const QString shown = format.isEmpty()
        ? (APair.kind == Kind::Number ? plainLocale().toString(qint64(number)) : NumberText(number))
        : text::formatFloat(format, number);
    // Merely entering or leaving the field sets new text; without the scope that would tick the
    // box though the user changed nothing.
    const QuietScope quiet(*this);
    // The limit counts typed characters only. With a limit of 7, 1234567 shown as "1,234,567" has
    // 9 and would be cut, so the display gets QLineEdit's default limit of 32767.
    edit->setMaxLength(AEditing && APair.maxLength > 0 ? APair.maxLength : 32767);
    edit->setText(shown);
}

void TZentaroMultiEditPairs::fillList(int ATag)
{
    if (auto* p = const_cast<TPair*>(pairOf(ATag)))
        fillList(*p);
}

void TZentaroMultiEditPairs::fillList(TPair& APair)
{
    // A list is filled once. When it cannot be opened or lacks a column, listFilled stays false
    // and the next key or click tries again.
    if (APair.listFilled || !APair.list.list)
        return;
    auto* combo = qobject_cast<QComboBox*>(APair.editor);
    if (!combo)
        return;
    Query* list = APair.list.list();
    if (list && !list->active() && APair.list.open)
        RunCommand(APair.list.open);
    // Tested again because the attempt to open the list may have failed.
    if (!list || !list->active())
        return;
    const int key = list->fieldIndex(APair.list.keyField);
    const int shown = list->fieldIndex(APair.list.shownField);
    if (key < 0 || shown < 0)
        return;
    const QuietScope quiet(*this);
    if (APair.kind == Kind::Lookup) {
        // The chosen key is kept over the refill and looked up again. The blank first row stands
        // for no choice, and it is also where the selection lands when the key is gone: findData
        // gives -1, which max turns into 0.
        const QVariant chosen = combo->currentData();
        combo->clear();
        combo->addItem(QString(), QVariant());
        for (int row = 0; row < list->recordCount(); ++row)
            combo->addItem(list->valueAt(row, shown).toString(), list->valueAt(row, key));
        const int at = chosen.isValid() ? combo->findData(chosen) : -1;
        combo->setCurrentIndex(std::max(at, 0));
    } else {
        // A value list offers each distinct text once, sorted by the user's language and without
        // blank entries.
        QStringList values;
        for (int row = 0; row < list->recordCount(); ++row) {
            const QString value = list->valueAt(row, shown).toString();
            if (!value.trimmed().isEmpty())
                values << value;
        }
        std::sort(values.begin(), values.end(),
                  [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
        values.removeDuplicates();
        // Filling the list changes neither the text shown nor the box.
        const QString text = combo->currentText();
        // The fill may happen in the middle of typing, before the pressed key is handled, and
        // setEditText moves the cursor to the end. Putting it back lets the key land where the
        // user typed it.
        const int cursor = combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0;
        combo->clear();
        combo->addItems(values);
        // Adding items to an empty combo box selects the first one, so the selection is removed
        // before the old text returns.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        if (combo->lineEdit())
            combo->lineEdit()->setCursorPosition(cursor);
    }
    APair.listFilled = true;
}

// Runs before the widget handles the event, so a list is already filled when the click drops it
// down or the key searches it. The event is not consumed and goes on to the widget.
bool TZentaroMultiEditPairs::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::KeyPress
        || type == QEvent::MouseButtonPress) {
        if (TPair* p = mutablePairOf(AWatched)) {
            if (p->kind == Kind::Lookup || p->kind == Kind::ValueList) {
                if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress
                    || (type == QEvent::FocusIn && p->list.onEnter))
                    fillList(*p);
            } else if ((p->kind == Kind::Number || p->kind == Kind::Money)
                       && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
                reformatNumber(*p, type == QEvent::FocusIn);
            }
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}

QWidget* TZentaroMultiEditPairs::invalidEditor(QString* AMessage) const
{
    // Only pairs with a ticked box count, since unticked ones change no column. Blank text passes
    // as well: with a ticked box it asks to empty the column.
    for (const TPair& p : m_pairs) {
        if (!p.editor || !p.check || !p.check->isChecked())
            continue;
        const QString text = editorText(p);
        if (text.trimmed().isEmpty())
            continue;
        QString message;
        double number = 0;
        if ((p.kind == Kind::Number || p.kind == Kind::Money) && !numberOf(p, &number))
            message = p.kind == Kind::Number ? tr("\"%1\" is not a whole number.").arg(text.trimmed())
                                             : tr("\"%1\" is not a number.").arg(text.trimmed());
        else if (p.kind == Kind::Date && !MultiEdit::ReadDate(text).isValid())
            message = tr("\"%1\" is not a date.").arg(text.trimmed());
        if (!message.isEmpty()) {
            if (AMessage)
                *AMessage = message;
            return p.editor;
        }
    }
    return nullptr;
}
