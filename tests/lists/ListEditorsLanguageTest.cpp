/*
 * Checks that the texts the list editors ask for have a German entry in the shipped language file
 * and that open windows change language. A recording translator is installed while the windows are
 * built and used, so the list of texts comes from the running code and needs no upkeep by hand.
 * The recorded pairs are then looked up in the file, and a dispatcher switches to language 10 and
 * back to 1. Texts requested only on certain paths are covered only if the test walks those paths,
 * which is why the second test clicks through so many actions.
 */
#include "ListEditorsTestSupport.h"

#include "lists/FormZentaroDefaultValues.h"
#include "lists/FormZentaroListCountry.h"
#include "lists/FormZentaroListKeywords.h"
#include "lists/FormZentaroListPeople.h"
#include "lists/FormZentaroListCondition.h"
#include "lists/FormZentaroListConditionAdd.h"
#include "lists/FormZentaroListPeopleAdd.h"
#include "lists/FormZentaroListQuantity.h"
#include "lists/FormZentaroListQuantityAdd.h"
#include "lists/FormZentaroListStatus.h"
#include "lists/FormZentaroListStatusAddGroup.h"
#include "lists/FormZentaroListStatusAddStatus.h"
#include "platform/text/Translation.h"
#include "platform/ui/Backstage.h"
#include "platform/ui/Ribbon.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTranslator>

namespace {

QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Records every text of the editors' contexts that is asked to be translated.
class RecordingTranslator : public QTranslator
{
public:
    // The default contexts serve the first test; the second passes its own. Shared base classes
    // and helpers are listed beside the windows because their texts are translated under their own
    // class names. Texts of other contexts, such as those of Qt itself, are ignored.
    explicit RecordingTranslator(QSet<QByteArray> AContexts = {"TZentaroNameListEditor", "TZentaroSearchBox",
                                                               "TfrmZentaroDefaultValues", "TfrmZentaroListCountry",
                                                               "TfrmZentaroListKeywords", "TfrmZentaroListPeople",
                                                               "TfrmZentaroListPeopleAdd"})
        : contexts(std::move(AContexts))
    {
    }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (context && source && contexts.contains(QByteArray(context)))
            asked.insert({QString::fromUtf8(context), QString::fromUtf8(source)});
        // A null string means "no translation here", so the windows show their normal texts while
        // being recorded.
        return QString();
    }
    bool isEmpty() const override { return false; }
    QSet<QByteArray> contexts;
    // Context and text are kept as a pair: the same word in two windows needs an entry for each of
    // them.
    mutable QSet<QPair<QString, QString>> asked;
};

