/*
 * Turns database rows into the text of synchronisation files and such text back into rows. On the
 * way out, a value becomes escaped text or Base64, values are joined into a row, and
 * TSynchroFileWriter gathers the pieces in memory before they reach the disk. On the way in, the
 * bytes are cut into trimmed lines, and the parsers cut a line into sections, rows and fields. The
 * parsed fields are views, not copies, so a parsed lookup row or record carries the line its
 * fields point into.
 */
#include "data/ZentaroSynchroFile.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>

#include <stdexcept>

namespace {

// Blanks and control characters, the characters a line and a field are trimmed of.
bool isBlankByte(char c)
{
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 character would be
    // negative, pass the comparison and be trimmed away as blanks.
    return static_cast<unsigned char>(c) <= 0x20;
}

QByteArrayView trimmedView(QByteArrayView v)
{
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && isBlankByte(v[b]))
        ++b;
    while (e > b && isBlankByte(v[e - 1]))
        --e;
    return v.sliced(b, e - b);
}

// The line without any terminator "#*#": a view into ALine when it stands only at the end (as
// every writer puts it), else a copy with all of them removed, kept in AOwned.
QByteArrayView withoutTerminators(const QByteArray& ALine, QByteArray& AOwned)
{
    const QByteArrayView term(SynchroTerminator);
    QByteArrayView v(ALine);
    // Trims after each cut, so blanks between two terminators do not hide the first one: "x#*#
    // #*#" becomes "x#*#" and then "x".
    while (v.endsWith(term))
        v = trimmedView(v.chopped(term.size()));
    if (!v.contains(term))
        return v;
    // Copies from the view before AOwned changes hands. The lookup and record parsers pass an
    // AOwned that already shares the bytes of ALine, which is also what keeps the view returned
    // above valid after the caller's line is gone.
    AOwned = v.toByteArray();
    AOwned.replace(term.data(), QByteArray());
    return trimmedView(AOwned);
}

ESynchroFileError fileError(const QString& APath, const QString& AReason)
{
    // Both texts go in with one arg() call, so a "%2" inside the path is not taken for the place
    // of the reason.
    return ESynchroFileError(QStringLiteral("%1: %2").arg(APath, AReason).toStdString());
}

} // namespace

// ---- kinds and names

QString ExtractCloudFileName(const QString& APath)
{
    const qsizetype slash = APath.lastIndexOf(u'/');
    return slash < 0 ? APath : APath.mid(slash + 1);
}

QString SynchroFileExtension(const QString& AFileName)
{
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : AFileName.mid(dot);
}

QString GetSynchroSourceName(const QString& AComputerName, const QString& AOSName)
{
    // Trimming serves the test alone; a name that is not blank enters the result with its outer
    // blanks.
    const QString computer = TrimText(AComputerName).isEmpty() ? QStringLiteral("Unknown") : AComputerName;
    const QString os = TrimText(AOSName).isEmpty() ? QStringLiteral("Unknown OS") : AOSName;
    return computer + QStringLiteral(" - ") + os;
}

QString GetSynchroSourceName()
{
    return GetSynchroSourceName(Settings->ComputerName, Settings->OSName);
}

TSynchroFileFacts TSynchroFileFacts::current(int ADatabaseVersion)
{
    TSynchroFileFacts f;
    f.applicationId = Settings->ApplicationID.trimmed().toLongLong();
    f.appVersion = Settings->AppVersion.trimmed().toLongLong();
    f.databaseVersion = ADatabaseVersion;
    f.title = QGuiApplication::applicationDisplayName();
    return f;
}

QString SynchroHeaderLine(const TSynchroFileFacts& AFacts)
{
    return IntToStrZero(AFacts.applicationId, 2) + IntToStrZero(AFacts.appVersion, 5)
        + IntToStrZero(AFacts.databaseVersion, 3) + QStringLiteral(" ... ") + AFacts.title
        + QLatin1String(SynchroTerminator);
}

// ---- writing

