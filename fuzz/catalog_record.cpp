// Catalog records: any row of fields, well-formed Base64 or not, becomes a complete buffer row
// or, with fewer than 36 fields, none; no column of the row is wider than the buffer's.

#include "FuzzCheck.h"
#include "data/DataModuleZentaroTemp.h"
#include "data/ZentaroCatalogRecord.h"
#include "platform/data/MemDataSet.h"

#include <cstdint>

namespace {

TCatalogLookups lookups()
{
    TCatalogLookups l;
    l.countries.insert(QStringLiteral("40"), {3, QStringLiteral("Austria")});
    l.keywords.insert(QStringLiteral("3"), {30, QStringLiteral("Ships")});
    l.keywords.insert(QStringLiteral("7"), {70, QStringLiteral("Birds")});
    l.collectionNumbers = {QStringLiteral("2"), QStringLiteral("17")};
    l.sortOmitWords = {QStringLiteral("The")};
    return l;
}

// The widths of the buffer's text columns, by column name.
const QHash<QString, int>& bufferWidths()
{
    static const QHash<QString, int> widths = [] {
        QHash<QString, int> w;
        TDMZentaroTemp temp;
        MemDataSet& buffer = *temp.cdsImportCoinData;
        for (int i = 0; i < buffer.fieldCount(); ++i) {
            Field& field = buffer.field(i);
            if (field.isText() && field.size() > 0)
                w.insert(field.fieldName(), field.size());
        }
        return w;
    }();
    return widths;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bufferWidths();
    return 0;
}

// The first byte says how the rest, split at tabs, becomes the row's fields: bit 0 sends each
// piece as Base64 of its bytes (as the server writes them), else as it stands; bit 1 fills the
// row up to 36 fields with "1".
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QStringList fields;
    for (const QByteArray& piece : bytes.split('\t'))
        fields << ((mode & 1) ? QString::fromLatin1(piece.toBase64()) : QString::fromUtf8(piece));
    if (mode & 2)
        while (fields.size() < kCatalogRecordFieldCount)
            fields << QStringLiteral("MQ==");

    static const TCatalogLookups known = lookups();
    const std::optional<TCatalogRecordRow> row = StoreCatalogRecord(fields, known);
    FUZZ_CHECK(row.has_value() == (fields.size() >= kCatalogRecordFieldCount),
               "a row was stored from too few fields, or none from enough");
    if (!row)
        return 0;
    FUZZ_CHECK(row->ID.size() == 38 && row->ID.startsWith(QLatin1Char('{')), "the row has no braced GUID");
    FUZZ_CHECK(row->IN_COLLECTION == 1 || row->IN_COLLECTION == -1, "the in-collection mark is neither 1 nor -1");
    const QVariantMap values = row->columnValues();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto width = bufferWidths().constFind(it.key());
        FUZZ_CHECK(width == bufferWidths().cend() || it.value().toString().size() <= *width,
                   "a column is wider than the buffer's");
    }
    return 0;
}
