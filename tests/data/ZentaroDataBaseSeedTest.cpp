/*
 * Follows the seed and sample files on their way into the database: a line is decoded, recognised
 * as a section keyword or as data, split into fields, turned into an insert statement and run. The
 * first tests take these steps one at a time without a database. The later ones load small files
 * written on the spot, with bad lines among the good, and then the shipped files. Lookup data
 * tolerates errors, a bad line costing no more than itself, whereas the sample import is undone as
 * a whole when the database refuses a row.
 */
#include "data/DataBaseTestSupport.h"

#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QRegularExpression>

namespace {

// ASSERT works here because the function returns void, but it leaves just this function. If the
// file cannot be opened, the failure is recorded and the calling test goes on.
void writeLines(const QString& path, const QList<QByteArray>& lines)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QByteArray& line : lines)
        f.write(line + "\n");
}

QList<QByteArray> encoded(const QStringList& lines)
{
    QList<QByteArray> out;
    for (const QString& l : lines)
        out << encodeSeedLine(l);
    return out;
}

} // namespace

TEST(SeedLineTest, SectionKeywordsAreExactWordsAfterTrimming)
{
    // -1 means that the line is data. Blanks around a keyword are dropped, but its case counts,
    // and a separator after it makes it a data line as well.
    const struct { const char* line; int type; } cases[] = {
        {"COUNTRY", 1}, {"KEYWORDS", 2}, {"COUNTRY_LANGUAGE", 3}, {"KEYWORDS_LANGUAGE", 4},
        {"  KEYWORDS \t", 2}, {"keywords", -1}, {"Country", -1}, {"COUNTRY|1", -1}, {"", -1},
        {"276|Germany", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLookupTypeFromName(QString::fromLatin1(c.line)), c.type) << c.line;
}

TEST(SeedLineTest, DecodesTheSeedAlphabetAndStopsAtAForeignCharacter)
{
    // Texts of one, two and three characters end at different places within an encoded group, so
    // each kind of ending is covered. The last sample holds its escape as plain ASCII text;
    // decoding a line leaves it alone, and it is resolved when the statement is built.
    for (const QString& text : {QStringLiteral("COUNTRY"), QStringLiteral("276|Germany"), QStringLiteral("a"),
                                QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("de|276|M\\u00FCnze")})
        EXPECT_EQ(DecodeSeedLine(encodeSeedLine(text)), text);
    // Fixed vectors: a changed alphabet would make the shipped file unreadable.
    EXPECT_EQ(encodeSeedLine(QStringLiteral("COUNTRY")), QByteArray("GqzLJbHIMG"));
    EXPECT_EQ(DecodeSeedLine("GqzLJbHIMG"), QStringLiteral("COUNTRY"));
    // Lines come from the file with their line ending, which must not leave a trace in the text;
    // otherwise no section keyword would match.
    EXPECT_EQ(DecodeSeedLine("GqzLJbHIMG \r\n"), QStringLiteral("COUNTRY"));
    // Decoding ends at the foreign character and keeps what came before: four characters give the
    // three letters COU, and the valid characters after the sign are dropped.
    EXPECT_EQ(DecodeSeedLine("GqzL=JbHIMG"), QStringLiteral("COU"));
}

TEST(SeedLineTest, FieldsSplitAtSeparatorsWithQuotedFields)
{
    EXPECT_EQ(SplitSeedFields("de|276|Deutschland", '|'), QStringList({"de", "276", "Deutschland"}));
    // Inside quotes a separator belongs to the text, and a doubled quote stands for a single one.
    // The outer quotes disappear.
    EXPECT_EQ(SplitSeedFields("1|\"A|B \"\"C\"\"\"|x", '|'), QStringList({"1", "A|B \"C\"", "x"}));
    // Empty fields are kept, also behind a final separator: three separators make four fields. The
    // position of a field gives its meaning, so dropping an empty one would shift the rest.
    EXPECT_EQ(SplitSeedFields("a;;b;", ';'), QStringList({"a", "", "b", ""}));
    EXPECT_EQ(SplitSeedFields("", ';'), QStringList({""}));
}

TEST(SeedLineTest, LinesThatCannotGiveARowGiveNoStatement)
{
    // The number goes into the SQL text, so it must consist of digits. A letter, a sign or further
    // SQL behind the digits makes the whole line void.
    EXPECT_TRUE(BuildLookupInsertSQL("27x|Germany", 1).isEmpty());
    EXPECT_TRUE(BuildLookupInsertSQL("276); DROP TABLE CON_COUNTRY; --|x", 1).isEmpty());
    EXPECT_TRUE(BuildLookupInsertSQL("-5|Germany", 2).isEmpty());
    // Digits alone are not enough: 99999999999 is beyond the largest 32-bit integer, 2147483647.
    EXPECT_TRUE(BuildLookupInsertSQL("99999999999|Germany", 1).isEmpty());
    EXPECT_TRUE(BuildLookupInsertSQL("de|x276|Deutschland", 3).isEmpty());
    // A country needs two fields and a translation three; with fewer there is no name to store.
    EXPECT_TRUE(BuildLookupInsertSQL("276", 1).isEmpty());
    EXPECT_TRUE(BuildLookupInsertSQL("de|276", 4).isEmpty());
    // An escape whose four places are not all hex digits voids the line instead of storing the
    // broken text as a name.
    EXPECT_TRUE(BuildLookupInsertSQL("276|M\\u00ZZnze", 1).isEmpty());
    EXPECT_TRUE(BuildLookupInsertSQL("276|Germany", 7).isEmpty());
}

using SeedDataTest = NewDatabaseTest;

TEST_F(SeedDataTest, LookupLinesBecomeRows)
{
    // Each line brings its own difficulty: blanks around the number, a quote that has to be
    // doubled for SQL, escapes with capital and small hex digits, and characters outside the Latin
    // alphabet.
    const QString sql = BuildLookupInsertSQL(" 276 |Germany", ltCountry) + "\n"
                      + BuildLookupInsertSQL("de|276|Deutschland", ltCountryLanguage) + "\n"
                      + BuildLookupInsertSQL("7|O'Brien's \\u00E9dition", ltKeywords) + "\n"
                      + BuildLookupInsertSQL("de|7|M\\u00fcnze", ltKeywordsLanguage) + "\n"
                      + BuildLookupInsertSQL("zt|7|\\u9322\\u5E63", ltKeywordsLanguage) + "\n";
    const fb::ScriptResult run = fb::runScript(*att, sql);
    // GoogleTest evaluates the streamed text just when the check fails, so first() is not called
    // on an empty list of failures.
    ASSERT_TRUE(run.ok()) << run.failures.first().message.toStdString();
    EXPECT_EQ(run.executed, 5);

    const auto country = att->queryRows("SELECT SYS, UNIQUE_NUMBER, NAME, NAME_EN, UNIQUE_GUID FROM CON_COUNTRY");
    ASSERT_EQ(country.size(), 1);
    EXPECT_EQ(country[0][0].toInt(), 1);
    EXPECT_EQ(country[0][1].toInt(), 276);
    EXPECT_EQ(country[0][2].toString(), QStringLiteral("Germany"));
    EXPECT_EQ(country[0][3].toString(), QStringLiteral("Germany"));
    // The seed line has no GUID, so one is made for the row; it has to follow the form used
    // elsewhere, in braces and with capital digits.
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-([0-9A-F]{4}-){3}[0-9A-F]{12}\\}$")
                    .match(country[0][4].toString()).hasMatch()) << country[0][4].toString().toStdString();

    EXPECT_EQ(att->queryRows("SELECT UNIQUE_NUMBER, NAME, LANGUAGE FROM CON_COUNTRY_LANGUAGE"),
              (QVector<QVariantList>{{276, QStringLiteral("Deutschland"), QStringLiteral("de")}}));
    EXPECT_EQ(value("SELECT NAME FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = 7").toString(),
              QString::fromUtf8("O'Brien's édition"));
    EXPECT_EQ(att->queryRows("SELECT LANGUAGE, NAME FROM CON_KEYWORDS_LANGUAGE ORDER BY LANGUAGE"),
              (QVector<QVariantList>{{QStringLiteral("de"), QString::fromUtf8("Münze")},
                                     {QStringLiteral("zt"), QString::fromUtf8("錢幣")}}));
}

