// Submitting new and changed items: the condition that picks them, the code page of the form
// files, the files of a small collection byte for byte, and whole runs against a local FTP
// server with their failures and cancels.

#include "DataBaseTestSupport.h"
#include "data/ZentaroColnectSubmit.h"
#include "data/ZentaroSqlIdList.h"
#include "fakes/FakeFtpServer.h"
#include "platform/data/Connection.h"
#include "platform/net/FtpUpload.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// COALESCE treats a NULL country name like an empty one. Without it, a comparison with NULL would
// be unknown rather than false, and any condition built around it would behave differently. Each
// expected clause of the options test ends with this text, whatever the options are.
const QString kCountryFilter = QStringLiteral("(COALESCE(COU_NAME, '') <> '')");
// Both sides fall back to the same timestamp, so a row with neither an edit nor a send compares
// equal and the strict > leaves it out. A row edited after that fallback and not yet sent passes,
// and drops out once its send stamp is no older than the edit.
const QString kNotSent = QStringLiteral("(COALESCE(COL.RECORD_LAST_COLNECT_DATA_EDIT, TIMESTAMP '01.01.2000') > "
                                        "COALESCE(COL.RECORD_LAST_COLNECT_SEND, TIMESTAMP '01.01.2000'))");

// The whole string is compared, so the leading blank, the brackets and the order of the conditions
// count: record choice first, then new or changed, then sent or not, then the country.
TEST(ColnectSubmitWhere, TheOptionsGiveTheirConditions)
{
    struct Case
    {
        const char* name;
        TSubmitOptions options;
        QString expected;
    };
    // The day count matters in the SubmittedDaysAgo row alone, which passes 12 and finds it again
    // in its SQL; the other rows leave it at 30 and expect no number.
    auto opts = [](TSubmitRecords r, QString filter, QStringList ids, TSubmitData d, TSubmitAlready a, int days = 30) {
        TSubmitOptions o;
        o.records = r;
        o.mainFormFilter = filter;
        o.selectedIds = ids;
        o.data = d;
        o.already = a;
        o.daysAgo = days;
        return o;
    };
    using R = TSubmitRecords;
    using D = TSubmitData;
    using A = TSubmitAlready;
    // Including items already sent still asks for an edit stamp, so rows that were not edited stay
    // out even under the widest options.
    const QString allSent = QStringLiteral("(NOT(COL.RECORD_LAST_COLNECT_DATA_EDIT IS NULL))");
    // The browser filter may come with or without its leading blank and must end up with exactly
    // one. " 9 " is trimmed to 9, while "9; DROP" is dropped whole rather than cut to its number.
    // An empty selection adds no ID condition, so the remaining conditions alone decide.
    // Subtracting 12 from a timestamp takes off days: an item sent on day 20 passes if it was
    // edited on day 10 (10 > 8), but not if it was edited on day 5.
    const Case cases[] = {
        {"all, everything edited", opts(R::All, {}, {}, D::NewAndChanged, A::IncludeAll),
         QStringLiteral(" WHERE ") + allSent + QStringLiteral(" AND ") + kCountryFilter},
        {"browser filter with its blank", opts(R::MainForm, QStringLiteral(" WHERE (COL.ISSUED_YEAR = 1995)"), {}, D::NewOnly, A::DontInclude),
         QStringLiteral(" WHERE (COL.ISSUED_YEAR = 1995) AND (COALESCE(COL.UNIQUE_NUMBER, '') = '') AND ") + kNotSent
             + QStringLiteral(" AND ") + kCountryFilter},
        {"browser filter without its blank", opts(R::MainForm, QStringLiteral("WHERE (COL.ISSUED_YEAR = 1995)"), {}, D::ChangedOnly, A::IncludeAll),
         QStringLiteral(" WHERE (COL.ISSUED_YEAR = 1995) AND (COALESCE(COL.UNIQUE_NUMBER, '') <> '') AND ") + allSent
             + QStringLiteral(" AND ") + kCountryFilter},
        {"selected, a text that is no number left out", opts(R::Selected, {}, {"7", " 9 ", "9; DROP"}, D::NewAndChanged, A::SubmittedDaysAgo, 12),
         QStringLiteral(" WHERE (COL.ID IN (7,9)) AND ((NOT(COL.RECORD_LAST_COLNECT_DATA_EDIT IS NULL)) AND "
                        "(COALESCE(COL.RECORD_LAST_COLNECT_DATA_EDIT, TIMESTAMP '01.01.2000') > "
                        "COALESCE(COL.RECORD_LAST_COLNECT_SEND, TIMESTAMP '01.01.2000') - 12)) AND ")
             + kCountryFilter},
        {"selected with none", opts(R::Selected, {}, {}, D::NewAndChanged, A::DontInclude),
         QStringLiteral(" WHERE ") + kNotSent + QStringLiteral(" AND ") + kCountryFilter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSubmitWhereClause(c.options), c.expected) << c.name;
}

// Firebird has long limited an IN list to 1500 values, so 2000 IDs need more than one group. The
// brackets around the joined groups are essential: AND binds tighter than OR, and without them the
// later conditions would restrict just the last group.
TEST(ColnectSubmitWhere, TwoThousandSelectedGoInGroupsJoinedByOr)
{
    TSubmitOptions o;
    o.records = TSubmitRecords::Selected;
    QList<qint64> ids;
    for (int i = 1; i <= 2000; ++i) {
        o.selectedIds << QString::number(i);
        ids << i;
    }
    const QString where = BuildSubmitWhereClause(o);
    // The expected list comes from the same helper, so the first check covers how the clause
    // embeds it, and the second proves that 2000 IDs really were split.
    const QString in = SqlIdList::InCondition(QStringLiteral("COL.ID"), ids);
    EXPECT_TRUE(where.startsWith(QStringLiteral(" WHERE (") + in + QStringLiteral(") AND "))) << where.left(80).toStdString();
    EXPECT_TRUE(in.contains(QStringLiteral(" OR COL.ID IN (")));
}

TEST(ColnectSubmitCodePage, TheSystemLocaleChoosesItAsWindowsDoes)
{
    // Language alone does not settle the page. Serbian gives 1250 in Latin script and 1251 in
    // Cyrillic, and Chinese gives 936 or 950 depending on the territory, so a change must keep
    // looking at script and territory too. The C locale falls back to 1252.
    const struct
    {
        QLocale locale;
        int codePage;
    } cases[] = {
        {QLocale::c(), 1252},
        {QLocale(QStringLiteral("en_US")), 1252},
        {QLocale(QStringLiteral("de_DE")), 1252},
        {QLocale(QStringLiteral("cs_CZ")), 1250},
        {QLocale(QStringLiteral("pl_PL")), 1250},
        {QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia), 1250},
        {QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia), 1251},
        {QLocale(QLocale::Bosnian, QLocale::LatinScript, QLocale::BosniaAndHerzegowina), 1250},
        {QLocale(QStringLiteral("ru_RU")), 1251},
        {QLocale(QStringLiteral("uk_UA")), 1251},
        {QLocale(QStringLiteral("bg_BG")), 1251},
        {QLocale(QStringLiteral("el_GR")), 1253},
        {QLocale(QStringLiteral("tr_TR")), 1254},
        {QLocale(QStringLiteral("he_IL")), 1255},
        {QLocale(QStringLiteral("ar_EG")), 1256},
        {QLocale(QStringLiteral("lt_LT")), 1257},
        {QLocale(QStringLiteral("vi_VN")), 1258},
        {QLocale(QStringLiteral("th_TH")), 874},
        {QLocale(QStringLiteral("ja_JP")), 932},
        {QLocale(QStringLiteral("zh_CN")), 936},
        {QLocale(QStringLiteral("zh_TW")), 950},
        {QLocale(QStringLiteral("ko_KR")), 949},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubmitCodePage(c.locale), c.codePage) << c.locale.name().toStdString();
}

