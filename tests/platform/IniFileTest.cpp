/*
 * Pins down how IniFile reads, changes and saves a file, mostly by writing raw bytes or values,
 * saving, and opening the same path with a fresh object. The fresh object matters: it can only
 * know what reached the disk, whereas the object that made a change also answers from memory.
 * Saving happens through updateFile() or, unless auto-save is off, in the destructor, which is why
 * many tests put the first object in a block of its own. Each test works in the folder supplied by
 * TempDirTest.
 */
#include "platform/ini/IniFile.h"
#include "support/TempDirTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Replaces whatever the file held. ASSERT_TRUE needs a void function and leaves only this helper
// on failure; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

class IniFileTest : public TempDirTest
{
};

} // namespace

TEST_F(IniFileTest, WrittenReadBackAndRewrittenKeepsSectionsKeysAndValues)
{
    const QString path = tempPath("General.ini");
    // The escaped bytes form one character that QString stores as two units, so a save that
    // handled units singly would break it.
    const QString unicode = QString::fromUtf8("Čćšž € 日本語 \xF0\x9F\x98\x80 ¼");
    {
        IniFile ini(path);
        ini.writeString("General", "Currency", QString::fromUtf8("€"));
        ini.writeString("General", "Grid/Column1/Width", "120");
        ini.writeString("General", "Name", unicode);
        ini.writeInteger("Main", "APPLICATION_LANGUAGE", -1);
        ini.writeBool("Main", "START_HOME", true);
        ini.writeFloat("Main", "METAL_PRICE_GOLD", 1912.37);
        // The value itself contains '=', so only the first one on the line may separate key from
        // value.
        ini.writeString("Collection", "Filter", "NAME = 'x' AND COU_ID=5");
        ASSERT_TRUE(ini.updateFile());
    }
    // Expects sections and keys in the order they were first written, not sorted. A '/' in a key
    // is an ordinary character and makes no nested group.
    auto check = [&](const IniFile& ini) {
        EXPECT_EQ(ini.sections(), QStringList({"General", "Main", "Collection"}));
        EXPECT_EQ(ini.keys("General"), QStringList({"Currency", "Grid/Column1/Width", "Name"}));
        EXPECT_EQ(ini.readString("General", "Currency"), QString::fromUtf8("€"));
        EXPECT_EQ(ini.readString("General", "Grid/Column1/Width"), "120");
        EXPECT_EQ(ini.readString("General", "Name"), unicode);
        EXPECT_EQ(ini.readInteger("Main", "APPLICATION_LANGUAGE"), -1);
        EXPECT_TRUE(ini.readBool("Main", "START_HOME"));
        EXPECT_DOUBLE_EQ(ini.readFloat("Main", "METAL_PRICE_GOLD"), 1912.37);
        EXPECT_EQ(ini.readString("Collection", "Filter"), "NAME = 'x' AND COU_ID=5");
    };
    QByteArray firstText;
    {
        IniFile ini(path);
        check(ini);
        // Taken before the change below, as the byte-for-byte reference for the end of the test.
        firstText = readFile(path);
        // Rewriting one value leaves everything else as it was.
        ini.writeString("General", "Grid/Column1/Width", "80");
        ASSERT_TRUE(ini.updateFile());
    }
    IniFile again(path);
    EXPECT_EQ(again.readString("General", "Grid/Column1/Width"), "80");
    again.writeString("General", "Grid/Column1/Width", "120");
    ASSERT_TRUE(again.updateFile());
    check(IniFile(path));
    // The width went from 120 to 80 and back, so equal bytes show that a rewritten key keeps its
    // place instead of moving to the end.
    EXPECT_EQ(readFile(path), firstText);
    EXPECT_TRUE(firstText.startsWith("[General]\n"));
    EXPECT_TRUE(firstText.contains(QString::fromUtf8("Currency=€\n").toUtf8()));
}

