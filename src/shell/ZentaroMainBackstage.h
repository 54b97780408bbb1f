#pragma once

// The main window's backstage view (the ribbon's "File" page).
//
// Page "Database": the database commands (manage, backup, restore), the picker of the known
// databases with its "Open" button and the open database's name, path and id. Page "Help": the
// support commands (help file, online support, contact, homepage) and the program's name and
// version. Below the pages: "Settings" and "Exit". The pages' layouts are the .ui files
// ZentaroBackstageDatabasePage.ui and ZentaroBackstageHelpPage.ui.

#include <QCoreApplication>
#include <QObject>

#include <functional>

class Backstage;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class Ribbon;

namespace Ui {
class TZentaroBackstageDatabasePage;
class TZentaroBackstageHelpPage;
}

class TZentaroMainBackstage : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(TfrmZentaroMain)

public:
    // Makes the backstage of ARibbon inside AWindow; the page buttons run the window's commands,
    // found by name through AAction.
    TZentaroMainBackstage(QWidget* AWindow, ::Ribbon* ARibbon, const std::function<QAction*(const QString&)>& AAction);
    ~TZentaroMainBackstage() override;

    Backstage* view() const { return m_view; }

    // Page "Database".
    QComboBox* databasePicker() const;  // cbEditDatabaseList
    QPushButton* openButton() const;    // btnEditOpen
    QLabel* databaseName() const;       // labAboutDatabaseName
    QLabel* databasePath() const;       // labAboutDatabasePath
    QLabel* databaseId() const;         // labAboutDatabaseID
    // Page "Help".
    QLabel* aboutApp() const;           // labAboutApp
    QLabel* version1() const;           // labVersion1
    QLabel* version2() const;           // labVersion2

    // The program's name and version on the "Help" page.
    void SetAboutPanel();
    // Re-applies every text (after a language switch).
    void retranslate();

private:
    Backstage* m_view;
    QWidget* m_databasePage;
    QWidget* m_helpPage;
    Ui::TZentaroBackstageDatabasePage* m_databaseUi;
    Ui::TZentaroBackstageHelpPage* m_helpUi;
};
