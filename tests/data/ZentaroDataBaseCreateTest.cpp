// Creating a database from the program: path rules, questions, the new file's rows, the
// known-database list and the connections of the open database.

#include "data/DataModuleZentaroTestSupport.h"
#include "data/ZentaroDataBaseCreate.h"
#include "data/ZentaroKnownDatabases.h"

#include <QFileInfo>

namespace {

// Points at the Resource folder two levels above the test sources, so the databases here are built
// from the project's own seed files and not from an installed copy.
QString sourceSeedFolder()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../Resource");
}

// Answers the save dialog with a fixed file (empty: cancelled) and records what it was shown.
class ScriptedSaveDialog : public HvxFileDialogs
{
public:
    // Registers the object as the program's file dialogs for as long as it lives, and the
    // destructor takes it out again. One left registered would go on answering in the tests that
    // follow.
    ScriptedSaveDialog() { SetFileDialogs(this); }
    ~ScriptedSaveDialog() override { SetFileDialogs(nullptr); }
    QString getOpenFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString getSaveFileName(const QString& caption, const QString& startFolder, const QString& filter) override
    {
        captions << caption;
        folders << startFolder;
        filters << filter;
        return answer;
    }
    // Stays null until a test sets it, so a fresh dialog acts as if the user had cancelled.
    QString answer;
    QStringList captions, folders, filters;
};

// Starts each test with a database that is connected and listed, because creating another one must
// leave that state as it was. The tests compare against this state through open and
// expectConnectionsOnTheOpenDatabase().
class CreateDatabaseTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        open = newDatabase(QStringLiteral("open/open.fdb"));
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its open database.
        ASSERT_TRUE(dm->SetConnection(open));
        // The flag makes this the main database of the list; the first test checks that
        // MainDatabaseFromList() still returns it after another file has been added.
        AddDatabaseToList(open, true);
        dm->FDConnection2->open();
    }

    bool create(const QString& path, bool samples = false)
    {
        return CreateNewDatabase(path, samples, sourceSeedFolder());
    }
    QVariant newValue(const QString& path, const QString& sql) { return valueIn(path, sql); }
    // Both connections serve the open database.
    void expectConnectionsOnTheOpenDatabase()
    {
        // Paths go through SameDatabasePath() instead of a string comparison, so another spelling
        // of the same file does not count as a change.
        EXPECT_TRUE(dm->FDConnection1->connected());
        EXPECT_TRUE(SameDatabasePath(dm->FDConnection1->params().database, open));
        EXPECT_TRUE(SameDatabasePath(dm->FDConnection2->params().database, open));
        EXPECT_TRUE(dm->FDConnection2->connected());
    }

    ScriptedWaitUi boxes;
    QString open;
};

} // namespace

TEST_F(CreateDatabaseTest, ANewDatabaseHasItsRowsAndTemplateAndIsListed)
{
    // The name has a blank and no extension: "coins/my collection" has to end up as "coins/my
    // collection.fdb".
    const QString path = tempPath("coins/my collection");
    QDir().mkpath(tempPath("coins"));
    ASSERT_TRUE(create(path, true));
    const QString file = tempPath("coins/my collection.fdb");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.statuses.contains("Creating Database..."));

    // Reads the new file over a connection of its own, apart from the two of the data module. It
    // is released before the checks of the list and the connections.
    auto att = attach(file);
    EXPECT_EQ(att->queryValue("SELECT DATABASE_VERSION FROM COM_DATABASE").toInt(), 110);
    EXPECT_EQ(att->queryValue("SELECT COUNT(*) FROM CON_STATUS").toInt(), 7);
    EXPECT_EQ(att->queryValue("SELECT COUNT(*) FROM CON_CONDITIONS").toInt(), 10);
    EXPECT_GT(att->queryValue("SELECT COUNT(*) FROM CON_COUNTRY WHERE SYS = 1").toInt(), 100);
    EXPECT_GT(att->queryValue("SELECT COUNT(*) FROM CON_KEYWORDS_LANGUAGE").toInt(), 0);
    const auto rows = att->queryRows("SELECT POS, UNIQUE_GUID, CON_ID, CONDITION FROM CON_QUANTITES ORDER BY POS");
    ASSERT_EQ(rows.size(), 4);
    // The condition ids match the names in CON_CONDITIONS: 2 is Mint (UNC), 4 is Extra Fine and 6
    // is Fine. The first row has neither id nor name.
    const QVariantList expected[] = {
        {1, "{2B2FF385-4A42-417D-A64A-2D512EE94471}", QVariant(), QVariant()},
        {2, "{2742D88A-0461-467C-B3B5-BEC1CD9DF34F}", 2, "Mint (UNC)"},
        {3, "{C6176E39-64BB-43ED-AD45-8929B4BDE911}", 4, "Extra Fine (EF/XF)"},
        {4, "{B91C99D4-CEA7-449F-954E-542477F6E761}", 6, "Fine (F)"},
    };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows[r][0].toInt(), expected[r][0].toInt());
        EXPECT_EQ(rows[r][1].toString(), expected[r][1].toString());
        // Null is compared by itself because toInt() turns a null into 0, so a stored 0 in the
        // first row would pass the next check.
        EXPECT_EQ(rows[r][2].isNull(), expected[r][2].isNull()) << r;
        EXPECT_EQ(rows[r][2].toInt(), expected[r][2].toInt());
        EXPECT_EQ(rows[r][3].toString(), expected[r][3].toString());
    }
    const int items = att->queryValue("SELECT COUNT(*) FROM CON_COLLECTION").toInt();
    EXPECT_GT(items, 0);
    // The samples were asked for, so the counter must have followed their inserts and not kept its
    // starting 0.
    EXPECT_EQ(att->queryValue("SELECT REC_COUNT FROM CON_STATISTICS WHERE ID = 1").toInt(), items);
    att.reset();

    // Listed, not the main database; both connections back on the open database.
    EXPECT_TRUE(KnownDatabasePaths().contains(file));
    EXPECT_EQ(MainDatabaseFromList(), open);
    expectConnectionsOnTheOpenDatabase();
}

