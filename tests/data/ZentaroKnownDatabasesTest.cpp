/*
 * Checks the list of known databases kept in Database.ini, where numbered sections form the list
 * and DatabaseMain holds the path recorded as main. The tests seed the file with writeIni or
 * through the functions themselves, make their calls, and compare sections, raw bytes or message
 * texts. The later ones go through OpenDatabase, with scripted objects answering for the wait box
 * and the file dialog, and check that list, main entry and connection agree afterwards.
 */
#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroKnownDatabases.h"

namespace {

using Sections = QList<QPair<QString, QString>>;

class KnownDatabasesTest : public DataModuleTest
{
protected:
    // Every section of Database.ini with its DatabaseName, in file order.
    Sections stored()
    {
        // Built anew on each call, so the result shows the file as the function under test left
        // it.
        IniFile ini(iniPath());
        Sections out;
        for (const QString& s : ini.sections())
            out << qMakePair(s, ini.readString(s, "DatabaseName"));
        return out;
    }
};

} // namespace

TEST_F(KnownDatabasesTest, AddingAppendsOnceAndComparesCleanedPathsWithCase)
{
    // The first entry gets number 1, and false leaves DatabaseMain unwritten.
    AddDatabaseToList("/coins/A.fdb", false);
    EXPECT_EQ(stored(), (Sections{{"Database1", "/coins/A.fdb"}}));
    const QByteArray once = iniBytes();

    // The same file written another way adds nothing.
    for (const char* same : {"/coins/A.fdb ", " /coins/./A.fdb", "/coins/x/../A.fdb"})
        AddDatabaseToList(QString::fromLatin1(same), false);
    // Comparing bytes also catches a rewrite that keeps the entries but changes the layout.
    EXPECT_EQ(iniBytes(), once);

    // On this system a name that differs in case is another file.
    AddDatabaseToList("/coins/a.fdb", false);
    EXPECT_EQ(stored(), (Sections{{"Database1", "/coins/A.fdb"}, {"Database2", "/coins/a.fdb"}}));
}

TEST_F(KnownDatabasesTest, AddingAListedPathAsMainOnlyRewritesTheMainEntry)
{
    writeIni({{"Database1", "/coins/A.fdb"}, {"Database2", "/coins/B.fdb"}});
    // The trimmed path matches Database2, so no Database3 appears; only DatabaseMain is added, and
    // it holds the path without the spaces.
    AddDatabaseToList(" /coins/B.fdb ", true);
    EXPECT_EQ(stored(),
              (Sections{{"Database1", "/coins/A.fdb"}, {"Database2", "/coins/B.fdb"}, {"DatabaseMain", "/coins/B.fdb"}}));
}

TEST_F(KnownDatabasesTest, RemovingClosesTheGap)
{
    writeIni({{"DatabaseMain", "/coins/A.fdb"},
              {"Database1", "/coins/A.fdb"},
              {"Database2", "/coins/B.fdb"},
              {"Database3", "/coins/C.fdb"},
              {"Database4", "/coins/D.fdb"}});
    // C moves from Database3 to Database2 and D from Database4 to Database3. Without the shift the
    // picker list, which stops at a missing number, would lose both.
    EXPECT_TRUE(RemoveDatabaseFromList("/coins/B.fdb"));
    EXPECT_EQ(KnownDatabasePaths(), (QStringList{"/coins/A.fdb", "/coins/C.fdb", "/coins/D.fdb"}));
    IniFile ini(iniPath());
    // The last section has to go after the shift, or D would stand in the file twice.
    EXPECT_FALSE(ini.sectionExists("Database4"));
    EXPECT_TRUE(messages.shown().isEmpty());

    EXPECT_FALSE(RemoveDatabaseFromList("/coins/Unknown.fdb"));
    EXPECT_EQ(KnownDatabasePaths().size(), 3);
}