TEST_F(IniFileTest, ReadsTheWindowsLayout)
{
    const QString path = tempPath("layout.ini");
    writeFile(path,
              "\xEF\xBB\xBF; leading comment\r\n"
              "orphan=before any section\r\n"
              "  [ Main ]  \r\n"
              "  Key One  =   spaced value   \r\n"
              "; comment=not a key\r\n"
              "EMPTY=\r\n"
              "NoEquals\r\n"
              "quoted=\"kept as is\"\r\n"
              "a=b=c\r\n"
              "\r\n"
              "[main]\r\n"
              "Key One=second section of the same name\r\n"
              "[Other]\r\n"
              "x=1");
    IniFile ini(path);
    // Blanks inside the brackets are dropped, and both spellings are listed. Lookups ignore case
    // and blanks around names and reach the first match, so "Key One" gives "spaced value" and not
    // the value from [main].
    EXPECT_EQ(ini.sections(), QStringList({"Main", "main", "Other"}));
    EXPECT_EQ(ini.readString("MAIN", "key one"), "spaced value");
    EXPECT_EQ(ini.readString(" main ", " KEY ONE "), "spaced value");
    EXPECT_EQ(ini.keys("Main"), QStringList({"Key One", "EMPTY", "NoEquals", "quoted", "a"}));
    EXPECT_TRUE(ini.valueExists("Main", "EMPTY"));
    // The default stands in for a missing key only. A key with nothing after '=', or with no '='
    // at all, exists and reads as empty.
    EXPECT_EQ(ini.readString("Main", "EMPTY", "default"), "");
    EXPECT_EQ(ini.readString("Main", "NoEquals", "default"), "");
    EXPECT_EQ(ini.readString("Main", "quoted"), "\"kept as is\"");
    EXPECT_EQ(ini.readString("Main", "a"), "b=c");
    EXPECT_FALSE(ini.valueExists("Main", "; comment"));
    EXPECT_FALSE(ini.valueExists("Main", "orphan"));
    EXPECT_EQ(ini.readString("Other", "x"), "1");
    EXPECT_EQ(ini.readString("Missing", "x", "dflt"), "dflt");

    // Written again: comments, the lines before the first section, the byte-order mark and the
    // CR LF line ends stay.
    ini.writeString("Other", "y", "2");
    ASSERT_TRUE(ini.updateFile());
    const QByteArray text = readFile(path);
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBF; leading comment\r\norphan=before any section\r\n"));
    EXPECT_TRUE(text.contains("; comment=not a key\r\n"));
    EXPECT_TRUE(text.contains("[Other]\r\nx=1\r\ny=2\r\n"));
    EXPECT_FALSE(text.contains("\n\n"));
}

TEST_F(IniFileTest, NumbersAndFlagsFallBackToTheDefault)
{
    const QString path = tempPath("n.ini");
    writeFile(path,
              "[N]\n"
              "dec=42\nneg=-7\nhex=0x1F\ndollar=$FF\nword=abc\nempty=\nfloat=1.5\nbig=99999999999\n"
              "comma=2,25\nzero=0\ntwo=2\n");
    const IniFile ini(path);
    struct Case { const char* key; int integer; bool flag; double real; };
    // Columns are key, integer, flag and real; -1 and false are the defaults. A flag is true for a
    // nonzero integer, so 1.5, which is no integer, gives the default for both. The prefixes 0x
    // and $ work for integers only: 0x1F is 31, but as a real it falls back. 99999999999 is beyond
    // a 32-bit int yet fine as a real, and "2,25" reads as 2.25.
    const Case cases[] = {
        {"dec", 42, true, 42.0},     {"neg", -7, true, -7.0},      {"hex", 31, true, -1.0},
        {"dollar", 255, true, -1.0}, {"word", -1, false, -1.0},    {"empty", -1, false, -1.0},
        {"float", -1, false, 1.5},   {"big", -1, false, 99999999999.0}, {"comma", -1, false, 2.25},
        {"zero", 0, false, 0.0},     {"two", 2, true, 2.0},        {"absent", -1, false, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger("N", c.key, -1), c.integer);
        EXPECT_EQ(ini.readBool("N", c.key, false), c.flag);
        EXPECT_DOUBLE_EQ(ini.readFloat("N", c.key, -1.0), c.real);
    }
    // The loop passes false as the default, so only this line tells a returned default from a
    // fixed false.
    EXPECT_TRUE(ini.readBool("N", "absent", true));
}

