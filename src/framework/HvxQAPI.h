#pragma once

// Stateless helpers for the catalog server's "/QAPI/" requests and replies: the query strings,
// the language code sent with requests, the readers of the reply formats, the decoding of a
// reply's fields and the checks that a reply is one at all.
//
// List reply: one list is "[[" row "];[" row ... "]]"; a row is fields separated by ",", each
// field Base64 text (so no ",", ";" or bracket occurs inside one). A reply with two lists writes
// the first, then "];]" instead of its closing "]]", then "|", then the second list.
//
//   QString first, second;
//   SplitQAPITwoLists(reply, first, second);
//   QStringList rows, fields;
//   ParseQAPIList(first, rows);                                      // first list
//   ParseQAPIList(second, rows);                                     // second list
//   for (const QString& row : rows) SplitToList(row, fields, u',');
//
// Everything here is pure text work and may run on any thread.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// ---- Endpoints (paths under the catalog server address) ----------------------------------

inline constexpr const char* kPathQAPISearchRecCount = "/QAPI/QAPICoinSearchRecCount.php";
inline constexpr const char* kPathQAPIMainSearch = "/QAPI/QAPICoinMainSearch.php";
inline constexpr const char* kPathQAPIReturnRecords = "/QAPI/QAPICoinReturnRecords.php";
inline constexpr const char* kPathQAPIReturnRecordsForUpdate = "/QAPI/QAPICoinReturnRecordsForUpdate.php";
inline constexpr const char* kPathQAPIUsersCountryList = "/QAPI/QAPICoinUsersCountryList.php";
inline constexpr const char* kPathQAPIImportFromColnectLog = "/QAPI/QAPICoinImportFromColnectLog.php";
inline constexpr const char* kPathQAPIReturnImage = "/QAPI/QAPICoinReturnImage.php";
inline constexpr const char* kPathQAPISearchParamsCountList = "/QAPI/QAPICoinSearchParamsCountList.php";

// ---- Query strings -------------------------------------------------------------------------
//
// A query string is "?" followed by keys, each "&" + name, then "=" + value where it carries
// one. The keys of the common head (p3 the operating-system version text, p4 the application
// version) always carry "="; an optional key whose value is blank is written bare ("&p11"); keys
// that carry nothing in this version are always bare. Every value is trimmed and percent-encoded
// except the characters A-Z a-z 0-9 - . _ ~ and the "," of comma lists, so numbers, comma
// lists, version texts and language codes go out as they are, and a value with "&", "#", "?",
// "%", blanks or other characters stays one value.

// The values every request with the common head carries: taken from the settings (OSVersion,
// AppVersion, ApplicationLanguage) by CurrentQAPIHead on the user-interface thread, and handed as
// a copy to work that builds its requests elsewhere.
struct TQAPIHead
{
    QString osVersion;
    QString appVersion;
    QString languageCode;
};
TQAPIHead CurrentQAPIHead();

// One value as it goes into a query string (trimmed, percent-encoded as above).
QString QAPIQueryValue(const QString& AValue);

// "/QAPI/QAPICoinSearchRecCount.php": p1 country, p2 keywords, p3 years, each bare when blank.
QString BuildQAPIParams3(const QString& ACountry, const QString& AKeywords, const QString& AYears);
// "/QAPI/QAPICoinMainSearch.php": head, p5-p9 bare, p10 language, p11 country, p12 keywords,
// p13 years (bare when blank), p14 the page number, p15 "1" or "0" for additional pictures.
QString BuildQAPISearchParams(const TQAPIHead& AHead, const QString& ACountry, const QString& AKeywords,
                              const QString& AYears, bool AAdditionalImages, int APage);
QString BuildQAPISearchParams(const QString& ACountry, const QString& AKeywords, const QString& AYears,
                              bool AAdditionalImages, int APage);
// "/QAPI/QAPICoinReturnRecords.php": head, p5-p9 bare, p10 language, p11 the comma list of item
// numbers (bare when blank), p12 "1" or "0" for additional pictures.
QString BuildQAPIRecordParams(const TQAPIHead& AHead, const QString& AItemNumbers, bool AAdditionalImages);
QString BuildQAPIRecordParams(const QString& AItemNumbers, bool AAdditionalImages);
// "/QAPI/QAPICoinUsersCountryList.php": head, p5 user name, p6 list name (bare when blank).
QString BuildQAPIAccountParams(const TQAPIHead& AHead, const QString& AUserName, const QString& AListName);
QString BuildQAPIAccountParams(const QString& AUserName, const QString& AListName);
// "/QAPI/QAPICoinImportFromColnectLog.php": head, p5 user name (bare when blank), p6 the number.
QString BuildQAPIAccountPageParams(const TQAPIHead& AHead, const QString& AUserName, int ANumber);
QString BuildQAPIAccountPageParams(const QString& AUserName, int ANumber);
// "/QAPI/QAPICoinReturnImage.php": head, p5-p9 bare, p10 the comma list of item numbers.
QString BuildQAPIImageParams(const TQAPIHead& AHead, const QString& AItemNumbers);
QString BuildQAPIImageParams(const QString& AItemNumbers);

