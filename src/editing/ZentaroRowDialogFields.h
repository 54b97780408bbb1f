#pragma once

// The editors of the quantity, purchase and sale dialogs and their ties to the one row of the
// caller's dataset that a dialog edits.
//
// TZentaroRowFields ties each editor to a column of the dataset's current row: load() shows
// the row, and every change the user makes is written into the column at once (an editor
// emptied writes null), so the caller's row holds what the dialog shows whenever the dialog
// closes. Values set by code are never written back. A number or date whose text does not
// read as one leaves the column as it was; invalidEditor() names the first such editor, so
// that the dialog keeps the focus there and says why.
//
// Kinds of editors:
//   text, memo     the text as typed, at most the given number of characters (and never more
//                  than a text column of the dataset holds)
//   whole number   shown as ",0;-,0", typed as digits, at most 9 characters
//   money          shown in the currency format of the settings, typed with ",0.00##"; the
//                  value keeps 4 decimal places
//   date           TZentaroDateEdit, written as yyyy-mm-dd
//   lookup         a pick list of a list's NAME rows that writes the chosen row's ID; its empty
//                  first entry clears the column
//   value list     an editable pick list of the values in use of a column; any text may be
//                  typed, and a stored text that is not in the list still shows. The list is
//                  read when the user first enters, types into or clicks the editor.

#include "platform/data/DataSet.h"

#include <QDate>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class Query;
class QComboBox;
class QPlainTextEdit;
class QWidget;

// A line edit for a date that may also be empty: the date as yyyy-mm-dd, and a calendar
// behind the button at its end.
class TZentaroDateEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TZentaroDateEdit(QWidget* parent = nullptr);

    // Reads a date typed as yyyy-mm-dd (or in the short date format of the user's locale).
    // A blank text is a valid empty date (a null QDate).
    static bool ParseDate(const QString& AText, QDate* ADate);
    static QString DateText(const QDate& ADate);

    // Opens the calendar under the editor.
    void showCalendar();

Q_SIGNALS:
    // The user picked a date in the calendar (the text changed to it).
    void datePicked();

protected:
    void changeEvent(QEvent* event) override;
};

class TZentaroRowFields : public QObject
{
    Q_OBJECT

public:
    explicit TZentaroRowFields(QObject* AParent = nullptr);
    ~TZentaroRowFields() override;

    // The dataset whose current row the editors show and change (the dialog's data source).
    void setDataSet(DataSet* ADataSet);
    DataSet* dataSet() const { return m_dataSet; }

    void addText(QLineEdit* AEditor, const QString& AField, int AMaxLength);
    void addMemo(QPlainTextEdit* AEditor, const QString& AField, int AMaxLength);
    void addInteger(QLineEdit* AEditor, const QString& AField);
    void addMoney(QLineEdit* AEditor, const QString& AField);
    void addDate(TZentaroDateEdit* AEditor, const QString& AField);
    // AList gives the list (ID, NAME), opening it when it is closed.
    void addLookup(QComboBox* ACombo, const QString& AField, std::function<Query*()> AList);
    // AList gives the list without opening it; AOpen opens it. AListColumn: its column of
    // values.
    void addValueList(QComboBox* ACombo, const QString& AField, int AMaxLength, std::function<Query*()> AList,
                      const QString& AListColumn, std::function<void()> AOpen);

    // The money formats: shown with ADisplay (the settings' currency format), typed with AEdit.
    void setMoneyFormats(const QString& ADisplay, const QString& AEdit = QStringLiteral(",0.00##"));

    // Every editor shows the current row again.
    void load();
    void loadField(const QString& AField);
    // Writes AValue into AField of the current row as code does (no fieldEdited), and shows it.
    void setFieldValue(const QString& AField, const QVariant& AValue);

    // The first editor whose typed text is no valid value of its kind, and why; null when all
    // are valid.
    QWidget* invalidEditor(QString* AMessage) const;
    // Whether an editor shows text other than blanks (a pick list: its shown text).
    static bool ShowsText(const QWidget* AEditor);

    // The typed text of a number: in the user's locale, else with "." as the decimal
    // separator; group separators are allowed. False for a blank or unreadable text.
    static bool ParseNumber(const QString& AText, double* AValue);
    // A whole number of at most 9 characters' worth (as typed); false for a fraction.
    static bool ParseWholeNumber(const QString& AText, int* AValue);

Q_SIGNALS:
    // The user changed AField (its new value is in the row).
    void fieldEdited(const QString& AField);

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    enum class Kind { Text, Memo, Integer, Money, Date, Lookup, ValueList };
    struct Entry
    {
        Kind kind = Kind::Text;
        QPointer<QWidget> editor;
        QString field;
        int maxLength = 0;
        std::function<Query*()> list;
        QString listColumn;
        std::function<void()> open;
        bool typed = false;        // the text is the user's, not the row's
        bool listFilled = false;   // a value list holds the rows of its list
    };

    Entry& addEntry(Kind AKind, QWidget* AEditor, const QString& AField, int AMaxLength = 0);
    Entry* entryOf(const QObject* AEditor);
    Entry* entryOfField(const QString& AField);
    void loadEntry(Entry& AEntry);
    void write(Entry& AEntry, const QVariant& AValue);
    void userChanged(Entry& AEntry);
    // A number editor gained (AEditing) or lost the focus: its number in the edit or the
    // display format.
    void reformatNumber(Entry& AEntry, bool AEditing);
    // The number shown in an editor that does not have the focus, or that is being typed.
    QString numberText(const Entry& AEntry, double AValue, bool AEditing) const;
    int limitOf(const Entry& AEntry) const;
    void fillLookup(Entry& AEntry);
    void fillValueList(Entry& AEntry);
    QComboBox* comboOf(const Entry& AEntry) const;

    QPointer<DataSet> m_dataSet;
    std::vector<Entry> m_entries;
    QString m_moneyDisplay;
    QString m_moneyEdit = QStringLiteral(",0.00##");
    bool m_loading = false;
};