TEST_F(SeedDataTest, ABadLineIsSkippedAndTheRestLoads)
{
    const QString seed = tempPath("DatabaseInfo.dat");
    // The first entry stands before any section, so no table is known for it. It is passed over
    // without being counted as a failure.
    QList<QByteArray> lines = encoded({"276|ignored: before any section", "COUNTRY", "276|Germany"});
    lines << QByteArray("zz%%garbage") << QByteArray("+/+/+/+/+/+/+/+/");  // decode to junk
    // A name too long for its column gives a statement the engine refuses.
    lines << encoded({"50|" + QString(200, 'x'), "40|Austria", "keywords", "KEYWORDS", "1|Animals", "1x|Bad number", "2|Birds",
                      "COUNTRY_LANGUAGE", "de|40|\\u00D6sterreich", "de|1001|Too|long|still fine"});
    writeLines(seed, lines);

    // Six rows get in: Germany, Austria, Animals, Birds, Österreich and Too.
    const fb::ScriptResult result = RunLookupSeedScript(*att, seed);
    // "keywords" in lower case is a data line of COUNTRY, the garbage lines and "1x" give no row.
    EXPECT_EQ(result.executed, 6);
    // Two garbage lines, "keywords" and "1x" give no statement, and the overlong name is the fifth
    // failure. It comes last although it stands before two of the others in the file, because
    // refusals by the engine follow the lines that were rejected while the script was built.
    ASSERT_EQ(result.failures.size(), 5);
    EXPECT_TRUE(result.failures.last().statement.contains(QString(200, 'x')));
    EXPECT_TRUE(result.failures.last().message.contains("truncation")) << result.failures.last().message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COUNTRY"), 2);
    EXPECT_EQ(value("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 40").toString(), QStringLiteral("Austria"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_KEYWORDS"), 2);
    EXPECT_EQ(value("SELECT NAME FROM CON_COUNTRY_LANGUAGE WHERE UNIQUE_NUMBER = 40").toString(),
              QString::fromUtf8("Österreich"));
    // The name is the third field; what follows it in the line is ignored.
    EXPECT_EQ(value("SELECT NAME FROM CON_COUNTRY_LANGUAGE WHERE UNIQUE_NUMBER = 1001").toString(),
              QStringLiteral("Too"));

    // The upgrade reads only the language sections.
    const LookupSeedScript languages = BuildLookupSeedScript(seed, LookupSeedScope::LanguagesOnly);
    // The file has two valid translations, both of countries. Its plain country and keyword lines
    // are left out, so rows already in a database are not inserted again.
    ASSERT_EQ(languages.statements.size(), 2);
    EXPECT_TRUE(languages.statements[0].contains(" CON_COUNTRY_LANGUAGE "));
}

TEST(ShippedSeedFileTest, DecodesLineByLineToCountriesAndKeywordsWithTheirNames)
{
    QFile file(sourceResourceFile("DatabaseInfo.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QStringList sections;
    QMap<int, QSet<QString>> languagesBySection;
    QMap<int, int> dataLines;
    QHash<QString, QString> sample;  // section:line -> line, for a few known ones
    // 0 stands for no section yet. It cannot be -1, which is the answer for a data line.
    int type = 0;
    while (!file.atEnd()) {
        const QString line = DecodeSeedLine(file.readLine());
        const int t = GetLookupTypeFromName(line);
        if (t != -1) {
            sections << line;
            type = t;
            continue;
        }
        ASSERT_NE(type, 0) << "data before the first section";
        // A line that gives no statement would merely be skipped at run time and its country would
        // be missing without notice, so the shipped file must not contain any.
        ASSERT_FALSE(BuildLookupInsertSQL(line, type).isEmpty()) << line.toStdString();
        ++dataLines[type];
        // Other letters have to be written as escapes, which keeps the file independent of any
        // text encoding.
        for (QChar c : line)
            ASSERT_LT(c.unicode(), 128) << "a line must be ASCII: " << line.toStdString();
        // Sections 3 and 4 are the translations, and their lines begin with the language code.
        if (type >= 3)
            languagesBySection[type].insert(line.section('|', 0, 0));
    }
    EXPECT_EQ(sections, QStringList({"COUNTRY", "KEYWORDS", "COUNTRY_LANGUAGE", "KEYWORDS_LANGUAGE"}));
    EXPECT_GE(dataLines[ltCountry], 270);  // ISO 3166-1 and the former countries of ISO 3166-3
    EXPECT_GE(dataLines[ltKeywords], 30);
    const QSet<QString> languages = {"sl", "es", "pt", "fr", "it", "pl", "de", "ar", "zt", "nl", "ru", "bg"};
    EXPECT_EQ(languagesBySection[ltCountryLanguage], languages);
    EXPECT_EQ(languagesBySection[ltKeywordsLanguage], languages);
    // With twelve languages a full set would be twelve times the countries. Gaps are allowed, but
    // together they must stay below the size of one language: for 270 countries more than 2970
    // lines of 3240.
    EXPECT_GT(dataLines[ltCountryLanguage], 11 * dataLines[ltCountry]);
    // Keywords have no such allowance: 30 of them need exactly 360 translations.
    EXPECT_EQ(dataLines[ltKeywordsLanguage], 12 * dataLines[ltKeywords]);
}

using ShippedSeedDataTest = TempDirTest;

// Creating a collection with the shipped seed and sample files, as the program does.
TEST_F(ShippedSeedDataTest, NewCollectionWithSeedAndSamples)
{
    CreateDatabaseOptions options;
    options.facts = NewDatabaseFacts::make();
    options.lookupSeedFile = sourceResourceFile("DatabaseInfo.dat");
    options.sampleFile = sourceResourceFile("SampleData.dat");
    const CreateDatabaseResult result = CreateDatabaseFile(dbPath(), options);
    // The lookup result must be free of failures, although a failed line would not stop the
    // creation.
    EXPECT_TRUE(result.lookup.ok()) << result.lookup.failures.first().message.toStdString();
    EXPECT_EQ(result.sampleItems, 12);

    fb::ConnectParams params;
    params.database = dbPath();
    auto att = fb::Attachment::attach(params);
    const auto count = [&](const QString& sql) { return att->queryValue(sql).toInt(); };

    // Lookup lists: the numbers are the stored format.
    EXPECT_EQ(att->queryValue("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 276").toString(),
              QStringLiteral("Germany"));
    EXPECT_EQ(att->queryValue("SELECT NAME FROM CON_COUNTRY_LANGUAGE WHERE UNIQUE_NUMBER = 276 AND LANGUAGE = 'de'")
                  .toString(), QStringLiteral("Deutschland"));
    EXPECT_EQ(att->queryValue("SELECT NAME FROM CON_COUNTRY_LANGUAGE WHERE UNIQUE_NUMBER = 158 AND LANGUAGE = 'zt'")
                  .toString(), QString::fromUtf8("臺灣"));
    EXPECT_EQ(att->queryValue("SELECT NAME FROM CON_COUNTRY WHERE UNIQUE_NUMBER = 1009").toString(),
              QStringLiteral("German Democratic Republic"));
    EXPECT_EQ(att->queryValue("SELECT NAME FROM CON_KEYWORDS WHERE UNIQUE_NUMBER = 15").toString(),
              QStringLiteral("Bimetallic"));
    // Both counts are equal just when every country is a system row whose name is the English one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COUNTRY WHERE SYS = 1 AND NAME = NAME_EN"),
              count("SELECT COUNT(*) FROM CON_COUNTRY"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT UNIQUE_NUMBER FROM CON_COUNTRY GROUP BY UNIQUE_NUMBER "
                    "HAVING COUNT(*) > 1)"), 0);
    // Translations are tied to their country by number and not by a foreign key, so the database
    // itself would accept one without a country. This query finds such rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COUNTRY_LANGUAGE L WHERE NOT EXISTS "
                    "(SELECT 1 FROM CON_COUNTRY C WHERE C.UNIQUE_NUMBER = L.UNIQUE_NUMBER)"), 0);

    // Samples: the counter, the statistics and every picture.
    EXPECT_EQ(count("SELECT REC_COUNT FROM CON_STATISTICS"), 12);
    // The countries the samples come from, as Home shows them: twelve coins of twelve countries.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT COU_ID) FROM CON_COLLECTION"), 12);
    // COUNTRY_COUNT is a stored figure, so it is compared with a fresh count of the same thing.
    EXPECT_EQ(count("SELECT COUNTRY_COUNT FROM CON_STATISTICS"), count("SELECT COUNT(DISTINCT COU_ID) FROM CON_COLLECTION"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION WHERE COU_ID IS NULL"), 0);
    // The item keeps a copy of the country's name beside its id, and the two must agree.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION C JOIN CON_COUNTRY N ON N.ID = C.COU_ID "
                    "WHERE C.COU_NAME = N.NAME"), 12);
    EXPECT_GE(count("SELECT COUNT(*) FROM CON_COL_KEY_LINK"), 12);
    EXPECT_GE(count("SELECT COUNT(*) FROM CON_COL_STA_LINK"), 12);
    const auto pictures = att->queryRows(
        "SELECT NAME, IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, IMAGE_BACK_SMALL, IMAGE_BACK_LARGE, "
        "COLNECT_IMAGE_FRONT_EXISTS, COLNECT_IMAGE_BACK_EXISTS, SYNC FROM CON_COLLECTION");
    ASSERT_EQ(pictures.size(), 12);
    for (const QVariantList& row : pictures) {
        // Columns 1 to 4 are the small and large pictures of both sides. Decoding them shows that
        // the data is a whole image, which a check for null would not.
        for (int c = 1; c <= 4; ++c) {
            QImage image;
            EXPECT_TRUE(image.loadFromData(row[c].toByteArray())) << row[0].toString().toStdString() << " " << c;
            EXPECT_GE(image.width(), 100);
        }
        EXPECT_EQ(row[5].toInt(), 1);
        EXPECT_EQ(row[6].toInt(), 1);
        EXPECT_EQ(row[7].toInt(), 1);
    }
}

TEST_F(SeedDataTest, SampleRecordsAreReadFieldByField)
{
    // SeedDataTest starts without countries and keywords, so the few that the records refer to are
    // added by hand. Numbers 9999 and 999 are left out on purpose.
    att->execute("INSERT INTO CON_COUNTRY (NAME, UNIQUE_NUMBER) VALUES ('Austria', 40)");
    att->execute("INSERT INTO CON_KEYWORDS (NAME, UNIQUE_NUMBER) VALUES ('Animals', 1)");
    att->execute("INSERT INTO CON_KEYWORDS (NAME, UNIQUE_NUMBER) VALUES ('Ships', 5)");

    // A real picture gives Base64 text long enough to be broken into lines by record() below.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG");
    const QString picture = QString::fromLatin1(jpeg.toBase64());

    // Builds one record in the file's form: 38 fields with 37 separators between them, then the
    // line of hyphens. Missing fields are filled up as empty ones.
    const auto record = [&](QStringList f) -> QString {
        f.resize(38);
        QString text;
        for (int i = 0; i < f.size(); ++i) {
            QString value = f[i];
            // Pictures are broken into lines; the joining puts them back together.
            if (value.size() > 60)
                value = value.left(30) + "\n" + value.mid(30);
            text += value + (i + 1 < f.size() ? ";\n" : "\n");
        }
        return text + "-----\n";
    };
    QStringList a(38), b(38);
    // Chosen to meet one conversion rule each: "1,000" sorts as 1000, the mintage needs more than
    // 32 bits, "KM# 123a" gives the key 123, and the thirteenth month in field 17 gives no date.
    a[0] = "Schilling"; a[2] = "40"; a[5] = "1959"; a[6] = "1,000"; a[8] = "12345678901";
    a[11] = "KM# 123a"; a[12] = "1234567890 b"; a[15] = "1959-07-01"; a[17] = "1959/13/40";
    a[28] = "77"; a[29] = "{7D0C7F32-3A7C-4C46-9B8E-5A6C2A3F9E11}"; a[30] = "5,999,1"; a[31] = "2, 7";
    a[34] = picture;
    // The counterpart, whose values lead to nulls: an unknown country, a denomination with letters
    // and a catalogue number without digits. Its picture is for the back instead of the front.
    b[0] = "Groschen"; b[2] = "9999"; b[6] = "10 Groschen"; b[11] = "x"; b[36] = picture;
    // A record of 37 fields (36 separators) is skipped.
    QString tooShort = QStringLiteral("Too short");
    for (int i = 1; i < 37; ++i)
        tooShort += QStringLiteral(";\n");
    // The short record stands between two good ones to show that reading goes on after it. The
    // text at the end has no closing line and must not become an item.
    const QString content = record(a) + tooShort + "\n-----\n" + record(b) + "trailing text without separator";
    const QString file = tempPath("SampleData.dat");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }

    EXPECT_EQ(ImportSampleData(*att, file), 2);
    EXPECT_EQ(value("SELECT REC_COUNT FROM CON_STATISTICS").toInt(), 2);

    const auto rows = att->queryRows(
        "SELECT ID, NAME, COU_ID, COU_NAME, ISSUED_YEAR, DENOMINATION, DENOMINATION_SORT, MINTAGE, "
        "WORLD_COINS_NUMBER_K, CATALOG_NUMBER_K, FIRST_ISSUED_DATE, LAST_ISSUED_DATE, UNIQUE_NUMBER, UNIQUE_GUID, "
        "COLNECT_IMAGE_FRONT_EXISTS, IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE, COLNECT_IMAGE_BACK_EXISTS, "
        "IMAGE_BACK_SMALL, RECORD_ADDED, SYNC, SERIES FROM CON_COLLECTION ORDER BY ID");
    ASSERT_EQ(rows.size(), 2);
    const QVariantList& s = rows[0];
    EXPECT_EQ(s[1].toString(), QStringLiteral("Schilling"));
    EXPECT_EQ(s[3].toString(), QStringLiteral("Austria"));
    EXPECT_FALSE(s[2].isNull());
    EXPECT_EQ(s[4].toInt(), 1959);
    EXPECT_EQ(s[5].toString(), QStringLiteral("1,000"));
    EXPECT_DOUBLE_EQ(s[6].toDouble(), 1000.0);
    EXPECT_EQ(s[7].toLongLong(), 12345678901LL);
    EXPECT_EQ(s[8].toInt(), 123);
    EXPECT_TRUE(s[9].isNull()) << "ten digits do not make a key";
    EXPECT_EQ(s[10].toDate(), QDate(1959, 7, 1));
    EXPECT_TRUE(s[11].isNull());
    EXPECT_EQ(s[12].toInt(), 77);
    EXPECT_EQ(s[13].toString(), QStringLiteral("{7D0C7F32-3A7C-4C46-9B8E-5A6C2A3F9E11}"));
    // The mark is set as soon as one size is there: this record has just the large front picture,
    // the second one just the small back picture.
    EXPECT_EQ(s[14].toInt(), 1);
    EXPECT_TRUE(s[15].isNull());
    EXPECT_EQ(s[16].toByteArray(), jpeg);
    EXPECT_TRUE(s[17].isNull());
    // The time is midnight, so the samples carry the day of the import and no time of day.
    EXPECT_EQ(s[19].toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(s[20].toInt(), 1);
    EXPECT_TRUE(s[21].isNull()) << "an empty field leaves the column null";

    const QVariantList& g = rows[1];
    EXPECT_TRUE(g[2].isNull()) << "unknown country";
    EXPECT_TRUE(g[3].isNull());
    EXPECT_TRUE(g[6].isNull()) << "a denomination with letters has no sort value";
    EXPECT_TRUE(g[8].isNull());
    EXPECT_TRUE(g[14].isNull());
    EXPECT_EQ(g[17].toInt(), 1);
    EXPECT_EQ(g[18].toByteArray(), jpeg);

    // Keywords 5 and 1 are known, 999 is not; statuses are taken as they are.
    const int schilling = s[0].toInt();
    EXPECT_EQ(att->queryRows("SELECT K.UNIQUE_NUMBER FROM CON_COL_KEY_LINK L JOIN CON_KEYWORDS K ON K.ID = L.KEY_ID "
                             "WHERE L.COL_ID = ? ORDER BY K.UNIQUE_NUMBER", {schilling}),
              (QVector<QVariantList>{{1}, {5}}));
    EXPECT_EQ(att->queryRows("SELECT STA_ID FROM CON_COL_STA_LINK WHERE COL_ID = ? ORDER BY STA_ID", {schilling}),
              (QVector<QVariantList>{{2}, {7}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COL_KEY_LINK WHERE UNIQUE_GUID STARTING WITH '{'"), 2);
}

TEST_F(SeedDataTest, SampleImportIsAllOrNothing)
{
    // A status that does not exist breaks the status links: nothing of the samples stays.
    QStringList f(38);
    // Unlike a keyword, a status number is not looked up first, so 42 reaches the foreign key of
    // the link table. By then the item itself has been inserted, which makes this a test of the
    // rollback.
    f[0] = "Orphan";
    f[31] = "42";
    const QString file = tempPath("SampleData.dat");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((f.join(";\n") + "\n-----\n").toUtf8());
    }
    try {
        ImportSampleData(*att, file);
        FAIL() << "a refused row was not reported";
    } catch (const DatabaseCreationError& e) {
        EXPECT_TRUE(e.message().contains("CON_COL_STA_LINK")) << e.message().toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CON_COLLECTION"), 0);
    // The counter is raised by a trigger within the same transaction, so it has to fall back
    // together with the item.
    EXPECT_EQ(value("SELECT REC_COUNT FROM CON_STATISTICS").toInt(), 0);

    // A missing sample file is no error: the import reports 0 items and throws nothing, unlike a
    // missing lookup seed file.
    EXPECT_EQ(ImportSampleData(*att, tempPath("missing.dat")), 0);
}
