/*
 * Creates a database file from the schema script and fills it from the seed files.
 * CreateDatabaseFile leads the work: it builds the schema, runs the lookup lines as INSERT
 * statements, and then imports the sample records. That order matters because samples find their
 * countries and keywords by UNIQUE_NUMBER in the lookup tables. A bad lookup line is only reported
 * in the result, while a failed schema or sample statement throws DatabaseCreationError and
 * CreateDatabaseFile leaves no file behind. ImportSampleData can also run by itself on a database
 * whose lookup rows are already in place.
 */
#include "data/ZentaroDataBaseManagment.h"

#include "data/ZentaroSave.h"
#include "data/ZentaroStatusLinks.h"
#include "framework/HvxFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace {

// Guards numbers that are placed unquoted into SQL text: only the digits 0 to 9 pass, so a sign, a
// space or a letter is refused.
bool isDecimalInteger(const QString& text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Ten digits can still exceed an int: "2147483647" passes, "2147483648" does not.
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// An empty seed field is stored as NULL, not as an empty text.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant intOrNull(const QString& text)
{
    // A text that is no int, including the empty one, gives NULL, while "0" stays a real zero.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

QVariant bigIntOrNull(const QString& text)
{
    // The 64-bit form serves the mintage: "3000000000" is kept here but would become NULL through
    // intOrNull.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

// The "_K" column of a catalogue number: its first run of digits, when at most nine long.
QVariant catalogKey(const QString& text)
{
    const QString digits = ExtractDigits(text, true);
    // Nine digits reach at most 999999999, which fits an int; a longer run could overflow and
    // gives NULL instead.
    if (digits.isEmpty() || digits.size() > 9)
        return {};
    return digits.toInt();
}

QVariant denominationSort(const QString& denomination)
{
    if (denomination.isEmpty())
        return {};
    QString number = FractionTextToNumber(denomination);
    // A comma is taken as a thousands separator, so the number text "1,000" sorts as 1000.
    number.remove(QLatin1Char(','));
    if (!IsNumericText(number))
        return {};
    bool ok = false;
    // The C locale reads the point as decimal sign whatever the user's system settings are.
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? QVariant(value) : QVariant();
}

// "yyyy-mm-dd"; a text that is no valid date leaves the column null.
QVariant isoDateOrNull(const QString& text)
{
    const QDate date = TextISOToDate(text);
    // A date equal to DateValueOne() is treated as no date, like an invalid one.
    return (!date.isValid() || date == DateValueOne()) ? QVariant() : QVariant(date);
}

QVariant pictureOrNull(const QString& base64)
{
    if (base64.isEmpty())
        return {};
    // fromBase64 skips characters outside its alphabet instead of failing, so the result is NULL
    // only when nothing could be decoded. The picture flags of an item rely on that NULL.
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

} // namespace

DatabaseCreationError::DatabaseCreationError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString SeedDataFolder()
{
    // Resolved from the program's own folder, so the working folder has no influence.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Resource"));
}

QString DatabaseInfoFileName()
{
    return QDir(SeedDataFolder()).filePath(QStringLiteral("DatabaseInfo.dat"));
}

QString SampleDataFileName()
{
    return QDir(SeedDataFolder()).filePath(QStringLiteral("SampleData.dat"));
}

int GetLookupTypeFromName(const QString& ALine)
{
    // The whole trimmed line must equal a section name, in capitals. A data line that merely
    // contains such a name gives ltNone and is treated as a row.
    const QString name = ALine.trimmed();
    if (name == QLatin1String("COUNTRY"))
        return ltCountry;
    if (name == QLatin1String("KEYWORDS"))
        return ltKeywords;
    if (name == QLatin1String("COUNTRY_LANGUAGE"))
        return ltCountryLanguage;
    if (name == QLatin1String("KEYWORDS_LANGUAGE"))
        return ltKeywordsLanguage;
    return ltNone;
}

QStringList SplitSeedFields(const QString& text, QChar separator)
{
    // A quote opens a quoted field only at the field's start. Inside it separators are plain text
    // and a doubled quote stands for one: a;"b;c""d"; with ";" gives the three fields a, b;c"d and
    // an empty one. An unclosed quote runs to the end of the text. An empty text gives one empty
    // field, so callers must check the count.
    QStringList fields;
    int i = 0;
    const int n = text.size();
    while (true) {
        QString field;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Anything between the closing quote and the separator belongs to the field.
            while (i < n && text[i] != separator)
                field += text[i++];
        } else {
            while (i < n && text[i] != separator)
                field += text[i++];
        }
        fields << field;
        // Tested after the field is added and before the separator is skipped, which is why a
        // trailing separator yields a last empty field.
        if (i >= n)
            break;
        ++i;  // the separator
    }
    return fields;
}

QString BuildLookupInsertSQL(const QString& ALine, int AType)
{
    // Returns the empty text for a line that gives no row, and the caller records it as bad.
    // Fields beyond those needed are ignored.
    const QStringList f = SplitSeedFields(ALine, QLatin1Char('|'));
    try {
        // These lines read number, then name: "12|Austria" puts 12 into UNIQUE_NUMBER and the
        // quoted name into both NAME and NAME_EN.
        if (AType == ltCountry || AType == ltKeywords) {
            if (f.size() < 2)
                return {};
            const QString number = f[0].trimmed();
            if (!isDecimalInteger(number))
                return {};
            // Quoting comes last because decoding can bring forth quote characters that must be
            // escaped for the statement.
            const QString name = QuotedSql(DecodeWebText(f[1]).trimmed());
            return QStringLiteral("INSERT INTO ") + (AType == ltCountry ? QStringLiteral(" CON_COUNTRY ")
                                                                         : QStringLiteral(" CON_KEYWORDS "))
                 + QStringLiteral(" (SYS, UNIQUE_GUID, UNIQUE_NUMBER, NAME, NAME_EN) VALUES (")
                 + QStringLiteral("1,") + QuotedSql(NewGuidText()) + QLatin1Char(',') + number
                 + QLatin1Char(',') + name + QLatin1Char(',') + name + QStringLiteral(");");
        }
        // Here the language comes first, then the number, then the name, so the number is f[1] and
        // at least three fields are needed.
        if (AType == ltCountryLanguage || AType == ltKeywordsLanguage) {
            if (f.size() < 3)
                return {};
            const QString number = f[1].trimmed();
            if (!isDecimalInteger(number))
                return {};
            return QStringLiteral("INSERT INTO ")
                 + (AType == ltCountryLanguage ? QStringLiteral(" CON_COUNTRY_LANGUAGE ")
                                               : QStringLiteral(" CON_KEYWORDS_LANGUAGE "))
                 + QStringLiteral(" (UNIQUE_NUMBER, NAME, LANGUAGE) VALUES (") + number + QLatin1Char(',')
                 + QuotedSql(DecodeWebText(f[2]).trimmed()) + QLatin1Char(',')
                 + QuotedSql(DecodeWebText(f[0]).trimmed()) + QStringLiteral(");");
        }
    } catch (const std::exception&) {
        // A malformed escape: the line gives no row.
    }
    return {};
}

QString DecodeSeedLine(const QByteArray& line)
{
    // Latin-1 turns each byte into exactly one character, so the encoded text reaches DecodeText64
    // unaltered.
    return DecodeText64(QString::fromLatin1(line));
}

LookupSeedScript BuildLookupSeedScript(const QString& seedFile, LookupSeedScope scope)
{
    QFile file(seedFile);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseCreationError(seedFile + QStringLiteral("\r\n") + QCoreApplication::translate("ZentaroDataBaseManagment", "Does not exist."));

    LookupSeedScript result;
    int type = 0;
    // Starts at -1 and is raised after each read, so reported line numbers count from 0 and
    // include section lines.
    int lineNo = -1;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        ++lineNo;
        const QString line = DecodeSeedLine(raw);
        const int lineType = GetLookupTypeFromName(line);
        if (lineType != ltNone) {
            // The section holds until the next section line.
            type = lineType;
            continue;
        }
        // Lines before the first section are skipped in either scope. The narrower scope also
        // passes over the country and keyword rows and takes just the two language sections.
        const bool wanted = scope == LookupSeedScope::AllSections
                                ? type != 0
                                : (type == ltCountryLanguage || type == ltKeywordsLanguage);
        if (!wanted)
            continue;
        const QString sql = BuildLookupInsertSQL(line, type);
        if (sql.trimmed().isEmpty()) {
            // A blank line gives no statement either, but is not reported as bad.
            if (!line.trimmed().isEmpty())
                result.badLines.append({lineNo, line, QCoreApplication::translate("ZentaroDataBaseManagment", "The line gives no valid row.")});
            continue;
        }
        result.statements << sql;
    }
    return result;
}

fb::ScriptResult RunLookupSeedScript(fb::Attachment& att, const QString& seedFile, LookupSeedScope scope)
{
    const LookupSeedScript seed = BuildLookupSeedScript(seedFile, scope);
    fb::ScriptResult result;
    // Lines that could not become a statement head the failure list; statements the engine refuses
    // follow them.
    result.failures = seed.badLines;
    // One transaction: the engine undoes a failed statement by itself and the transaction goes
    // on, so a bad line costs only its own row while the thousands of rows share one commit.
    TZentaroTransaction tx(att);
    for (int i = 0; i < seed.statements.size(); ++i) {
        try {
            att.execute(seed.statements[i], {}, tx.get());
            ++result.executed;
        } catch (const fb::Error& e) {
            // The first value is the position in the statement list here, whereas for the bad
            // lines above it is the line number in the file.
            result.failures.append({i, seed.statements[i], e.message()});
        }
    }
    tx.commitAndAnnounce();
    return result;
}

int ImportSampleData(fb::Attachment& AConnection, const QString& fileName)
{
    // A closed attachment, a missing file or one that cannot be opened gives 0 without an error.
    // Once the import has started, an engine error is thrown instead.
    if (!AConnection.isAttached() || !QFileInfo::exists(fileName))
        return 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;

    // Which table a failure belongs to, for the message.
    QString step = QStringLiteral("CON_COLLECTION");
    TZentaroTransaction tx(AConnection);
    int items = 0;
    try {
        // Prepared once and executed for each record. The values are bound by position, so the
        // column list and the bindAll list below must change together.
        fb::Statement insertItem(AConnection, QStringLiteral(
            "INSERT INTO CON_COLLECTION (ID, NAME, NAME_SORT, COU_ID, COU_NAME, SERIES, SERIES_SORT, "
            "ISSUED_YEAR, DENOMINATION, DENOMINATION_SORT, CURRENCY, MINTAGE, MINT, DISTRIBUTION, "
            "WORLD_COINS_NUMBER, WORLD_COINS_NUMBER_K, CATALOG_NUMBER, CATALOG_NUMBER_K, "
            "COLNECT_CATALOG_NUMBER, FIRST_ISSUED_YEAR, FIRST_ISSUED_DATE, LAST_ISSUED_YEAR, "
            "LAST_ISSUED_DATE, COMPOSITION, COMPOSITION_DETAILS, WEIGHT, DIAMETER, EDGE, RIM, SHAPE, "
            "ORIENTATION, MOTIF_OBVERSE, MOTIF_REVERSE, UNIQUE_NUMBER, UNIQUE_GUID, "
            "COLNECT_IMAGE_FRONT_URL, IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, COLNECT_IMAGE_FRONT_EXISTS, "
            "COLNECT_IMAGE_BACK_URL, IMAGE_BACK_SMALL, IMAGE_BACK_LARGE, COLNECT_IMAGE_BACK_EXISTS, "
            "RECORD_ADDED, SYNC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
            "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"), tx.get());
        fb::Statement findCountry(AConnection, QStringLiteral(
            "SELECT ID, UNIQUE_NUMBER, NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = ? ORDER BY ID"), tx.get());
        fb::Statement findKeyword(AConnection, QStringLiteral(
            "SELECT ID FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = ? ORDER BY ID"), tx.get());
        fb::Statement insertKeyLink(AConnection, QStringLiteral(
            "INSERT INTO CON_COL_KEY_LINK (UNIQUE_GUID, KEY_ID, COL_ID) VALUES (?, ?, ?)"), tx.get());
        StatusLinks::TBulkInsert insertStatusLink(AConnection, *tx);

        struct Link { QVariant key; qint64 item; };
        // Links are gathered while the records are read and written after the last item, so that
        // step names one table at a time.
        QVector<Link> keyLinks, statusLinks;

        // Remembers the last country so that neighbouring records with the same number share one
        // query. It starts empty, so a first record without a number does no lookup and has no
        // country.
        QString lastCountryNumber;
        QVariant countryId, countryName;
        // A set counts each country once: three items from two countries give 2.
        QSet<qint64> countries;  // of the items inserted, for the statistics row
        const QDateTime today(QDate::currentDate(), QTime(0, 0));

        auto insertRecord = [&](const QString& record) {
            QStringList f = SplitSeedFields(record, QLatin1Char(';'));
            // Field 37 is the highest one read below, so a shorter record is skipped and not
            // counted.
            if (f.size() < 38)
                return;
            for (QString& field : f)
                field = field.trimmed();

            if (f[2] != lastCountryNumber) {
                lastCountryNumber = f[2];
                // Cleared before the lookup; otherwise an item with an unknown number would
                // inherit the country of the record before it.
                countryId = countryName = QVariant();
                const QVariant number = intOrNull(f[2]);
                if (!number.isNull()) {
                    findCountry.bind(0, number);
                    const auto rows = findCountry.fetchAll(*tx);
                    // The query sorts by ID, so if several rows carry the same number the lowest
                    // ID wins.
                    if (!rows.isEmpty()) {
                        countryId = rows.first().value(0);
                        countryName = rows.first().value(2);
                    }
                }
            }

            if (!countryId.isNull())
                countries.insert(countryId.toLongLong());
            // The ID is drawn before the insert because the links need it too. A generator does
            // not step back on a rollback, so a failed import can leave a gap in the IDs.
            const qint64 id = AConnection.generatorNext(QStringLiteral("CON_COLLECTION_ID_GEN"), 1, tx.get());
            const QVariant frontSmall = pictureOrNull(f[33]);
            const QVariant frontLarge = pictureOrNull(f[34]);
            const QVariant backSmall = pictureOrNull(f[36]);
            const QVariant backLarge = pictureOrNull(f[37]);
            // One picture size is enough to mark the side as present; without either the flag
            // stays NULL.
            const bool front = !frontSmall.isNull() || !frontLarge.isNull();
            const bool back = !backSmall.isNull() || !backLarge.isNull();
            const QVariant firstDate = isoDateOrNull(f[15]);
            const QVariant lastDate = isoDateOrNull(f[17]);

            // Fields 2, 30 and 31 are not bound as they stand: the first was turned into the
            // country's ID and name, the other two are number lists that become links below.
            insertItem.bindAll({
                id, textOrNull(f[0]), textOrNull(f[1]), countryId, countryName, textOrNull(f[3]),
                textOrNull(f[4]), intOrNull(f[5]), textOrNull(f[6]), denominationSort(f[6]),
                textOrNull(f[7]), bigIntOrNull(f[8]), textOrNull(f[9]), textOrNull(f[10]),
                textOrNull(f[11]), catalogKey(f[11]), textOrNull(f[12]), catalogKey(f[12]),
                textOrNull(f[13]), intOrNull(f[14]), firstDate,
                intOrNull(f[16]), lastDate,
                textOrNull(f[18]), textOrNull(f[19]), textOrNull(f[20]), textOrNull(f[21]),
                textOrNull(f[22]), textOrNull(f[23]), textOrNull(f[24]), textOrNull(f[25]),
                textOrNull(f[26]), textOrNull(f[27]), intOrNull(f[28]), textOrNull(f[29]),
                textOrNull(f[32]), frontSmall, frontLarge, front ? QVariant(1) : QVariant(),
                textOrNull(f[35]), backSmall, backLarge, back ? QVariant(1) : QVariant(),
                today, 1,
            });
            insertItem.execute(*tx);
            ++items;

            // A comma-separated list of keyword numbers: "5,,7" gives 5 and 7. Entries that are no
            // number or have no keyword row are dropped.
            for (const QString& entry : f[30].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QVariant number = intOrNull(entry.trimmed());
                if (number.isNull())
                    continue;
                findKeyword.bind(0, number);
                const auto rows = findKeyword.fetchAll(*tx);
                // The link stores the keyword's ID in this database, not the number from the file.
                if (!rows.isEmpty())
                    keyLinks.append({rows.first().value(0), id});
            }
            // Status numbers are taken over directly, without a lookup.
            for (const QString& entry : f[31].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QVariant status = intOrNull(entry.trimmed());
                if (!status.isNull())
                    statusLinks.append({status, id});
            }
        };

        QString record;
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine());
            // Strips LF as well as CR LF, so the comparison with the record's end line works with
            // both.
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // Lines are joined without a break until "-----" closes the record; only then is it
            // inserted and the buffer emptied for the next one.
            if (line == QLatin1String("-----")) {
                insertRecord(record);
                record.clear();
            } else {
                record += line;
            }
        }

        step = QStringLiteral("CON_COL_KEY_LINK");
        for (const Link& link : keyLinks) {
            insertKeyLink.bindAll({NewGuidText(), link.key, link.item});
            insertKeyLink.execute(*tx);
        }
        step = QStringLiteral("CON_COL_STA_LINK");
        for (const Link& link : statusLinks)
            insertStatusLink.insert(link.item, link.key);
        step = QStringLiteral("CON_STATISTICS");
        // Home reads "n records from m Countries" from this row: m is what the samples hold.
        AConnection.execute(QStringLiteral("UPDATE CON_STATISTICS SET COUNTRY_COUNT = ? "
                                           "WHERE ID = (SELECT MIN(ID) FROM CON_STATISTICS)"),
                            {int(countries.size())}, tx.get());
        // Items, links and the country count share this one commit, so they are stored together.
        tx.commitAndAnnounce();
    } catch (const fb::Error& e) {
        throw DatabaseCreationError(QCoreApplication::translate("ZentaroDataBaseManagment", "Error at Applying Data.") + QStringLiteral("\r\n")
                                    + QCoreApplication::translate("ZentaroDataBaseManagment", "Inserting Sample Data...") + QStringLiteral(", ") + QCoreApplication::translate("ZentaroDataBaseManagment", "DataSet:") + QLatin1Char(' ')
                                    + step + QStringLiteral("\r\n") + e.message());
    }
    return items;
}

