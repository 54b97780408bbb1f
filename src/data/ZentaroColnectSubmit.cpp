/*
 * Turns a choice of coin records into a submission for Colnect and delivers it by FTP. The choice
 * becomes one WHERE text, by which the rows are counted, exported and finally stamped as sent, so
 * the three statements share the alias COL. The export writes CSV forms and pictures into a
 * temporary folder; the run packs them into one zip archive, uploads it on a worker thread while
 * the calling thread keeps the progress box alive, deletes the folder and stamps the records.
 * Stamping comes last and depends on a successful upload, so a cancelled or failed run leaves the
 * send times as they were.
 */
#include "data/ZentaroColnectSubmit.h"

#include "data/ZentaroSave.h"
#include "data/ZentaroSqlIdList.h"
#include "data/ZentaroZipWriter.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/net/FtpUpload.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QFile>
#include <QLocale>

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Colnect's pages named in header lines 5 to 7.
const char* const kGuidelinesAddress = "https://colnect.com/en/help/faq/item_submission";
const char* const kSubmissionMailAddress = "coins@colnect.com";
const char* const kFormAddress = "https://colnect.com/en/help/new_items_form/coins";

// Joins a further part to a WHERE text the way the submission builds it.
void addPart(QString& where, const QString& part)
{
    // A blank part adds nothing. The first real part opens the clause and later ones are joined to
    // it, so "a" and then "b" on an empty text give " WHERE a AND b".
    const QString p = part.trimmed();
    if (p.isEmpty())
        return;
    if (where.trimmed().isEmpty())
        where = QStringLiteral(" WHERE ") + p;
    else
        where += QStringLiteral(" AND ") + p;
}

// A country or currency name fit to stand in a file name on every desktop.
bool fitsFileName(const QString& name)
{
    // An empty name and the two directory names are refused before the characters are looked at,
    // because "." and ".." would pass the character test.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Control characters and the characters reserved on Windows are refused on every platform. A
    // name such as "A/B" would otherwise point into a subfolder that does not exist.
    for (const QChar c : name) {
        if (c.unicode() < 32 || QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    }
    return true;
}

// The full date wins over the year; a record with neither gives an empty text, which still fills
// its CSV column as "".
QString issueDate(const Field& date, const Field& year)
{
    if (!date.isNull())
        return DateToTextISO(date.asDate());
    if (!year.isNull())
        return year.asString().trimmed();
    return {};
}

} // namespace

// Builds the filter from up to four parts: the chosen records, new or changed data, the send state
// and a country name. mainFormFilter has to start with its own WHERE if it is not blank, since the
// further parts are then only appended with AND. The result starts with one blank, so it can be
// put straight behind a table name or alias.
QString BuildSubmitWhereClause(const TSubmitOptions& AOptions)
{
    QString records;
    switch (AOptions.records) {
    case TSubmitRecords::MainForm:
        records = AOptions.mainFormFilter;
        break;
    case TSubmitRecords::All:
        break;
    case TSubmitRecords::Selected: {
        const QString in = SqlIdList::InCondition(QStringLiteral("COL.ID"), SqlIdList::WholeNumbers(AOptions.selectedIds));
        if (!in.isEmpty())
            records = QStringLiteral(" WHERE (") + in + QStringLiteral(")");
        break;
    }
    }
    QString data;
    // An item counts as new while it has no Colnect number; NULL and the empty text are treated
    // alike through COALESCE.
    if (AOptions.data == TSubmitData::NewOnly)
        data = QStringLiteral(" (COALESCE(COL.UNIQUE_NUMBER, '') = '') ");
    else if (AOptions.data == TSubmitData::ChangedOnly)
        data = QStringLiteral(" (COALESCE(COL.UNIQUE_NUMBER, '') <> '') ");
    QString already;
    switch (AOptions.already) {
    case TSubmitAlready::DontInclude:
        // Takes records edited since they were last sent. A missing time counts as 1 January 2000,
        // so an edited record that was never sent qualifies, while one with neither time compares
        // equal and stays out.
        already = QStringLiteral(" (COALESCE(COL.RECORD_LAST_COLNECT_DATA_EDIT, TIMESTAMP '01.01.2000') > "
                                 "COALESCE(COL.RECORD_LAST_COLNECT_SEND, TIMESTAMP '01.01.2000')) ");
        break;
    case TSubmitAlready::IncludeAll:
        already = QStringLiteral(" (NOT(COL.RECORD_LAST_COLNECT_DATA_EDIT IS NULL))  ");
        break;
    case TSubmitAlready::SubmittedDaysAgo:
        // Subtracting a number from a timestamp takes off days. With daysAgo = 7 and a last send
        // on 10 May, the limit is 3 May: an edit of 5 May is included, one of 1 May is not.
        already = QStringLiteral(" ((NOT(COL.RECORD_LAST_COLNECT_DATA_EDIT IS NULL)) AND "
                                 "(COALESCE(COL.RECORD_LAST_COLNECT_DATA_EDIT, TIMESTAMP '01.01.2000') > "
                                 "COALESCE(COL.RECORD_LAST_COLNECT_SEND, TIMESTAMP '01.01.2000') - %1)) ")
                      .arg(AOptions.daysAgo);
        break;
    }
    // The browser's text may come with or without its leading blank; one always separates it.
    QString where = records.trimmed();
    if (!where.isEmpty())
        where.prepend(QLatin1Char(' '));
    addPart(where, data);
    addPart(where, already);
    // Records without a country name are left out in every case, because the export names each
    // form file after the country and refuses an empty name.
    if (where.trimmed().isEmpty())
        where = QStringLiteral(" WHERE (COALESCE(COU_NAME, '') <> '')");
    else
        where += QStringLiteral(" AND (COALESCE(COU_NAME, '') <> '')");
    return where;
}