TEST_F(IniFileTest, EraseDeleteAndNumberedSections)
{
    const QString path = tempPath("Database.ini");
    {
        IniFile ini(path);
        ini.writeString("DatabaseMain", "DatabaseName", "/a/main.fdb");
        ini.writeString("Database1", "DatabaseName", "/a/one.fdb");
        ini.writeString("Database2", "DatabaseName", "/a/two.fdb");
        ini.writeString("Database3", "Other", "no name here");
        ini.writeString("Database4", "DatabaseName", "/a/four.fdb");
    }   // written by the destructor
    IniFile ini(path);
    // Counting begins at 1 and stops at the first number without the key. Database3 exists but has
    // no DatabaseName, so Database4 is reached only when the count starts there, and DatabaseMain
    // is not part of the series.
    EXPECT_EQ(ini.readNumberedSections("Database", "DatabaseName"), QStringList({"/a/one.fdb", "/a/two.fdb"}));
    EXPECT_EQ(ini.readNumberedSections("Database", "DatabaseName", 4), QStringList({"/a/four.fdb"}));
    EXPECT_TRUE(ini.readNumberedSections("Nothing", "DatabaseName").isEmpty());

    ini.deleteKey("database1", "DATABASENAME");
    // Removing the last key leaves the empty section in place; only eraseSection() takes the
    // section away.
    EXPECT_TRUE(ini.sectionExists("Database1"));
    EXPECT_FALSE(ini.valueExists("Database1", "DatabaseName"));
    ini.eraseSection("DATABASE2");
    EXPECT_FALSE(ini.sectionExists("Database2"));
    EXPECT_TRUE(ini.keys("Database2").isEmpty());
    ini.setAutoSave(false);
    ini.eraseSection("DatabaseMain");   // not written: auto-save is off
    EXPECT_TRUE(ini.isModified());
}

TEST_F(IniFileTest, AutoSaveOffLeavesTheFileAlone)
{
    const QString path = tempPath("a.ini");
    writeFile(path, "[S]\nk=v\n");
    {
        IniFile ini(path);
        ini.setAutoSave(false);
        ini.writeString("S", "k", "changed");
    }
    EXPECT_EQ(IniFile(path).readString("S", "k"), "v");
}

TEST_F(IniFileTest, WritesAreAtomicAndRefuseWhatTheLayoutCannotHold)
{
    const QString path = tempPath("w.ini");
    IniFile ini(path);
    ini.setAutoSave(false);
    ini.writeString("S", "multi", "line one\r\nline two\nthree");
    // Each line break becomes one blank, and CR LF counts as one break, not two.
    EXPECT_EQ(ini.readString("S", "multi"), "line one line two three");
    // None of these could be read back as the same key: blank names vanish, '=' would cut the name
    // short, a line break would split the entry, ';' starts a comment and '[' a section.
    for (const char* bad : {"", "   ", "a=b", "x\ny", ";comment", "[sec"})
        EXPECT_THROW(ini.writeString("S", bad, "v"), std::invalid_argument) << bad;
    EXPECT_THROW(ini.writeString("bad\nname", "k", "v"), std::invalid_argument);
    // Unlike a line break, a ']' inside a section name is accepted, and the name must come back
    // whole from the file.
    ini.writeString("odd]name", "k", "v");
    ASSERT_TRUE(ini.updateFile());
    EXPECT_EQ(IniFile(path).readString("odd]name", "k"), "v");
    // Only the file itself is left in the folder: the temporary copy was renamed over it.
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList({"w.ini"}));

    // A folder that does not exist cannot take the file; nothing is left behind.
    IniFile nowhere(tempPath("missing/folder/x.ini"));
    // Keeps the destructor from trying the failing save again.
    nowhere.setAutoSave(false);
    nowhere.writeString("S", "k", "v");
    EXPECT_FALSE(nowhere.updateFile());
    EXPECT_FALSE(QFile::exists(tempPath("missing/folder/x.ini")));
}

