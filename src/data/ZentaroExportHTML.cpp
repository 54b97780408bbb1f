/*
 * Turns the collection's items into an HTML index with picture files beside it, or into picture
 * files alone, and keeps the choices behind the HTML export in an ini section. Both runs build one
 * statement, let readPages deliver its rows page by page, and handle each item in a callback that
 * writes through ExportWritePictureFile and then asks stop whether to go on. The HTML run resolves
 * its columns and labels before the first row, then sets the flags of a TExportHTMLChunk from the
 * item's place in its page and writes the rendered text. Items, picture blobs and keywords are
 * read through the same read-only transaction, so it has to stay open until the last page is done.
 */
#include "data/ZentaroExportHTML.h"

#include "data/ZentaroSqlIdList.h"
#include "platform/firebird/Firebird.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

// ---- options and named settings

QString ExportHTMLParametersChecked(const TExportHTMLOptions& o)
{
    // The position of a digit is its meaning, so this order must match the indexes
    // ApplyHTMLParametersChecked reads. A default TExportHTMLOptions gives "11113100". The groups
    // must hold single digits, or everything after them shifts.
    return QStringLiteral("%1%2%3%4%5%6%7%8")
        .arg(o.records).arg(o.fields).arg(o.sort).arg(o.existing).arg(o.qualifier)
        .arg(o.fieldNames ? 1 : 0).arg(o.emptyFields ? 1 : 0).arg(o.additional ? 1 : 0);
}

// Each group is checked by itself, so one bad digit does not spoil the others: "29" sets records
// to 2 and leaves fields as it was.
void ApplyHTMLParametersChecked(const QString& ADigits, TExportHTMLOptions& o, bool ASelectedEnabled)
{
    // A missing position gives -2 and a character that is no digit gives -1; both fail inRange,
    // whose lower bound is 1.
    auto digit = [&](int i) { return i < ADigits.size() ? ADigits[i].digitValue() : -2; };
    auto inRange = [](int d, int hi) { return d >= 1 && d <= hi; };
    if (int d = digit(0); inRange(d, 3))
        o.records = (d == 3 && !ASelectedEnabled) ? 1 : d;
    if (int d = digit(1); inRange(d, 3))
        o.fields = d;
    if (int d = digit(2); inRange(d, 2))
        o.sort = d;
    if (int d = digit(3); inRange(d, 2))
        o.existing = d;
    if (int d = digit(4); inRange(d, 3))
        o.qualifier = d;
    // The two flags have no range check: once the position exists, any character but "1" switches
    // the flag off.
    if (ADigits.size() > 5)
        o.fieldNames = ADigits[5] == QLatin1Char('1');
    if (ADigits.size() > 6)
        o.emptyFields = ADigits[6] == QLatin1Char('1');
}

void WriteExportHTMLSettings(IniFile& AIni, const QString& ASection, const TExportHTMLOptions& o,
                             const QString& ADestination, const QString& AIndexFileName, int AColumnCount,
                             const QStringList& AFields, const QStringList& AQuantities, const QStringList& APurchases,
                             const QStringList& ASales, const QStringList& ASort)
{
    // Lists that the current choice does not use are still written, but as empty text, so a list
    // from an earlier save under the same section cannot come back on the next read.
    const bool custom = o.fields == 3;
    const bool customAdditional = custom && o.additional;
    auto put = [&](const char* key, const QString& value) {
        AIni.writeString(ASection, QString::fromLatin1(key), value.trimmed());
    };
    put("DESTINATION_PATH", ADestination);
    put("INDEX_FILENAME", AIndexFileName);
    put("COLUMN_COUNT", QString::number(AColumnCount));
    put("PARAMETERS_CHECKED", ExportHTMLParametersChecked(o));
    put("FIELDS_EXPORT", custom ? ExportCommaText(AFields) : QString());
    put("FIELDS_EXPORT_QUANTITIES", customAdditional ? ExportCommaText(AQuantities) : QString());
    put("FIELDS_EXPORT_PURCHASES", customAdditional ? ExportCommaText(APurchases) : QString());
    put("FIELDS_EXPORT_SALES", customAdditional ? ExportCommaText(ASales) : QString());
    put("FIELDS_SORT", o.sort == 2 ? ExportCommaText(ASort) : QString());
}

