// Texts shown by the shared parts (data-module messages, the ribbon with its backstage page,
// the navigation pane, the About dialog) have German in the shipped language file, and the
// widgets show it once German is active.

#include "framework/DataModuleHalvard.h"
#include "platform/ui/Backstage.h"
#include "shell/FormZentaroDlgAbout.h"
#include "support/TempDirTest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Built from a compile-time source directory, so the result does not depend on the directory the
// tests are started in.
QString shippedLanguageFile()
{
    return QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).absoluteFilePath("../../translations/zentaro.sil");
}

// Context and source together form the lookup key and must match the program's texts to the
// character. The German is held as UTF-8 bytes and decoded for the comparison.
struct Text
{
    const char* context;
    const char* source;
    const char* german;
};

class SharedTextsGermanTest : public TempDirTest {};

TEST_F(SharedTextsGermanTest, SharedTextsHaveGerman)
{
    // Trailing spaces, as in "Form: ", and the %1 and %2 markers belong to the key. A changed
    // source text in the program needs the same change here and in the language file.
    const Text texts[] = {
        {"TDMZentaro", "Error at Opening Database.", "Fehler beim Öffnen der Datenbank."},
        {"TDMZentaro", "Error at Applying Data.", "Fehler beim Speichern der Daten."},
        {"TDMZentaro", "Error at Posting Data.", "Fehler beim Übernehmen der Daten."},
        {"TDMZentaro", "Form: ", "Formular: "},
        {"TDMZentaro", "DataSet: ", "Datenmenge: "},
        {"TDMZentaro", "UpdateKind: ", "Änderungsart: "},
        {"TDMZentaro", "Error Message: ", "Fehlermeldung: "},
        {"TDMZentaro", "Unknown error", "Unbekannter Fehler"},
        {"TDMZentaro",
         "The database has the schema version %1; this program needs version %2 or later. The database cannot be used "
         "until it is upgraded.",
         "Die Datenbank hat die Schemaversion %1; dieses Programm braucht Version %2 oder neuer. Die Datenbank kann erst "
         "nach einer Aktualisierung verwendet werden."},
        {"Backstage", "Back", "Zurück"},
        {"Backstage", "Back (Esc)", "Zurück (Esc)"},
        {"Ribbon", "File", "Datei"},
        {"Ribbon", "Minimize the Ribbon", "Menüband minimieren"},
        {"Ribbon", "Expand the Ribbon", "Menüband erweitern"},
        {"NavigationBar", "Minimize the Navigation Pane", "Navigationsbereich minimieren"},
        {"NavigationBar", "Expand the Navigation Pane", "Navigationsbereich erweitern"},
        {"TfrmZentaroDlgAbout", "About", "Info"},
        {"TfrmZentaroDlgAbout", "About Zentaro", "Über Zentaro"},
        {"TfrmZentaroDlgAbout", "Close", "Schließen"},
    };
    TDMHalvard dm(nullptr, shippedLanguageFile());
    dm.siLangDispatcher->setActiveLanguage(10);
    // translate() returns the source text when it finds no translation, so a missing entry fails
    // here by showing English. EXPECT lets the loop go on and report the other missing texts too.
    for (const Text& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(t.german))
            << t.context << ": " << t.source;
}

TEST_F(SharedTextsGermanTest, BackstageAndAboutShowGerman)
{
    TDMHalvard dm(nullptr, shippedLanguageFile());
    // The language is switched before the widgets are built, so this covers texts shown by new
    // widgets, not a switch while they are open.
    dm.siLangDispatcher->setActiveLanguage(10);
    {
        TfrmZentaroDlgAbout about(nullptr);
        EXPECT_EQ(about.windowTitle(), "Info");
        EXPECT_EQ(about.btnClose->text(), "Schließen");
        QStringList labels;
        // findChildren searches all levels below the dialog, so the check does not depend on where
        // the label sits in the layout.
        for (const QLabel* l : about.findChildren<QLabel*>())
            labels << l->text();
        // QStringList::contains compares whole entries, so a label that merely includes the words
        // does not count. The joined list shows on failure what was found.
        EXPECT_TRUE(labels.contains("Über Zentaro")) << labels.join('|').toStdString();
    }
    QWidget host;
    Backstage backstage(&host);
    QStringList buttons;
    for (const QPushButton* b : backstage.findChildren<QPushButton*>())
        buttons << b->text();
    // Needs a button whose full text is "Zurück"; "Zurück (Esc)" would not match.
    EXPECT_TRUE(buttons.contains("Zurück")) << buttons.join('|').toStdString();
}

} // namespace
