#pragma once

// The main window's database pickers.
//
// Three pickers list the known databases, the open one first: in the ribbon's "Database" group
// (with the open database's id below it), at the right end of the status bar, and on the
// backstage's "Database" page (with an "Open" button and the open database's name, path and
// id). Each entry keeps its database's full path; choosing an entry opens that database,
// unless a catalog download runs (then the picker goes back to the open database).
//
// The part keeps the pickers and refills them; the window opens the database (Open) and tells
// whether a download runs (Downloading).

#include <QCoreApplication>
#include <QObject>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace Ui {
class TZentaroRibbonDatabasePicker;
}

class TZentaroMainDatabasePickers : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(TfrmZentaroMain)

public:
    explicit TZentaroMainDatabasePickers(QObject* AParent);
    ~TZentaroMainDatabasePickers() override;

    // The ribbon's picker with its captions and the database id (panRibbonDatabase), made by
    // the part; the ribbon takes it into its group.
    QWidget* ribbonBox() const { return m_ribbonBox; }
    // Puts "Current Database:" and the picker at the right end of the status bar.
    void addToStatusBar(QStatusBar* ABar);
    // The backstage's picker, its "Open" button and the labels of the open database.
    void setBackstage(QComboBox* APicker, QPushButton* AOpen, QLabel* AName, QLabel* APath, QLabel* AID);

    QComboBox* ribbonPicker() const;       // cbDatabaseList
    QComboBox* statusBarPicker() const { return m_statusBarPicker; }  // cbDatabaseListBottom
    QComboBox* backstagePicker() const { return m_backstagePicker; }  // cbEditDatabaseList
    QLabel* statusBarCaption() const { return m_statusBarCaption; }   // labCurrentDatabase
    QLabel* ribbonDatabaseId() const;      // labRibbonDatabaseID

    // Opens the database at a path a picker entry keeps (set by the window).
    std::function<void(const QString& APath)> Open;
    // True while a catalog download runs; with AShowMessage the user is told so (set by the window).
    std::function<bool(bool AShowMessage)> Downloading;

    // Refills the three pickers from the known-database list and shows the open database's
    // name, path and identity.
    void FillDatabaseLists();
    // "Database ID:" and the open database's id in the ribbon's database group.
    void SetRibbonDatabaseIdLabel();
    // The database of a picker's current entry is opened, unless a download runs.
    void DatabasePickerChosen(QComboBox* APicker);
    // The ribbon picker's hint: its current entry.
    void showCurrentAsHint();
    // The pickers' lists scroll as the settings say.
    void SetScrollbarMode();
    // Re-applies every text (after a language switch).
    void retranslate();

private:
    Ui::TZentaroRibbonDatabasePicker* m_ribbonUi;
    QWidget* m_ribbonBox;
    QComboBox* m_statusBarPicker = nullptr;
    QLabel* m_statusBarCaption = nullptr;
    QComboBox* m_backstagePicker = nullptr;
    QLabel* m_databaseName = nullptr;
    QLabel* m_databasePath = nullptr;
    QLabel* m_databaseId = nullptr;
};
