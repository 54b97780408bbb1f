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
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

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
// reply, or no server configured. A reply with an HTTP error status is not an error, except
// where the reply is read as data (CatalogGetReply of HvxCatalogServer).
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

// Dataset sorting and change detection, picture loading by content, the number and text rules
// behind the collection's sort keys and integer keys, hints and enabled state of a window's
// controls, keyboard and debugger state, file and folder operations and skin facts. All run on
// the calling thread, in practice the user-interface thread. Controls are handled through
// QObject and their properties ("enabled", "toolTip", "text", "focusPolicy"), so this logic
// needs no widget library. The scroll-bar mode of grids is in framework/HvxFunctionsUi.h.

class QObject;
class DataSet;
class Field;

// ---- Datasets ---------------------------------------------------------------------------

// Sorts a dataset client-side by the index "SortFields" over AscFields (all sort fields, in
// order), of which those in DescFields sort descending; "COU_ID" stands for "COU_NAME" in both
// (countries sort by name). For a database query the current index is dropped first; an index
// is built when AscFields is not empty or AAllowNoFields is set (then with "NEW_SORT" first when
// ANewSortFirst is set too), with nulls first. An in-memory dataset gets the index only for
// non-empty AscFields, without "NEW_SORT" and nulls first. The current row stays current.
void SortDataSet(DataSet* ADataSet, const QStringList& AscFields, const QStringList& DescFields,
                 bool AAllowNoFields = false, bool ANewSortFirst = false);
// Drops the current client index of an open dataset (before-close events call it).
void ClearDataSetSort(DataSet* ADataSet);
// Whether the current row has changes worth saving: a new row, or a change of a column read
// from a table other than blobs, RECORD_LAST_EDIT, STATUS_NAME and STATUS_ID (a null and an
// empty text differ).
bool IsRecordChanged(const DataSet* AQuery);

// ---- Pictures ---------------------------------------------------------------------------