// "/QAPI/QAPICoinSearchParamsCountList.php": "?", "&p1" (with "=" and the country number when
// one is given), "&p2" likewise for the keyword number, "&p3=1" for the full lists (countries
// and keywords), then "&p4=" and the language code unless it is empty. The follow-up request
// for the years of a keyword leaves the language out.
QString BuildQAPICountListParams(const QString& ACountry, const QString& AKeyword, bool AFull,
                                 const QString& ALanguageCode);

// Clears AList and fills it with one entry per row of a list reply (or of one list of a
// two-list reply, split as above). An empty or blank text gives no rows.
void ParseQAPIList(const QString& AText, QStringList& AList);

// A two-list reply split into its lists: the first up to and including the first "|", the
// second from that "|" on. Without "|" the first list is empty and the second is the reply.
void SplitQAPITwoLists(const QString& AReply, QString& AFirst, QString& ASecond);

// JSON list reply (the Colnect relay lists): the body is Base64 of a JSON array of arrays of
// strings or nulls. ParseQAPIReply reads the decoded body into one entry per inner array (its
// values as written, null as ""); ParseQAPIJsonRow reads one entry into its values without their
// quotes, an escaped quote inside a value kept as the escape "\u0022" (DecodeWebText turns it
// back). Brackets, commas, bars and the word null inside a quoted value stay part of the value.
// Neither fails: text that is no such array gives no or fewer entries.
void ParseQAPIReply(const QString& AText, QStringList& AList);
void ParseQAPIJsonRow(const QString& AText, QStringList& AList);

// ---- Fields of a list reply ----------------------------------------------------------------

// A text field: Base64 to one character per byte, "\u" escapes decoded and the text cleaned
// (DecodeWebText), trimmed. Raises EConvertError for a malformed "\u" escape.
QString DecodeQAPITextField(const QString& AField);
// The same, with an empty text for a malformed escape (records are stored without that value).
QString DecodeQAPITextFieldOrEmpty(const QString& AField);
// An identifier field (numbers, flags, counts): Base64 to one character per byte, trimmed.
QString DecodeQAPIIdentifierField(const QString& AField);
// A picture field: the bytes of the picture file as sent.
QByteArray DecodeQAPIPictureField(const QString& AField);

// ---- Checks of a reply -----------------------------------------------------------------------

// What a request expects back; a reply in another form is a failed request, never empty data.
enum class TQAPIReplyForm {
    Text,      // any text (notices, plain answers)
    List,      // a list reply: blank, or "[[" ... "]]"
    TwoLists,  // a two-list reply: blank, or "[[" (or "|[[" with no first list) ... "]]"
    Base64,    // Base64 text (the JSON lists, the list of changed item numbers): blank, or only
               // the Base64 alphabet with its padding
    Count,     // the count reply: two whole numbers "page size;record count", page size > 0
};

// Raises EHttpError unless the HTTP status is a success (2xx): an error page is no reply.
void CheckQAPIReplyStatus(int AStatus);
// Raises EHttpError unless the body (trimmed) has the expected form; returns it trimmed.
QString CheckQAPIReplyForm(const QString& ABody, TQAPIReplyForm AForm);
// The count reply read: false unless it is two whole numbers separated by ";" and the page size
// is above 0.
bool ParseQAPICountReply(const QString& AText, int& APageSize, int& ARecordCount);

// Whether a reply has the form of a list reply as a whole (one list or two): it begins with "[["
// and ends with "]]". An error page, a blank reply or one cut short has not.
bool IsQAPIListReply(const QString& AText);

// Clears AList and fills it with the trimmed AText split at ADelimiter; only the delimiter
// separates, blanks stay part of an entry. An empty or blank text gives no entries; a delimiter
// at the end gives a last, empty entry.
void SplitToList(const QString& AText, QStringList& AList, QChar ADelimiter);

// ---- Catalogue codes -----------------------------------------------------------------------
//
// A catalogue-codes text names the numbers of one coin in published catalogues: entries
// prefix ":" number, separated by "," ("Dav: 1234a, Sea:9"). The catalogues are numbered 1 to
// 26 (0: none) in the order of their prefixes.
inline constexpr int kCatalogCount = 26;
// The prefix of catalogue 1..26 ("Alv" ... "Wol"); empty for any other value.
QString CatalogPrefix(int ACatalog);
// The number of catalogue ACatalog in ACodes: the text after the first "prefix:" (letter case
// respected, also inside a longer word) up to the next "," or the end, trimmed. Empty when the
// catalogue is outside 1..26, the text is blank or holds no such entry.
QString GetCatalogNumber(int ACatalog, const QString& ACodes);

// The two-letter code the catalog server takes for a user-interface language number (1 English
// ... 15 Bulgarian); "en" for languages the server has no lists in and for any other number.
QString GetLanguageCode(int ALanguage);
