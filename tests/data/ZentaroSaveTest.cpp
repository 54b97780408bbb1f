/*
 * Checks that a save writes its datasets and statements in one transaction, and that after a
 * failure both the database and the rows in memory are back at the state before it. TZentaroSave
 * runs the applies and steps and raises a single EError for the caller to show;
 * TZentaroTransaction is the smaller guard that rolls back unless it is committed. Both collect
 * the names of the tables written, which TablesChanged announces only after the commit. Most tests
 * change cached rows, run a save and then read the file through attach, apart from the datasets.
 */
#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroSave.h"
#include "platform/data/MemDataSet.h"

#include <functional>

namespace {

const QString kForm = QStringLiteral("frmZentaroPeople");

// Starts each test with Bob as the one person and with the conditions a new database brings along,
// among them the key 1 that changeBoth collides with.
class SaveTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        // Bob has to be there before people opens, or the dataset would not load him.
        execIn(path, "INSERT INTO CON_PEOPLE (NAME) VALUES ('Bob')");
        ASSERT_TRUE(dm->SetConnection(path));
        people = std::make_unique<Query>();
        people->setObjectName("tabPeople");
        // With a generator named, the tests can append people by NAME alone.
        dm->DefineDataSet(*people, "CON_PEOPLE", "CON_PEOPLE_ID_GEN", "SELECT ID, NAME FROM CON_PEOPLE");
        people->open();
        conditions = std::make_unique<Query>();
        conditions->setObjectName("tabConditions");
        // No generator: the test chooses the key itself.
        dm->DefineDataSet(*conditions, "CON_CONDITIONS", QString(), "SELECT ID, NAME FROM CON_CONDITIONS");
        conditions->open();
        // Connected last, so notices holds what the test causes and nothing from the setup.
        QObject::connect(dm.get(), &TDMZentaro::TablesChanged, [this](const QStringList& t) { notices << t; });
    }
    void TearDown() override
    {
        // The datasets were set up through dm, so they are released before the base class takes
        // down its own part.
        people.reset();
        conditions.reset();
        DataModuleTest::TearDown();
    }

    // Reads over an attachment of its own, so changes still pending in the datasets or not yet
    // committed do not show.
    QStringList peopleInDatabase()
    {
        QStringList names;
        for (const auto& row : attach(path)->queryRows("SELECT NAME FROM CON_PEOPLE ORDER BY NAME"))
            names << row[0].toString();
        return names;
    }
    // Reads by row index and leaves the dataset's current row alone. Sorting makes the result
    // comparable with peopleInDatabase, as appended rows need not stand in name order.
    QStringList peopleInMemory()
    {
        QStringList names;
        for (int i = 0; i < people->recordCount(); ++i)
            names << people->valueAt(i, people->fieldIndex("NAME")).toString();
        names.sort();
        return names;
    }
    // Renames Bob, adds Anna, and adds a condition whose key is taken already.
    void changeBoth()
    {
        // A failed ASSERT leaves only this helper; the calling test would go on.
        ASSERT_TRUE(people->locate("NAME", "Bob"));
        people->edit();
        people->fieldByName("NAME").setAsString("Robert");
        people->post();
        people->append();
        people->fieldByName("NAME").setAsString("Anna");
        people->post();
        conditions->append();
        // Posting puts the row into the cache without complaint. The duplicate key comes to light
        // when the apply reaches the database, and that makes conditions the dataset that fails.
        conditions->fieldByName("ID").setAsInteger(1);
        conditions->fieldByName("NAME").setAsString("Duplicate");
        conditions->post();
    }

    // The message of the EError the call raised; a call that returns is a failure of the test.
    static QString failureOf(const std::function<void()>& ACall)
    {
        // Catches EError alone; another exception type passes through and fails the test by
        // itself. ADD_FAILURE is used because the fatal assertions cannot return from a function
        // with a result.
        try {
            ACall();
        } catch (const EError& e) {
            return e.message();
        }
        ADD_FAILURE() << "the call did not fail";
        return QString();
    }

    QString path;
    std::unique_ptr<Query> people;
    std::unique_ptr<Query> conditions;
    QList<QStringList> notices;  // TablesChanged, in the order announced
};

} // namespace

