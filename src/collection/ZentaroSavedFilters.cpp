/*
 * Reads and writes the parts of saved filters, each held as an ini section with a fixed set of
 * keys. Lists inside a value are joined with one separator character, and two splitters take them
 * apart: one removes enclosing quotes from members, the other keeps quotes as text. Whole numbers
 * are read strictly, and a bad one raises an error that names the filter and the key.
 */
#include "collection/ZentaroSavedFilters.h"

#include "platform/ini/IniFile.h"

#include <QCoreApplication>

// WriteSavedFilter() walks this list, so a key that is absent here is not saved.
const QStringList& SavedFilterKeys()
{
    static const QStringList keys = {
        QStringLiteral("QuickStatus"),          QStringLiteral("QuickViewByItem"),
        QStringLiteral("QuickViewByItemList"),  QStringLiteral("ParFilterYear"),
        QStringLiteral("FilterParIssuedYearFrom"), QStringLiteral("FilterParIssuedYearTo"),
        QStringLiteral("ParFilterDate1"),       QStringLiteral("FilterParDate1"),
        QStringLiteral("ParFilterDate2"),       QStringLiteral("FilterParDate2"),
        QStringLiteral("FilterParStatus"),      QStringLiteral("ParFilter1"),
        QStringLiteral("ParFilter1Value"),      QStringLiteral("ParFilter2"),
        QStringLiteral("ParFilter2Value"),      QStringLiteral("ParFilter3"),
        QStringLiteral("ParFilter3Value"),      QStringLiteral("FilterPar1"),
        QStringLiteral("FilterParType1"),       QStringLiteral("FilterParValue1"),
        QStringLiteral("FilterPar2"),           QStringLiteral("FilterParType2"),
        QStringLiteral("FilterParValue2"),      QStringLiteral("FilterParQuantity1"),
        QStringLiteral("FilterParQuantityType1"), QStringLiteral("FilterParQuantityValue1"),
        QStringLiteral("SearchLike"),           QStringLiteral("FilterFields"),
        QStringLiteral("FilterString"),
    };
    return keys;
}

QString SavedFilterSeparator()
{
    // U+00A6 is the broken bar, not the ordinary vertical bar.
    return QStringLiteral("\u00A6");
}

QString JoinSavedFilterList(const QStringList& AMembers)
{
    return AMembers.join(SavedFilterSeparator());
}

namespace {

// A member that begins with a double quote without its enclosing quotes: doubled quotes
// inside become one, the quoted part ends at the first single quote, text after it stays.
QString unquoted(const QString& AMember)
{
    const QChar quote = QLatin1Char('"');
    if (!AMember.startsWith(quote))
        return AMember;
    QString out;
    // Starts behind the opening quote. The member "a""b"c, quotes included, comes out as a"bc.
    int i = 1;
    for (; i < AMember.size(); ++i) {
        if (AMember.at(i) == quote) {
            if (i + 1 < AMember.size() && AMember.at(i + 1) == quote) {
                out += quote;
                ++i;
                continue;
            }
            // Steps past the closing quote so that the rest is appended from there; without a
            // closing quote the loop reaches the end and nothing is added.
            ++i;
            break;
        }
        out += AMember.at(i);
    }
    return out + AMember.mid(i);
}

} // namespace

QStringList SplitSavedFilterList(const QString& AText)
{
    // Splitting an empty text would give one empty member instead of no members. Empty members
    // between two separators are kept.
    if (AText.isEmpty())
        return {};
    QStringList out;
    for (const QString& member : AText.split(SavedFilterSeparator()))
        out << unquoted(member);
    return out;
}

// Hides the double quotes behind a marker while the list is split, so unquoted() finds none to
// remove, then restores them. A member "x" thus keeps its quotes here but loses them in
// SplitSavedFilterList().
QStringList SplitSavedParameterValues(const QString& AText)
{
    QString protectedText = AText;
    protectedText.replace(QLatin1Char(','), QStringLiteral("#*#"));
    protectedText.replace(QLatin1Char('"'), QStringLiteral("#$#"));
    QStringList out = SplitSavedFilterList(protectedText);
    for (QString& member : out) {
        member.replace(QStringLiteral("#*#"), QStringLiteral(","));
        member.replace(QStringLiteral("#$#"), QStringLiteral("\""));
    }
    return out;
}

// Compares whole members regardless of case: "Abc" matches "ABC" but not "Abcd".
bool SavedFilterListContains(const QStringList& AList, const QString& AText)
{
    return AList.contains(AText, Qt::CaseInsensitive);
}

bool WriteSavedFilter(IniFile& AIni, const QString& ASection, const QMap<QString, QString>& AValues)
{
    // A key missing from AValues is written as empty text, which replaces a value left from an
    // earlier save. Entries under unknown keys are ignored.
    for (const QString& key : SavedFilterKeys())
        AIni.writeString(ASection, key, AValues.value(key));
    return AIni.updateFile(true);
}

// The base class gets a plain untranslated text for what(); key and filter are kept so that
// message() can build the translated one.
TSavedFilterError::TSavedFilterError(const QString& AKey, const QString& AFilter)
    : std::runtime_error(QString(QStringLiteral("saved filter ") + AFilter + QStringLiteral(": ") + AKey).toStdString()), key(AKey), filter(AFilter)
{
}

QString TSavedFilterError::message() const
{
    return QCoreApplication::translate("TfrmZentaroCollection",
                                       "The saved filter \"%1\" cannot be loaded: its key \"%2\" holds no whole number.")
        .arg(filter, key);
}

// The filter's name is its section. Blanks around the number are allowed, so " 12 " gives 12,
// while empty text, "1.5", "0x10" or a number beyond the int range throws.
int SavedFilterInteger(const IniFile& AIni, const QString& AFilter, const QString& AKey)
{
    bool ok = false;
    const int value = AIni.readString(AFilter, AKey).trimmed().toInt(&ok, 10);
    if (!ok)
        throw TSavedFilterError(AKey, AFilter);
    return value;
}
