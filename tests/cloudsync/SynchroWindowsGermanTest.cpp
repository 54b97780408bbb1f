// The cloud windows in German: every text the wizard, "Select Database" and "Manage Cloud
// Databases" ask for has its German in the shipped language file, and open windows follow a
// switch of the interface language (the wizard's settings caption included).

#include "../data/DataModuleZentaroTestSupport.h"

#include "cloudsync/FormZentaroSynchroDataWithCloud.h"
#include "cloudsync/FormZentaroSynchroDataWithCloudDatabase.h"
#include "cloudsync/FormZentaroSynchroDataWithCloudManage.h"
#include "data/ZentaroSynchroDatabases.h"
#include "platform/data/Query.h"
#include "platform/text/Translation.h"
#include "platform/ui/CardDelegate.h"
#include "platform/ui/GridView.h"
#include "support/LanguageTextsRecorder.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Captions come in the order of the delegate's row definitions. Rows with an empty caption are
// left out, so a whole list can be compared with the texts a user reads.
QStringList cardCaptions(GridView* AGrid)
{
    QStringList captions;
    for (const CardRow& row : AGrid->cardDelegate()->rows())
        if (!row.caption.isEmpty())
            captions << row.caption;
    return captions;
}

class SynchroWindowsGermanTest : public DataModuleTest {};

TEST_F(SynchroWindowsGermanTest, EveryTextOfTheCloudWindowsHasGerman)
{
    // The recorder has to be installed before the windows are built, because the texts are asked
    // for during construction.
    LanguageTextsRecorder recorder({"TfrmZentaroSynchroDataWithCloud*", "TZentaroSynchroCards"});
    QCoreApplication::installTranslator(&recorder);
    {
        // Building the windows is enough, none is shown. The block destroys them while the
        // recorder is still installed.
        TfrmZentaroSynchroDataWithCloud wizard;
        TfrmZentaroSynchroDataWithCloudDatabase select;
        TfrmZentaroSynchroDataWithCloudManage manage;
    }
    QCoreApplication::removeTranslator(&recorder);
    // Without this lower bound an empty recording would pass, since the loop below would have
    // nothing to check.
    ASSERT_GE(recorder.asked.size(), 50);

    text::LanguageFile file;
    ASSERT_TRUE(file.load(ShippedLanguageFile()));
    // 10 is the language number that selects German here and in setActiveLanguage below. EXPECT
    // instead of ASSERT lets one run name each missing text.
    for (const auto& [context, source] : std::as_const(recorder.asked))
        EXPECT_TRUE(file.contains(10, context, source)) << context.toStdString() << ": " << source.toStdString();
}

TEST_F(SynchroWindowsGermanTest, OpenWindowsFollowTheLanguage)
{
    ASSERT_TRUE(dm->SetConnection(newDatabase()));
    TfrmZentaroSynchroDataWithCloud wizard;
    // Settings mode gives the caption its second part, which has to be translated along with the
    // first.
    wizard.FForceShowSettings = true;
    SetDataSetSyncDatabase(*wizard.tabSyncDatabase, true);  // the pairings' cards know their fields once open
    TfrmZentaroSynchroDataWithCloudDatabase select;
    TfrmZentaroSynchroDataWithCloudManage manage;

    // The dispatcher comes after the windows, so they start with untranslated texts and can get
    // the German solely by following the switch.
    text::LanguageDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.loadAllFromFile(ShippedLanguageFile()));
    dispatcher.setActiveLanguage(10);
    // Qt posts language changes to top-level windows as events, so the queue has to run before the
    // texts are read.
    QCoreApplication::processEvents();

    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Daten mit der Cloud synchronisieren - Einstellungen"));
    EXPECT_EQ(wizard.btnHelp->text(), QStringLiteral("Anleitung"));
    EXPECT_EQ(wizard.chkParDontExport->text(), QStringLiteral("Keine Einträge exportieren"));
    EXPECT_EQ(wizard.grpDatabases->title(), QStringLiteral("Zu synchronisierende Datenbanken"));
    EXPECT_EQ(wizard.btnDatabaseAdd->text(), QStringLiteral("Hinzufügen"));
    EXPECT_EQ(wizard.btnChangeAccount->text(), QStringLiteral("Konto wechseln"));
    // This label is found by its object name, so renaming the object breaks the line at run time
    // and not at compile time.
    EXPECT_EQ(wizard.findChild<QLabel*>(QStringLiteral("labPage60"))->text(), QStringLiteral("Ergebnis der Synchronisierung"));
    EXPECT_TRUE(cardCaptions(wizard.tvSynchroDatabases).contains(QStringLiteral("Letzte Synchronisierung")));
    // The text is measured with its colon in the view's own font, and 4 pixels are set aside. A
    // text 120 pixels wide needs a caption width of at least 125.
    EXPECT_GT(wizard.tvSynchroDatabases->cardDelegate()->captionWidth() - 4,
              QFontMetrics(wizard.tvSynchroDatabases->cardView()->font()).horizontalAdvance(QStringLiteral("Letzte Synchronisierung:")))
        << "the longer German captions are not cut";

    EXPECT_EQ(select.windowTitle(), QStringLiteral("Datenbank auswählen"));
    EXPECT_EQ(select.labHeading->text(), QStringLiteral("Datenbank zum Synchronisieren auswählen"));
    EXPECT_EQ(select.btnSaveExit->text(), QStringLiteral("Speichern und schließen"));
    EXPECT_TRUE(cardCaptions(select.tvSynchroDatabases).contains(QStringLiteral("Synchronisiert am")));

    EXPECT_EQ(manage.windowTitle(), QStringLiteral("Cloud-Datenbanken verwalten"));
    EXPECT_EQ(manage.findChild<QLabel*>(QStringLiteral("labPage20"))->text(), QStringLiteral("Liste der Cloud-Datenbanken"));
    EXPECT_EQ(manage.btnDatabaseDelete->text(), QStringLiteral("Löschen"));
    EXPECT_EQ(manage.btnClose->text(), QStringLiteral("Schließen"));
    // Comparing the whole list also fixes the order and the number of the captions.
    EXPECT_EQ(cardCaptions(manage.tvSynchroDatabases),
              (QStringList{QStringLiteral("Datenbankname"), QStringLiteral("Quelle"), QStringLiteral("Synchronisiert am"),
                           QStringLiteral("Datenbank-ID")}));

    // Going back to language 1 shows that the windows follow each switch and not just the first
    // one.
    dispatcher.setActiveLanguage(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Synchronize Data with Cloud - Settings"));
    EXPECT_EQ(wizard.btnDatabaseAdd->text(), QStringLiteral("Add"));
    EXPECT_EQ(manage.btnClose->text(), QStringLiteral("Close"));
}

} // namespace
