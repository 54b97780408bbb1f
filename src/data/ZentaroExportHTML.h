#pragma once

// The HTML export of the collection and the picture export: the options and named settings of
// the HTML export (ExportHTML.ini), its markup, the picture file rule shared by both, and the
// runs that read the items in pages and write the index file and the picture files.
//
// The markup is a sequence of tables without a document head or body, one table per page of
// items, each item a picture cell (front and back) and a text cell of field lines; labels and
// values are written as they are. The index file is UTF-8 with a byte-order mark (the markup
// has no head to declare its encoding) and CR LF line ends; each picture reference is the
// file's full path, percent-encoded where a URL path needs it.
//
// Safety as in the text export: only program-built WHERE and ORDER BY texts enter the
// statements; ids enter as whole numbers, sort entries only as known sort keys.

#include "data/ZentaroExportText.h"
#include "framework/HvxInteraction.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>

class IniFile;
class QIODevice;

namespace fb {
class Attachment;
}

// ---- options and named settings of the HTML export

struct TExportHTMLOptions
{
    int records = 1;    // 1 main-form records, 2 all, 3 selected
    int fields = 1;     // 1 main-form fields, 2 all, 3 custom
    int sort = 1;       // 1 main-form sort, 2 custom
    int existing = 1;   // 1 overwrite existing picture files, 2 skip them
    int qualifier = 3;  // 1 double quote, 2 single quote, 3 none
    bool fieldNames = true;
    bool emptyFields = false;
    bool additional = false;  // never offered; kept in the eighth digit

    friend bool operator==(const TExportHTMLOptions&, const TExportHTMLOptions&) = default;
};

inline const char* const kExportHTMLDefaultParameters = "11111100";
inline const char* const kExportHTMLDefaultIndex = "index.html";
inline constexpr int kExportHTMLDefaultColumns = 2;

// The eight digits of PARAMETERS_CHECKED.
QString ExportHTMLParametersChecked(const TExportHTMLOptions& AOptions);
// Reads the digits into AOptions: a digit outside its group's range, and the groups of digits
// missing from a short value, stay as they were; "3" for the records checks the main-form
// records when no ids were handed over. The additional tables flag is not read.
void ApplyHTMLParametersChecked(const QString& ADigits, TExportHTMLOptions& AOptions, bool ASelectedEnabled);

struct TExportHTMLSettings
{
    QString destination;
    QString indexFileName = QString::fromLatin1(kExportHTMLDefaultIndex);
    int columnCount = kExportHTMLDefaultColumns;
    QString parametersChecked = QString::fromLatin1(kExportHTMLDefaultParameters);
    QStringList fields, quantities, purchases, sales, sort;
};
// Writes the nine keys of one named setting in their order (lists only where their choice
// uses them; the additional lists only with the additional tables flag).
void WriteExportHTMLSettings(IniFile& AIni, const QString& ASection, const TExportHTMLOptions& AOptions,
                             const QString& ADestination, const QString& AIndexFileName, int AColumnCount,
                             const QStringList& AFields, const QStringList& AQuantities, const QStringList& APurchases,
                             const QStringList& ASales, const QStringList& ASort);
// Reads one named setting; a column count outside 1 to 9 reads as the default.
TExportHTMLSettings ReadExportHTMLSettings(const IniFile& AIni, const QString& ASection);

// ---- markup

// A path as a URL path: every byte of its UTF-8 form but the unreserved characters and "/"
// percent-encoded ("/a/Coins #1/x.jpg" gives "/a/Coins%20%231/x.jpg").
QString ExportHTMLImageSource(const QString& APath);
// The picture cell width: 100 for small pictures, 150 for large ones.
int ExportHTMLPictureWidth(bool ALargePictures);

// One field line: four blanks, the qualified label and ": " when a label is given, the
// qualified value, "<br>" and CR LF.
QString ExportHTMLFieldLine(const QString& ALabel, const QString& AValue, QChar AQualifier);

