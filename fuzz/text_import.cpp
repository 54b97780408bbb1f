// Delimited text files for the import: any bytes, read whole and read line by line through a
// file, give the same lines, none holding a line end; valid UTF-8 reads as itself (a leading
// byte-order mark dropped) and anything else as Windows-1252, byte for character. Every line
// split at ";", "," and TAB gives values that, written again fully quoted, split back to the
// same values; a qualifier never lengthens a value; numbers are finite and dates valid.

#include "FuzzCheck.h"
#include "data/DataModuleZentaro.h"
#include "data/ZentaroTextImport.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <cstdint>
#include <unistd.h>

namespace {

QString quoteAll(const QStringList& AValues, QChar ADelimiter)
{
    QStringList out;
    for (QString v : AValues)
        out << QLatin1Char('"') + v.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return out.join(ADelimiter);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = ImportTextLines(bytes);

    // The same lines through the file reader.
    static const QString path = QDir::temp().filePath(QStringLiteral("zentaro-fuzz-import-%1.txt").arg(getpid()));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the work file");
        f.write(bytes);
    }
    try {
        TImportTextFile file(path);
        QStringList read;
        QString line;
        while (file.readLine(line))
            read << line;
        FUZZ_CHECK(read == lines, "the file reader and the whole read differ");
        FUZZ_CHECK(CountFileLines(path) == lines.size(), "the line count differs");
    } catch (const EError&) {
        FUZZ_CHECK(false, "a readable file raised");
    }

    qsizetype chars = 0;
    for (const QString& line : lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')), "a line holds a line end");
        chars += line.size();
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString whole = decoder.decode(bytes);
    if (!decoder.hasError() && whole.toUtf8() == bytes) {
        QString expected = whole;
        if (expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        expected.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (expected.endsWith(QLatin1Char('\n')))
            expected.chop(1);
        FUZZ_CHECK(lines.join(QLatin1Char('\n')) == expected, "valid UTF-8 did not read as itself");
    } else {
        qsizetype others = 0;
        for (const char c : bytes)
            if (c != '\n' && c != '\r')
                ++others;
        FUZZ_CHECK(chars == others, "Windows-1252 is not byte for character");
    }

    for (const QString& line : lines) {
        for (const QChar delimiter : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')}) {
            const QStringList values = SplitImportLine(line, delimiter);
            FUZZ_CHECK(values.isEmpty() == line.isEmpty(), "only an empty line has no value");
            FUZZ_CHECK(SplitImportLine(quoteAll(values, delimiter), delimiter) == values, "quoted values do not split back");
            for (const QString& v : values) {
                for (const QChar q : {QLatin1Char('"'), QLatin1Char('\''), QLatin1Char(' ')})
                    FUZZ_CHECK(UnquoteImportValue(v, q).size() <= v.size(), "a qualifier lengthened a value");
                if (const std::optional<double> n = ImportNumber(v, QLatin1Char(',')))
                    FUZZ_CHECK(std::isfinite(*n), "a number is not finite");
                for (int f = 0; f < 4; ++f)
                    if (const std::optional<QDate> d = ImportDate(v, TImportDateFormat(f)))
                        FUZZ_CHECK(d->isValid(), "a date is not valid");
            }
        }
    }
    return 0;
}
