// Synchronisation files: the one reader's framing on any bytes. Lines come out trimmed and
// without line ends; every lookup row stands under a known section with at least the fields it
// needs; every item line has at least 56 item fields, no more than six further sections and rows
// with at least their fields; a field either decodes or raises the conversion error, never
// anything else; a split joined again gives the text back.

#include "FuzzCheck.h"
#include "data/ZentaroSynchroFile.h"
#include "framework/HvxFunctions.h"

#include <cstdint>
#include <exception>

namespace {

void decodes(const TSynchroRow& ARow)
{
    for (int i = 0; i < ARow.count(); ++i) {
        try {
            ARow.text(i);
        } catch (const EConvertError&) {
        }
        ARow.picture(i);
    }
}

bool blankByte(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
        const QList<QByteArray> lines = SynchroFileLines(content);
        for (const QByteArray& line : lines) {
            FUZZ_CHECK(!line.isEmpty(), "an empty line was kept");
            FUZZ_CHECK(!blankByte(line.front()) && !blankByte(line.back()), "a line was not trimmed");
            FUZZ_CHECK(!line.contains('\r') && !line.contains('\n'), "a line holds a line end");
            for (const char* separator : {SynchroFieldSeparator, SynchroSectionSeparator, SynchroRowSeparator}) {
                QList<QByteArray> pieces;
                for (QByteArrayView piece : SplitSynchroText(line, separator))
                    pieces << piece.toByteArray();
                FUZZ_CHECK(pieces.join(separator) == line, "a split joined again lost text");
            }
        }

        static const int minimum[] = {3, 3, 6, 7, 7};
        for (const TSynchroLookupRow& row : ReadSynchroLookupRows(lines)) {
            int section = -1;
            for (int i = 0; i < int(std::size(SynchroLookupSections)); ++i)
                if (row.section == QLatin1String(SynchroLookupSections[i]))
                    section = i;
            FUZZ_CHECK(section >= 0, "a lookup row under an unknown section");
            FUZZ_CHECK(row.row.count() >= minimum[section], "a lookup row with too few fields");
            decodes(row.row);
        }

        for (const QByteArray& line : lines) {
            const auto record = ParseSynchroRecordLine(line);
            if (record) {
                FUZZ_CHECK(record->item.count() >= SynchroRecordMinimumFields[0], "an item row with too few fields");
                FUZZ_CHECK(record->sections.size() <= 6, "more than six child sections");
                decodes(record->item);
                for (int s = 1; s <= 6; ++s) {
                    for (const TSynchroRow& row : record->rows(s)) {
                        FUZZ_CHECK(row.count() >= SynchroRecordMinimumFields[s], "a child row with too few fields");
                        decodes(row);
                    }
                }
            }
            try {
                const auto deletion = ParseSynchroDeleteLine(line);
                if (deletion)
                    FUZZ_CHECK(!deletion->table.contains(QLatin1String("MOB_")), "a delete line kept its prefix");
            } catch (const EConvertError&) {
            }
        }
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, e.what());
    }
    return 0;
}