std::unique_ptr<fb::Attachment> CreateDatabaseWithScript(const fb::ConnectParams& params, const QString& script)
{
    // An existing file is refused before anything is touched, so the clean-up further down can
    // only hit a file made here.
    if (QFileInfo::exists(params.database))
        throw DatabaseCreationError(QCoreApplication::translate("ZentaroDataBaseManagment", "File") + QLatin1Char(' ') + params.database + QLatin1Char(' ')
                                    + QCoreApplication::translate("ZentaroDataBaseManagment", "already exists."));
    std::unique_ptr<fb::Attachment> att;
    // The schema is well over a hundred statements, each committed on its own: with forced
    // writes each commit waits for the disk. They are switched on again once the schema stands.
    fb::ConnectParams building = params;
    building.forcedWrites = 0;
    try {
        att = fb::Attachment::create(building);
    } catch (const fb::Error& e) {
        throw DatabaseCreationError(QCoreApplication::translate("ZentaroDataBaseManagment", "The database cannot be created.") + QStringLiteral("\r\n") + e.message());
    }

    const fb::ScriptResult result = fb::runScript(*att, script, true);
    if (result.ok()) {
        // The building attachment is released first, then the finished file is attached anew with
        // forced writes on; the caller receives that second attachment.
        att.reset();
        fb::ConnectParams finished = params;
        finished.forcedWrites = 1;
        return fb::Attachment::attach(finished);
    }

    // A schema with a hole is no collection: leave nothing behind.
    const fb::ScriptFailure failure = result.failures.first();
    // Dropping the database is tried first. If the engine refuses, the attachment is released and
    // the file is deleted by its path below.
    try {
        att->dropDatabase();
    } catch (const fb::Error&) {
        att.reset();
    }
    att.reset();
    if (QFileInfo::exists(params.database))
        QFile::remove(params.database);
    // The message ends with the first failed statement, so the broken part of the schema can be
    // found.
    throw DatabaseCreationError(QCoreApplication::translate("ZentaroDataBaseManagment", "The database cannot be created.") + QStringLiteral("\r\n") + failure.message
                                + QStringLiteral("\r\n\r\n") + failure.statement.trimmed());
}

