#pragma once

// The file of saved filters (SearchFilters.ini in the user folder): one section per filter
// name, every key written as text in a fixed order; lists are their members joined by "¦"
// (U+00A6) with nothing quoted. The collection page writes and reads the sections
// (FormZentaroCollectionSavedFilters.cpp); this unit knows the keys, the list format and the
// strict reading of the whole-number keys.

#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

class IniFile;

// The keys of a saved filter in the order they are written.
const QStringList& SavedFilterKeys();
// The separator of list members: "¦".
QString SavedFilterSeparator();

// Members joined by "¦"; an empty list is the empty text.
QString JoinSavedFilterList(const QStringList& AMembers);
// Splits at every "¦" and only there; a member that begins with a double quote is a quoted
// text: its enclosing quotes go and doubled quotes inside become single. The empty text is
// the empty list.
QStringList SplitSavedFilterList(const QString& AText);
// The members of a parameter value: commas and double quotes are kept literal (a member is
// never read as quoted), except that the texts "#*#" and "#$#" come back as a comma and a
// double quote.
QStringList SplitSavedParameterValues(const QString& AText);
// Whether AText is a member of AList, ignoring letter case.
bool SavedFilterListContains(const QStringList& AList, const QString& AText);

// Writes every key of SavedFilterKeys() in its order into section ASection (missing values
// as empty texts; a section that exists keeps its place and gets every key overwritten) and
// writes the file. False when the file could not be written.
bool WriteSavedFilter(IniFile& AIni, const QString& ASection, const QMap<QString, QString>& AValues);

// A whole-number key of a saved filter that is missing, empty or no whole number.
class TSavedFilterError : public std::runtime_error
{
public:
    TSavedFilterError(const QString& AKey, const QString& AFilter);
    QString key;
    QString filter;
    // "The saved filter "X" has no whole number in its key "Y"." in the interface language.
    QString message() const;
};

// The whole number of key AKey of section AFilter; TSavedFilterError when it is missing,
// empty or not a decimal whole number (blanks around it are allowed).
int SavedFilterInteger(const IniFile& AIni, const QString& AFilter, const QString& AKey);