TEST_F(SaveTest, ASaveWritesEveryDatasetInOneTransaction)
{
    int reopened = 0;
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    conditions->append();
    // Without a generator the row needs a key that is not in use.
    conditions->fieldByName("ID").setAsInteger(500);
    conditions->fieldByName("NAME").setAsString("Worn");
    conditions->post();

    TZentaroSave save(kForm, {people.get(), conditions.get()});
    save.reopenLookups = [&] { ++reopened; };
    // Run without steps applies the datasets given to the constructor.
    EXPECT_NO_THROW(save.run());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(peopleInDatabase(), (QStringList{"Anna", "Bob"}));
    EXPECT_EQ(valueIn(path, "SELECT NAME FROM CON_CONDITIONS WHERE ID = 500"), QVariant("Worn"));
    EXPECT_FALSE(people->updatesPending());
    EXPECT_FALSE(conditions->updatesPending());
    EXPECT_FALSE(dm->FDConnection1->inTransaction());
    EXPECT_FALSE(people->controlsDisabled());
    EXPECT_EQ(reopened, 1);
}

TEST_F(SaveTest, WhenTheSecondDatasetFailsNothingIsWrittenAndBothShowTheDatabase)
{
    changeBoth();
    int reopened = 0;
    TZentaroSave save(kForm, {people.get(), conditions.get()});
    save.reopenLookups = [&] { ++reopened; };
    // people is listed first, so Robert and Anna have been written inside the transaction when the
    // insert with key 1 fails. The rollback has to take them back as well.
    const QString text = failureOf([&] { save.run(); });

    // The database is as it was, and so is memory: the rows the first apply had written are
    // not shown as saved.
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    EXPECT_EQ(peopleInMemory(), QStringList{"Bob"});
    EXPECT_FALSE(people->updatesPending());
    EXPECT_FALSE(conditions->updatesPending());
    // The count comes from the table, so the test needs no fixed number of conditions and notices
    // both a leftover row and a lost one.
    EXPECT_EQ(conditions->recordCount(), valueIn(path, "SELECT COUNT(*) FROM CON_CONDITIONS").toInt());
    EXPECT_FALSE(conditions->locate("NAME", "Duplicate"));
    EXPECT_FALSE(dm->FDConnection1->inTransaction());

    // The caller shows the message: the save itself shows nothing.
    EXPECT_TRUE(messages.shown().isEmpty());
    const QString head = "Error at Applying Data.\r\nForm: frmZentaroPeople\r\n"
                         "DataSet: tabConditions, UpdateKind: rsInserted, \r\nError Message: ";
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));
    // The 2 stands for the closing line break, so the error message between head and end cannot be
    // empty.
    EXPECT_GT(text.size(), head.size() + 2);
    // Only the row that failed is reported, not the people rows applied before it.
    EXPECT_EQ(text.count("UpdateKind: "), 1);

    // Errors left here would turn up in the message of the next save.
    EXPECT_TRUE(dm->FReconcileErrors.isEmpty());
    EXPECT_EQ(reopened, 1);
    EXPECT_FALSE(people->controlsDisabled());
    EXPECT_FALSE(conditions->controlsDisabled());

    // The next save starts clean.
    messages.clear();
    people->append();
    people->fieldByName("NAME").setAsString("Clara");
    people->post();
    // Uses the same dataset again. If the cancelled changes were still pending, Robert and Anna
    // would be written along with Clara.
    EXPECT_NO_THROW(TZentaroSave(kForm, {people.get()}).run());
    EXPECT_EQ(peopleInDatabase(), (QStringList{"Bob", "Clara"}));
}

TEST_F(SaveTest, AFailingStatementBeforeAnyApplyShowsOnlyItsMessage)
{
    changeBoth();
    const QString bad = "DELETE FROM NO_SUCH_TABLE WHERE ID = ?";
    QString engineMessage;
    try {
        // Running the statement directly gets the engine's own wording, so the test does not
        // depend on a fixed text.
        attach(path)->execute(bad, {1});
    } catch (const fb::Error& e) {
        engineMessage = e.message();
    }
    ASSERT_FALSE(engineMessage.isEmpty());

    const QString text = failureOf([&] {
        TZentaroSave(kForm, {people.get(), conditions.get()}).run([&](TZentaroSave& s) {
            // Fails before either apply is reached, so there is no row error to report.
            s.exec(bad, {1});
            s.apply(*people);
            s.apply(*conditions);
        });
    });
    // With no row error collected, the engine message stands alone, without the "Error at Applying
    // Data." head.
    EXPECT_EQ(text, engineMessage);
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    // people was not applied, but it was handed to the constructor, so its changes are cancelled
    // all the same.
    EXPECT_FALSE(people->updatesPending());
    EXPECT_TRUE(dm->FReconcileErrors.isEmpty());
}

