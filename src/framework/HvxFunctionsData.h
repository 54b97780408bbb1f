#pragma once

// Data, user-interface and system helpers: picture loading by content, the number and text
// rules behind the collection's sort keys and integer keys, hints and enabled state of a
// window's controls, keyboard and debugger state, file and folder operations, skin facts and
// the scroll-bar mode of grids. All run on the calling thread (in practice the user-interface
// thread) and keep no state.
//
// Controls are handled through QObject and their properties ("enabled", "toolTip", "text",
// "focusPolicy"), so this logic needs no widget library.

#include "platform/ui/ScrollbarMode.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <stdexcept>

class QObject;
class DataSet;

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

// The grid scroll-bar mode of a stored setting: 2 touch, 3 hybrid, anything else classic
// (the values the settings dialog offers: 0 "Classic", 2 "Touch", 3 "Hybrid").
ui::ScrollbarMode GetScrollbarMode(int settingValue);