TExportHTMLSettings ReadExportHTMLSettings(const IniFile& AIni, const QString& ASection)
{
    TExportHTMLSettings s;
    auto get = [&](const char* key, const QString& def = QString()) {
        return AIni.readString(ASection, QString::fromLatin1(key), def);
    };
    // Empty entries are dropped, so an empty or missing key reads as an empty list and not as a
    // list with one blank field.
    auto list = [&](const char* key) {
        QStringList out = ExportCommaTextSplit(get(key));
        out.removeAll(QString());
        return out;
    };
    s.destination = get("DESTINATION_PATH");
    s.indexFileName = get("INDEX_FILENAME", QString::fromLatin1(kExportHTMLDefaultIndex));
    bool ok = false;
    const int columns = get("COLUMN_COUNT").trimmed().toInt(&ok);
    // Text that is no number, "0" and "12" all fall back to the default of 2 here, whereas
    // ExportHTMLRun clamps the count it is given.
    s.columnCount = ok && columns >= 1 && columns <= 9 ? columns : kExportHTMLDefaultColumns;
    // The digits are handed on unchecked; ApplyHTMLParametersChecked does the range checks when
    // they are put into options.
    s.parametersChecked = get("PARAMETERS_CHECKED", QString::fromLatin1(kExportHTMLDefaultParameters));
    s.fields = list("FIELDS_EXPORT");
    s.quantities = list("FIELDS_EXPORT_QUANTITIES");
    s.purchases = list("FIELDS_EXPORT_PURCHASES");
    s.sales = list("FIELDS_EXPORT_SALES");
    s.sort = list("FIELDS_SORT");
    return s;
}

// ---- markup

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString ExportHTMLImageSource(const QString& APath)
{
    // The slash has to be named as an exception because toPercentEncoding would otherwise turn it
    // into %2F and break up the path.
    return QString::fromLatin1(QUrl::toPercentEncoding(APath, QByteArrayLiteral("/")));
}

int ExportHTMLPictureWidth(bool ALargePictures)
{
    return ALargePictures ? 150 : 100;
}

// An empty label also drops the colon, so the line then holds the value alone. Neither label nor
// value is escaped for HTML here.
QString ExportHTMLFieldLine(const QString& ALabel, const QString& AValue, QChar AQualifier)
{
    QString line = QStringLiteral("    ");
    if (!ALabel.isEmpty())
        line += ExportQualified(ALabel, AQualifier) + QStringLiteral(": ");
    return line + ExportQualified(AValue, AQualifier) + QStringLiteral("<br>") + kCrLf;
}

QString ExportHTMLChunk(const TExportHTMLChunk& c)
{
    const QString w = QString::number(c.pictureWidth);
    QString s;
    if (c.tableStart)
        s += QStringLiteral("<table border=\"0\">") + kCrLf;
    if (c.rowStart)
        s += QStringLiteral("<tr>") + kCrLf;
    s += QStringLiteral("  <td valign=\"top\" width=\"%1\">").arg(w) + kCrLf;
    // Both values go into one arg call, which replaces them in a single pass. With chained calls,
    // a "%20" inside the encoded path would be taken for a place marker.
    s += QStringLiteral("    <img src=\"%1\" width=\"%2\">").arg(c.frontSource, w) + kCrLf;
    s += QStringLiteral("    <img src=\"%1\" width=\"%2\"></td>").arg(c.backSource, w) + kCrLf;
    // The text cell is left open after its lines; the closing tag is added only when rowEnd is
    // set. HTML parsers end an open cell by themselves at the next cell, the next row or the end
    // of the table.
    if (c.textCell) {
        s += QStringLiteral("  <td valign=\"top\" width=\"300\">") + kCrLf;
        for (const QString& line : c.fieldLines)
            s += line;
    }
    if (c.rowEnd)
        s += QStringLiteral("</td>") + kCrLf;
    if (c.tableEnd)
        s += QStringLiteral("</table>") + kCrLf;
    if (s.trimmed().isEmpty())
        return {};
    return s + kCrLf;
}