TEST_F(SaveTest, StatementsRunInsideTheSaveAndRollBackWithIt)
{
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    // The statement runs and the apply after it fails: the statement is undone too.
    conditions->append();
    conditions->fieldByName("ID").setAsInteger(2);
    conditions->post();
    const QString text = failureOf([&] {
        // No datasets are named here; they become part of the save through apply.
        TZentaroSave(kForm).run([&](TZentaroSave& s) {
            s.apply(*people);
            // Succeeds inside the transaction. Had it been committed on its own, Bob would be
            // missing below and only Anna left, or no one.
            s.exec("DELETE FROM CON_PEOPLE WHERE NAME = ?", {"Bob"});
            s.apply(*conditions);
        });
    });
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    // A dataset applied in the steps joins the save and is cancelled with it.
    EXPECT_EQ(peopleInMemory(), QStringList{"Bob"});
    EXPECT_TRUE(text.contains("DataSet: tabConditions, UpdateKind: rsInserted"));

    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    // The same change without the failing apply: the delete and the insert are committed together.
    EXPECT_NO_THROW(TZentaroSave(kForm, {people.get()}).run([&](TZentaroSave& s) {
        s.exec("DELETE FROM CON_PEOPLE WHERE NAME = ?", {"Bob"});
        s.apply(*people);
    }));
    EXPECT_EQ(peopleInDatabase(), QStringList{"Anna"});
}

TEST_F(SaveTest, TheApplyOfOneDatasetRaisesTheApplyText)
{
    conditions->append();
    conditions->fieldByName("ID").setAsInteger(3);
    conditions->post();
    // ApplyOwnUpdates is called inside a transaction that the caller starts and ends. The save
    // does this itself; here the test has to.
    dm->FDConnection1->startTransaction();
    try {
        dm->ApplyOwnUpdates(*conditions, kForm);
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        // The exception names just form and dataset. The row's kind and the engine message go into
        // FReconcileErrors, which this call leaves filled for its caller.
        EXPECT_EQ(e.message(), "Error at Applying Data.\r\nForm: frmZentaroPeople, DataSet: tabConditions");
    }
    dm->FDConnection1->rollback();
    ASSERT_EQ(dm->FReconcileErrors.size(), 1);
    EXPECT_TRUE(dm->FReconcileErrors[0].startsWith("DataSet: tabConditions, UpdateKind: rsInserted, \r\nError Message: "));
}

TEST_F(SaveTest, AModifiedAndADeletedRowNameTheirKind)
{
    // Both rows vanish behind the dataset's back: the update and the delete hit nothing.
    ASSERT_TRUE(people->locate("NAME", "Bob"));
    people->edit();
    people->fieldByName("NAME").setAsString("Robert");
    people->post();
    conditions->first();
    conditions->deleteRecord();
    // Done over another route after the datasets were loaded, so they still hold the old rows and
    // keys.
    execIn(path, "DELETE FROM CON_PEOPLE");
    // Every key moves up by 1000, so the pending delete looks for an ID that no longer exists. A
    // statement that hits no row counts as an error, just like one the database rejects.
    execIn(path, "UPDATE CON_CONDITIONS SET ID = ID + 1000");

    // Each dataset gets its own save, so a failure in one cannot hide the other.
    EXPECT_TRUE(failureOf([&] { TZentaroSave(kForm, {people.get()}).run(); })
                    .contains("DataSet: tabPeople, UpdateKind: rsModified, \r\n"));
    EXPECT_TRUE(failureOf([&] { TZentaroSave(kForm, {conditions.get()}).run(); })
                    .contains("DataSet: tabConditions, UpdateKind: rsDeleted, \r\n"));
}

TEST_F(SaveTest, ADatasetOnAnotherConnectionIsRefusedBeforeItWritesAnything)
{
    people->close();
    // Switched while closed, then opened again, so the rows are loaded through the second
    // connection.
    people->setConnection(dm->FDConnection2);
    people->open();
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    // The save's transaction runs on FDConnection1 and could not roll back what another connection
    // writes. The error therefore comes before the write and names the dataset.
    EXPECT_TRUE(failureOf([&] { TZentaroSave(kForm, {people.get()}).run(); }).contains("tabPeople"));
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
}

