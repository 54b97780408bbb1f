#pragma once

// The synchronisation files (SynchroFile) through which collection databases paired in the cloud
// hand each other their changes: the names and kinds, the writer of rows and lines, and the one
// reader of their framing that every importer uses.
//
// A file is UTF-8 text with CR LF line ends. Line 1 is the header, which readers skip. Values
// travel escaped ("\u" + four upper-case hexadecimal digits per UTF-16 unit) or, pictures, as
// one-line Base64, so every line but the header and the source line is printable ASCII and no
// value ever holds a separator:
//
//   "#*#"   ends every line (but line 2 of a source file)
//   "#**#"  opens a section line of a lookup file
//   "#$#"   between the fields of a lookup row, and after every section of an item line
//   "#|#"   between the rows of one section of an item line
//   "#/#"   between the fields of an item row, and between the two fields of a delete line
//
// An empty value leaves an empty slot between two separators, so a reader finds every field at
// its fixed place.

#include "platform/firebird/Firebird.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <stdexcept>
#include <vector>

// A synchronisation file could not be created, written or read; what() names the file and the
// system's reason.
class ESynchroFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// ---- kinds and names

inline constexpr char SynchroSourceFileExt[] = ".pw_sync_A";  // names the installation exporting
inline constexpr char SynchroLookupFileExt[] = ".pw_sync_0";  // changed rows of the lookup lists
inline constexpr char SynchroRecordFileExt[] = ".pw_sync_1";  // changed items, at most 100 a file
inline constexpr char SynchroDeleteFileExt[] = ".pw_sync_2";  // the delete log

inline constexpr char SynchroTerminator[] = "#*#";
inline constexpr char SynchroSectionMark[] = "#**#";
inline constexpr char SynchroLookupFieldSeparator[] = "#$#";
inline constexpr char SynchroSectionSeparator[] = "#$#";
inline constexpr char SynchroRowSeparator[] = "#|#";
inline constexpr char SynchroFieldSeparator[] = "#/#";

// The characters after the last "/" of a cloud path; the whole text when there is none.
QString ExtractCloudFileName(const QString& APath);
// The kind of a file: its name from the last "." on (".pw_sync_1" also for "x_2.pw_sync_1");
// empty when the name has no ".".
QString SynchroFileExtension(const QString& AFileName);

// The computer's name, " - " and the operating system's name; a name blank after trimming
// becomes "Unknown" (computer) or "Unknown OS". Without arguments: the settings' machine facts.
QString GetSynchroSourceName(const QString& AComputerName, const QString& AOSName);
QString GetSynchroSourceName();

// What the header line of a file is made of.
struct TSynchroFileFacts
{
    qint64 applicationId = 0;
    qint64 appVersion = 0;
    qint64 databaseVersion = 0;
    QString title;  // the product name, a blank and the application group

    // The settings' application id and version, the given schema version and the application's
    // display title.
    static TSynchroFileFacts current(int ADatabaseVersion);
};

// The header line (without line end): the id in 2 digits, the version in 5, the schema version
// in 3, " ... ", the title, "#*#".
QString SynchroHeaderLine(const TSynchroFileFacts& AFacts);

// ---- writing

// One value in its file form: texts, numbers, GUIDs escaped; floating point with the decimal
// separator of the regional settings and no grouping; DATE and TIMESTAMP as 14 digits; binary
// blobs as Base64 on one line; NULL (and a value of only blanks) as nothing.
QByteArray SynchroValueText(const QVariant& AValue, fb::FieldType AType);

// A result row in file form, fields in select-list order: joined by "#$#" (lookup rows) or by
// "#/#" (item rows and delete lines). No separator after the last field.
QByteArray SynchroLookupRowToText(const QVariantList& ARow, const QVector<fb::ColumnInfo>& AColumns);
QByteArray SynchroRecordRowToText(const QVariantList& ARow, const QVector<fb::ColumnInfo>& AColumns);

// Writes one file: UTF-8, every line ended with CR LF. Failures raise ESynchroFileError.
class TSynchroFileWriter
{
public:
    explicit TSynchroFileWriter(const QString& APath);
    ~TSynchroFileWriter();
    TSynchroFileWriter(const TSynchroFileWriter&) = delete;
    TSynchroFileWriter& operator=(const TSynchroFileWriter&) = delete;

