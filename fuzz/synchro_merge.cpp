// What the merge of partner files reads from a line before it touches the database: the decimal
// values of the partner (either separator) and the delete lines, whose table name chooses the
// statements. A numeric text gives a number or raises the conversion error, and the number's
// four-decimal text reads back to the same text; a delete line gives statements only for the
// fixed table names, each with exactly one parameter and no text of the line in it.

#include "FuzzCheck.h"
#include "data/ZentaroSynchroDeletes.h"
#include "data/ZentaroSynchroFile.h"
#include "data/ZentaroSynchroMerge.h"
#include "framework/HvxFunctions.h"

#include <cstdint>

namespace {

const char* const kTables[] = {
    "CON_COLLECTION", "CON_COUNTRY", "CON_KEYWORDS", "CON_STATUS", "CON_PEOPLE", "CON_CONDITIONS",
    "CON_COLLECTION_QUANTITES", "CON_COLLECTION_PURCHASES", "CON_COLLECTION_SALES", "CON_COL_KEY_LINK",
    "CON_COL_STA_LINK", "CON_IMAGE", "CON_QUANTITES",
};

void decimal(const QString& AText)
{
    if (!IsNumericText(AText))
        return;
    double value = 0;
    try {
        value = SynchroDecimalValue(AText);
    } catch (const EConvertError&) {
        return;
    }
    const QString text = SynchroDecimalText(value);
    FUZZ_CHECK(SynchroDecimalText(SynchroDecimalValue(text)) == text, "a decimal's text does not read back");
}

void deleteLine(const QByteArray& ALine)
{
    std::optional<TSynchroDeleteLine> line;
    try {
        line = ParseSynchroDeleteLine(ALine);
    } catch (const EConvertError&) {
        return;
    }
    if (!line)
        return;
    bool known = false;
    for (const char* table : kTables)
        known = known || line->table == QLatin1String(table);
    const QStringList statements = SynchroDeleteStatements(line->table);
    FUZZ_CHECK(statements.isEmpty() != known, "statements for a table outside the fixed list");
    for (const QString& statement : statements) {
        FUZZ_CHECK(statement.count(u'?') == 1, "a statement without its one parameter");
        FUZZ_CHECK(statement.count(u'\'') == 0 || statement.count(QLatin1String("= ''")) == 1,
                   "a literal in a delete statement");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : SynchroFileLines(content)) {
        deleteLine(line);
        for (QByteArrayView field : SplitSynchroText(line, SynchroFieldSeparator)) {
            decimal(QString::fromLatin1(field.toByteArray()));
            try {
                decimal(SynchroFieldText(field));
            } catch (const EConvertError&) {
            }
        }
    }
    return 0;
}