class ListEditorsLanguageTest : public ListEditorTest
{
protected:
    // Every text the windows asked for has German in the shipped file.
    static void expectGerman(const RecordingTranslator& ARecorder)
    {
        // The file is loaded separately from the dispatcher and only searched. If loading fails,
        // the assertion leaves this helper but not the calling test.
        text::LanguageFile file;
        ASSERT_TRUE(file.load(shippedLanguageFile()));
        for (const auto& [context, source] : std::as_const(ARecorder.asked))
            EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
    }
    // Makes the language active and lets the windows re-apply their texts.
    void switchLanguage(int ALanguage)
    {
        // Created on the first switch and kept for the rest of the test, so the file is loaded
        // once and no real translator is present during the recording.
        if (!dispatcher) {
            dispatcher = std::make_unique<text::LanguageDispatcher>();
            ASSERT_TRUE(dispatcher->loadAllFromFile(shippedLanguageFile()));
        }
        dispatcher->setActiveLanguage(ALanguage);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<text::LanguageDispatcher> dispatcher;
};

TEST_F(ListEditorsLanguageTest, EveryTextHasGermanAndTheWindowsSwitchLanguage)
{
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    auto country = std::make_unique<TfrmZentaroListCountry>(countrySource());
    auto keywords = std::make_unique<TfrmZentaroListKeywords>(keywordSource());
    auto people = std::make_unique<TfrmZentaroListPeople>(peopleSource());
    auto add = std::make_unique<TfrmZentaroListPeopleAdd>();
    // Built without lookups of its own, so it takes its lists from the lookup module.
    auto defaults = std::make_unique<TfrmZentaroDefaultValues>();
    QCoreApplication::removeTranslator(&recorder);
    // A lower bound, so that a recorder that heard little or nothing cannot make the check below
    // pass.
    ASSERT_GE(recorder.asked.size(), 90);
    expectGerman(recorder);
    switchLanguage(10);
    EXPECT_EQ(country->windowTitle(), "Land");
    EXPECT_EQ(country->findChild<QGroupBox*>("grpAdd")->title(), "Hinzuzufügendes Land");
    EXPECT_EQ(keywords->windowTitle(), "Schlagwörter");
    EXPECT_EQ(people->acnDelete->text(), "Eintrag löschen");
    EXPECT_EQ(people->dbeFilterString->placeholderText(), "Einträge suchen");
    EXPECT_EQ(add->findChild<QLabel*>("lblPhone")->text(), "Telefon:");
    EXPECT_EQ(defaults->label("ISSUED_YEAR")->text(), "Ausgabejahr:");
    EXPECT_EQ(defaults->dxRibbon->group("grpAction")->caption(), "Aktion");
    // Switching back proves that the texts are derived anew from their sources and not from the
    // German ones.
    switchLanguage(1);
    EXPECT_EQ(country->windowTitle(), "Country");
    EXPECT_EQ(defaults->label("ISSUED_YEAR")->text(), "Year of Issue:");
}

TEST_F(ListEditorsLanguageTest, OrderedListAndStatusEditorsHaveGermanForEveryText)
{
    openLookupLists();
    RecordingTranslator recorder({"TZentaroOrderedListEditor", "TfrmZentaroListCondition",
                                  "TfrmZentaroListConditionAdd", "TfrmZentaroListQuantity",
                                  "TfrmZentaroListQuantityAdd", "TfrmZentaroListStatus",
                                  "TfrmZentaroListStatusAddGroup", "TfrmZentaroListStatusAddStatus"});
    QCoreApplication::installTranslator(&recorder);
    // The windows, their dialogs and every message they can show.
    execIn(path, "INSERT INTO CON_QUANTITES (POS, CON_ID, CONDITION) SELECT 99, ID, NAME FROM CON_CONDITIONS "
                 "WHERE POS = 1");
    auto condition = std::make_unique<TfrmZentaroListCondition>();
    // The hook stands in for showing the dialog and returns at once, so nothing blocks. The dialog
    // has been created by then, which is enough to record its texts.
    condition->ShowAddDialog = [](TfrmZentaroListConditionAdd&) { return int(QDialog::Rejected); };
    condition->acnAddExecute();
    condition->acnDeleteExecute();  // in use
    condition->list()->last();
    condition->acnDeleteExecute();  // the question, answered No
    auto quantity = std::make_unique<TfrmZentaroListQuantity>();
    quantity->ShowAddDialog = [](TfrmZentaroListQuantityAdd&) { return int(QDialog::Rejected); };
    quantity->acnAddExecute();

    auto status = std::make_unique<TfrmZentaroListStatus>();
    status->FbCheckCustomStatus = true;
    // This hook fills in a name and presses OK, so the path that accepts a new group runs as well.
    status->ShowGroupDialog = [](TfrmZentaroListStatusAddGroup& d) {
        d.dbeName->setText("Albums");
        d.btnOKClick();
        return d.result();
    };
    status->ShowStatusDialog = [](TfrmZentaroListStatusAddStatus& d) {
        d.dbeName->setText("Framed");
        d.setColorIndex(5);
        d.btnOKClick();
        return d.result();
    };
    // One status found by its SYS_INDEX and one with SYS 0 that is not a group. Edit and Delete
    // are run on both, since each kind can lead to other messages.
    const int have = valueIn(path, "SELECT ID FROM CON_STATUS WHERE SYS_INDEX = 1").toInt();
    const int custom = valueIn(path, "SELECT ID FROM CON_STATUS WHERE SYS = 0 AND IS_GROUP = 0").toInt();
    status->FocusStatus(have);
    status->btnEditClick();
    status->btnDeleteClick();
    status->FocusStatus(custom);
    status->btnDeleteClick();
    status->btnEditClick();
    status->acnInsertStatusExecute();
    status->btnAddStatusClick();
    // Moves to the group that contains the second status, so Edit and Delete now run on a group
    // that is not empty.
    status->FocusGroup(valueIn(path, "SELECT GROUP_ID FROM CON_STATUS WHERE ID = ?", {custom}).toInt());
    status->btnEditClick();
    status->btnDeleteClick();
    status->btnAddGroupClick();  // an empty group
    status->btnSaveClick();
    QCoreApplication::removeTranslator(&recorder);
    // Counts the messages of all editors above. If one of the paths stopped showing its message,
    // its text would go unrecorded and unchecked; the exact number reveals that.
    EXPECT_EQ(messages.texts().size(), 7);
    ASSERT_GE(recorder.asked.size(), 55);
    expectGerman(recorder);
    switchLanguage(10);
    // Move actions, captions and buttons are sampled from different windows, because each window
    // has to apply the new language to its own parts.
    EXPECT_EQ(condition->acnMoveRecordUp->text(), "Eintrag nach oben");
    EXPECT_EQ(condition->windowTitle(), "Erhaltungsgrade");
    EXPECT_EQ(quantity->dxRibbon->group("grpMove")->caption(), "Verschieben");
    EXPECT_EQ(status->btnSave->text(), "Speichern und schließen");
    EXPECT_EQ(status->acnInsertStatus->text(), "Status einfügen");
    switchLanguage(1);
    EXPECT_EQ(status->btnSave->text(), "Save and close");
    EXPECT_EQ(condition->acnMoveRecordUp->text(), "Move Record Up");
}

} // namespace