// A picture that cannot be read: "Invalid image" for data of no known kind.
class EInvalidGraphic : public std::runtime_error
{
public:
    explicit EInvalidGraphic(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class GraphicClass { None, Tiff, Jpeg, Png, Metafile, Gif, Icon };

// The kind of picture by the leading bytes; None for fewer than 44 bytes and for unknown data.
// Bitmap (BMP) data is not recognised. Metafiles are recognised, but nothing here draws them.
GraphicClass FindGraphicClass(const char* buffer, qsizetype size);
inline GraphicClass FindGraphicClass(const QByteArray& data)
{
    return FindGraphicClass(data.constData(), data.size());
}

// Loads a picture from bytes held in memory: empty bytes clear the picture; data of no known
// kind, metafiles and undecodable data raise EInvalidGraphic("Invalid image").
void LoadPictureFromStream(const QByteArray& stream, QImage& picture);
// The same for the bytes of a binary blob value (QByteArray; null or empty clears).
void LoadPictureFromBlob(const QVariant& blob, QImage& picture);
// The same for a blob field on its dataset's current row.
void LoadPictureFromBlob(const Field& blob, QImage& picture);

// A JPEG picture: its JPEG bytes, kept as read when they came from a JPEG file.
class JpegImage
{
public:
    bool isEmpty() const { return m_data.isEmpty(); }
    const QByteArray& data() const { return m_data; }
    QImage toImage() const;
    QSize size() const { return m_size; }
    // Compresses a picture (quality 0-100); transparent parts become white.
    void assign(const QImage& image, int quality = 90);
    // Takes JPEG bytes as they are; raises EInvalidGraphic when they are no readable JPEG.
    void loadFromData(const QByteArray& jpegBytes);
    void clear();

private:
    QByteArray m_data;
    QSize m_size;
};

// Loads a ".BMP", ".PNG", ".GIF", ".JPG" or ".JPEG" file (any letter case) into the JPEG
// picture; JPEG files keep their bytes. Any other extension leaves the picture as it is.
// A file that cannot be read or decoded raises EInvalidGraphic.
void LoadImageFileAsJpeg(const QString& fileName, JpegImage& jpeg);

// ---- Numbers and texts ------------------------------------------------------------------

// With firstRunOnly: the first unbroken run of the digits 0-9; else all digits in order.
QString ExtractDigits(const QString& text, bool firstRunOnly);
// Digits with an optional leading "-" ("-" alone counts); never the empty text.
bool IsIntegerText(const QString& text);
// Not empty and only the characters "0123456789,.-".
bool IsNumericText(const QString& text);
// The sort value of a fractional denomination: numeric texts unchanged; "½" and "¼" forms
// and "a/b" of two integers as a decimal text with "."; anything else, a zero denominator
// and parts that are numeric but not whole numbers give the empty text.
QString FractionTextToNumber(const QString& text);
// "," and "." made the user's decimal separator (the other one of the two), trimmed; "0" when
// that separator is neither. The empty text stays empty.
QString NormalizeDecimalText(const QString& text);
QString NormalizeDecimalText(const QString& text, const QString& decimalSeparator);
// maxLength -1: the text trimmed; else its first maxLength characters, trimmed.
QString TrimAndCut(const QString& text, int maxLength);
// The sort key: the text trimmed, without a leading word that omitWords holds (compared
// without regard to case) when more text follows it.
QString GetSortName(const QString& text, const QStringList& omitWords);
// The same with the words of the setting SortOmitWord.
QString GetSortName(const QString& text);

double MaxOf3(double a, double b, double c);
double MinOf3(double a, double b, double c);
// A colour whose lightness ((largest + smallest channel) / 2) lies above 128.
bool IsLightColor(const QColor& color);

// ---- Keyboard, debugger -----------------------------------------------------------------

bool IsCtrlPressed();
bool IsShiftPressed();
// Whether a debugger is attached to this process.
bool IsDebuggerHooked();

// ---- Controls of a window ---------------------------------------------------------------

// Switch every direct child control of each given window (either may be null) off or on.
void DisableFormControls(QObject* ribbonForm, QObject* form);
void EnableFormControls(QObject* ribbonForm, QObject* form);

// Disables the controls for its lifetime: long work runs inside one of these.
class FormControlsDisabled
{
public:
    FormControlsDisabled(QObject* ribbonForm, QObject* form);
    ~FormControlsDisabled();
    FormControlsDisabled(const FormControlsDisabled&) = delete;
    FormControlsDisabled& operator=(const FormControlsDisabled&) = delete;

private:
    QObject* m_ribbonForm;
    QObject* m_form;
};

// Plain labels (exactly QLabel) of the tree get their caption as hint when it is shorter
// than 50 characters, else no hint.
void SetLabelHints(QObject* control);
// Plain buttons, radio buttons and check boxes of the tree get their trimmed caption as hint
// (no hint when it is empty); push buttons stop taking the focus (they are used with the
// mouse and shortcuts), drop-down (tool) buttons keep it.
void SetControlHints(QObject* control);

// ---- Files and system -------------------------------------------------------------------

// The size of a file in bytes, or -1 when it cannot be read.
qint64 GetFileSize64(const QString& fileName);
// The count divided by 1024 while above 1000, with two decimals and " bytes", " kb", " MB",
// " GB" or " TB"; empty beyond that.
QString FormatByteSize(qint64 bytes);
QString FormatByteSize(qint64 bytes, const QLocale& locale);
// The user's documents folder, without a trailing separator.
QString GetMyDocumentsFolder();
bool IsDarkColorScheme(const QString& colorSchemeName);
// The frame width the skin draws around vertical grids.
int GetSkinStyleIndex(const QString& skinName);

enum ShellExecuteFlags { seHidden = 1, seWait = 2, seElevated = 4 };
// Runs a program (or opens a document with the desktop's application) with the parameters.
// -1 when it cannot be started; 0 without seWait; with it, the exit code once it ended (the
// calling thread blocks, polling every 50 ms; -1 when it crashed). There is no elevation here:
// seElevated runs the program with the user's own rights.
int ShellExecuteWait(QObject* window, const QString& file, const QString& parameters, int flags);
// Deletes a file, or a folder with its content, without asking and without a trash can.
// Only for paths the program built itself; the root, the home folder and empty paths are refused.
void DeleteFileSilently(const QString& path);
