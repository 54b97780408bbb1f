#pragma once

// The database chooser of the first start: shown by the program start when no database can be
// opened. The user picks the interface language (switched at once), then creates a new
// database (optionally with the sample coins) or opens an existing one. The result is Accepted
// when a database was created or opened, Rejected otherwise; the caller then reads the
// language from cbAplicationLanguage (selectedLanguage()).
//
// Creating and opening go through TStartDatabaseOperations, so the dialog does not depend on
// how the database module does them (tests put in their own).

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct TStartDatabaseOperations
{
    // Creates a database file (with the sample coins when asked); true when it was created.
    std::function<bool(const QString& APath, bool ASamples)> CreateNewDatabase;
    // Opens a database file as the program's database; true when it is open.
    std::function<bool(const QString& APath)> OpenDatabase;
    // After a database was created or opened: brings its lookup lists to the active language.
    std::function<void()> AfterDatabaseOpened;
    // The folder of the open database (empty when none); the browse dialogs start there.
    std::function<QString()> OpenDatabaseFolder;
};

// Asks for a file name; tests replace it. Arguments: parent, caption, start folder, filter,
// whether the file must exist. Empty result: cancelled.
using TStartFileChooser =
    std::function<QString(QWidget*, const QString&, const QString&, const QString&, bool)>;

class TfrmZentaroDlgStartSelectDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZentaroDlgStartSelectDatabase(QWidget* owner = nullptr,
                                               TStartDatabaseOperations operations = {});
    ~TfrmZentaroDlgStartSelectDatabase() override;

    // The folder of a new database by default: "Zentaro Database" in the user's home.
    static QString DefaultDatabaseFolder();
    // The default path of a new database: DefaultDatabaseFolder() + "Zentaro.fdb".
    static QString DefaultDatabasePath();

    // The value of the chosen language item (1 English, 10 German, ...).
    int selectedLanguage() const;

    // The default folder and path used by this dialog (tests point them elsewhere before showing).
    QString FsDefaultFolder;
    QString FsDefaultPath;
    TStartFileChooser FileChooser;

    bool FbOK = false;

    QLabel* labThankYou = nullptr;
    QLabel* labChooseLanguage = nullptr;
    QLabel* labApplicationLanguage = nullptr;
    QComboBox* cbAplicationLanguage = nullptr;
    QGroupBox* grpDatabase = nullptr;
    QRadioButton* rbDatabaseCreate = nullptr;
    QLineEdit* dbeNewDatabase = nullptr;
    QPushButton* btnNewDatabaseBrowse = nullptr;
    QRadioButton* rbDatabaseOpen = nullptr;
    QLineEdit* dbeOpenDatabase = nullptr;
    QPushButton* btnOpenDatabaseBrowse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;

public Q_SLOTS:
    void cbAplicationLanguagePropertiesChange();
    void rbDatabaseClick();
    void dbeNewDatabasePropertiesButtonClick();
    void dbeOpenDatabasePropertiesButtonClick();
    void btnOKClick();
    void btnCloseClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    QString browseStartFolder() const;
    void languageCheckAndClose();

    TStartDatabaseOperations m_ops;
    bool m_shownOnce = false;
};