QByteArray SynchroValueText(const QVariant& AValue, fb::FieldType AType)
{
    // NULL gives no text, and rowToText still writes the separators around it, so the later fields
    // keep their positions.
    if (AValue.isNull())
        return {};
    switch (AType) {
    case fb::FieldType::BinaryBlob:
        // Standard Base64 on one line (Qt writes no line breaks), not escaped.
        return AValue.toByteArray().toBase64();
    case fb::FieldType::Date:
        // A date gets midnight as its time and so has the same 14-digit form as a timestamp. The
        // step to Latin-1 loses nothing, as the escaped text is ASCII.
        return EscapeUnicodeText(DateTimeToCompactText(QDateTime(AValue.toDate(), QTime(0, 0)))).toLatin1();
    case fb::FieldType::Timestamp:
        return EscapeUnicodeText(DateTimeToCompactText(AValue.toDateTime())).toLatin1();
    case fb::FieldType::Float:
    case fb::FieldType::Double: {
        // Fixed notation, as few digits as give the value back, the regional decimal separator.
        QString text = QString::number(AValue.toDouble(), 'f', QLocale::FloatingPointShortest);
        // QString::number ignores the locale and writes a point. With a decimal comma, 12.5 leaves
        // here as "12,5", and a reader has to accept either sign.
        const QString point = QLocale().decimalPoint();
        if (point != QStringLiteral("."))
            text.replace(u'.', point);
        return EscapeUnicodeText(text).toLatin1();
    }
    case fb::FieldType::Boolean:
        return EscapeUnicodeText(AValue.toBool() ? QStringLiteral("1") : QStringLiteral("0")).toLatin1();
    default:
        return EscapeUnicodeText(AValue.toString()).toLatin1();
    }
}

namespace {

// Joins the values in select-list order. The separator depends on the position and not on the
// value: a, NULL, c with "#/#" gives "a#/##/#c", which splits back into three fields. A value
// without column information is written by the default branch, as plain text.
QByteArray rowToText(const QVariantList& ARow, const QVector<fb::ColumnInfo>& AColumns, QByteArrayView ASeparator)
{
    QByteArray out;
    for (qsizetype i = 0; i < ARow.size(); ++i) {
        if (i > 0)
            out.append(ASeparator);
        // A picture is most of a row: its text becomes the row when it stands first or alone.
        QByteArray value = SynchroValueText(ARow[i], i < AColumns.size() ? AColumns[i].type : fb::FieldType::Unknown);
        // Holds for the first field, and there the text is moved instead of copied. From the
        // second field on, a separator already stands in the row.
        if (out.isEmpty())
            out = std::move(value);
        else
            out.append(value);
    }
    return out;
}

} // namespace

QByteArray SynchroLookupRowToText(const QVariantList& ARow, const QVector<fb::ColumnInfo>& AColumns)
{
    return rowToText(ARow, AColumns, SynchroLookupFieldSeparator);
}

QByteArray SynchroRecordRowToText(const QVariantList& ARow, const QVector<fb::ColumnInfo>& AColumns)
{
    return rowToText(ARow, AColumns, SynchroFieldSeparator);
}

struct TSynchroFileWriter::Impl
{
    // Opened unbuffered, as the gathering is done in the buffer below; text would otherwise be
    // held twice.
    QFile file;
    QByteArray buffer;  // small pieces gathered; large ones go to the file directly
};

namespace {

// 1,048,576 bytes. A quarter of it, 262,144, is the size from which write() passes a text on
// without copying it.
constexpr qsizetype kWriteBuffer = 1 << 20;

} // namespace

// Creates the file or empties an existing one. The destructor does not run when a constructor
// throws, so the failure path deletes d itself, after taking the reason out of the file object.
TSynchroFileWriter::TSynchroFileWriter(const QString& APath) : d(new Impl), m_path(APath)
{
    d->file.setFileName(APath);
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const QString reason = d->file.errorString();
        delete d;
        throw fileError(APath, reason);
    }
    d->buffer.reserve(kWriteBuffer);
}

// Does not write what is still in the buffer. A caller that wants the end of its file must call
// close(), which can report a failed write.
TSynchroFileWriter::~TSynchroFileWriter()
{
    delete d;
}