QString ExportPictureFileName(const QString& AFolder, const QString& AIndex, bool AFront)
{
    return AFolder + AIndex + (AFront ? QStringLiteral("_F.jpg") : QStringLiteral("_B.jpg"));
}

// ---- the destination folder

QString ExportFolderWithSeparator(const QString& AText)
{
    const QString t = AText.trimmed();
    // Blank text stays empty; adding the separator to it would name the root folder.
    if (t.isEmpty() || t.endsWith(QLatin1Char('/')))
        return t;
    return t + QLatin1Char('/');
}

QString ExportFolderDialogStart(const QString& ATyped, const QString& ABackupFolder)
{
    const QString t = ATyped.trimmed();
    return !t.isEmpty() && QFileInfo(t).isDir() ? t : ABackupFolder;
}

bool ExportEnsureFolder(const QString& AFolder)
{
    if (AFolder.trimmed().isEmpty())
        return false;
    if (QFileInfo(AFolder).isDir())
        return true;
    // mkdir fails when the parent folder is missing, and the folder is looked up again so that
    // true means it is really there.
    return QDir().mkdir(AFolder) && QFileInfo(AFolder).isDir();
}

QString ExportQuotedPath(const QString& APath)
{
    QString t = APath;
    // For example, /a/x'y/ becomes '/a/x''y/'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// ---- the picture file rule

void ExportWritePictureFile(const QString& APath, const QByteArray& ABytes)
{
    QFile f(APath);
    // A short write counts as a failure as well. The flush brings out errors of buffered data,
    // such as a full disk, while they can still be reported; closing in the destructor would lose
    // them.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ABytes) != ABytes.size() || !f.flush()) {
        const QString reason = f.errorString();
        throw std::runtime_error(
            QStringLiteral("Could not write file '%1': %2").arg(APath, reason).toStdString());
    }
}

// ---- the runs

namespace {

// Also the number of rows allowed after the last skip value, both in readPages and in the row
// limits of the two runs.
constexpr int kPageSize = 1000;

// The pages of the paging rule over one forward cursor: the same rows in the same order as
// reading every page with FIRST and SKIP, without making the engine walk the skipped rows
// again for every page. APage gets the rows of each page that holds any.
void readPages(fb::Statement& AItems, fb::Transaction& ATx, int ACount, const TExportRunSink& ASink,
               const std::function<bool(const QVector<QVariantList>& page, int skip)>& APage)
{
    const QList<int> skips = ExportPageSkips(ACount);
    AItems.open(ATx);
    bool more = true;
    for (int p = 0; p < skips.size() && more; ++p) {
        // A page reaches up to the next skip value and the last one takes kPageSize rows: skips of
        // 0, 1000 and 2000 give three pages of up to 1000.
        const int pageRows = p + 1 < skips.size() ? skips[p + 1] - skips[p] : kPageSize;
        // Reported before fetching, so the sink also hears of a page that turns out to hold no
        // rows.
        if (ASink.pageRead)
            ASink.pageRead(skips[p]);
        QVector<QVariantList> page;
        // The size must be tested before the fetch. The other way round, a full page would still
        // fetch one more row, which would then be missing from the next page.
        while (int(page.size()) < pageRows && (more = AItems.fetch()))
            page.append(AItems.row());
        // A false from APage ends the reading early, and control still reaches the close below.
        if (!page.isEmpty() && !APage(page, skips[p]))
            break;
    }
    AItems.close();
}

QByteArray pictureBytes(fb::Attachment& AAttachment, fb::Transaction& ATx, const QVariant& AValue)
{
    // A null picture becomes empty bytes, from which ExportHTMLRun makes a file of zero length.
    // ExportImagesRun sorts nulls out before it calls this.
    if (AValue.isNull() || !AValue.isValid())
        return {};
    // With lazy blobs the row holds just an id, and the content is loaded here, through the
    // transaction the caller passes in.
    if (AValue.userType() == qMetaTypeId<fb::BlobId>())
        return AAttachment.readBlob(ATx, AValue.value<fb::BlobId>());
    return AValue.toByteArray();
}

// Counts the finished item before asking for a stop, so the item during which the user stopped is
// included in the result. Returns true when the run has to end.
bool stop(const TExportRunSink& ASink, TExportRunResult& AResult)
{
    ++AResult.items;
    if (ASink.itemWritten)
        ASink.itemWritten(AResult.items);
    if (ASink.stopRequested && ASink.stopRequested()) {
        AResult.stopped = true;
        return true;
    }
    return false;
}

} // namespace