TEST(ColnectSubmitCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(EncodeInCodePage(QStringLiteral("Österreich 5 €"), 1252), QByteArray("\xD6sterreich 5 \x80"));
    EXPECT_EQ(EncodeInCodePage(QStringLiteral("Россия"), 1251), QByteArray("\xD0\xEE\xF1\xF1\xE8\xFF"));
    EXPECT_EQ(EncodeInCodePage(QStringLiteral("China 中国 x"), 1252), QByteArray("China ?? x"));
    EXPECT_EQ(EncodeInCodePage(QStringLiteral("Россия"), 1252), QByteArray("??????"));
}

// A value is trimmed, its inner quotes are doubled, and it is closed with a semicolon, so a null
// string still fills its column. For a currency, the text up to the first hyphen goes and later
// hyphens stay: "Austria - Schilling - old" becomes "Schilling - old".
TEST(ColnectSubmitForm, ValuesAndCurrencies)
{
    EXPECT_EQ(SubmitCsvValue(QStringLiteral(" Say \"hi\" ")), QStringLiteral("\"Say \"\"hi\"\"\";"));
    EXPECT_EQ(SubmitCsvValue(QString()), QStringLiteral("\"\";"));
    EXPECT_EQ(SubmitCurrencyName(QStringLiteral("Euro-Cent")), QStringLiteral("Cent"));
    EXPECT_EQ(SubmitCurrencyName(QStringLiteral("Euro")), QStringLiteral("Euro"));
    EXPECT_EQ(SubmitCurrencyName(QStringLiteral("Austria - Schilling - old")), QStringLiteral("Schilling - old"));
}

