/*
 * Keeps one editor, or one combo box, in step with a field of a dataset's current row. Dataset
 * signals lead to refresh, which writes the field's value into the editor; the editor's change
 * signal leads to commit or comboChanged, which puts the dataset into edit and sets the field.
 * Both directions share the flag m_updating, so that a write on one side does not come back as a
 * change from the other. A text edit takes a detour on its way to commit: capDocument first cuts
 * what exceeds the field's size.
 */
#include "platform/data/FieldBinding.h"

#include <QMetaMethod>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Connects through meta-methods, because the property, and so its signal, is known at run time
// alone. slotSignature must name a declared slot in normalized form, without blanks, or
// indexOfSlot finds nothing to connect. An editor whose property has no notify signal still shows
// the field, but its changes reach the dataset through an explicit commit().
void connectPropertyNotify(QObject* editor, const QMetaProperty& prop, QObject* receiver, const char* slotSignature)
{
    if (!prop.hasNotifySignal())
        return;
    const int slot = receiver->metaObject()->indexOfSlot(slotSignature);
    QObject::connect(editor, prop.notifySignal(), receiver, receiver->metaObject()->method(slot));
}

// The receiver is the context of these connections, so they end when it is destroyed. A change in
// a row other than the current one is ignored, since the editor doesn't show it.
void followDataSet(DataSet* ds, QObject* receiver, const std::function<void()>& refresh)
{
    QObject::connect(ds, &DataSet::reset, receiver, refresh);
    QObject::connect(ds, &DataSet::currentChanged, receiver, refresh);
    QObject::connect(ds, &DataSet::stateChanged, receiver, refresh);
    QObject::connect(ds, &DataSet::rowChanged, receiver, [ds, refresh](int row) {
        if (row == ds->currentRow())
            refresh();
    });
}

} // namespace

// ---- FieldBinding

FieldBinding::FieldBinding(DataSet* dataSet, const QString& fieldName, QObject* editor, const char* property,
                           QObject* parent)
    : QObject(parent), m_ds(dataSet), m_fieldName(fieldName), m_editor(editor)
{
    // Without an editor or dataset nothing is connected and m_prop stays invalid, which refresh
    // and commit tolerate.
    if (!editor || !dataSet)
        return;
    const QMetaObject* mo = editor->metaObject();
    m_prop = property ? mo->property(mo->indexOfProperty(property)) : mo->userProperty();
    // An editor with a maxLength property limits its own input; its limit is read here, before
    // applyMaxLength overwrites it. Otherwise m_editorMaxLength stays -1, and a text property is
    // limited through its document.
    if (const int limit = mo->indexOfProperty("maxLength"); limit >= 0) {
        m_editorMaxLength = mo->property(limit).read(editor).toInt();
    } else if (m_prop.metaType().id() == QMetaType::QString) {
        // A text edit: its document tells where a change put its text.
        m_document = qobject_cast<QTextDocument*>(editor->property("document").value<QObject*>());
        if (!m_document)
            m_document = editor->findChild<QTextDocument*>();
        if (m_document)
            connect(m_document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
                m_changeEnd = position + added;
                m_changeAdded = added;
            });
    }
    connectPropertyNotify(editor, m_prop, this, "editorChanged()");
    followDataSet(dataSet, this, [this] { refresh(); });
    connect(dataSet, &DataSet::reset, this, [this] { applyMaxLength(); });
    applyMaxLength();
    refresh();
}

// Looked up by name on each use and not kept, because the dataset may rebuild its fields and leave
// a stored pointer dangling.
Field* FieldBinding::field() const { return m_ds ? m_ds->findField(m_fieldName) : nullptr; }

void FieldBinding::refresh()
{
    // While commit is setting the field, the dataset's signals arrive here too; writing the editor
    // then would disturb the text being typed.
    if (m_updating || !m_editor || !m_prop.isValid())
        return;
    Field* f = field();
    QVariant v;
    if (f && m_ds->active() && m_ds->currentRow() >= 0)
        v = f->value();
    const QMetaType type = m_prop.metaType();
    // Text goes through the field's own asString, and null shows as an empty text. Other types are
    // converted; a null or a failed conversion gives the type's default, such as 0 for an int or
    // false for a bool.
    if (type.id() == QMetaType::QString)
        v = (f && !v.isNull()) ? f->asString() : QString();
    else if (v.isNull() || !v.convert(type))
        v = QVariant(type);
    m_updating = true;
    m_prop.write(m_editor, v);
    m_updating = false;
}

void FieldBinding::applyMaxLength()
{
    // A String field of size 20 gives 20; another type or a size of 0 gives 0, and a line edit
    // then gets back the limit it came with.
    const Field* f = field();
    m_maxLength = f && f->dataType() == DataType::String && f->size() > 0 ? f->size() : 0;
    if (m_editor && m_editorMaxLength >= 0)
        m_editor->setProperty("maxLength", m_maxLength > 0 ? m_maxLength : m_editorMaxLength);
}