TExportRunResult ExportHTMLRun(fb::Attachment& AAttachment, const TExportHTMLRequest& r, QIODevice& AIndex,
                               const TExportRunSink& ASink)
{
    TExportRunResult result;
    const QLocale locale = QLocale::system();
    // Keeps the divisor of the row arithmetic below from being zero.
    const int columns = std::clamp(r.columnCount, 1, 9);
    const bool wantKeywords = r.fields.contains(QStringLiteral("KEYWORDS"));
    QHash<QString, QString> labels;
    // When a field is listed twice, its first display name wins.
    for (const auto& [field, name] : r.mainList)
        if (!labels.contains(field))
            labels.insert(field, name);

    const QList<int> skips = ExportPageSkips(r.count);
    // The limit covers every page: with a last skip of 2000 the statement asks for the first 3000
    // rows. The skip list must not be empty, since last() needs an element.
    const int limit = skips.last() + kPageSize;
    auto tx = AAttachment.startTransaction(fb::TxMode::ReadOnly);
    fb::Statement items(AAttachment, ExportItemsSQL(QStringLiteral(" FIRST %1 ").arg(limit), r.where, r.orderBy),
                        tx.get());
    // Keeps the picture contents out of the page in memory; each is loaded when its file is
    // written, and not at all when an existing file is skipped.
    items.setLazyBinaryBlobs(true);
    const QVector<fb::ColumnInfo>& cols = items.columns();
    QHash<QString, int> columnOf;
    // Going backwards lets the first of several columns with the same name overwrite the later
    // ones. The keys are upper case, so lookups must be too.
    for (int i = cols.size() - 1; i >= 0; --i)
        columnOf.insert(cols[i].name.toUpper(), i);
    auto column = [&](const QString& name) {
        const int c = columnOf.value(name, -1);
        if (c < 0)
            throw std::runtime_error(QStringLiteral("The items have no field %1.").arg(name).toStdString());
        return c;
    };
    const int idColumn = column(QStringLiteral("ID"));
    const int indexColumn = column(QStringLiteral("INDEX_AUTO_SHOW"));
    const int frontColumn = column(r.largePictures ? QStringLiteral("IMAGE_FRONT_LARGE") : QStringLiteral("IMAGE_FRONT_SMALL"));
    const int backColumn = column(r.largePictures ? QStringLiteral("IMAGE_BACK_LARGE") : QStringLiteral("IMAGE_BACK_SMALL"));

    // The columns of the field lines, found before the first item: a listed field the items do
    // not have ends the export before anything is written.
    struct Field
    {
        QString name;      // upper case
        int column = -1;   // -1 for KEYWORDS
        QString label;
    };
    QList<Field> fields;
    for (const QString& entry : r.fields) {
        const QString name = entry.trimmed().toUpper();
        if (name.isEmpty() || ExportSkipsField(name))
            continue;
        Field f;
        f.name = name;
        // The country is exported by its name instead of its id, but the label below is still
        // looked up under the listed entry, COU_ID.
        if (name != QLatin1String("KEYWORDS"))
            f.column = column(name == QLatin1String("COU_ID") ? QStringLiteral("COU_NAME") : name);
        // A field without a display name gets an empty label, and its line shows only the value.
        if (r.fieldNames)
            f.label = labels.value(entry.trimmed());
        fields << f;
    }
    // Depends on the requested list, not on the resolved one, so a list of nothing but skipped
    // fields still gets a text cell.
    const bool textCell = !r.fields.isEmpty();
    const int width = ExportHTMLPictureWidth(r.largePictures);

    auto writeText = [&](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        if (AIndex.write(bytes) != bytes.size())
            throw std::runtime_error(QStringLiteral("Could not write the index file: %1").arg(AIndex.errorString()).toStdString());
    };
    auto writePicture = [&](const QString& path, const QVariant& value) {
        // Tested before the blob is loaded, so a skipped picture costs no read from the database.
        if (r.skipExisting && QFile::exists(path))
            return;
        ExportWritePictureFile(path, pictureBytes(AAttachment, *tx, value));
    };

    readPages(items, *tx, r.count, ASink, [&](const QVector<QVariantList>& page, int) {
        QHash<qint64, QStringList> keywords;
        // One query fetches the keywords of the whole page, grouped by item id, instead of one
        // query per item. readPages hands over no empty page, so the id list has at least one
        // entry.
        if (wantKeywords) {
            QList<qint64> ids;
            for (const QVariantList& row : page)
                ids << row.value(idColumn).toLongLong();
            fb::Statement k(AAttachment,
                            QStringLiteral("SELECT LINK.COL_ID, KEYW.NAME FROM CON_KEYWORDS KEYW "
                                           "INNER JOIN CON_COL_KEY_LINK LINK ON (KEYW.ID = LINK.KEY_ID) WHERE ")
                                + SqlIdList::InCondition(QStringLiteral("LINK.COL_ID"), ids)
                                + QStringLiteral(" ORDER BY LINK.COL_ID, KEYW.NAME"),
                            tx.get());
            k.open(*tx);
            while (k.fetch()) {
                const QVariantList row = k.row();
                keywords[row.value(0).toLongLong()] << row.value(1).toString().trimmed();
            }
        }
        for (int i = 0; i < page.size(); ++i) {
            const QVariantList& row = page[i];
            const QString index = row.value(indexColumn).toString();
            const QString front = ExportPictureFileName(r.imagesFolder, index, true);
            const QString back = ExportPictureFileName(r.imagesFolder, index, false);
            // The pictures are written before the item's chunk, so a failure here leaves no
            // reference to this item in the index.
            writePicture(front, row.value(frontColumn));
            writePicture(back, row.value(backColumn));

            TExportHTMLChunk c;
            // The positions start again on each page because every page is its own table. With two
            // columns and five items, items 0, 2 and 4 start a row and 1 and 3 fill one; item 4
            // ends the table without filling its row.
            c.tableStart = i == 0;
            c.rowStart = i % columns == 0;
            c.rowEnd = i % columns == columns - 1;
            c.tableEnd = i == page.size() - 1;
            c.pictureWidth = width;
            c.frontSource = ExportHTMLImageSource(front);
            c.backSource = ExportHTMLImageSource(back);
            c.textCell = textCell;
            for (const Field& f : fields) {
                QString value;
                if (f.column < 0) {
                    // The names come in alphabetical order from the query, so "Gold" and "Rare"
                    // give "Gold|Rare".
                    value = keywords.value(row.value(idColumn).toLongLong()).join(QLatin1Char('|')).trimmed();
                    if (!r.emptyFields && value.isEmpty()) {
                        // Unlike other empty fields, which add nothing, missing keywords leave
                        // four blanks without a line break.
                        c.fieldLines << QStringLiteral("    ");
                        continue;
                    }
                } else {
                    value = ExportValueText(row.value(f.column), locale);
                    // A value of blanks only counts as empty.
                    if (!r.emptyFields && value.trimmed().isEmpty())
                        continue;
                    // Commas in the two status texts become slashes: "a,b" is written as "a/b".
                    if (f.name == QLatin1String("STATUS_NAME") || f.name == QLatin1String("STATUS_CUSTOM_NAME"))
                        value.replace(QLatin1Char(','), QLatin1Char('/'));
                }
                c.fieldLines << ExportHTMLFieldLine(f.label, value, r.qualifier);
            }
            writeText(ExportHTMLChunk(c));
            // When the stop falls on the last item of a page, its chunk has already closed the
            // table, and a second end tag must not follow.
            if (stop(ASink, result)) {
                // A stopped index still closes its table.
                if (!c.tableEnd)
                    writeText(QStringLiteral("</table>") + kCrLf + kCrLf);
                return false;
            }
        }
        return true;
    });
    // Reached after a stop as well; the run has only read, so this just ends the transaction.
    tx->commit();
    return result;
}