void TSynchroFileWriter::flushBuffer()
{
    if (d->buffer.isEmpty())
        return;
    const qsizetype size = d->buffer.size();
    if (d->file.write(d->buffer.constData(), size) != size)
        throw fileError(m_path, d->file.errorString());
    // Shrinks to zero without giving back the reserved memory. A failed write throws before this
    // line, so the text stays in the buffer.
    d->buffer.resize(0);
}

// Keeps the order of the pieces: whatever is held goes out before a text that no longer fits. With
// 900,000 bytes held, a text of 200,000 causes a flush and is then held itself, while one of
// 300,000 is written straight to the file.
void TSynchroFileWriter::write(QByteArrayView AText)
{
    if (d->buffer.size() + AText.size() <= kWriteBuffer) {
        d->buffer.append(AText);
        return;
    }
    flushBuffer();
    if (AText.size() >= kWriteBuffer / 4) {
        if (d->file.write(AText.data(), AText.size()) != AText.size())
            throw fileError(m_path, d->file.errorString());
    } else {
        d->buffer.append(AText);
    }
}

void TSynchroFileWriter::endLine()
{
    write("\r\n");
}

void TSynchroFileWriter::writeLine(QByteArrayView ALine)
{
    write(ALine);
    endLine();
}

// Can be called again without effect, since the file is no longer open then. When the last flush
// fails, the exception leaves the file open for the destructor.
void TSynchroFileWriter::close()
{
    if (!d->file.isOpen())
        return;
    flushBuffer();
    d->file.close();
}

// ---- reading

