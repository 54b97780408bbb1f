#pragma once

// The value editors of the many-item dialogs and the check boxes they are paired with.
//
// Each pair carries one integer tag and the column its editor changes; the widgets get both as
// the properties "tag" and "hint", so the pairing can be read off any control. A check box with
// a negative tag stands alone and names its own column (the picture boxes' "IMAGE").
//
// Pairing: whenever an editor's value changes, its box is ticked when the editor's trimmed text
// is not blank and unticked when it is. With clearOnUntick, unticking a box clears its editor
// (so a ticked box with an empty editor asks to empty the column). Values set by code through
// a QuietScope tick nothing.
//
// Values as text (value()): a text, memo, link or date editor gives its text (a date in the
// user's short date format with a four-digit year); a pick list gives an empty text when its
// shown text is blank, else its key (the row's ID of a lookup, the text of a value list); a
// number or money editor gives its value in the user's number format without group separators,
// an empty one "0".
//
// Pick lists are filled when the user first presses a key in or clicks them (with onEnter also
// when they are entered), opening their list when it is closed.

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QWidget;
class Query;

class TZentaroMultiEditPairs : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Text, Memo, Link, Date, Number, Money, Lookup, ValueList };

    // Where a pick list takes its rows from: the list (not opened), how to open it, and the
    // columns of the key and the shown text (the same column for a value list).
    struct TList
    {
        std::function<Query*()> list;
        std::function<void()> open;
        QString keyField;
        QString shownField;
        bool onEnter = false;  // filled on entering too
    };

    struct TPair
    {
        int tag = 0;
        QString column;
        Kind kind = Kind::Text;
        QPointer<QWidget> editor;     // null for a check box of its own
        QPointer<QCheckBox> check;    // null for an editor without a box
        QPointer<QWidget> page;       // the page or panel that holds the pair
        int maxLength = 0;
        QString displayFormat;        // numbers: shown without the focus
        QString editFormat;           // numbers: shown while typed
        TList list;
        bool listFilled = false;
    };

    explicit TZentaroMultiEditPairs(QObject* AParent = nullptr);
    ~TZentaroMultiEditPairs() override;

    // Ties the pair's widgets together and sets their tag, hint, length and handlers.
    void add(const TPair& APair);

    void setClearOnUntick(bool AOn) { m_clearOnUntick = AOn; }
    // Money editors: shown with ADisplay, typed with AEdit.
    void setMoneyFormats(const QString& ADisplay, const QString& AEdit = QStringLiteral(",0.00##"));

    const std::vector<TPair>& pairs() const { return m_pairs; }
    const TPair* pairOf(int ATag) const;
    const TPair* pairOfEditor(const QObject* AEditor) const;

    // The tags of the ticked boxes in the pairs' order, each once.
    QList<int> tickedTags() const;
    QString fieldName(int ATag) const;
    QString value(int ATag) const;

    // Clears every editor and unticks every box.
    void clearAll();
    // Sets a number editor to AValue without ticking its box.
    void setNumber(int ATag, double AValue);
    // Fills a pick list from its list now (as the user's first click does).
    void fillList(int ATag);

    // The first editor whose text is no value of its kind, with the reason; null when all are.
    QWidget* invalidEditor(QString* AMessage) const;

    // The text of a date as value() gives it, and the reading of such a text back.
    static QString DateText(const QDate& ADate);
    // A whole number typed with or without group separators; false for anything else.
    static bool ParseWhole(const QString& AText, qint64* AValue);
    static QString NumberText(double AValue);

    // Changes made by code inside the scope tick no box.
    class QuietScope
    {
    public:
        explicit QuietScope(TZentaroMultiEditPairs& APairs) : m_pairs(APairs), m_was(APairs.m_quiet) { m_pairs.m_quiet = true; }
        ~QuietScope() { m_pairs.m_quiet = m_was; }
        QuietScope(const QuietScope&) = delete;
        QuietScope& operator=(const QuietScope&) = delete;

    private:
        TZentaroMultiEditPairs& m_pairs;
        bool m_was;
    };

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TPair* mutablePairOf(const QObject* AWidget);
    void editorChanged(TPair& APair);
    void checkToggled(TPair& APair, bool AChecked);
    void clearEditor(TPair& APair);
    void fillList(TPair& APair);
    void reformatNumber(TPair& APair, bool AEditing);
    QString editorText(const TPair& APair) const;
    bool numberOf(const TPair& APair, double* AValue) const;

    std::vector<TPair> m_pairs;
    QString m_moneyDisplay = QStringLiteral(",0.00##");
    QString m_moneyEdit = QStringLiteral(",0.00##");
    bool m_clearOnUntick = false;
    bool m_quiet = false;
};