// AWhere may refer to the collection table as COL, the alias that the export and the stamping use
// too.
int CountSubmitRecords(Connection& AConnection, const QString& AWhere)
{
    return AConnection
        .execSQLScalar(QStringLiteral("SELECT   COUNT(COL.ID) AS REC_COUNT FROM   CON_COLLECTION COL ") + AWhere)
        .toInt();
}

// Picks the Windows code page by language, and by script or territory where one language is
// written in several ways. Languages not listed get 1252, the Western European page. The number is
// meant for EncodeInCodePage, which puts "CP" in front of it to name the iconv converter.
int SubmitCodePage(const QLocale& ALocale)
{
    using L = QLocale;
    const L::Language lang = ALocale.language();
    const L::Script script = ALocale.script();
    const bool cyrillic = script == L::CyrillicScript;
    switch (lang) {
    case L::Serbian:
    case L::Bosnian:
        // Serbian defaults to Cyrillic; Bosnian to Latin.
        if (cyrillic || (script == L::AnyScript && lang == L::Serbian && ALocale.territory() != L::Montenegro))
            return 1251;
        return 1250;
    case L::Czech: case L::Polish: case L::Slovak: case L::Slovenian: case L::Hungarian:
    case L::Croatian: case L::Romanian: case L::Albanian:
        return 1250;
    case L::Russian: case L::Ukrainian: case L::Bulgarian: case L::Belarusian: case L::Macedonian:
    case L::Kazakh: case L::Kyrgyz: case L::Tatar: case L::Bashkir: case L::Mongolian: case L::Tajik:
        return 1251;
    // These two languages are written in both alphabets: the Cyrillic script needs 1251, while the
    // Latin one uses the Turkish page.
    case L::Uzbek: case L::Azerbaijani:
        return cyrillic ? 1251 : 1254;
    case L::Greek:
        return 1253;
    case L::Turkish:
        return 1254;
    case L::Hebrew:
        return 1255;
    case L::Arabic: case L::Persian: case L::Urdu:
        return 1256;
    case L::Estonian: case L::Latvian: case L::Lithuanian:
        return 1257;
    case L::Vietnamese:
        return 1258;
    case L::Thai:
        return 874;
    case L::Japanese:
        return 932;
    case L::Chinese:
        // An explicit script decides first. The territory counts only when the locale leaves the
        // script open, so simplified script in Hong Kong still gives 936.
        if (script == L::TraditionalChineseScript
            || (script == L::AnyScript
                && (ALocale.territory() == L::Taiwan || ALocale.territory() == L::HongKong || ALocale.territory() == L::Macau)))
            return 950;
        return 936;
    case L::Korean:
        return 949;
    default:
        return 1252;
    }
}