TExportRunResult ExportImagesRun(fb::Attachment& AAttachment, const TExportImagesRequest& r, const TExportRunSink& ASink)
{
    TExportRunResult result;
    // A working copy, since "to all" answers change the rule during the run while the request
    // stays as it is.
    TExistingPictures rule = r.existing;
    const QList<int> skips = ExportPageSkips(r.count);
    const int limit = skips.last() + kPageSize;
    const QString pictures = r.largePictures ? QStringLiteral(" COL.IMAGE_FRONT_LARGE, COL.IMAGE_BACK_LARGE, ")
                                             : QStringLiteral(" COL.IMAGE_FRONT_SMALL, COL.IMAGE_BACK_SMALL, ");
    auto tx = AAttachment.startTransaction(fb::TxMode::ReadOnly);
    // The rows are read by position below: 0 the id, 1 the front, 2 the back, 3 the padded index.
    // Changing the order here means changing it there. Id 42 gives the index 0000042 and so the
    // file 0000042_F.jpg.
    fb::Statement items(AAttachment,
                        QStringLiteral("SELECT FIRST %1   COL.ID, ").arg(limit) + pictures
                            + QStringLiteral("  RIGHT('0000000' || COL.ID, 7) AS INDEX_AUTO_SHOW FROM   CON_COLLECTION COL ")
                            + r.where + QStringLiteral(" ORDER BY COL.ID"),
                        tx.get());
    items.setLazyBinaryBlobs(true);

    auto setRule = [&](TExistingPictures ARule) {
        rule = ARule;
        if (r.ruleChanged)
            r.ruleChanged(ARule);
    };
    auto writePicture = [&](const QString& path, const QVariant& value) {
        // Checked first, so the user is not asked about a file for which the item has no picture.
        if (value.isNull() || !value.isValid())
            return;
        if (rule != TExistingPictures::Overwrite && QFile::exists(path)) {
            if (rule == TExistingPictures::Skip)
                return;
            // Without a handler the answer counts as No and the existing file stays.
            const TModalResult answer = r.askExisting ? r.askExisting(path) : TMsgDlgBtn::mbNo;
            // Yes to All goes on to write the current file too, while No to All returns and leaves
            // it.
            if (answer == TMsgDlgBtn::mbYesToAll) {
                setRule(TExistingPictures::Overwrite);
            } else if (answer == TMsgDlgBtn::mbNoToAll) {
                setRule(TExistingPictures::Skip);
                return;
            } else if (answer != TMsgDlgBtn::mbYes) {
                return;
            }
        }
        ExportWritePictureFile(path, pictureBytes(AAttachment, *tx, value));
    };

    readPages(items, *tx, r.count, ASink, [&](const QVector<QVariantList>& page, int) {
        for (const QVariantList& row : page) {
            const QString index = row.value(3).toString();
            writePicture(ExportPictureFileName(r.folder, index, true), row.value(1));
            writePicture(ExportPictureFileName(r.folder, index, false), row.value(2));
            // Polled after both pictures, so a stop does not separate the front from the back. An
            // item without pictures is counted too.
            if (stop(ASink, result))
                return false;
        }
        return true;
    });
    tx->commit();
    return result;
}
