// The named export settings: any value of a list key (FIELDS_EXPORT ... FIELDS_SORT) splits into
// entries without harm; the entries written as comma text read back as the same entries; a
// second split of what was read changes nothing; the sort entries that survive the filter are
// known keys, each optionally followed by " DESC ", and the ORDER BY made of them holds nothing
// else; any digits of PARAMETERS_CHECKED leave every option group inside its range.

#include "FuzzCheck.h"
#include "data/ZentaroExportText.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    const QStringList entries = ExportCommaTextSplit(text);
    FUZZ_CHECK(ExportCommaTextSplit(ExportCommaText(entries)) == entries, "comma text does not read back");

    const QStringList known{QStringLiteral("NAME"), QStringLiteral("COU_ID"), QStringLiteral("SUM_VALUE_SELL"),
                            QStringLiteral("NAME_YEAR")};
    const QStringList valid = ExportValidSortEntries(entries, known);
    for (const QString& e : valid) {
        const QString key = e.endsWith(QLatin1String(" DESC ")) ? e.left(e.size() - 6) : e;
        FUZZ_CHECK(known.contains(key), "a sort entry outside the known keys survived");
    }
    const QString orderBy = ExportCustomOrderBy(entries, known);
    FUZZ_CHECK(orderBy.isEmpty() == valid.isEmpty(), "ORDER BY without entries");
    FUZZ_CHECK(!orderBy.contains(QLatin1Char(';')) && !orderBy.contains(QLatin1String("--")),
               "the ORDER BY holds text from outside");

    TExportTXTOptions o;
    ApplyParametersChecked(text, o, size % 2 == 0);
    FUZZ_CHECK(o.records >= 1 && o.records <= 3 && o.fields >= 1 && o.fields <= 3 && o.sort >= 1 && o.sort <= 2
                   && o.delimiter >= 1 && o.delimiter <= 4 && o.qualifier >= 1 && o.qualifier <= 3,
               "an option group left its range");
    FUZZ_CHECK(ExportParametersChecked(o).size() == 7, "PARAMETERS_CHECKED is not seven digits");
    return 0;
}
