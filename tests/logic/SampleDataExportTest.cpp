// The picture encoding of the sample-data file: standard Base64 in lines of 76 characters.

#include "data/ZentaroSampleDataExport.h"

#include <gtest/gtest.h>

namespace {

// Encodes pictures of chosen sizes, checks how the text is cut into lines, then joins the lines
// and decodes them to get the same bytes back.
TEST(SampleDataExport, PicturesAreBase64InLinesOf76JoinedByCrLf)
{
    const struct
    {
        // 57 bytes give 57 / 3 * 4 = 76 characters, exactly one line, so 58 bytes need a second
        // one; 1000 bytes give 18.
        int bytes;
        int lines;
    } cases[] = {{0, 0}, {1, 1}, {57, 1}, {58, 2}, {114, 2}, {1000, 18}};
    for (const auto& c : cases) {
        QByteArray picture(c.bytes, '\0');
        for (int i = 0; i < c.bytes; ++i)
            picture[i] = char(i * 7 + 3);
        const QByteArray text = SampleDataBase64Lines(picture);
        // Splitting an empty array yields one empty element, which would count as a line.
        const QList<QByteArray> lines = text.isEmpty() ? QList<QByteArray>() : text.split('\n');
        EXPECT_EQ(lines.size(), c.lines) << c.bytes;
        QByteArray joined;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (i + 1 < lines.size()) {
                ASSERT_TRUE(line.endsWith('\r')) << c.bytes;
                line.chop(1);
                EXPECT_EQ(line.size(), 76) << c.bytes;
            }
            EXPECT_LE(line.size(), 76);
            joined += line;
        }
        EXPECT_EQ(QByteArray::fromBase64(joined), picture) << c.bytes;
    }
    EXPECT_EQ(SampleDataExportFileName(), QStringLiteral("SampleData.dat"));
}

} // namespace