struct TExportHTMLChunk
{
    bool tableStart = false;   // the first item of a table
    bool rowStart = false;     // the first item of a row
    bool rowEnd = false;       // the item fills its row
    bool tableEnd = false;     // the last item of a table
    int pictureWidth = 100;
    QString frontSource, backSource;  // as ExportHTMLImageSource gives them
    bool textCell = false;     // the field list is not empty
    QStringList fieldLines;    // as ExportHTMLFieldLine gives them
};
// The chunk of one item, followed by the blank line every chunk gets (empty for a chunk of
// blanks only).
QString ExportHTMLChunk(const TExportHTMLChunk& AChunk);

// The picture files of an item: N "_F.jpg" and N "_B.jpg" in AFolder (which ends in "/").
QString ExportPictureFileName(const QString& AFolder, const QString& AIndex, bool AFront);

// ---- the destination folder

// The folder text, trimmed, with "/" at its end; empty when the text is blank.
QString ExportFolderWithSeparator(const QString& AText);
// Where the folder dialog opens: the typed folder when it exists, else ABackupFolder.
QString ExportFolderDialogStart(const QString& ATyped, const QString& ABackupFolder);
// Creates the folder when it is missing (its last level only); true when it exists afterwards.
// An empty text is no folder.
bool ExportEnsureFolder(const QString& AFolder);
// The folder in single quotes, inner single quotes doubled (as the messages show paths).
QString ExportQuotedPath(const QString& APath);

// ---- the picture file rule

enum class TExistingPictures { Overwrite, Skip, Ask };

// Writes ABytes into APath, replacing any file of that name; throws std::runtime_error with
// the path and the reason when the file cannot be written.
void ExportWritePictureFile(const QString& APath, const QByteArray& ABytes);

// ---- the runs

struct TExportRunSink
{
    std::function<bool()> stopRequested;            // polled after every item
    std::function<void(int written)> itemWritten;   // after every item
    std::function<void(int skip)> pageRead;         // the skip value of every page read
};

struct TExportRunResult
{
    int items = 0;
    bool stopped = false;
};

struct TExportHTMLRequest
{
    int count = 0;
    QString where;     // program-built: the browser's WHERE text or ExportSelectedWhere
    QString orderBy;   // program-built: the browser's ORDER BY text or ExportCustomOrderBy
    QStringList fields;
    TExportFieldList mainList;  // display names for the labels
    bool fieldNames = true;
    bool emptyFields = false;
    QChar qualifier;            // null for none
    bool largePictures = false;
    bool skipExisting = false;  // "Skip": an existing picture file keeps its content
    int columnCount = 2;
    QString imagesFolder;       // absolute, ending in "/"
};

// Reads the items in pages of 1000 and writes per item its two picture files (empty when the
// item has no such picture) and its chunk into AIndex, one table per page that holds items.
// After a stop the open table is closed. Errors of the engine leave as fb::Error, a listed
// field the items lack (before anything is written) and a file that cannot be written as
// std::runtime_error; what was written stays.
TExportRunResult ExportHTMLRun(fb::Attachment& AAttachment, const TExportHTMLRequest& ARequest, QIODevice& AIndex,
                               const TExportRunSink& ASink);

struct TExportImagesRequest
{
    int count = 0;
    QString where;          // program-built: the browser's WHERE text or ExportSelectedWhere
    bool largePictures = false;
    TExistingPictures existing = TExistingPictures::Overwrite;
    QString folder;         // ending in "/"
    // With Ask, for an existing file: the answer (mbYes, mbNo, mbYesToAll or mbNoToAll; any
    // other leaves the file). Yes to All turns the rule to Overwrite, No to All to Skip, for
    // the rest of the run; ruleChanged hears of it.
    std::function<TModalResult(const QString& path)> askExisting;
    std::function<void(TExistingPictures rule)> ruleChanged;
};

// Reads the items in pages of 1000 ordered by their id and writes each stored picture of the
// chosen size into its file by the rule; an item without a picture gets no file for it.
TExportRunResult ExportImagesRun(fb::Attachment& AAttachment, const TExportImagesRequest& ARequest,
                                 const TExportRunSink& ASink);