TEST_F(SaveTest, AFailedPostShowsThePostingText)
{
    MemDataSet cds;
    cds.setObjectName("cdsNames");
    // The last argument makes NAME required, which is what lets the post of an untouched row fail.
    cds.addFieldDef("NAME", DataType::String, 20, true);
    cds.createDataSet();
    cds.append();
    const QString text = failureOf([&] { PostRecord(kForm, cds); });
    EXPECT_TRUE(text.startsWith("Error at Posting Data.\r\nForm: frmZentaroPeople, DataSet: cdsNames\r\nError Message: "))
        << text.toStdString();
    // PostRecord drops the failed row, so the dataset is ready for the next append and does not
    // keep a half-filled record.
    EXPECT_FALSE(cds.isEditing());
    EXPECT_EQ(cds.recordCount(), 0);

    // At the command boundary the same text is shown.
    cds.append();
    // RunCommand turns the exception into a shown message and the result false.
    EXPECT_FALSE(RunCommand([&] { PostRecord(kForm, cds); }));
    EXPECT_EQ(messages.texts(), QStringList{text});

    cds.append();
    cds.fieldByName("NAME").setAsString("ok");
    EXPECT_NO_THROW(PostRecord(kForm, cds));
    EXPECT_EQ(cds.recordCount(), 1);
}

// ---- change notices

TEST_F(SaveTest, ACommittedSaveAnnouncesTheTablesItWroteOnceAfterItsViewsAreBack)
{
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    bool viewsBackAtNotice = false;
    // A second listener beside the one from SetUp. It looks at the controls during the notice
    // itself; a check after run() could not tell which came first.
    QObject::connect(dm.get(), &TDMZentaro::TablesChanged, [&] { viewsBackAtNotice = !people->controlsDisabled(); });
    // conditions has nothing pending, the first statement changes no row: neither is news.
    TZentaroSave(kForm, {people.get(), conditions.get()}).run([&](TZentaroSave& s) {
        s.apply(*people);
        s.apply(*conditions);
        s.exec("UPDATE CON_KEYWORDS SET NAME = NAME WHERE ID < 0");
        // Changes one row. The lower case name is recorded as CON_PEOPLE, which the apply has
        // already added, so the table is announced once. The delete after it finds nobody and adds
        // nothing.
        s.exec("update con_people set SYNC = 1 where NAME = ?", {"Bob"});
        s.exec("DELETE FROM CON_PEOPLE WHERE NAME = ?", {"Nobody"});
    });
    EXPECT_EQ(notices, QList<QStringList>{QStringList{"CON_PEOPLE"}});
    EXPECT_TRUE(viewsBackAtNotice);

    notices.clear();
    TZentaroSave(kForm, {people.get()}).run([&](TZentaroSave& s) {
        // No table name can be taken from a block, so the save would not know about this write.
        // wrote() names it by hand, again in either case of letters.
        s.exec("EXECUTE BLOCK AS BEGIN UPDATE CON_CONDITIONS SET SYNC = 1; END");
        s.wrote("con_conditions");
    });
    EXPECT_EQ(notices, QList<QStringList>{QStringList{"CON_CONDITIONS"}});
}

TEST_F(SaveTest, ARolledBackSaveAnnouncesNothing)
{
    changeBoth();
    // Makes sure the save did fail; without that, missing notices would prove nothing.
    EXPECT_FALSE(failureOf([&] {
                     TZentaroSave(kForm, {people.get(), conditions.get()}).run([&](TZentaroSave& s) {
                         s.exec("UPDATE CON_PEOPLE SET SYNC = 1");
                         s.apply(*people);
                         s.apply(*conditions);
                     });
                 }).isEmpty());
    // The statement and the first apply had written, then the save was rolled back.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
}