// With a limit of 10, pasting "VWXYZ" at position 3 of "abcdefgh" gives length 13, excess 3,
// m_changeEnd 8 and m_changeAdded 5. Positions 5 to 8 are cut, which leaves "abcVWdefgh".
bool FieldBinding::capDocument()
{
    if (!m_document || m_maxLength <= 0)
        return false;
    const int length = m_document->characterCount() - 1;  // without the closing paragraph mark
    const int excess = length - m_maxLength;
    if (excess <= 0)
        return false;
    // What the last change inserted loses its end, as a line edit takes only what fits; when
    // that is not enough, the text loses its end.
    int end = std::clamp(m_changeEnd, 0, length);
    int count = std::min(excess, m_changeAdded);
    // No usable record of an insertion: the tail is cut instead. This also finishes a cut that was
    // too small, because its own change adds nothing and brings the editor back here with a count
    // of 0.
    if (count <= 0 || end - count < 0) {
        end = length;
        count = excess;
    }
    int start = end - count;
    // A character outside the basic plane takes two units. With a limit of 5, "abcd" plus an emoji
    // has 6 units; the cut moves from 5 back to 4 and takes the whole emoji.
    if (start > 0 && m_document->characterAt(start).isLowSurrogate())
        --start;  // never half a character
    // Reset before the cut, not after it: the removal is itself a change, and what it records must
    // stay for the next call.
    m_changeEnd = -1;
    m_changeAdded = 0;
    QTextCursor cursor(m_document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.joinPreviousEditBlock();  // one undo step with the change it cuts
    cursor.removeSelectedText();
    cursor.endEditBlock();
    return true;
}

void FieldBinding::editorChanged()
{
    if (m_updating)
        return;
    // The cut changes the text again, and that change is the one committed.
    if (capDocument())
        return;
    commit();
}

void FieldBinding::commit()
{
    Field* f = field();
    if (!f || !m_editor || !m_ds->active() || f->readOnly())
        return;
    QVariant v = m_prop.read(m_editor);
    // Clearing the text of, say, a number field means null, while a text field keeps the empty
    // string.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && !f->isText())
        v = QVariant();
    // An unchanged value must not put the dataset into edit. Nullness is compared as well, so that
    // a 0 can replace a null.
    if (v == f->value() && v.isNull() == f->isNull())
        return;
    m_lastError.clear();
    m_updating = true;
    try {
        if (!m_ds->isEditing()) {
            if (!m_autoEdit) {
                // The flag must fall before refresh, which would otherwise return at once and
                // leave the user's change standing in the editor.
                m_updating = false;
                refresh();
                return;
            }
            m_ds->edit();
        }
        f->setValue(v);
    } catch (const DataSetError& e) {
        // A refusal is kept as a message; the editor still shows the refused value, as no refresh
        // follows here.
        m_lastError = e.message();
    }
    m_updating = false;
}

// ---- LookupBinding

LookupBinding::LookupBinding(DataSet* dataSet, const QString& dataField, DataSet* listSource, const QString& keyField,
                             const QString& listField, QObject* combo, QObject* parent)
    : QObject(parent), m_ds(dataSet), m_dataField(dataField), m_list(listSource), m_keyField(keyField),
      m_listModel(listSource), m_combo(combo)
{
    m_listModel.setColumns({listField});
    m_listModel.setReadOnly(true);
    if (!dataSet || !combo)
        return;
    // Only the user's choice writes: a combo's "activated" signal, else its index change.
    const QMetaObject* mo = combo->metaObject();
    const int activated = mo->indexOfSignal("activated(int)");
    if (activated >= 0) {
        connect(combo, mo->method(activated), this, metaObject()->method(metaObject()->indexOfSlot("comboChanged()")));
    } else {
        const QMetaProperty prop = mo->property(mo->indexOfProperty("currentIndex"));
        connectPropertyNotify(combo, prop, this, "comboChanged()");
    }
    // When the combo has no "activated" signal, the index written by refresh itself calls
    // comboChanged, and m_updating turns that call away.
    followDataSet(dataSet, this, [this] { refresh(); });
    if (listSource)
        connect(listSource, &DataSet::reset, this, [this] { refresh(); });
    refresh();
}

// The row found serves directly as the combo's index. With duplicate keys the first row wins. The
// comparison as text lets a number 7 match a key stored as "7"; a null key matches no row.
int LookupBinding::rowOfKey(const QVariant& key) const
{
    if (!m_list || !m_list->active() || key.isNull())
        return -1;
    const int col = m_list->fieldIndex(m_keyField);
    if (col < 0)
        return -1;
    const int n = m_list->recordCount();
    for (int r = 0; r < n; ++r) {
        const QVariant v = m_list->valueAt(r, col);
        if (v == key || (!v.isNull() && v.toString() == key.toString()))
            return r;
    }
    return -1;
}

void LookupBinding::refresh()
{
    if (m_updating || !m_combo || !m_ds)
        return;
    Field* f = m_ds->findField(m_dataField);
    QVariant key;
    if (f && m_ds->active() && m_ds->currentRow() >= 0)
        key = f->value();
    m_updating = true;
    // A key without a row gives -1, which leaves the combo with no current item.
    m_combo->setProperty("currentIndex", rowOfKey(key));
    m_updating = false;
}

void LookupBinding::comboChanged()
{
    if (m_updating || !m_ds || !m_list || !m_combo)
        return;
    Field* f = m_ds->findField(m_dataField);
    if (!f || !m_ds->active() || f->readOnly())
        return;
    const int row = m_combo->property("currentIndex").toInt();
    const int col = m_list->fieldIndex(m_keyField);
    // An index of -1 yields a null key, so choosing nothing clears the field.
    const QVariant key = row >= 0 && col >= 0 ? m_list->valueAt(row, col) : QVariant();
    m_lastError.clear();
    m_updating = true;
    try {
        if (!m_ds->isEditing()) {
            if (!m_autoEdit) {
                // As in FieldBinding::commit, the flag falls first so that refresh can return the
                // combo to the field's key.
                m_updating = false;
                refresh();
                return;
            }
            m_ds->edit();
        }
        f->setValue(key);
    } catch (const DataSetError& e) {
        m_lastError = e.message();
    }
    m_updating = false;
}