// ---- files and runs against a small collection

// The entries of a zip archive by name.
// The compression method of each entry.
QMap<QString, int> zipMethods(const QString& path)
{
    QMap<QString, int> methods;
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z)
        return methods;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The name in the stat structure belongs to the open archive, so it is copied into a
        // QString before the archive is closed.
        methods.insert(QString::fromUtf8(st.name), int(st.comp_method));
    }
    // zip_discard closes the archive without writing anything back, which is all that reading
    // needs.
    zip_discard(z);
    return methods;
}

QMap<QString, QByteArray> unzip(const QString& path)
{
    QMap<QString, QByteArray> entries;
    int code = 0;
    // An archive that is absent or unreadable gives null and the function returns an empty map, so
    // the test fails on its comparison of entry names instead of crashing here.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // st.size is the uncompressed size, so the buffer holds the complete entry and a single
        // read fills it.
        QByteArray bytes(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        entries.insert(QString::fromUtf8(st.name), bytes);
    }
    zip_discard(z);
    return entries;
}

// Builds the expected start of a form file, up to and including the column titles. The submitter,
// product and version are written out here and must agree with the values set in run(). Both
// arguments are raw bytes, already in the code page of the file, and the country carries its
// number in brackets. There are 18 column titles, so each expected item row must hold 18 values.
QByteArray header(const QByteArray& country, const QByteArray& currency)
{
    return "Colnect New Items Form (NIF) : Coins;\r\n\r\n\r\n"
           "Thank you for submitting new information to our database. Your help is most appreciated :);\r\n"
           "Please follow the guidelines:;;;https://colnect.com/en/help/faq/item_submission;\r\n"
           "When finished editing, please rename and email us at:;;;coins@colnect.com;\r\n"
           "Please make sure you're using the latest version of this form, found at: ;;;"
           "https://colnect.com/en/help/new_items_form/coins;\r\n"
           "This is version; Zentaro 7.2\r\n\r\n"
           "PART I : General Information;\r\n"
           "Submitted By;;Ann;ann@example.org;\r\n"
           "Country Name;;" + country + ";\r\n"
           "Catalog Name;;World Coins [270];\r\n"
           "Denomination Currency;;" + currency + ";\r\n\r\n"
           "NOTE: Items from different countries / currencies should be submitted using different files.\r\n\r\n\r\n"
           "PART II : The Items;\r\n"
           "Please fill the following information carefully and review before submitting.;\r\n"
           "Note each column has a hint on the expected input.;\r\n\r\n"
           "Series;Catalog Code;Value;Subject;Date Issued;Last Issue Date;Obverse picture file name;"
           "Reverse picture file name;Weight in grams;Diameter in mm;"
           "Composition;Composition Details;Mintage;Edge Variety;Mint;Distribution;Comments;Colnect number;\r\n";
}