    // A line with its CR LF; or a line in pieces, ended by endLine().
    void writeLine(QByteArrayView ALine);
    void writeLine(const QString& ALine) { writeLine(QByteArrayView(ALine.toUtf8())); }
    void write(QByteArrayView AText);
    void endLine();
    // Writes what is still held and closes; raises when it cannot be written.
    void close();
    const QString& path() const { return m_path; }

private:
    void flushBuffer();

    struct Impl;
    Impl* d;
    QString m_path;
};

// ---- reading

// The lines of a file after its header: a byte-order mark skipped, CR, LF or CR LF as line end,
// every line trimmed of blanks and control characters, empty lines left out (each line copied
// once from the file's bytes; the parsers below look into the lines). Raises ESynchroFileError
// when the file cannot be read.
QList<QByteArray> ReadSynchroFileLines(const QString& APath);
// The same over bytes already read.
QList<QByteArray> SynchroFileLines(const QByteArray& AContent);

// The pieces of a text between separators: empty pieces kept, also one after a separator at
// the end; a text without separator is one piece. The pieces look into AText.
QList<QByteArrayView> SplitSynchroText(QByteArrayView AText, QByteArrayView ASeparator);
// A field decoded: escapes turned back into characters, trimmed. Raises EConvertError for a
// "\u" not followed by four hexadecimal digits.
QString SynchroFieldText(QByteArrayView AField);

// One row of an item line or of a lookup section: its fields by position, still in file form.
struct TSynchroRow
{
    QList<QByteArrayView> fields;

    int count() const { return int(fields.size()); }
    QByteArrayView raw(int AIndex) const { return AIndex < count() ? fields[AIndex] : QByteArrayView(); }
    // Decoded text of a field; empty for a field the row does not have.
    QString text(int AIndex) const { return SynchroFieldText(raw(AIndex)); }
    // The bytes of a picture field (Base64 decoded); empty for an empty or missing field.
    QByteArray picture(int AIndex) const;
};

// The sections of a lookup file, by name (a "MOB_" prefix removed).
inline constexpr const char* SynchroLookupSections[] = {"CON_COUNTRY", "CON_KEYWORDS", "CON_CONDITIONS",
                                                        "CON_PEOPLE", "CON_STATUS"};

struct TSynchroLookupRow
{
    QString section;  // one of SynchroLookupSections
    QByteArray bytes; // the line the fields look into (shared, not copied)
    TSynchroRow row;
};

// The data rows of a lookup file's lines, each with the section it stands under. A row under no
// known section, or with fewer fields than its section needs, is left out.
std::vector<TSynchroLookupRow> ReadSynchroLookupRows(const QList<QByteArray>& ALines);

// One item line of a record file.
struct TSynchroRecord
{
    QByteArray bytes;                       // the line the fields look into (shared, not copied)
    TSynchroRow item;                       // section 0: at least 56 fields
    std::vector<std::vector<TSynchroRow>> sections;  // sections 1 to 6 at [0] to [5], as present
    bool hasSection(int ASection) const { return ASection >= 1 && ASection - 1 < int(sections.size()); }
    // The rows of section 1 to 6; none when the line does not carry it.
    const std::vector<TSynchroRow>& rows(int ASection) const;
};

// The fields of a row each section needs at least (index: section 0 to 6).
inline constexpr int SynchroRecordMinimumFields[] = {56, 5, 5, 19, 12, 12, 9};

// An item line (one of ReadSynchroFileLines) in sections, rows and fields; nothing when its item
// row has fewer than 56 fields. Rows of sections 1 to 6 with too few fields are left out.
std::optional<TSynchroRecord> ParseSynchroRecordLine(const QByteArray& ALine);

// One line of a delete file: the table (every "MOB_" removed) and the row's GUID, decoded;
// nothing for a line of fewer than two fields.
struct TSynchroDeleteLine
{
    QString table;
    QString guid;
};
std::optional<TSynchroDeleteLine> ParseSynchroDeleteLine(const QByteArray& ALine);
