#pragma once

// Stateless helpers for the catalog server's "/QAPI/" requests and replies: the language code
// sent with requests and the readers of the list reply format.
//
// List reply: one list is "[[" row "];[" row ... "]]"; a row is fields separated by ",", each
// field Base64 text (so no ",", ";" or bracket occurs inside one). A reply with two lists writes
// the first, then "];]" instead of its closing "]]", then "|", then the second list.
//
//   const int bar = reply.indexOf('|');
//   QStringList rows, fields;
//   ParseQAPIList(bar < 0 ? QString() : reply.left(bar + 1), rows);   // first list
//   ParseQAPIList(bar < 0 ? reply : reply.mid(bar), rows);            // second list
//   for (const QString& row : rows) SplitToList(row, fields, u',');
//
// Everything here is pure text work and may run on any thread.

#include <QChar>
#include <QString>
#include <QStringList>

// Clears AList and fills it with one entry per row of a list reply (or of one list of a
// two-list reply, split as above). An empty or blank text gives no rows.
void ParseQAPIList(const QString& AText, QStringList& AList);

// Whether a reply has the form of a list reply as a whole (one list or two): it begins with "[["
// and ends with "]]". An error page, a blank reply or one cut short has not.
bool IsQAPIListReply(const QString& AText);

// Clears AList and fills it with the trimmed AText split at ADelimiter; only the delimiter
// separates, blanks stay part of an entry. An empty or blank text gives no entries; a delimiter
// at the end gives a last, empty entry.
void SplitToList(const QString& AText, QStringList& AList, QChar ADelimiter);

// The two-letter code the catalog server takes for a user-interface language number (1 English
// ... 15 Bulgarian); "en" for languages the server has no lists in and for any other number.
QString GetLanguageCode(int ALanguage);
