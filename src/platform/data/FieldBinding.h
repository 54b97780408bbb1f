#pragma once

// Bindings of single editors to one field of a dataset's current row.
//
// FieldBinding ties an editor's property (its user property unless named: the text of a
// line edit, the checked state of a check box, the value of a spin box, the date of a date
// edit) to a field: the editor shows the current row's value and follows scrolling, posts
// and cancels; a change in the editor puts the dataset into edit (autoEdit) and sets the field.
// A text editor takes at most as many characters as a String field holds (a line edit's
// maxLength; a text edit drops what a change brings beyond it), so typing never makes a text
// the post would refuse.
//
// LookupBinding ties a combo box to a key field: the combo lists listField of a second
// dataset (give it listModel()), its current item follows the key value of the bound field,
// and the user's pick of an item (the combo's "activated" signal) writes that row's keyField
// into the bound field.

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"

#include <QMetaProperty>
#include <QObject>
#include <QPointer>

class QTextDocument;

class FieldBinding : public QObject
{
    Q_OBJECT

public:
    FieldBinding(DataSet* dataSet, const QString& fieldName, QObject* editor, const char* property = nullptr,
                 QObject* parent = nullptr);

    DataSet* dataSet() const { return m_ds; }
    QString fieldName() const { return m_fieldName; }
    QObject* editor() const { return m_editor; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    bool autoEdit() const { return m_autoEdit; }
    QString lastError() const { return m_lastError; }
    // The characters the editor takes: the size of a String field; 0 for no limit of ours.
    int maxLength() const { return m_maxLength; }

public Q_SLOTS:
    // Shows the field's current value in the editor.
    void refresh();
    // Writes the editor's value into the field.
    void commit();

private Q_SLOTS:
    void editorChanged();

private:
    Field* field() const;
    // Gives the editor the field's size as its limit (again after the fields were rebuilt).
    void applyMaxLength();
    // Cuts a text edit's text back to the limit; true when it changed the text.
    bool capDocument();

    QPointer<DataSet> m_ds;
    QString m_fieldName;
    QPointer<QObject> m_editor;
    QMetaProperty m_prop;
    bool m_autoEdit = true;
    bool m_updating = false;
    QString m_lastError;
    int m_maxLength = 0;
    int m_editorMaxLength = -1;          // a line edit's own limit, back when the field has none
    QPointer<QTextDocument> m_document;  // a text edit's document
    int m_changeEnd = -1;                // where the document's last change ended
    int m_changeAdded = 0;               // and how much it inserted
};

class LookupBinding : public QObject
{
    Q_OBJECT

public:
    LookupBinding(DataSet* dataSet, const QString& dataField, DataSet* listSource, const QString& keyField,
                  const QString& listField, QObject* combo, QObject* parent = nullptr);

    // A one-column model of the list field; set it as the combo's model.
    DataSetModel* listModel() { return &m_listModel; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    QString lastError() const { return m_lastError; }

public Q_SLOTS:
    void refresh();

private Q_SLOTS:
    void comboChanged();

private:
    int rowOfKey(const QVariant& key) const;

    QPointer<DataSet> m_ds;
    QString m_dataField;
    QPointer<DataSet> m_list;
    QString m_keyField;
    DataSetModel m_listModel;
    QPointer<QObject> m_combo;
    bool m_autoEdit = true;
    bool m_updating = false;
    QString m_lastError;
};