// Converts by way of UTF-8 with iconv, in pieces of at most 4096 output bytes. Characters that the
// page lacks become "?" instead of ending the conversion. If iconv does not know the page, the
// text is written as Latin-1.
QByteArray EncodeInCodePage(const QString& AText, int ACodePage)
{
    const QByteArray name = "CP" + QByteArray::number(ACodePage);
    iconv_t cd = iconv_open(name.constData(), "UTF-8");
    if (cd == iconv_t(-1))
        return AText.toLatin1();
    QByteArray in = AText.toUtf8();
    QByteArray out;
    out.reserve(in.size() * 2 + 16);
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // iconv moves inPtr and outPtr and lowers both counters itself, so the bytes produced are
        // appended before the result is looked at: even a call that stops with an error may have
        // converted the text in front of the obstacle.
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(outPtr - buffer));
        if (rc != size_t(-1))
            continue;
        // E2BIG means only that the buffer is full; the next round empties it and goes on from the
        // moved inPtr.
        if (errno == E2BIG)
            continue;
        // A character the code page lacks: "?" for the whole UTF-8 sequence.
        const auto lead = static_cast<unsigned char>(*inPtr);
        // The lead byte tells the length of the sequence: 0xE2, which starts the three bytes of an
        // arrow such as U+2192, gives 3, so the arrow becomes a single "?". A stray continuation
        // byte counts as 1, so the loop always moves on.
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Keeps a sequence cut off at the end from driving inLeft, which is unsigned, below zero.
        len = qMin(len, inLeft);
        out.append('?');
        inPtr += len;
        inLeft -= len;
    }
    iconv_close(cd);
    return out;
}

// Returns one complete column with its closing semicolon. Quotes inside are doubled, so 1 "Crown"
// becomes "1 ""Crown""";. An empty value gives "";, which keeps the later columns in their places.
QString SubmitCsvValue(const QString& AValue)
{
    QString v = AValue.trimmed();
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QStringLiteral("\";");
}

// Takes what follows the first dash: "EUR - Euro" gives "Euro", and "A-B-C" gives "B-C". Without a
// dash the whole text is used.
QString SubmitCurrencyName(const QString& ACurrency)
{
    const qsizetype dash = ACurrency.indexOf(QLatin1Char('-'));
    return (dash < 0 ? ACurrency : ACurrency.mid(dash + 1)).trimmed();
}

// Gives everything that stands above the items, with line ends included, so the first item row can
// follow directly. Blank lines and empty columns belong to the layout. A country "Austria" with
// number "15" appears as "Austria [15]". The last line holds the 18 column titles;
// ExportSubmitRecords writes its values in the same order, so a change to one needs the same
// change in the other.
QString SubmitFormHeaderText(const TSubmitFormHeader& h)
{
    const QStringList lines = {
        QStringLiteral("Colnect New Items Form (NIF) : Coins;"),
        QString(),
        QString(),
        QStringLiteral("Thank you for submitting new information to our database. Your help is most appreciated :);"),
        QStringLiteral("Please follow the guidelines:;;;") + QLatin1String(kGuidelinesAddress) + QLatin1Char(';'),
        QStringLiteral("When finished editing, please rename and email us at:;;;") + QLatin1String(kSubmissionMailAddress)
            + QLatin1Char(';'),
        QStringLiteral("Please make sure you're using the latest version of this form, found at: ;;;")
            + QLatin1String(kFormAddress) + QLatin1Char(';'),
        QStringLiteral("This is version; ") + h.productName + QLatin1Char(' ') + h.version,
        QString(),
        QStringLiteral("PART I : General Information;"),
        QStringLiteral("Submitted By;;") + h.submitterName.trimmed() + QLatin1Char(';') + h.submitterEMail.trimmed()
            + QLatin1Char(';'),
        QStringLiteral("Country Name;;") + h.country + QStringLiteral(" [") + h.countryNumber + QStringLiteral("];"),
        QStringLiteral("Catalog Name;;World Coins [270];"),
        QStringLiteral("Denomination Currency;;") + SubmitCurrencyName(h.currency) + QLatin1Char(';'),
        QString(),
        QStringLiteral("NOTE: Items from different countries / currencies should be submitted using different files."),
        QString(),
        QString(),
        QStringLiteral("PART II : The Items;"),
        QStringLiteral("Please fill the following information carefully and review before submitting.;"),
        QStringLiteral("Note each column has a hint on the expected input.;"),
        QString(),
        QStringLiteral("Series;Catalog Code;Value;Subject;Date Issued;Last Issue Date;Obverse picture file name;"
                       "Reverse picture file name;Weight in grams;Diameter in mm;")
            + QStringLiteral("Composition;Composition Details;Mintage;Edge Variety;Mint;Distribution;Comments;Colnect number;"),
    };
    return lines.join(kCrLf) + kCrLf;
}

