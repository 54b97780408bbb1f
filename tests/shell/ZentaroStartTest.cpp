/*
 * Checks the build facts that the start code puts into TSettings and its test for database files
 * of an older format. The format cases write small header pages into a temporary folder and pass
 * only their paths on.
 */
#include "shell/ZentaroStart.h"

#include "framework/HvxSettings.h"
#include "support/TempDirTest.h"

#include <QFile>
#include <QtEndian>

namespace {

TEST(ZentaroStartTest, ApplicationFactsOfThisBuild)
{
    TSettings s;
    // Starts at 5, so the -1 below can only come from the call.
    s.ApplicationLanguage = 5;
    FillApplicationFacts(s);
    EXPECT_EQ(s.ApplicationID, "2");
    EXPECT_EQ(s.AppVersion, "7020");
    EXPECT_EQ(s.DatabaseVersion, 110);
    EXPECT_EQ(s.AppVersionShow, "2023 ver. 7.2");
    EXPECT_EQ(s.ApplicationLanguage, -1);
    EXPECT_FALSE(s.OSName.isEmpty());
    EXPECT_TRUE(s.OSVersion.contains(u'x')) << s.OSVersion.toStdString();
    EXPECT_FALSE(s.ComputerName.isEmpty());
    EXPECT_EQ(ApplicationTitle(), "Zentaro 2023");
}

class OlderFormatTest : public TempDirTest
{
protected:
    QString headerFile(quint8 pageType, quint16 pageSize, quint16 ods)
    {
        // Three fields are set on a zeroed page: the type in byte 0, the page size in bytes 16-17
        // and the structure version in bytes 18-19, low byte first.
        QByteArray page(1024, '\0');
        page[0] = char(pageType);
        qToLittleEndian<quint16>(pageSize, page.data() + 16);
        qToLittleEndian<quint16>(ods, page.data() + 18);
        // The counter gives db1.fdb, db2.fdb and so on, so no case reads another's page.
        const QString path = tempPath(QStringLiteral("db%1.fdb").arg(++m_count));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(page);
        return path;
    }

private:
    int m_count = 0;
};

TEST_F(OlderFormatTest, TellsTheOlderOnDiskStructureApart)
{
    struct Case
    {
        quint8 type;
        quint16 pageSize;
        quint16 ods;
        bool older;
    } cases[] = {
        {1, 4096, 0x800B, true},    // Firebird 2.x
        {1, 16384, 0x800A, true},   // Firebird 1.5
        {1, 16384, 0x800C, false},  // Firebird 3
        {1, 16384, 0x800D, false},  // later
        {2, 4096, 0x800B, false},   // not a header page
        {1, 1000, 0x800B, false},   // no page size of the engine
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOlderDatabaseFormat(headerFile(c.type, c.pageSize, c.ods)), c.older)
            << c.type << " " << c.pageSize << " " << c.ods;
    // A missing or empty file counts as not older.
    EXPECT_FALSE(IsOlderDatabaseFormat(tempPath("missing.fdb")));
    QFile empty(tempPath("empty.fdb"));
    empty.open(QIODevice::WriteOnly);
    empty.close();
    EXPECT_FALSE(IsOlderDatabaseFormat(empty.fileName()));
}

} // namespace