TEST_F(CreateDatabaseTest, PathRules)
{
    QDir().mkpath(tempPath("base"));
    // A refused path leaves made empty, since there is no file to look for; ok decides which half
    // of the loop is checked.
    struct Case { const char* name; QString typed; QString made; bool ok; };
    const QList<Case> cases = {
        {"another extension", tempPath("base/a.gdb"), tempPath("base/a.fdb"), true},
        {"blanks around", "  " + tempPath("base/b") + " ", tempPath("base/b.fdb"), true},
        {"one missing folder is made", tempPath("base/new/c.fdb"), tempPath("base/new/c.fdb"), true},
        {"two missing folders", tempPath("base/x/y/d.fdb"), QString(), false},
        {"no folder", "coins.fdb", QString(), false},
        {"relative folder", "base/e.fdb", QString(), false},
        {"no file name", tempPath("base/"), QString(), false},
    };
    for (const Case& c : cases) {
        // Messages pile up from case to case; without clearing them, the exact list expected for a
        // refused path would also hold the earlier ones.
        messages.clear();
        EXPECT_EQ(create(c.typed), c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(QFileInfo::exists(c.made)) << c.name;
            EXPECT_TRUE(messages.shown().isEmpty()) << c.name;
        } else {
            EXPECT_EQ(messages.texts(), QStringList{"The specified path is not valid."}) << c.name;
        }
    }
    // Just one missing level may be made: base/new was created, but for base/x/y not even the
    // upper folder may be left behind.
    EXPECT_FALSE(QFileInfo::exists(tempPath("base/x")));
    EXPECT_EQ(KnownDatabasePaths().size(), 4);  // the open one and three new ones
    expectConnectionsOnTheOpenDatabase();
}

TEST_F(CreateDatabaseTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    const QString path = tempPath("old.fdb");
    {
        // The inner block closes the file, so its text is on disk before create() looks at it, and
        // the name f is free for the second reading.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    messages.queueAnswer(TMsgDlgBtn::mbNo);
    EXPECT_FALSE(create(path));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(messages.shown()[0].text, "File " + path + " already exists.\r\nDo you want to replace it?");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
    // Closed before the second attempt, which has to replace this very file; an open handle can
    // prevent that on Windows.
    f.close();
    // A refused replacement must not add the path to the known databases either.
    EXPECT_EQ(KnownDatabasePaths(), QStringList{open});

    messages.clear();
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    EXPECT_TRUE(create(path));
    // Ten condition rows show that the seven bytes of text have given way to a real database.
    EXPECT_EQ(valueIn(path, "SELECT COUNT(*) FROM CON_CONDITIONS").toInt(), 10);
}

TEST_F(CreateDatabaseTest, TheOpenDatabaseIsNeverReplaced)
{
    // The queued Yes shows that the refusal does not depend on the user: the one message expected
    // is the refusal itself, without the question whether to replace the file.
    messages.queueAnswer(TMsgDlgBtn::mbYes);
    EXPECT_FALSE(create(open));
    EXPECT_EQ(messages.texts(), QStringList{"The file cannot be replaced!\r\nTry with different database name."});
    expectConnectionsOnTheOpenDatabase();
    // A query over the live connection shows that the file behind it still holds its rows, which
    // the connected state alone would not prove.
    EXPECT_EQ(dm->FDConnection1->execSQLScalar("SELECT COUNT(*) FROM CON_CONDITIONS").toInt(), 10);
}

TEST_F(CreateDatabaseTest, AMissingSeedFileIsNamedAndNothingIsMade)
{
    const QString path = tempPath("none.fdb");
    // Calls the function directly because create() would pass the real seed folder.
    EXPECT_FALSE(CreateNewDatabase(path, false, tempPath("no-resources")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(messages.shown()[0].text, tempPath("no-resources/DatabaseInfo.dat")
                                            + "\r\nDoes not exist.\r\nReinstalling the application may fix this problem.");
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(CreateDatabaseTest, WithoutAPathTheUserChoosesTheFile)
{
    ScriptedSaveDialog dialog;
    // A path of blanks counts as no path, so the dialog opens; its empty answer ends the creation
    // with false.
    EXPECT_FALSE(create("  "));  // cancelled
    ASSERT_EQ(dialog.folders.size(), 1);
    EXPECT_EQ(dialog.captions[0], "Create New Database");
    EXPECT_EQ(dialog.filters[0], "Zentaro Database (*.fdb)");
    // Appending the bare file name gives the path of the open database, so the folder must arrive
    // with its closing separator.
    EXPECT_TRUE(SameDatabasePath(dialog.folders[0] + "open.fdb", open)) << dialog.folders[0].toStdString();

    // The extension rule holds for a chosen file too: chosen.dat becomes chosen.fdb.
    dialog.answer = tempPath("chosen.dat");
    EXPECT_TRUE(create(QString()));
    EXPECT_TRUE(QFileInfo::exists(tempPath("chosen.fdb")));

    // Without an open database the dialog starts in the default folder.
    dm->FDConnection1->close();
    // Back to a cancelled dialog, as this last round is about the starting folder and should
    // create nothing.
    dialog.answer.clear();
    EXPECT_FALSE(create(QString()));
    EXPECT_EQ(dialog.folders.last(), DefaultNewDatabaseFolder());
    EXPECT_TRUE(DefaultNewDatabaseFolder().endsWith("/Zentaro Database/"));
}