std::unique_ptr<fb::Attachment> CreateDatabaseSchema(const fb::ConnectParams& params, const NewDatabaseFacts& facts)
{
    return CreateDatabaseWithScript(params, CreateDatabaseScript(facts));
}

CreateDatabaseResult CreateDatabaseFile(const QString& path, const CreateDatabaseOptions& options)
{
    fb::ConnectParams params;
    params.database = path;
    params.user = options.user;
    params.password = options.password;

    NewDatabaseFacts facts = options.facts;
    // An empty GUID means the caller supplied no more than a version; a full set of facts is then
    // made from it.
    if (facts.databaseGuid.isEmpty())
        facts = NewDatabaseFacts::make(facts.databaseVersion);

    // Checked before the file is created, so a wrong seed path leaves nothing to clean up.
    if (!options.lookupSeedFile.isEmpty() && !QFileInfo::exists(options.lookupSeedFile))
        throw DatabaseCreationError(options.lookupSeedFile + QStringLiteral("\r\n") + QCoreApplication::translate("ZentaroDataBaseManagment", "Does not exist.")
                                    + QStringLiteral("\r\n")
                                    + QCoreApplication::translate("ZentaroDataBaseManagment", "Reinstalling the application may fix this problem."));

    CreateDatabaseResult result;
    // Stays outside the try block: the schema step removes its own failed file, and the handler
    // below would otherwise delete a file that was already there and caused the refusal.
    auto att = CreateDatabaseSchema(params, facts);
    try {
        if (!options.lookupSeedFile.isEmpty())
            result.lookup = RunLookupSeedScript(*att, options.lookupSeedFile, LookupSeedScope::AllSections);
        if (!options.sampleFile.isEmpty())
            result.sampleItems = ImportSampleData(*att, options.sampleFile);
        // Detaching is part of the guarded work, so an error at this point also removes the file.
        att->detach();
    } catch (...) {
        // The caller is told the creation failed: it must not find a half-filled file.
        try {
            // A failed drop is ignored so that the original error reaches the caller; the
            // attachment is then released and whatever remains on disk is deleted.
            att->dropDatabase();
        } catch (const fb::Error&) {
        }
        att.reset();
        QFile::remove(path);
        throw;
    }
    return result;
}
