// Catalog server replies: any text is read as one or two lists without harm, the pieces of a
// split give the text back, and a well-formed reply built from the input's bytes reads back row
// by row and field by field.

#include "FuzzCheck.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxFunctions.h"

#include <cstdint>

namespace {

// The rows and fields of a reply made from the bytes: "\n" ends a row, "\t" a field; every
// field is Base64 of at least one byte, as the server writes them.
QList<QStringList> rowsFrom(const QByteArray& bytes)
{
    QList<QStringList> rows;
    for (const QByteArray& line : bytes.split('\n')) {
        QStringList fields;
        for (const QByteArray& field : line.split('\t'))
            fields << QString::fromLatin1((field.isEmpty() ? QByteArray(" ") : field).toBase64());
        rows << fields;
    }
    return rows;
}

QString listOf(const QList<QStringList>& rows)
{
    QStringList joined;
    for (const QStringList& fields : rows)
        joined << fields.join(QLatin1Char(','));
    return QStringLiteral("[[") + joined.join(QStringLiteral("];[")) + QStringLiteral("]]");
}

void readBack(const QString& list, const QList<QStringList>& rows)
{
    QStringList read, fields;
    ParseQAPIList(list, read);
    FUZZ_CHECK(read.size() == rows.size(), "a list reply gave another number of rows");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        SplitToList(read[r], fields, QLatin1Char(','));
        FUZZ_CHECK(fields == rows[r], "a row of a list reply gave other fields");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString reply = fuzzText(data, size);

    // Any reply, read as the program reads one.
    QStringList rows, fields;
    const qsizetype bar = reply.indexOf(QLatin1Char('|'));
    ParseQAPIList(bar < 0 ? QString() : reply.left(bar + 1), rows);
    ParseQAPIList(bar < 0 ? reply : reply.mid(bar), rows);
    IsQAPIListReply(reply);
    for (const QString& row : rows)
        SplitToList(row, fields, QLatin1Char(','));
    for (const QChar delimiter : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('|')}) {
        SplitToList(reply, fields, delimiter);
        FUZZ_CHECK(fields.isEmpty() == TrimText(reply).isEmpty(), "a split gave pieces of a blank text or none of a text");
        if (!fields.isEmpty())
            FUZZ_CHECK(fields.join(delimiter) == TrimText(reply), "the pieces of a split do not give the text back");
    }

    // A well-formed reply of one list, and of two lists split at the bar.
    const qsizetype cut = bytes.indexOf('|');
    const QList<QStringList> first = rowsFrom(cut < 0 ? bytes : bytes.left(cut));
    const QString one = listOf(first);
    FUZZ_CHECK(IsQAPIListReply(one), "a list reply was not taken for one");
    readBack(one, first);
    if (cut >= 0) {
        const QList<QStringList> second = rowsFrom(bytes.mid(cut + 1));
        const QString two = one.left(one.size() - 2) + QStringLiteral("];]|") + listOf(second);
        FUZZ_CHECK(IsQAPIListReply(two), "a reply of two lists was not taken for one");
        const qsizetype at = two.indexOf(QLatin1Char('|'));
        readBack(two.left(at + 1), first);
        readBack(two.mid(at), second);
    }
    return 0;
}
