#pragma once

// Stateless helpers that every part of the program calls.
//
// The unit is kept in sections:
//   1. Errors and text basics shared by the helpers below
//   2. Web requests and the catalog server's framework requests
//   3. Text encodings: Base64, the seed-file alphabet, web text, "\u" escapes, GUIDs
//   4. Numbers, dates and time stamps; network time
//   5. Auction site and operating-system facts
//   6. Data, user-interface and system helpers (a section of their own, further down)
//
// Dates: a date-time value of 0 is 30 December 1899 at midnight (ZeroDateTime()), the value 1 is
// 31 December 1899; the parsers give these fixed values instead of failing.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <stdexcept>

// =====================================================================================
// 1. Errors and text basics
// =====================================================================================

// A text that is not in the expected form (a malformed "\u" escape, for example).
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A web request that did not complete: no connection, name not resolved, timeout, a broken
// reply, or no server configured. A reply with an HTTP error status is not an error.
class EHttpError : public std::runtime_error
{
public:
    explicit EHttpError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The text without leading and trailing blanks and control characters (codes 0 to 32). Other
// white space, such as the no-break space, stays.
QString TrimText(const QString& text);

// =====================================================================================
// 2. Web requests
// =====================================================================================

// HTTP GET through the program's network access: follows redirects, gives up after `timeoutMs`
// without data (-1: the setting HttpTimeout). The wait keeps the event loop running with user
// input held back, so windows repaint and timers fire but no click reaches a window meanwhile.
// Returns the reply body, trimmed, decoded as UTF-8; a reply with an HTTP error status returns
// its body. Raises EHttpError when no reply arrives.
QString HttpGetText(const QString& url, int timeoutMs = -1);

// The same GET through a second, independent client (libcurl): user agent the program's file
// name, proxy from the environment, no cached copy. Returns the body decoded as UTF-8 (not
// trimmed). Raises EHttpError "Unable to initialize Wininet" when the client cannot be set up and
// "Cannot open URL <url>" when the request fails.
QString HttpGetTextWinInet(const QString& url, int timeoutMs = -1);

// The catalog server answered "/Common/IsInternetConnection.php" at all. Never raises.
bool IsInternetConnection();
// The catalog server's "/QAPI/IsColnectServerAvailable.php" answered exactly "yes". Never raises.
bool IsColnectServerAvailable();
// Asks the catalog server for its notice and whether catalog work may proceed; shows the notice
// in an information message. False when the work must not proceed. A failed request raises.
bool CheckMessageForClient();

// =====================================================================================
// 3. Text encodings
// =====================================================================================

// Standard Base64 to a text with one character per decoded byte (codes 0 to 255; no UTF-8
// decoding). Characters outside the Base64 alphabet are skipped.
QString Base64DecodeText(const QString& text);

// The 64-character alphabet of the seed file of countries and keywords ("DatabaseInfo.dat"):
// digits, upper-case letters, lower-case letters, "+", "/". Value of a character = its position.
inline constexpr char kText64Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+/";

// Decodes a text over kText64Alphabet: each character gives six bits, every eight collected bits
// give one output character of that code (0 to 255); the first character outside the alphabet
// ends the decoding; leftover bits are dropped.
QString DecodeText64(const QString& text);
// The reverse, for the tools that write the seed file: six bits per character, the last group
// filled up with zero bits, no padding characters.
QString EncodeText64(const QByteArray& bytes);

// Catalog-server text to plain text: "\u" escapes decoded (the lower-case escape of the no-break
// space, "\u00a0", removed), then "\/" -> "/", typographic quotes -> '"', "\t" and "\\" removed,
// leading-apostrophe and leading-tilde quoting turned into '"'; trimmed. Raises EConvertError for
// a "\u" not followed by four hexadecimal digits.
QString DecodeWebText(const QString& text);

// Every UTF-16 unit of the text (except code 0) as "\u" + four upper-case hexadecimal digits;
// the empty text when the text is empty or only blanks and control characters.
QString EscapeUnicodeText(const QString& text);
// The "\u" escapes decoded (the lower-case escape "\u00a0" removed), then trimmed. Raises
// EConvertError for a "\u" not followed by four hexadecimal digits.
QString UnescapeUnicodeText(const QString& text);

// A new GUID in its 38-character text form: braces, upper-case hexadecimal digits.
QString NewGuidText();

// =====================================================================================
// 4. Numbers, dates and time stamps
// =====================================================================================

// The value in decimal, right-aligned in a field of AWidth characters, blanks turned into "0"
// (so -5 in 4 gives "00-5"); longer numbers are not cut.
QString IntToStrZero(qint64 value, int AWidth);

QDateTime ZeroDateTime();                     // 30 December 1899, 00:00:00.000 (the value 0)
bool IsZeroDateTime(const QDateTime& value);
QDate DateValueOne();                         // 31 December 1899 (the value 1)

QString DateToTextISO(const QDate& date);     // year, "-", two-digit month, "-", two-digit day
QString DateToTextCompact(const QDate& date); // the same without separators
// Year from characters 1-4, month from 6-7, day from 9-10 (5 and 8 not examined); any failure
// (too short, not a number, no valid date) gives DateValueOne().
QDate TextISOToDate(const QString& text);
// 14 digits: year (4), month, day, hour, minute, second (2 each); milliseconds dropped.
QString DateTimeToCompactText(const QDateTime& value);
// The reverse; any failure gives ZeroDateTime().
QDateTime CompactTextToDateTime(const QString& text);

// The current local date and time from the network time server (TimeServerHost, TimeServerPort
// of the settings), waiting at most TimeServerTimeout ms with the event loop running; any failure
// (no host configured, no answer, a malformed answer) gives ZeroDateTime().
QDateTime GetInternetTime();

// =====================================================================================
// 5. Auction site and operating-system facts
// =====================================================================================

// Host of the national site of the auction marketplace: from the setting OnlineAuctionEBay
// ("chkebay" -> "ebay", "_" -> "."), or AuctionDefaultSiteHost when that setting is blank.
QString GetEbaySite();
// Major, minor and build numbers of the operating system joined by ".", then "x" and "32" or
// "64" for its architecture (nothing after the "x" for other architectures).
QString GetOSVersionText();
// The operating system's name.
QString GetOSName();

// =====================================================================================
// 6. Data, user-interface and system helpers
// =====================================================================================
