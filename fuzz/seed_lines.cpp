// Seed and sample lines: every insert statement made from a seed line parses as one INSERT whose
// values are whole numbers or quoted literals holding exactly the decoded names (no value leaves
// its literal), and sample records split into their fields.

#include "FuzzCheck.h"
#include "data/ZentaroDataBaseManagment.h"
#include "framework/HvxFunctions.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <exception>

namespace {

// Removed with its files when the program ends.
std::unique_ptr<QTemporaryDir> folder;

// One parsed value of a VALUES list. The flag keeps the number 7 and the literal '7' apart, which
// have the same text; the text holds a literal's content with its doubled quotes already reduced
// to one.
struct Value {
    bool quoted = false;
    QString text;
};

// "INSERT INTO <table> (<columns>) VALUES (<values>);" with values that are digits or quoted
// literals ('' for a quote inside); anything else fails the check.
QList<Value> valuesOf(const QString& sql, const QString& table, int columns)
{
    // The blank behind the table name belongs to the head, so CON_COUNTRY does not pass for
    // CON_COUNTRY_LANGUAGE. The next check asks for a second blank before the column list.
    const QString head = QStringLiteral("INSERT INTO  ") + table + QStringLiteral(" ");
    FUZZ_CHECK(sql.startsWith(head), "a statement inserts into another table");
    qsizetype i = head.size();
    FUZZ_CHECK(i < sql.size() && sql[i] == QLatin1Char(' '), "no blank before the column list");
    const qsizetype open = sql.indexOf(QLatin1Char('('), i);
    const qsizetype close = sql.indexOf(QLatin1Char(')'), open);
    FUZZ_CHECK(open > 0 && close > open, "no column list");
    // Counts the columns by their commas only; the column names themselves are not compared.
    FUZZ_CHECK(sql.mid(open + 1, close - open - 1).split(QLatin1Char(',')).size() == columns, "another column list");
    const QString values = QStringLiteral(" VALUES (");
    FUZZ_CHECK(sql.mid(close + 1, values.size()) == values, "no VALUES after the columns");
    i = close + 1 + values.size();

    QList<Value> out;
    // Each round reads one value and then needs a comma to go on or a closing bracket to stop. A
    // comma directly before the bracket fails in the next round, because the bracket starts
    // neither a number nor a literal.
    while (true) {
        Value v;
        FUZZ_CHECK(i < sql.size(), "the statement ends inside its values");
        if (sql[i] == QLatin1Char('\'')) {
            v.quoted = true;
            ++i;
            while (true) {
                FUZZ_CHECK(i < sql.size(), "a literal runs to the end of the statement");
                if (sql[i] == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one quote of the text and the literal goes on;
                    // a single one ends it. 'O''Neil' thus gives O'Neil.
                    if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char('\'')) {
                        v.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v.text += sql[i++];
            }
        } else {
            // Digits only: a sign, a decimal point, a blank or NULL leaves the text empty or stops
            // before the comma, and either way a check fails.
            while (i < sql.size() && sql[i] >= QLatin1Char('0') && sql[i] <= QLatin1Char('9'))
                v.text += sql[i++];
            FUZZ_CHECK(!v.text.isEmpty(), "a value is neither a number nor a literal");
        }
        out << v;
        FUZZ_CHECK(i < sql.size(), "the statement ends after a value");
        if (sql[i] == QLatin1Char(')'))
            break;
        FUZZ_CHECK(sql[i] == QLatin1Char(','), "something stands between two values");
        ++i;
    }
    // The loop stops on the bracket without stepping over it, so the rest must be exactly the
    // bracket and the semicolon. A second statement behind the first would fail here.
    FUZZ_CHECK(sql.mid(i) == QLatin1String(");"), "text follows the values");
    FUZZ_CHECK(out.size() == columns, "another number of values than columns");
    return out;
}

QString decodedName(const QString& field)
{
    return DecodeWebText(field).trimmed();
}

// Offers one line to every lookup type. An empty statement means the type does not take the line;
// the fields are indexed only after a statement came back, so the builder has to refuse lines with
// too few fields.
void checkLine(const QString& line)
{
    const QStringList f = SplitSeedFields(line, QLatin1Char('|'));
    for (int type = ltCountry; type <= ltKeywordsLanguage; ++type) {
        const QString sql = BuildLookupInsertSQL(line, type);
        if (sql.isEmpty())
            continue;
        if (type == ltCountry || type == ltKeywords) {
            // Country and keyword lines hold the number first and the name second: "7|Spain" must
            // give 1, some literal, 7, 'Spain', 'Spain'. The GUID's content is not compared.
            const QList<Value> v = valuesOf(sql, type == ltCountry ? QStringLiteral("CON_COUNTRY") : QStringLiteral("CON_KEYWORDS"), 5);
            FUZZ_CHECK(!v[0].quoted && v[0].text == QLatin1String("1"), "SYS is not 1");
            FUZZ_CHECK(v[1].quoted, "the GUID is no literal");
            FUZZ_CHECK(!v[2].quoted && v[2].text == f[0].trimmed(), "the number is not the line's");
            FUZZ_CHECK(v[3].quoted && v[3].text == decodedName(f[1]), "NAME is not the line's name");
            FUZZ_CHECK(v[4].quoted && v[4].text == decodedName(f[1]), "NAME_EN is not the line's name");
        } else {
            // Language lines have another order: language, number, name. The statement puts the
            // number first and the language last, hence the crossed indexes.
            const QList<Value> v = valuesOf(
                sql, type == ltCountryLanguage ? QStringLiteral("CON_COUNTRY_LANGUAGE") : QStringLiteral("CON_KEYWORDS_LANGUAGE"), 3);
            FUZZ_CHECK(!v[0].quoted && v[0].text == f[1].trimmed(), "the number is not the line's");
            FUZZ_CHECK(v[1].quoted && v[1].text == decodedName(f[2]), "NAME is not the line's name");
            FUZZ_CHECK(v[2].quoted && v[2].text == decodedName(f[0]), "LANGUAGE is not the line's language");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    folder.reset(new QTemporaryDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        // Each line as it stands, and as the seed file's encoded form of a line.
        for (const QByteArray& raw : bytes.split('\n')) {
            checkLine(QString::fromUtf8(raw));
            checkLine(DecodeSeedLine(raw));
        }

        // The whole input as a seed file: every statement of the script parses.
        const QString path = folder->filePath(QStringLiteral("seed.dat"));
        {
            // The inner block closes the file, and so writes out its buffer, before the script
            // builder opens the same path.
            QFile file(path);
            FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the seed file");
            file.write(bytes);
        }
        for (const QString& sql : BuildLookupSeedScript(path).statements) {
            FUZZ_CHECK(sql.startsWith(QLatin1String("INSERT INTO  CON_")), "a statement of the script is no insert");
            const bool language = sql.contains(QLatin1String("_LANGUAGE "));
            // 13 is the length of "INSERT INTO  " with both blanks, so this takes the table name
            // up to the next blank. As the name comes from the statement itself, valuesOf checks
            // only the form here.
            const QString table = sql.mid(13, sql.indexOf(QLatin1Char(' '), 13) - 13);
            valuesOf(sql, table, language ? 3 : 5);
        }

        // Sample records: quoted fields come back whole, unquoted ones split at every separator.
        QStringList fields, quoted;
        for (const QByteArray& raw : bytes.split('\n')) {
            const QString field = QString::fromUtf8(raw);
            fields << field;
            // The copy keeps the stored field unchanged, since replace works in place. The field
            // a"b is written as "a""b".
            quoted << QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
        }
        const QString record = quoted.join(QLatin1Char(';'));
        FUZZ_CHECK(SplitSeedFields(record, QLatin1Char(';')) == fields, "quoted sample fields did not come back");
        const QString plain = QString::fromUtf8(bytes);
        // Left out when the text holds a quote, because splitting takes quotes as syntax and
        // joining would not put them back.
        if (!plain.contains(QLatin1Char('"')))
            FUZZ_CHECK(SplitSeedFields(plain, QLatin1Char(';')).join(QLatin1Char(';')) == plain, "sample fields lost text");
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, e.what());
    }
    return 0;
}
