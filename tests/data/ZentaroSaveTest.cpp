#include "DataModuleZentaroTestSupport.h"

#include "data/ZentaroSave.h"
#include "platform/data/MemDataSet.h"

namespace {

const QString kForm = QStringLiteral("frmZentaroPeople");

class SaveTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        execIn(path, "INSERT INTO CON_PEOPLE (NAME) VALUES ('Bob')");
        ASSERT_TRUE(dm->SetConnection(path));
        people = std::make_unique<Query>();
        people->setObjectName("tabPeople");
        dm->DefineDataSet(*people, "CON_PEOPLE", "CON_PEOPLE_ID_GEN", "SELECT ID, NAME FROM CON_PEOPLE");
        people->open();
        conditions = std::make_unique<Query>();
        conditions->setObjectName("tabConditions");
        // No generator: the test chooses the key itself.
        dm->DefineDataSet(*conditions, "CON_CONDITIONS", QString(), "SELECT ID, NAME FROM CON_CONDITIONS");
        conditions->open();
    }
    void TearDown() override
    {
        people.reset();
        conditions.reset();
        DataModuleTest::TearDown();
    }

    QStringList peopleInDatabase()
    {
        QStringList names;
        for (const auto& row : attach(path)->queryRows("SELECT NAME FROM CON_PEOPLE ORDER BY NAME"))
            names << row[0].toString();
        return names;
    }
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
        ASSERT_TRUE(people->locate("NAME", "Bob"));
        people->edit();
        people->fieldByName("NAME").setAsString("Robert");
        people->post();
        people->append();
        people->fieldByName("NAME").setAsString("Anna");
        people->post();
        conditions->append();
        conditions->fieldByName("ID").setAsInteger(1);
        conditions->fieldByName("NAME").setAsString("Duplicate");
        conditions->post();
    }

    QString path;
    std::unique_ptr<Query> people;
    std::unique_ptr<Query> conditions;
};

} // namespace

TEST_F(SaveTest, ASaveWritesEveryDatasetInOneTransaction)
{
    int reopened = 0;
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    conditions->append();
    conditions->fieldByName("ID").setAsInteger(500);
    conditions->fieldByName("NAME").setAsString("Worn");
    conditions->post();

    TZentaroSave save(kForm, {people.get(), conditions.get()});
    save.reopenLookups = [&] { ++reopened; };
    EXPECT_TRUE(save.run());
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
    EXPECT_FALSE(save.run());

    // The database is as it was, and so is memory: the rows the first apply had written are
    // not shown as saved.
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    EXPECT_EQ(peopleInMemory(), QStringList{"Bob"});
    EXPECT_FALSE(people->updatesPending());
    EXPECT_FALSE(conditions->updatesPending());
    EXPECT_EQ(conditions->recordCount(), valueIn(path, "SELECT COUNT(*) FROM CON_CONDITIONS").toInt());
    EXPECT_FALSE(conditions->locate("NAME", "Duplicate"));
    EXPECT_FALSE(dm->FDConnection1->inTransaction());

    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].type, TMsgDlgType::mtError);
    const QString text = messages.shown()[0].text;
    const QString head = "Error at Applying Data.\r\nForm: frmZentaroPeople\r\n"
                         "DataSet: tabConditions, UpdateKind: rsInserted, \r\nError Message: ";
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n"));
    EXPECT_GT(text.size(), head.size() + 2);
    EXPECT_EQ(text.count("UpdateKind: "), 1);

    EXPECT_TRUE(dm->FReconcileErrors.isEmpty());
    EXPECT_EQ(reopened, 1);
    EXPECT_FALSE(people->controlsDisabled());
    EXPECT_FALSE(conditions->controlsDisabled());

    // The next save starts clean.
    messages.clear();
    people->append();
    people->fieldByName("NAME").setAsString("Clara");
    people->post();
    EXPECT_TRUE(TZentaroSave(kForm, {people.get()}).run());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(peopleInDatabase(), (QStringList{"Bob", "Clara"}));
}

TEST_F(SaveTest, AFailingStatementBeforeAnyApplyShowsOnlyItsMessage)
{
    changeBoth();
    const QString bad = "DELETE FROM NO_SUCH_TABLE WHERE ID = ?";
    QString engineMessage;
    try {
        attach(path)->execute(bad, {1});
    } catch (const fb::Error& e) {
        engineMessage = e.message();
    }
    ASSERT_FALSE(engineMessage.isEmpty());

    const bool ok = TZentaroSave(kForm, {people.get(), conditions.get()}).run([&](TZentaroSave& s) {
        s.exec(bad, {1});
        s.apply(*people);
        s.apply(*conditions);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages.texts(), QStringList{engineMessage});
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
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
    EXPECT_FALSE(TZentaroSave(kForm).run([&](TZentaroSave& s) {
        s.apply(*people);
        s.exec("DELETE FROM CON_PEOPLE WHERE NAME = ?", {"Bob"});
        s.apply(*conditions);
    }));
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    // A dataset applied in the steps joins the save and is cancelled with it.
    EXPECT_EQ(peopleInMemory(), QStringList{"Bob"});
    EXPECT_TRUE(messages.texts().value(0).contains("DataSet: tabConditions, UpdateKind: rsInserted"));

    messages.clear();
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    EXPECT_TRUE(TZentaroSave(kForm, {people.get()}).run([&](TZentaroSave& s) {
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
    dm->FDConnection1->startTransaction();
    try {
        dm->ApplyOwnUpdates(*conditions, kForm);
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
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
    execIn(path, "DELETE FROM CON_PEOPLE");
    execIn(path, "UPDATE CON_CONDITIONS SET ID = ID + 1000");

    EXPECT_FALSE(TZentaroSave(kForm, {people.get()}).run());
    EXPECT_TRUE(messages.texts().value(0).contains("DataSet: tabPeople, UpdateKind: rsModified, \r\n"));
    messages.clear();
    EXPECT_FALSE(TZentaroSave(kForm, {conditions.get()}).run());
    EXPECT_TRUE(messages.texts().value(0).contains("DataSet: tabConditions, UpdateKind: rsDeleted, \r\n"));
}

TEST_F(SaveTest, ADatasetOnAnotherConnectionIsRefusedBeforeItWritesAnything)
{
    people->close();
    people->setConnection(dm->FDConnection2);
    people->open();
    people->append();
    people->fieldByName("NAME").setAsString("Anna");
    people->post();
    EXPECT_FALSE(TZentaroSave(kForm, {people.get()}).run());
    EXPECT_EQ(peopleInDatabase(), QStringList{"Bob"});
    EXPECT_EQ(messages.texts().size(), 1);
}

TEST_F(SaveTest, AFailedPostShowsThePostingText)
{
    MemDataSet cds;
    cds.setObjectName("cdsNames");
    cds.addFieldDef("NAME", DataType::String, 20, true);
    cds.createDataSet();
    cds.append();
    EXPECT_FALSE(PostRecord(kForm, cds));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith(
        "Error at Posting Data.\r\nForm: frmZentaroPeople, DataSet: cdsNames\r\nError Message: "))
        << messages.shown()[0].text.toStdString();
    EXPECT_FALSE(cds.isEditing());
    EXPECT_EQ(cds.recordCount(), 0);

    cds.append();
    cds.fieldByName("NAME").setAsString("ok");
    EXPECT_TRUE(PostRecord(kForm, cds));
    EXPECT_EQ(cds.recordCount(), 1);
}