TEST_F(SaveTest, TheGuardRollsBackWhenLeftWithoutItsCommit)
{
    Connection& conn = *dm->FDConnection1;
    // Left at the end of its block, and left by an exception.
    {
        TZentaroTransaction tx(conn);
        // Returns the number of rows changed, and the table is noted at once, although nothing is
        // announced before the commit.
        EXPECT_EQ(tx.exec("INSERT INTO CON_PEOPLE (NAME) VALUES (?)", {"Left"}), 1);
        EXPECT_EQ(tx.tables(), QStringList{"CON_PEOPLE"});
    }
    // The guard is destroyed while the exception unwinds the block, and the rollback has to happen
    // there too.
    EXPECT_THROW(
        {
            TZentaroTransaction tx(conn);
            tx.exec("INSERT INTO CON_PEOPLE (NAME) VALUES (?)", {"Thrown"});
            throw EError("stop");
        },
        EError);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    EXPECT_TRUE(notices.isEmpty());

    // Committed: written, and announced after the commit.
    QStringList seenAtNotice;
    // Reads the file during the notice. A notice sent before the commit would find Bob alone.
    QObject::connect(dm.get(), &TDMZentaro::TablesChanged, [&] { seenAtNotice = peopleInDatabase(); });
    {
        TZentaroTransaction tx(conn);
        tx.exec("INSERT INTO CON_PEOPLE (NAME) VALUES (?)", {"Kept"});
        tx.commitAndAnnounce();
        EXPECT_FALSE(tx.active());
    }
    EXPECT_EQ(peopleInDatabase(), (QStringList{"Bob", "Kept"}));
    EXPECT_EQ(seenAtNotice, (QStringList{"Bob", "Kept"}));
    EXPECT_EQ(notices, QList<QStringList>{QStringList{"CON_PEOPLE"}});
    // The connection takes the next transaction.
    EXPECT_NO_THROW(TZentaroTransaction{conn});
}

TEST_F(SaveTest, TheGuardOnABareAttachmentAnnouncesOnlyWritesToTheOpenDatabase)
{
    const QString other = newDatabase(QStringLiteral("other.fdb"));
    // The same steps run on the file dm has open and on one it does not, and only the notices may
    // differ.
    for (const QString& file : {path, other}) {
        SCOPED_TRACE(file.toStdString());
        notices.clear();
        auto att = attach(file);
        {
            TZentaroTransaction tx(*att);
            // The statement goes through the attachment and merely borrows the transaction, so the
            // guard does not see which table it writes and has to be told with wrote().
            att->execute("INSERT INTO CON_PEOPLE (NAME) VALUES (?)", {"Dropped"}, tx.get());
            tx.wrote("CON_PEOPLE");
        }
        {
            TZentaroTransaction tx(*att);
            att->execute("INSERT INTO CON_PEOPLE (NAME) VALUES (?)", {"Kept"}, tx.get());
            tx.wrote("CON_PEOPLE");
            tx.commitAndAnnounce();
        }
        // Bob exists only in the first file; leaving him out gives both files the same expected
        // value. Dropped would appear here if the first guard had not rolled back.
        EXPECT_EQ(att->queryValue("SELECT LIST(NAME, '|') FROM (SELECT NAME FROM CON_PEOPLE WHERE NAME <> 'Bob' ORDER BY NAME)")
                      .toString(),
                  "Kept");
        // The commit takes effect in both files, but listeners show data of the open database, so
        // a write to the other one is no news to them.
        EXPECT_EQ(notices.size(), file == path ? 1 : 0);
    }
}

TEST(StatementTableTest, NamesTheTableOfAPlainWriteOnly)
{
    // Plain names come back in upper case, as con_collection shows, while a quoted name keeps its
    // letters and loses its quotes. Spaces, tabs and line breaks all separate words. MERGE yields
    // its target and not a table from the USING part. An empty result means that no table could be
    // named, and such a write has to be reported through wrote().
    const struct
    {
        const char* sql;
        const char* table;
    } cases[] = {
        {"INSERT INTO CON_PEOPLE (NAME) VALUES (?)", "CON_PEOPLE"},
        {"  update con_collection set SYNC = 1", "CON_COLLECTION"},
        {"DELETE FROM CON_COL_STA_LINK WHERE STA_ID IN (1, 2)", "CON_COL_STA_LINK"},
        {"UPDATE OR INSERT INTO CON_STATUS (ID) VALUES (1) MATCHING (ID)", "CON_STATUS"},
        {"MERGE INTO CON_KEYWORDS K USING (SELECT 1 FROM RDB$DATABASE) X ON 1 = 0 WHEN NOT MATCHED THEN INSERT (NAME) VALUES ('a')", "CON_KEYWORDS"},
        {"\r\nDELETE\nFROM\tCON_IMAGE", "CON_IMAGE"},
        {"INSERT INTO \"Mixed Case\" VALUES (1)", "Mixed Case"},
        {"SELECT * FROM CON_PEOPLE", ""},
        {"EXECUTE PROCEDURE SOMETHING", ""},
        {"ALTER TABLE CON_COLLECTION ADD X INTEGER", ""},
        {"", ""},
    };
    // The SQL is added to the failure text, since the loop alone would not tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(StatementTable(QString::fromLatin1(c.sql)), QString::fromLatin1(c.table)) << c.sql;
}
