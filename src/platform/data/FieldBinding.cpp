#include "platform/data/FieldBinding.h"

#include <QMetaMethod>

namespace {

void connectPropertyNotify(QObject* editor, const QMetaProperty& prop, QObject* receiver, const char* slotSignature)
{
    if (!prop.hasNotifySignal())
        return;
    const int slot = receiver->metaObject()->indexOfSlot(slotSignature);
    QObject::connect(editor, prop.notifySignal(), receiver, receiver->metaObject()->method(slot));
}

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
    if (!editor || !dataSet)
        return;
    const QMetaObject* mo = editor->metaObject();
    m_prop = property ? mo->property(mo->indexOfProperty(property)) : mo->userProperty();
    connectPropertyNotify(editor, m_prop, this, "editorChanged()");
    followDataSet(dataSet, this, [this] { refresh(); });
    refresh();
}

Field* FieldBinding::field() const { return m_ds ? m_ds->findField(m_fieldName) : nullptr; }

void FieldBinding::refresh()
{
    if (m_updating || !m_editor || !m_prop.isValid())
        return;
    Field* f = field();
    QVariant v;
    if (f && m_ds->active() && m_ds->currentRow() >= 0)
        v = f->value();
    const QMetaType type = m_prop.metaType();
    if (type.id() == QMetaType::QString)
        v = (f && !v.isNull()) ? f->asString() : QString();
    else if (v.isNull() || !v.convert(type))
        v = QVariant(type);
    m_updating = true;
    m_prop.write(m_editor, v);
    m_updating = false;
}

void FieldBinding::editorChanged()
{
    if (m_updating)
        return;
    commit();
}

void FieldBinding::commit()
{
    Field* f = field();
    if (!f || !m_editor || !m_ds->active() || f->readOnly())
        return;
    QVariant v = m_prop.read(m_editor);
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty() && !f->isText())
        v = QVariant();
    if (v == f->value() && v.isNull() == f->isNull())
        return;
    m_lastError.clear();
    m_updating = true;
    try {
        if (!m_ds->isEditing()) {
            if (!m_autoEdit) {
                m_updating = false;
                refresh();
                return;
            }
            m_ds->edit();
        }
        f->setValue(v);
    } catch (const DataSetError& e) {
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
    followDataSet(dataSet, this, [this] { refresh(); });
    if (listSource)
        connect(listSource, &DataSet::reset, this, [this] { refresh(); });
    refresh();
}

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
    const QVariant key = row >= 0 && col >= 0 ? m_list->valueAt(row, col) : QVariant();
    m_lastError.clear();
    m_updating = true;
    try {
        if (!m_ds->isEditing()) {
            if (!m_autoEdit) {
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