// Writes one CSV form for each run of rows with the same country and currency, plus the pictures
// those rows name. A file that cannot be created ends the export with failed and failedPath set.
// On failure or cancellation the files written so far stay in the folder, and removing them is up
// to the caller. AOptions.folder must end with a separator, as file names are simply appended to
// it.
TSubmitExportResult ExportSubmitRecords(Connection& AConnection, const TSubmitExportOptions& AOptions,
                                        const TSubmitExportSink& ASink)
{
    TSubmitExportResult result;
    // The sort order is part of the method: a new form starts whenever country or currency
    // changes, so equal pairs have to arrive together. The ID at the end makes the order
    // unambiguous, without which a row could show up on two pages or on none.
    const QString select = QStringLiteral(
        "SELECT FIRST %1 SKIP %2 COL.ID, COL.UNIQUE_NUMBER, COL.COU_NAME, COL.CURRENCY, COL.SERIES, "
        "COL.WORLD_COINS_NUMBER, COL.DENOMINATION, COL.NAME, COL.FIRST_ISSUED_YEAR, COL.FIRST_ISSUED_DATE, "
        "COL.LAST_ISSUED_YEAR, COL.LAST_ISSUED_DATE, COL.COLNECT_IMAGE_FRONT_EXISTS, COL.IMAGE_FRONT_LARGE, "
        "COL.COLNECT_IMAGE_BACK_EXISTS, COL.IMAGE_BACK_LARGE, COL.WEIGHT, COL.DIAMETER, COL.COMPOSITION, "
        "COL.MINTAGE, COL.EDGE, COL.MINT, COL.DISTRIBUTION, COL.DESCRIPTION, COL.RECORD_LAST_COLNECT_DATA_EDIT, "
        "COL.RECORD_LAST_COLNECT_SEND, COU.UNIQUE_NUMBER AS COU_UNIQUE_NUMBER "
        "FROM CON_COLLECTION COL LEFT JOIN CON_COUNTRY COU ON (COU.ID = COL.COU_ID) %3 "
        "ORDER BY COL.COU_NAME, COL.CURRENCY, COL.ID");

    std::unique_ptr<QFile> form;
    QString country, currency;
    bool first = true;
    int number = 0;
    // May be called with no form open, as happens before the first row.
    auto closeForm = [&] {
        if (form)
            form->close();
        form.reset();
    };
    // Needs an open form; the first row read always opens one before anything is written.
    auto writeText = [&](const QString& text) {
        form->write(EncodeInCodePage(text, AOptions.codePage));
    };
    // Saves one side's large picture unless it came from Colnect; the file's bare name.
    auto picture = [&](DataSet& q, const char* flag, const char* blob, const char* suffix) -> QString {
        if (!AOptions.includeImages)
            return {};
        const Field& large = q.fieldByName(QLatin1String(blob));
        if (large.isNull())
            return {};
        const QByteArray bytes = large.asBytes();
        if (bytes.isEmpty())
            return {};
        // Both conditions are needed to skip a picture: the flag says that Colnect has this side,
        // and the item number says that the record is known there. A new item is therefore sent
        // with its pictures whatever the flag says.
        if (q.fieldByName(QLatin1String(flag)).asInteger() == 1 && !q.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asString().trimmed().isEmpty())
            return {};
        // The record's ID and the side's suffix make the name distinct within the folder. The form
        // gets the bare name, which is also the name the file receives in the archive.
        const QString name = IntToStrZero(q.fieldByName(QStringLiteral("ID")).asLargeInt(), 6) + QLatin1String(suffix);
        const QString path = AOptions.folder + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            // An empty name is also the normal answer for a missing picture, so the failure is
            // passed on through result, which the row loop checks after both sides.
            result.failed = true;
            result.failedPath = path;
            return {};
        }
        result.files << path;
        return name;
    };

    Query q;
    q.setConnection(&AConnection);
    // Reads page by page, so that the picture blobs of all records are not asked for in one query.
    // With 250 records and a page size of 100 the pages start at 0, 100 and 200. pageSize must be
    // above zero, or skip would not advance.
    for (int skip = 0; skip < qMax(AOptions.recordCount, 0); skip += AOptions.pageSize) {
        q.close();
        // The WHERE text goes in last: a filter value containing something like "%1" would
        // otherwise be taken for a placeholder by the following arg calls.
        q.setSQL(select.arg(AOptions.pageSize).arg(skip).arg(AOptions.where));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            // Asked before each row, so a cancelled export ends between two complete lines.
            if (ASink.cancelled && ASink.cancelled()) {
                closeForm();
                result.cancelled = true;
                return result;
            }
            const QString rowCountry = q.fieldByName(QStringLiteral("COU_NAME")).asString().trimmed();
            const QString rowCurrency = q.fieldByName(QStringLiteral("CURRENCY")).asString().trimmed();
            // The flag forces a form for the very first row, whatever the still empty country and
            // currency compare to.
            if (first || rowCountry != country || rowCurrency != currency) {
                closeForm();
                // Numbers the forms within a country. Austria with Euro gives a name ending in
                // "-CO-Austria"; Austria with Schilling, next in order, gets "_2" behind it; the
                // next country starts again at 1 without a suffix.
                number = (first || rowCountry != country) ? 1 : number + 1;
                first = false;
                country = rowCountry;
                currency = rowCurrency;
                QString name = AOptions.dateText + QStringLiteral("-CO-") + country;
                if (number > 1)
                    name += QLatin1Char('_') + QString::number(number);
                const QString path = AOptions.folder + name + QStringLiteral(".csv");
                form = std::make_unique<QFile>(path);
                // The name is checked before the file is opened, so an unfit country creates
                // nothing. NewOnly makes opening fail when the file already exists, which keeps a
                // form from being overwritten.
                if (!fitsFileName(country) || !form->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    form.reset();
                    result.failed = true;
                    result.failedPath = path;
                    return result;
                }
                result.files << path;
                TSubmitFormHeader header;
                header.submitterName = AOptions.submitterName;
                header.submitterEMail = AOptions.submitterEMail;
                header.country = country;
                header.countryNumber = q.fieldByName(QStringLiteral("COU_UNIQUE_NUMBER")).asString().trimmed();
                header.currency = currency;
                header.productName = AOptions.productName;
                header.version = AOptions.version;
                writeText(SubmitFormHeaderText(header));
            }
            auto text = [&](const char* column) { return q.fieldByName(QLatin1String(column)).asString(); };
            QString line;
            line += SubmitCsvValue(text("SERIES"));
            line += SubmitCsvValue(text("WORLD_COINS_NUMBER"));
            line += SubmitCsvValue(text("DENOMINATION"));
            line += SubmitCsvValue(text("NAME"));
            line += SubmitCsvValue(issueDate(q.fieldByName(QStringLiteral("FIRST_ISSUED_DATE")),
                                             q.fieldByName(QStringLiteral("FIRST_ISSUED_YEAR"))));
            line += SubmitCsvValue(issueDate(q.fieldByName(QStringLiteral("LAST_ISSUED_DATE")),
                                             q.fieldByName(QStringLiteral("LAST_ISSUED_YEAR"))));
            line += SubmitCsvValue(picture(q, "COLNECT_IMAGE_FRONT_EXISTS", "IMAGE_FRONT_LARGE", "_F.jpg"));
            line += SubmitCsvValue(picture(q, "COLNECT_IMAGE_BACK_EXISTS", "IMAGE_BACK_LARGE", "_B.jpg"));
            // Checked before the line is written, so no row refers to a picture that could not be
            // saved.
            if (result.failed) {
                closeForm();
                return result;
            }
            line += SubmitCsvValue(text("WEIGHT"));
            line += SubmitCsvValue(text("DIAMETER"));
            line += SubmitCsvValue(text("COMPOSITION"));
            // Holds the place of "Composition Details", for which no column is read; without it
            // every later value would slip one column to the left.
            line += SubmitCsvValue(QString());
            line += SubmitCsvValue(text("MINTAGE"));
            line += SubmitCsvValue(text("EDGE"));
            line += SubmitCsvValue(text("MINT"));
            line += SubmitCsvValue(text("DISTRIBUTION"));
            line += SubmitCsvValue(text("DESCRIPTION"));
            line += SubmitCsvValue(text("UNIQUE_NUMBER"));
            writeText(line + kCrLf);
            ++result.items;
            if (ASink.position)
                ASink.position(result.items);
        }
    }
    q.close();
    closeForm();
    // Catches a cancel request that arrived during the last row, after the check at the top of the
    // loop.
    if (ASink.cancelled && ASink.cancelled())
        result.cancelled = true;
    return result;
}