// Records what a run shows; cancels at a chosen step.
class RecordingUi : public TSubmitRunUi
{
public:
    void showBox() override { shown = true; }
    void closeBox() override { closed = true; }
    void setStatus(const QString& t) override { statuses << t; }
    void setBarVisible(bool) override {}
    void setMaximum(int) override {}
    // The run moves the same bar in its other steps too. Keeping the positions only while the last
    // status speaks of uploading lets the test judge the upload progress by itself.
    void setPosition(int p) override
    {
        if (!statuses.isEmpty() && statuses.last().contains(QLatin1String("Uploading")))
            uploadPositions << p;
    }
    // Stays true for as long as the last status contains the chosen word, so it does not matter
    // how often the run asks. The check for an empty cancelAt is needed because every string
    // contains the empty string, and each run would otherwise be cancelled at its first status.
    bool cancelRequested() const override
    {
        return !cancelAt.isEmpty() && !statuses.isEmpty() && statuses.last().contains(cancelAt);
    }
    void processEvents() override {}
    void warning(const QString& t) override { warnings << t; }
    // The question is recorded before it is answered, so an upload that keeps failing leaves one
    // question more than there are retries: with retries = 1 the answers are yes, then no, which
    // makes two.
    bool askRetry(const QString& t) override
    {
        questions << t;
        return retries-- > 0;
    }
    void information(const QString& t) override { infos << t; }

    // Part of a status text, such as "Exporting"; left empty, the run is not cancelled.
    QString cancelAt;
    int retries = 0;
    bool shown = false, closed = false;
    QStringList statuses, warnings, questions, infos;
    QList<int> uploadPositions;
};

class ColnectSubmitRunTest : public NewDatabaseTest
{
protected:
    // The base class must go first, since it copies the database file that both connections then
    // open. Austria gets a number and Belgium none, so that the form header is tested both as
    // "Austria [14]" and as "Belgium []".
    void SetUp() override
    {
        NewDatabaseTest::SetUp();
        fb::ConnectParams params;
        params.database = dbPath();
        main.setParams(params);
        main.open();
        second.setParams(params);
        second.open();
        user = tempPath(QStringLiteral("user/"));
        QDir().mkpath(user);
        execute("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME, UNIQUE_NUMBER) VALUES (1, '{C1}', 'Austria', 14)");
        execute("INSERT INTO CON_COUNTRY (ID, UNIQUE_GUID, NAME) VALUES (2, '{C2}', 'Belgium')");
    }
    // Both connections are closed before the base class drops its own attachment, so that none of
    // them still holds the database file afterwards.
    void TearDown() override
    {
        main.close();
        second.close();
        NewDatabaseTest::TearDown();
    }

    // Writes through the attachment of the base class, while the runs work through main and
    // second, so a run sees these rows from other connections.
    void execute(const char* sql, const QVariantList& params = {}) { att->execute(QString::fromUtf8(sql), params); }

    // An edited item; the pictures' bytes as given (empty: none).
    void item(int id, const QVariant& countryId, const QString& country, const QString& currency, const QString& name,
              const QVariant& number = {}, const QByteArray& front = {}, int frontColnect = 0, const QByteArray& back = {},
              int backColnect = 0)
    {
        // The edit stamp is always set and no send stamp is given, so a fresh item counts as
        // edited and unsent. Empty picture bytes and a null country are stored as NULL; an empty
        // but non-null country would be stored as an empty text.
        att->execute(QStringLiteral("INSERT INTO CON_COLLECTION (ID, UNIQUE_GUID, COU_ID, COU_NAME, CURRENCY, NAME, UNIQUE_NUMBER, "
                                    "IMAGE_FRONT_LARGE, COLNECT_IMAGE_FRONT_EXISTS, IMAGE_BACK_LARGE, COLNECT_IMAGE_BACK_EXISTS, "
                                    "RECORD_LAST_COLNECT_DATA_EDIT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, TIMESTAMP '2024-03-01 10:00')"),
                     {id, QStringLiteral("{I%1}").arg(id), countryId, country.isNull() ? QVariant() : QVariant(country), currency, name,
                      number, front.isEmpty() ? QVariant() : QVariant(front), frontColnect,
                      back.isEmpty() ? QVariant() : QVariant(back), backColnect});
    }