QList<QByteArray> SynchroFileLines(const QByteArray& AContent)
{
    QByteArrayView all(AContent);
    if (all.startsWith("\xEF\xBB\xBF"))
        all = all.sliced(3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    bool header = true;
    const qsizetype n = all.size();
    // Walks from line end to line end. "H\r\nA\n\nB" gives "A" and "B": H is the header and the
    // empty line is dropped.
    while (start <= n) {
        qsizetype end = start;
        while (end < n && all[end] != '\r' && all[end] != '\n')
            ++end;
        // The header is dropped before the test for empty lines, so an empty first line counts as
        // the header and the second line is already data.
        if (header) {
            header = false;
        } else {
            const QByteArrayView line = trimmedView(all.sliced(start, end - start));
            if (!line.isEmpty())
                lines.append(line.toByteArray());
        }
        if (end >= n)
            break;
        // Steps over CR LF as one line end, over a lone CR or LF as one byte.
        start = end + ((all[end] == '\r' && end + 1 < n && all[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

QList<QByteArray> ReadSynchroFileLines(const QString& APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        throw fileError(APath, file.errorString());
    // The whole file is in memory here, and the lines are copies, so they outlive it.
    return SynchroFileLines(file.readAll());
}

// The result has at least one piece, even for an empty text, so a caller may take first() without
// a test. "a#$#" gives "a" and an empty piece.
QList<QByteArrayView> SplitSynchroText(QByteArrayView AText, QByteArrayView ASeparator)
{
    QList<QByteArrayView> pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = AText.indexOf(ASeparator, from);
        if (at < 0) {
            pieces.append(AText.sliced(from));
            return pieces;
        }
        pieces.append(AText.sliced(from, at - from));
        from = at + ASeparator.size();
    }
}

QString SynchroFieldText(QByteArrayView AField)
{
    if (AField.isEmpty())
        return QString();
    return UnescapeUnicodeText(QString::fromUtf8(AField));
}

QByteArray TSynchroRow::picture(int AIndex) const
{
    // Blanks around the field are cut first, so a field of blanks alone counts as no picture.
    const QByteArrayView v = trimmedView(raw(AIndex));
    if (v.isEmpty())
        return {};
    return QByteArray::fromBase64(v.toByteArray());
}

std::vector<TSynchroLookupRow> ReadSynchroLookupRows(const QList<QByteArray>& ALines)
{
    // Stands in the order of SynchroLookupSections and must change with it. The numbers cover the
    // highest field the import reads without a further test: a status row is read up to field 6
    // and so needs 7 fields.
    static const int minimum[] = {3, 3, 6, 7, 7};
    std::vector<TSynchroLookupRow> rows;
    int section = -1;
    for (const QByteArray& line : ALines) {
        // A heading switches the section: "#**#MOB_CON_STATUS#*#" becomes "CON_STATUS". An unknown
        // name leaves the section at -1, and the rows below it are skipped until a known heading
        // comes.
        if (line.contains(SynchroSectionMark)) {
            QByteArray name = line;
            name.replace(SynchroSectionMark, QByteArray()).replace(SynchroTerminator, QByteArray());
            name = name.trimmed();
            if (name.startsWith("MOB_"))
                name = name.mid(4);
            section = -1;
            for (int i = 0; i < int(std::size(SynchroLookupSections)); ++i)
                if (name == SynchroLookupSections[i])
                    section = i;
            continue;
        }
        if (section < 0)
            continue;
        TSynchroLookupRow r;
        r.section = QString::fromLatin1(SynchroLookupSections[section]);
        r.bytes = line;
        // r.bytes already shares the line at this point. The fields therefore point into bytes
        // that the row itself keeps alive, also after it is moved into the list.
        const QByteArrayView body = withoutTerminators(line, r.bytes);
        r.row.fields = SplitSynchroText(body, SynchroLookupFieldSeparator);
        if (r.row.count() < minimum[section])
            continue;
        rows.push_back(std::move(r));
    }
    return rows;
}

const std::vector<TSynchroRow>& TSynchroRecord::rows(int ASection) const
{
    // One shared empty list, so that a reference can be returned for a missing section too. A
    // reference to a present section is valid as long as its record.
    static const std::vector<TSynchroRow> none;
    return hasSection(ASection) ? sections[ASection - 1] : none;
}

std::optional<TSynchroRecord> ParseSynchroRecordLine(const QByteArray& ALine)
{
    TSynchroRecord record;
    record.bytes = ALine;
    const QByteArrayView body = withoutTerminators(ALine, record.bytes);
    const QList<QByteArrayView> sections = SplitSynchroText(body, SynchroSectionSeparator);
    record.item.fields = SplitSynchroText(sections.first(), SynchroFieldSeparator);
    if (record.item.count() < SynchroRecordMinimumFields[0])
        return std::nullopt;
    // The pieces after section 6 (the empty piece behind the last "#$#") carry nothing.
    const qsizetype last = std::min<qsizetype>(sections.size(), 7);
    // A line with six sections, "#$#" after each part, splits into 8 pieces, and 1 to 6 are read.
    // With five sections there are 7 pieces; piece 6 is the empty end, the loop stops there, and
    // hasSection(6) is false.
    for (qsizetype s = 1; s < last; ++s) {
        // The empty piece after the last section's "#$#" is no section of its own.
        if (s == sections.size() - 1 && trimmedView(sections[s]).isEmpty() && s > 5)
            break;
        std::vector<TSynchroRow> rows;
        const QByteArrayView text = trimmedView(sections[s]);
        if (!text.isEmpty()) {
            for (QByteArrayView piece : SplitSynchroText(text, SynchroRowSeparator)) {
                if (trimmedView(piece).isEmpty())
                    continue;
                TSynchroRow row;
                row.fields = SplitSynchroText(piece, SynchroFieldSeparator);
                // A short row is dropped alone; the other rows of its section still count.
                if (row.count() >= SynchroRecordMinimumFields[s])
                    rows.push_back(std::move(row));
            }
        }
        // Added even when it has no rows, because the place in the list is the section number less
        // one. Leaving an empty section out would shift the later ones, and purchases would be
        // read as quantities.
        record.sections.push_back(std::move(rows));
    }
    return record;
}

std::optional<TSynchroDeleteLine> ParseSynchroDeleteLine(const QByteArray& ALine)
{
    // Lives until the return, which is enough: both fields are decoded into texts of their own
    // before the views lose their bytes. Fields after the second are ignored.
    QByteArray owned;
    const QList<QByteArrayView> fields = SplitSynchroText(withoutTerminators(ALine, owned), SynchroFieldSeparator);
    if (fields.size() < 2)
        return std::nullopt;
    TSynchroDeleteLine line;
    line.table = SynchroFieldText(fields[0]).remove(QStringLiteral("MOB_"));
    line.guid = SynchroFieldText(fields[1]);
    return line;
}