// Sets the send time of all rows that AWhere matches and returns their number. The database reads
// 'NOW' as the current time. Afterwards the edit time is no longer later than the send time, so
// the DontInclude choice passes over these records until they are edited again.
int StampSubmittedRecords(Connection& AConnection, const QString& AWhere)
{
    TZentaroTransaction tx(AConnection);
    const int rows = tx.exec(QStringLiteral("UPDATE CON_COLLECTION COL SET RECORD_LAST_COLNECT_SEND = 'NOW' ") + AWhere);
    tx.wrote(QStringLiteral("CON_COLLECTION"));
    tx.commitAndAnnounce();
    return rows;
}

// ---- the whole run

namespace {

// A path as a quoted string literal, quotes inside doubled.
QString quotedPath(const QString& path)
{
    // A path /home/o'neil is shown as '/home/o''neil'.
    QString p = path;
    p.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + p + QLatin1Char('\'');
}

// The context has to match the one under which the texts are stored in the translation files; with
// another one the English text comes back.
QString trSubmit(const char* text)
{
    return QCoreApplication::translate("TfrmZentaroColnectSendData", text);
}

} // namespace

// AText is expected to be translated already. Step 3 with "Uploading Data..." reads "Step 3 of 5
// Uploading Data...".
QString SubmitStepCaption(int AStep, const QString& AText)
{
    return trSubmit("Step") + QLatin1Char(' ') + QString::number(AStep) + QLatin1Char(' ') + trSubmit("of")
        + QStringLiteral(" 5  ") + AText;
}