    // Call this after the items are in place, because the record count is taken here. A test that
    // changes the options afterwards has to count again.
    TSubmitRun run(const FakeFtpServer& ftp)
    {
        TSubmitRun r;
        r.options.records = TSubmitRecords::All;
        r.recordCount = CountSubmitRecords(main, BuildSubmitWhereClause(r.options));
        r.submitterName = QStringLiteral("Ann");
        r.submitterEMail = QStringLiteral("ann@example.org");
        r.userStuffPath = user;
        r.productName = QStringLiteral("Zentaro");
        r.version = QStringLiteral("7.2");
        r.ftpHost = QStringLiteral("127.0.0.1");
        r.ftpPort = ftp.port();
        r.ftpUser = ftp.user();
        r.ftpPassword = ftp.password();
        // Kept short so that the cases with a stalled server end quickly.
        r.stallSeconds = 2;
        // The GUID and the date text are fixed because they become part of the archive name and
        // the form file names, which the tests spell out.
        r.guid = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
        r.dateText = QStringLiteral("20240315");
        return r;
    }

    // The name repeats the GUID set in run(); change both together.
    QString archiveIn(const FakeFtpServer& ftp) const
    {
        return QDir(ftp.home()).filePath(QStringLiteral("Coins_0A1B2C3D-0000-4000-8000-000000000001.zip"));
    }
    // The folder starts out empty and is handed to the run as its user folder, so anything found
    // here afterwards was left by the run.
    bool leftovers() const { return !QDir(user).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }
    int stamped() { return count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE RECORD_LAST_COLNECT_SEND IS NOT NULL")); }

    Connection main, second;
    QString user;
};

TEST_F(ColnectSubmitRunTest, TheArchiveArrivesWithTheFormFilesAndPictures)
{
    FakeFtpServer ftp;
    ASSERT_TRUE(ftp.started());
    // Items 1 and 2 both have the front picture flag set, yet only item 1, which has no number, is
    // expected to send its front. Item 2 has number 555 and sends just its back, whose flag is 0.
    // Items 1 to 3 share a country but not a currency and so need three files; item 5 has no
    // country and must stay out altogether.
    item(1, 1, QStringLiteral("Austria"), QStringLiteral("Euro-Cent"), QStringLiteral("Say \"hi\""), {}, "FRONT-1", 1);
    item(2, 1, QStringLiteral("Austria"), QStringLiteral("Euro"), QStringLiteral("Eagle"), 555, "FRONT-2", 1, "BACK-2", 0);
    item(3, 1, QStringLiteral("Austria"), QStringLiteral("Schilling"), QStringLiteral("中国 coin"));
    item(4, 2, QStringLiteral("Belgium"), QStringLiteral("Euro"), QStringLiteral("Lion"));
    item(5, {}, QString(), QStringLiteral("Euro"), QStringLiteral("Nowhere"));
    execute("UPDATE CON_COLLECTION SET FIRST_ISSUED_DATE = DATE '2002-01-01', LAST_ISSUED_YEAR = 2010, MINTAGE = 1000 WHERE ID = 1");
    execute("UPDATE CON_COLLECTION SET FIRST_ISSUED_YEAR = 1999 WHERE ID = 2");

    RecordingUi ui;
    TSubmitRun r = run(ftp);
    EXPECT_EQ(r.recordCount, 4) << "the item without a country is never counted";
    EXPECT_EQ(RunColnectSubmission(main, second, r, ui), TSubmitOutcome::Completed) << ui.questions.join(u'|').toStdString();
    EXPECT_EQ(ui.infos, QStringList{QStringLiteral("Submitting successfully completed.")});

    const auto entries = unzip(archiveIn(ftp));
    // Nine empty values, for the columns from weight to comments. With the eight values before
    // them and the number after them they make up the 18 columns.
    const QByteArray empty10 = "\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";";
    // The keys of a QMap are sorted, so this list does not depend on the order in the archive. The
    // suffix counts the files of one country, which is why Belgium starts again without one.
    EXPECT_EQ(entries.keys(), (QStringList{"000001_F.jpg", "000002_B.jpg", "20240315-CO-Austria.csv", "20240315-CO-Austria_2.csv",
                                           "20240315-CO-Austria_3.csv", "20240315-CO-Belgium.csv"}));
    // Item 2 has the plain file name and item 1 the one ending in _2, so the files are not
    // numbered by item ID. Its issue date column holds the bare year, as no full date was set.
    EXPECT_EQ(entries.value("20240315-CO-Austria.csv"),
              header("Austria [14]", "Euro") + "\"\";\"\";\"\";\"Eagle\";\"1999\";\"\";\"\";\"000002_B.jpg\";" + empty10 + "\"555\";\r\n");
    // The full date is expected in the issue column and the bare year in the last issue column.
    // "Euro-Cent" is shortened to "Cent" in the header, and the inner quotes of the name are
    // doubled.
    EXPECT_EQ(entries.value("20240315-CO-Austria_2.csv"),
              header("Austria [14]", "Cent")
                  + "\"\";\"\";\"\";\"Say \"\"hi\"\"\";\"2002-01-01\";\"2010\";\"000001_F.jpg\";\"\";\"\";\"\";\"\";\"\";\"1000\";"
                    "\"\";\"\";\"\";\"\";\"\";\r\n");
    // The run keeps its default code page here, in which the two Chinese characters cannot be
    // written.
    EXPECT_EQ(entries.value("20240315-CO-Austria_3.csv"),
              header("Austria [14]", "Schilling") + "\"\";\"\";\"\";\"?? coin\";\"\";\"\";\"\";\"\";" + empty10 + "\"\";\r\n");
    EXPECT_EQ(entries.value("20240315-CO-Belgium.csv"),
              header("Belgium []", "Euro") + "\"\";\"\";\"\";\"Lion\";\"\";\"\";\"\";\"\";" + empty10 + "\"\";\r\n");
    EXPECT_EQ(entries.value("000001_F.jpg"), QByteArray("FRONT-1"));
    EXPECT_EQ(entries.value("000002_B.jpg"), QByteArray("BACK-2"));
    // Pictures stored as they are, the form files deflated.
    const QMap<QString, int> methods = zipMethods(archiveIn(ftp));
    EXPECT_EQ(methods.value(QStringLiteral("000001_F.jpg")), ZIP_CM_STORE);
    EXPECT_EQ(methods.value(QStringLiteral("20240315-CO-Belgium.csv")), ZIP_CM_DEFLATE);
    // The bar reaches 100 only once the server confirmed the file.
    ASSERT_FALSE(ui.uploadPositions.isEmpty());
    EXPECT_EQ(ui.uploadPositions.last(), 100);
    // Stops one short of the end, because the last position is the 100 checked above.
    for (qsizetype i = 0; i + 1 < ui.uploadPositions.size(); ++i)
        EXPECT_LE(ui.uploadPositions[i], 99);

    EXPECT_FALSE(leftovers());
    EXPECT_EQ(stamped(), 4);
    // Together with the total of four this shows that the item without a country was passed over,
    // and not stamped in place of another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE ID = 5 AND RECORD_LAST_COLNECT_SEND IS NULL")), 1);
}

TEST_F(ColnectSubmitRunTest, ARussianLocaleWritesWindows1251AndImagesCanBeLeftOut)
{
    FakeFtpServer ftp;
    ASSERT_TRUE(ftp.started());
    // The country row with ID 1 is named Austria and has number 14. The expected "Россия [14]"
    // therefore shows that the name comes from the item and the number from the country row.
    item(1, 1, QStringLiteral("Россия"), QStringLiteral("Рубль"), QStringLiteral("Орёл"), {}, "FRONT-1", 0);
    RecordingUi ui;
    TSubmitRun r = run(ftp);
    r.codePage = SubmitCodePage(QLocale(QStringLiteral("ru_RU")));
    // The item does have a front picture, but neither the archive nor the picture column of its
    // row may mention it.
    r.includeImages = false;
    ASSERT_EQ(RunColnectSubmission(main, second, r, ui), TSubmitOutcome::Completed);
    const auto entries = unzip(archiveIn(ftp));
    // The entry name is read as UTF-8 and keeps its Cyrillic letters, although the content of the
    // file is in code page 1251.
    const QString name = QStringLiteral("20240315-CO-Россия.csv");
    ASSERT_EQ(entries.keys(), QStringList{name});
    const QByteArray file = entries.value(name);
    EXPECT_TRUE(file.contains("Country Name;;\xD0\xEE\xF1\xF1\xE8\xFF [14];\r\n"));
    EXPECT_TRUE(file.endsWith("\"\";\"\";\"\";\"\xCE\xF0\xB8\xEB\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\r\n"));
}

// Every way a run can end without a completed upload: no temporary folder, no stamp, the end
// message that fits.
TEST_F(ColnectSubmitRunTest, RunsThatDoNotCompleteLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        FakeFtpServer::Mode mode;
        QString cancelAt;
        QString country;
        TSubmitOutcome outcome;
        QString info;
        QString warningHas;
    };
    // The cancel during upload uses a stalling server, since a working one could finish the
    // transfer before the cancel is noticed. The two country names with slashes fail when the form
    // file is created, before any upload, so they expect a warning in place of the retry question.
    const Case cases[] = {
        {"cancel during export", FakeFtpServer::Mode::Ok, "Exporting", "Austria", TSubmitOutcome::Cancelled, "Submitting cancelled.", {}},
        {"cancel during compression", FakeFtpServer::Mode::Ok, "Compressing", "Austria", TSubmitOutcome::Cancelled, "Submitting cancelled.", {}},
        {"cancel during upload", FakeFtpServer::Mode::Stall, "Uploading", "Austria", TSubmitOutcome::Cancelled, "Submitting cancelled.", {}},
        {"refused login", FakeFtpServer::Mode::RefuseLogin, {}, "Austria", TSubmitOutcome::Failed, "Submitting failed.", {}},
        {"550 on store", FakeFtpServer::Mode::DenyStore, {}, "Austria", TSubmitOutcome::Failed, "Submitting failed.", {}},
        {"stalled transfer", FakeFtpServer::Mode::Stall, {}, "Austria", TSubmitOutcome::Failed, "Submitting failed.", {}},
        {"session dropped before the transfer", FakeFtpServer::Mode::DropBeforeTransfer, {}, "Austria", TSubmitOutcome::Failed, "Submitting failed.", {}},
        {"session dropped mid-transfer", FakeFtpServer::Mode::CloseMidTransfer, {}, "Austria", TSubmitOutcome::Failed, "Submitting failed.", {}},
        {"country with a folder", FakeFtpServer::Mode::Ok, {}, "A/B", TSubmitOutcome::Failed, "Submitting failed.", "-CO-A/B.csv'"},
        {"country climbing out", FakeFtpServer::Mode::Ok, {}, "../../evil", TSubmitOutcome::Failed, "Submitting failed.", "-CO-../../evil.csv'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a single fresh row, so ID 1 can be used again and no stamp carries
        // over from the case before.
        execute("DELETE FROM CON_COLLECTION");
        // The picture is stored without compression, so 200000 bytes keep the archive large enough
        // for a transfer to be interrupted part way.
        item(1, 1, c.country, QStringLiteral("Euro"), QStringLiteral("Coin"), {}, QByteArray(200000, 'x'));
        FakeFtpServer ftp(c.mode);
        ASSERT_TRUE(ftp.started());
        RecordingUi ui;
        ui.cancelAt = c.cancelAt;
        EXPECT_EQ(RunColnectSubmission(main, second, run(ftp), ui), c.outcome);
        EXPECT_EQ(ui.infos, QStringList{c.info});
        // A failure without an expected warning is one of the upload. The UI allows no retries
        // here, so exactly one question is asked.
        if (c.outcome == TSubmitOutcome::Failed && c.warningHas.isEmpty()) {
            EXPECT_EQ(ui.questions.size(), 1) << "the Retry/Cancel question after the failed upload";
        }
        if (!c.warningHas.isEmpty()) {
            // ASSERT rather than EXPECT, because the next lines read the first warning. Just the
            // start and the end are compared, as the folder in between differs from run to run.
            ASSERT_EQ(ui.warnings.size(), 1);
            EXPECT_TRUE(ui.warnings[0].startsWith(QStringLiteral("Could not create file: '"))) << ui.warnings[0].toStdString();
            EXPECT_TRUE(ui.warnings[0].endsWith(c.warningHas)) << ui.warnings[0].toStdString();
        }
        EXPECT_FALSE(leftovers());
        EXPECT_FALSE(QFileInfo::exists(tempPath(QStringLiteral("evil.csv"))));
        EXPECT_EQ(stamped(), 0);
        // With a working server these cases end before the file is stored, so its folder must be
        // empty. The failing modes may leave part of a file there, which is accepted.
        EXPECT_TRUE(QDir(ftp.home()).entryList(QDir::Files).isEmpty() || c.mode != FakeFtpServer::Mode::Ok);
    }
}

TEST_F(ColnectSubmitRunTest, RetryAfterAFailedUploadAndTheEarlyRefusals)
{
    FakeFtpServer ftp(FakeFtpServer::Mode::DenyStore);
    item(1, 1, QStringLiteral("Austria"), QStringLiteral("Euro"), QStringLiteral("Coin"));
    RecordingUi retried;
    // The first upload fails and is retried, the second fails and is given up, hence two questions
    // and still a failed run.
    retried.retries = 1;
    EXPECT_EQ(RunColnectSubmission(main, second, run(ftp), retried), TSubmitOutcome::Failed);
    EXPECT_EQ(retried.questions.size(), 2);

    RecordingUi none;
    TSubmitRun r = run(ftp);
    // The item is still in the table, so it is the count handed over with the run that decides
    // there is nothing to submit.
    r.recordCount = 0;
    EXPECT_EQ(RunColnectSubmission(main, second, r, none), TSubmitOutcome::NothingToSubmit);
    EXPECT_EQ(none.warnings, QStringList{QStringLiteral("No records to submit!")});

    RecordingUi noHost;
    r = run(ftp);
    // Without a host the run ends before its progress box is shown.
    r.ftpHost.clear();
    EXPECT_EQ(RunColnectSubmission(main, second, r, noHost), TSubmitOutcome::NoAccount);
    EXPECT_FALSE(noHost.shown);

    RecordingUi offline;
    r = run(ftp);
    // Replaces the check for a connection, so the test needs no real network failure. This outcome
    // comes without any end message.
    r.reachable = [] { return false; };
    EXPECT_EQ(RunColnectSubmission(main, second, r, offline), TSubmitOutcome::NotReachable);
    EXPECT_TRUE(offline.infos.isEmpty());
    // Checked once at the end, so it covers the failed upload and all the early refusals together.
    EXPECT_FALSE(leftovers());
}

TEST_F(ColnectSubmitRunTest, TheStampCoversExactlyTheRunsItems)
{
    FakeFtpServer ftp;
    item(1, 1, QStringLiteral("Austria"), QStringLiteral("Euro"), QStringLiteral("New"));
    // Its number 77 marks it as known already, so NewOnly must leave it out of both the count and
    // the stamp.
    item(2, 1, QStringLiteral("Austria"), QStringLiteral("Euro"), QStringLiteral("From Colnect"), 77);
    RecordingUi ui;
    TSubmitRun r = run(ftp);
    r.options.data = TSubmitData::NewOnly;
    // run() counted with the default options and found both items, so the count is taken again
    // after the change.
    r.recordCount = CountSubmitRecords(main, BuildSubmitWhereClause(r.options));
    EXPECT_EQ(r.recordCount, 1);
    ASSERT_EQ(RunColnectSubmission(main, second, r, ui), TSubmitOutcome::Completed);
    // One stamp on item 1 and one stamp in all prove that item 2 was not touched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CON_COLLECTION WHERE RECORD_LAST_COLNECT_SEND IS NOT NULL AND ID = 1")), 1);
    EXPECT_EQ(stamped(), 1);
    // Sent and not edited since: the next count leaves it out.
    EXPECT_EQ(CountSubmitRecords(main, BuildSubmitWhereClause(r.options)), 0);
}

} // namespace