TEST_F(KnownDatabasesTest, TheMainDatabaseCannotBeRemoved)
{
    writeIni({{"DatabaseMain", "/coins/A.fdb"}, {"Database1", "/coins/A.fdb"}});
    const QByteArray before = iniBytes();
    // The trailing space does not get round the refusal. This test opens nothing: a path equal to
    // DatabaseMain is enough to count as opened.
    EXPECT_FALSE(RemoveDatabaseFromList("/coins/A.fdb "));
    EXPECT_EQ(messages.texts(), QStringList{"You cannot remove an opened database."});
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(KnownDatabasesTest, ThePickerListStopsAtAGapAndHoldsEachFileOnce)
{
    // Database1 repeats the main path and is listed once. The blank Database2 is skipped without
    // ending the list, while the missing Database4 ends it, so Database5 is not reached.
    writeIni({{"DatabaseMain", "/coins/Euro.fdb"},
              {"Database1", "/coins/Euro.fdb"},
              {"Database2", "  "},
              {"Database3", "/coins/World.fdb"},
              {"Database5", "/coins/Hidden.fdb"}});
    // The item already there stays in front, because GetDatabaseList appends to the list it is
    // given.
    QStringList items{"kept.fdb - '/old/kept.fdb'"};
    GetDatabaseList(items);
    EXPECT_EQ(items, (QStringList{"kept.fdb - '/old/kept.fdb'", "Euro.fdb - '/coins/Euro.fdb'",
                                  "World.fdb - '/coins/World.fdb'"}));
    EXPECT_EQ(DatabasePathFromListItem(items[1]), "/coins/Euro.fdb");
    // The name itself holds an apostrophe, so the path cannot be found by cutting at the first
    // quote.
    EXPECT_EQ(DatabasePathFromListItem("it's.fdb - '/c/it's.fdb'"), "/c/it's.fdb");
}

TEST_F(KnownDatabasesTest, ReplacingRewritesTheEntryOrDropsTheOldOne)
{
    writeIni({{"Database1", "/coins/A.fdb"}, {"Database2", "/coins/B.fdb"}, {"Database3", "/coins/C.fdb"}});
    // The new path takes over the old one's place in the order instead of going to the end.
    ReplaceDatabaseInList("/coins/B.fdb", "/moved/B.fdb");
    EXPECT_EQ(KnownDatabasePaths(), (QStringList{"/coins/A.fdb", "/moved/B.fdb", "/coins/C.fdb"}));
    // The new path is listed already: the old entry goes.
    ReplaceDatabaseInList("/coins/A.fdb", "/coins/C.fdb");
    // With A gone, B moves up to the first place, and C is still listed once.
    EXPECT_EQ(KnownDatabasePaths(), (QStringList{"/moved/B.fdb", "/coins/C.fdb"}));
    // An old path that is not listed writes nothing.
    const QByteArray before = iniBytes();
    ReplaceDatabaseInList("/coins/Z.fdb", "/coins/Y.fdb");
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(KnownDatabasesTest, AFileWrittenByTheProgramReadsBackIdentically)
{
    AddDatabaseToList("/coins/A.fdb", true);
    AddDatabaseToList("/coins/B b.fdb", false);
    AddDatabaseToList("/coins/C.fdb", true);
    EXPECT_TRUE(RemoveDatabaseFromList("/coins/B b.fdb"));
    const QByteArray written = iniBytes();
    // DatabaseMain stands second because the first call created it before Database2 existed, and
    // later calls change its value in place. C was added as Database3 and became Database2 when "B
    // b" was removed.
    EXPECT_EQ(written, "[Database1]\nDatabaseName=/coins/A.fdb\n\n[DatabaseMain]\nDatabaseName=/coins/C.fdb\n\n"
                       "[Database2]\nDatabaseName=/coins/C.fdb\n");
    IniFile reread(iniPath());
    reread.updateFile(true);
    EXPECT_EQ(iniBytes(), written);
}

TEST_F(KnownDatabasesTest, NothingIsReadOrWrittenWithoutAUserFolder)
{
    // Without an ini path each call has to return quietly; the folder check at the end shows that
    // no file was created there instead.
    Settings->IniDatabaseUserSettings.clear();
    AddDatabaseToList("/coins/A.fdb", true);
    QStringList items;
    GetDatabaseList(items);
    EXPECT_TRUE(items.isEmpty());
    EXPECT_FALSE(RemoveDatabaseFromList("/coins/A.fdb"));
    EXPECT_TRUE(QDir(Settings->UserStuffPath).isEmpty());
}

// ---- Opening a chosen database

TEST_F(KnownDatabasesTest, OpeningRecordsTheDatabaseAsMainAndCallsTheLookupModule)
{
    // Not passed to OpenDatabase, so it has to exist before the call for the statuses to be
    // recorded.
    ScriptedWaitUi boxes;
    int lookups = 0;
    dm->AfterDatabaseOpened = [&] { ++lookups; };
    const QString path = newDatabase("Euro.fdb");
    EXPECT_TRUE(OpenDatabase(" " + path));
    EXPECT_TRUE(dm->FDConnection1->connected());
    EXPECT_EQ(boxes.statuses, QStringList{"Opening Database..."});
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(MainDatabaseFromList(), path);
    EXPECT_EQ(KnownDatabasePaths(), QStringList{path});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(KnownDatabasesTest, AMovedDatabaseFoundBySearchReplacesItsEntry)
{
    ScriptedWaitUi boxes;
    ScriptedFileDialogs dialogs;
    const QString gone = tempPath("old/Euro.fdb");
    // The missing file is deliberately not the main one, so the test can see DatabaseMain change
    // to the file that was found.
    writeIni({{"DatabaseMain", "/elsewhere/Main.fdb"}, {"Database1", "/elsewhere/Main.fdb"}, {"Database2", gone}});
    boxes.answer = MissingDatabaseChoice::Search;
    dialogs.answer = newDatabase("new/Euro.fdb");

    EXPECT_TRUE(OpenDatabase(gone));
    EXPECT_EQ(boxes.asked, QStringList{"Euro.fdb|" + gone});
    EXPECT_EQ(dialogs.filters, QStringList{"Zentaro Database (*.fdb)"});
    // The found path replaces the second entry; a plain add would have left the dead path and made
    // a third.
    EXPECT_EQ(KnownDatabasePaths(), (QStringList{"/elsewhere/Main.fdb", dialogs.answer}));
    EXPECT_EQ(MainDatabaseFromList(), dialogs.answer);
    EXPECT_EQ(dm->FDatabaseName, "Euro.fdb");
    EXPECT_EQ(dm->FDatabasePath, tempPath("new/"));
}

TEST_F(KnownDatabasesTest, TheAnswersToAMissingDatabaseThatEndTheOpening)
{
    ScriptedWaitUi boxes;
    ScriptedFileDialogs dialogs;
    const QString gone = tempPath("Gone.fdb");
    writeIni({{"Database1", gone}});

    // Cancel and Search come first because both keep the entry that Remove needs at the end.
    boxes.answer = MissingDatabaseChoice::Cancel;
    EXPECT_FALSE(OpenDatabase(gone));
    boxes.answer = MissingDatabaseChoice::Search;  // and the open dialog is cancelled
    EXPECT_FALSE(OpenDatabase(gone));
    EXPECT_EQ(KnownDatabasePaths(), QStringList{gone});
    EXPECT_TRUE(messages.shown().isEmpty());

    // Removal works here because no DatabaseMain names this path. The result is still false, since
    // no database was opened.
    boxes.answer = MissingDatabaseChoice::Remove;
    EXPECT_FALSE(OpenDatabase(gone));
    EXPECT_TRUE(KnownDatabasePaths().isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{"Database successfully removed."});
    EXPECT_TRUE(boxes.statuses.isEmpty());
    EXPECT_FALSE(dm->FDConnection1->connected());
}

TEST_F(KnownDatabasesTest, AnEmptyPathAsksForAFileAndCancellingShowsNoLoadingBox)
{
    ScriptedWaitUi boxes;
    ScriptedFileDialogs dialogs;
    // Blanks count as no path, and the dialog has no answer set yet, which stands for cancelling.
    EXPECT_FALSE(OpenDatabase("  "));
    EXPECT_TRUE(boxes.statuses.isEmpty());
    EXPECT_EQ(dialogs.folders, QStringList{DefaultDatabaseFolder()});

    // With a database open the dialog starts in its folder.
    const QString first = newDatabase("a/First.fdb");
    ASSERT_TRUE(OpenDatabase(first));
    dialogs.answer = newDatabase("b/Second.fdb");
    EXPECT_TRUE(OpenDatabase(QString()));
    // Index 1 is the second dialog: opening First.fdb by its path asked nothing and added no
    // folder.
    EXPECT_EQ(dialogs.folders.value(1), tempPath("a/"));
    EXPECT_EQ(dm->FDatabaseName, "Second.fdb");
    EXPECT_EQ(KnownDatabasePaths(), (QStringList{first, dialogs.answer}));
}

TEST_F(KnownDatabasesTest, AFileThatDoesNotOpenLeavesTheListAlone)
{
    ScriptedWaitUi boxes;
    const QString bad = tempPath("Bad.fdb");
    {
        // The inner block closes the file, so its content is on disk before OpenDatabase reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // The file exists, so no question about a missing database comes up and the connection itself
    // fails. Neither a numbered entry nor DatabaseMain may be written for it.
    EXPECT_FALSE(OpenDatabase(bad));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Error at Opening Database."));
    EXPECT_TRUE(KnownDatabasePaths().isEmpty());
    EXPECT_TRUE(MainDatabaseFromList().isEmpty());
}