// Runs the five steps in order and reports the outcome. The checks before the folder is made
// return directly; from then on every way out goes through finish, which cleans up, closes the box
// and tells the user the result. AMain serves the export, ASecond the stamping.
TSubmitOutcome RunColnectSubmission(Connection& AMain, Connection& ASecond, const TSubmitRun& ARun, TSubmitRunUi& AUi)
{
    const QString unavailable = trSubmit("Server unavailable. Please check your internet connection.");
    if (ARun.recordCount <= 0) {
        AUi.warning(trSubmit("No records to submit!"));
        return TSubmitOutcome::NothingToSubmit;
    }
    if (ARun.ftpHost.trimmed().isEmpty()) {
        AUi.warning(trSubmit("No submission account is set. Please enter the FTP host under \"Account...\"."));
        return TSubmitOutcome::NoAccount;
    }
    // The test is optional: without it the server is taken as reachable and the upload itself
    // shows whether it is.
    if (ARun.reachable) {
        while (!ARun.reachable()) {
            if (!AUi.askRetry(unavailable))
                return TSubmitOutcome::NotReachable;
        }
    }

    // Takes the 36 characters after the opening brace of the GUID text. The same GUID names folder
    // and archive, which keeps separate submissions apart both on disk and on the server.
    const QString guid = ARun.guid.isEmpty() ? NewGuidText().mid(1, 36) : ARun.guid;
    const QString folder = ARun.userStuffPath + QStringLiteral("Temp_") + guid + QLatin1Char('/');
    const QString archive = folder + QStringLiteral("Coins_") + guid + QStringLiteral(".zip");
    // Built once, so that the export and the later stamping use the same condition.
    const QString where = BuildSubmitWhereClause(ARun.options);
    bool cancelled = false;
    bool uploaded = false;
    bool failed = false;

    // The working folder goes on every way out, also after the early failures.
    struct FolderGuard
    {
        QString path;
        ~FolderGuard()
        {
            // The test is essential: QDir with an empty path means the current directory, and that
            // would be deleted instead.
            if (!path.isEmpty())
                QDir(path).removeRecursively();
        }
    } guard;

    // Derives the outcome from two flags: cancelled comes first, then uploaded, and neither means
    // failure. It can also be reached before showBox, when the folder could not be made, so
    // closeBox must cope with a box that was not shown.
    auto finish = [&]() -> TSubmitOutcome {
        AUi.setBarVisible(false);
        if (cancelled || !uploaded) {
            AUi.setStatus(SubmitStepCaption(4, trSubmit("Deleting Temporary Files...")));
            AUi.processEvents();
        }
        QDir(folder).removeRecursively();
        // The folder is gone by now; clearing the path keeps the guard from deleting it a second
        // time.
        guard.path.clear();
        AUi.closeBox();
        if (cancelled) {
            AUi.information(trSubmit("Submitting cancelled."));
            return TSubmitOutcome::Cancelled;
        }
        if (uploaded) {
            AUi.information(trSubmit("Submitting successfully completed."));
            return TSubmitOutcome::Completed;
        }
        AUi.information(trSubmit("Submitting failed."));
        return TSubmitOutcome::Failed;
    };

    if (!QDir().mkpath(folder)) {
        AUi.warning(trSubmit("Could not create folder") + QStringLiteral(": ") + quotedPath(folder));
        failed = true;
        return finish();
    }
    guard.path = folder;

    // 1. Export
    AUi.setStatus(SubmitStepCaption(1, trSubmit("Exporting Records...")));
    AUi.setBarVisible(true);
    AUi.setMaximum(ARun.recordCount);
    AUi.setPosition(0);
    AUi.showBox();
    AUi.processEvents();
    TSubmitExportOptions ex;
    ex.where = where;
    ex.folder = folder;
    ex.dateText = ARun.dateText.isEmpty() ? DateToTextCompact(QDate::currentDate()) : ARun.dateText;
    ex.includeImages = ARun.includeImages;
    ex.codePage = ARun.codePage;
    ex.submitterName = ARun.submitterName;
    ex.submitterEMail = ARun.submitterEMail;
    ex.productName = ARun.productName;
    ex.version = ARun.version;
    ex.recordCount = ARun.recordCount;
    TSubmitExportSink sink;
    // Events are handled at records 30, 60, 90 and so on, which lets the box react without the
    // cost of doing so for every row.
    sink.position = [&](int n) {
        AUi.setPosition(n);
        if (n % 30 == 0)
            AUi.processEvents();
    };
    sink.cancelled = [&] { return AUi.cancelRequested(); };
    const TSubmitExportResult exported = ExportSubmitRecords(AMain, ex, sink);
    if (exported.failed) {
        AUi.warning(trSubmit("Could not create file") + QStringLiteral(": ") + quotedPath(QDir::toNativeSeparators(exported.failedPath)));
        failed = true;
        return finish();
    }
    // Fills the bar even if fewer rows came than were counted beforehand.
    AUi.setPosition(ARun.recordCount);
    AUi.processEvents();
    // The box is asked once more because the events just handled may have brought a cancel request
    // that the export could not see.
    if (exported.cancelled || AUi.cancelRequested()) {
        cancelled = true;
        return finish();
    }

    // 2. Compression
    AUi.setStatus(SubmitStepCaption(2, trSubmit("Compressing Data...")));
    AUi.setMaximum(100);
    AUi.setPosition(0);
    AUi.processEvents();
    QList<ZipWriteEntry> entries;
    for (const QString& file : exported.files) {
        const QString name = QFileInfo(file).fileName();
        // Pictures are JPEG already: deflating them again costs most of the time and saves nothing.
        entries.append(ZipWriteEntry::FromFile(file, name, name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)));
    }
    // The callback's return value steers the writer: false asks it to stop.
    const ZipWriteResult zipped = WriteZipArchive(archive, entries, [&](int percent) {
        AUi.setPosition(percent);
        AUi.processEvents();
        return !AUi.cancelRequested();
    });
    // Comes before the test of ok, so that an archive left incomplete by a cancel is not reported
    // to the user as a file error.
    if (zipped.cancelled || AUi.cancelRequested()) {
        cancelled = true;
        return finish();
    }
    if (!zipped.ok) {
        AUi.warning(trSubmit("Could not create file") + QStringLiteral(": ") + quotedPath(QDir::toNativeSeparators(archive))
                    + QLatin1Char('\n') + zipped.reason);
        return finish();
    }

    // The server again, before the upload.
    if (ARun.reachable) {
        // Giving up here ends as Failed through finish, not as NotReachable as before the export,
        // since the folder now exists and has to go.
        while (!ARun.reachable()) {
            if (!AUi.askRetry(unavailable))
                return finish();
        }
    }

    // 3. Upload, repeated while the user asks for it.
    FtpUploadParams up;
    up.host = ARun.ftpHost.trimmed();
    up.port = ARun.ftpPort;
    up.user = ARun.ftpUser;
    up.password = ARun.ftpPassword;
    up.localFile = archive;
    up.remoteName = QFileInfo(archive).fileName();
    up.stallSeconds = ARun.stallSeconds;
    for (;;) {
        AUi.setStatus(SubmitStepCaption(3, trSubmit("Uploading Data...")));
        AUi.setPosition(0);
        AUi.setMaximum(0);
        AUi.processEvents();
        // Created anew for each attempt, so a retry does not start with old progress. The total of
        // -1 stands for a size not yet known, and the bar's maximum stays 0 until a real one
        // arrives.
        std::atomic<qint64> done{0}, total{-1};
        std::atomic<bool> stop{false};
        // Called during the upload on the worker thread, so it touches the atomics and leaves AUi
        // to the loop below. Returning false asks the uploader to stop.
        auto progress = [&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !stop.load();
        };
        auto uploader = ARun.upload ? ARun.upload : [](const FtpUploadParams& p, const std::function<bool(qint64, qint64)>& f) {
            return FtpUploadFile(p, f);
        };
        // The worker uses up, progress and the atomics by reference. They stay valid because the
        // loop below does not end before the future has finished, even after a cancel.
        QFuture<FtpUploadResult> future = QtConcurrent::run([&] { return uploader(up, progress); });
        while (!future.isFinished()) {
            if (AUi.cancelRequested())
                stop = true;
            if (total.load() > 0) {
                // In percent, held at 99 until the server has confirmed the file.
                AUi.setMaximum(100);
                // With 1,500,000 of 2,000,000 bytes sent this gives 75.
                AUi.setPosition(int(qMin<qint64>(99, done.load() * 100 / total.load())));
            }
            AUi.processEvents();
            QThread::msleep(10);
        }
        const FtpUploadResult result = future.result();
        // A stop request counts even if the upload came to its end in the meantime: the run is
        // reported as cancelled and the records are not stamped.
        if (stop.load() || result.cancelled) {
            cancelled = true;
            return finish();
        }
        if (result.ok) {
            AUi.setMaximum(100);
            AUi.setPosition(100);
            AUi.processEvents();
            uploaded = true;
            break;
        }
        // Declining the retry leaves uploaded false, so the clean-up below still runs, the
        // stamping is skipped and finish reports the failure.
        if (!AUi.askRetry(unavailable + QLatin1Char('\n') + result.error))
            break;
    }

    // 4. Clean-up
    AUi.setBarVisible(false);
    AUi.setStatus(SubmitStepCaption(4, trSubmit("Deleting Temporary Files...")));
    AUi.processEvents();
    QDir(folder).removeRecursively();
    guard.path.clear();

    // 5. Stamp
    if (uploaded) {
        // Reached only after a confirmed upload; stamping unsent records would make the next run
        // with DontInclude pass over them.
        AUi.setStatus(SubmitStepCaption(5, trSubmit("Updating Records...")));
        AUi.processEvents();
        StampSubmittedRecords(ASecond, where);
        ASecond.close();
        ASecond.open();
    }
    (void)failed;
    return finish();
}