namespace {

// Every section with its keys and values, in file order: "[A]k=v;k2=v2|[B]...".
QString contentOf(const IniFile& ini)
{
    QString out;
    for (const QString& s : ini.sections()) {
        // Keys and values are looked up by section name, so two sections with the same name would
        // both show the first one's content. The cases below use no name twice.
        out += QLatin1Char('[') + s + QLatin1Char(']');
        for (const QString& k : ini.keys(s))
            out += k + QLatin1Char('=') + ini.readString(s, k) + QLatin1Char(';');
        out += QLatin1Char('|');
    }
    return out;
}

} // namespace

TEST_F(IniFileTest, UnusualFilesReadAsWrittenAndSurviveASave)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString content;
        QByteArray savedHolds; // a piece the saved file keeps, if any
    };
    // Content is what must be read both before and after the save. A byte-order mark is skipped
    // even in mid-file. "[notakey=1" has no closing bracket, so it is neither section nor key: k
    // stays in [A], and the line itself survives the save. The bytes E9 and 80 are not valid UTF-8
    // here and are read as Windows-1252, é and €; the save then writes UTF-8, hence C3 A9.
    const Case cases[] = {
        {"byte-order mark before a later section", QByteArray("[A]\nx=1\n\xEF\xBB\xBF[B]\ny=2\n"), "[A]x=1;|[B]y=2;|", ""},
        {"byte-order mark after a blank", QByteArray(" \xEF\xBB\xBF[A]\nx=1\n"), "[A]x=1;|", ""},
        {"text after the closing bracket", QByteArray("[Main] ; note\nk=v\n"), "[Main]k=v;|", "[Main] ; note"},
        {"lone CR line ends", QByteArray("[A]\rx=1\r[B]\ry=2\r"), "[A]x=1;|[B]y=2;|", ""},
        {"mixed line ends", QByteArray("[A]\r\nx=1\ry=2\n[B]\nz=3"), "[A]x=1;y=2;|[B]z=3;|", ""},
        {"a line that opens like a section", QByteArray("[A]\n[notakey=1\nk=v\n"), "[A]k=v;|", "[notakey=1"},
        {"Windows-1252 bytes", QByteArray("[Caf\xE9]\nPreis=5 \x80\n"), QString::fromUtf8("[Café]Preis=5 €;|"),
         QByteArray("[Caf\xC3\xA9]")},
    };
    for (const Case& c : cases) {
        const QString path = tempPath("case.ini");
        writeFile(path, c.bytes);
        {
            IniFile ini(path);
            ini.setAutoSave(false);
            EXPECT_EQ(contentOf(ini), c.content) << c.what;
            // Nothing was changed, so true asks for the file to be written anyway; otherwise the
            // second read could just see the original bytes.
            ASSERT_TRUE(ini.updateFile(true)) << c.what;
        }
        EXPECT_EQ(contentOf(IniFile(path)), c.content) << c.what;
        if (!c.savedHolds.isEmpty()) {
            EXPECT_TRUE(readFile(path).contains(c.savedHolds)) << c.what << ": " << readFile(path).toStdString();
        }
    }

    // One rule for writing and reading: whatever the writer accepts reads back the same, a line
    // break in a value becomes a blank, and what no file can hold is refused.
    const QString path = tempPath("rule.ini");
    {
        IniFile ini(path);
        ini.setAutoSave(false);
        ini.writeString("S", "k", "one\rtwo");
        // The value is already changed in memory, before any save, so the object and a later
        // reader of the file agree.
        EXPECT_EQ(ini.readString("S", "k"), "one two");
        EXPECT_THROW(ini.writeString("S\rT", "k", "v"), std::invalid_argument);
        EXPECT_THROW(ini.writeString("S", "[k", "v"), std::invalid_argument);
        ASSERT_TRUE(ini.updateFile());
    }
    EXPECT_EQ(IniFile(path).readString("S", "k"), "one two");
}
