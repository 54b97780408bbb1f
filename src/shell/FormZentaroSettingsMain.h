#pragma once

// The settings dialog (caption "Settings"): the user options of the settings object, on the
// pages "General", "Sorting", "Directories", "Custom Fields", "Online Auctions", "Precious Metal"
// (hidden) and "Other", with "Restore Defaults", "Apply", "OK" and "Cancel".
//
// The caller creates it, sets FfrmZentaroMain, shows it modally and frees it. The dialog writes
// the settings object and asks the main window to save General.ini (MngUserSettings); it carries
// the changes into the running program itself: a skin previews on the main window while it is
// chosen, a language switches at once, a changed list of omitted words rewrites the stored sort
// keys of the open collection (Apply and OK), and OK refreshes the open module pages for every
// option that changed.
//
// Cancel takes back everything not yet applied: the settings object returns to what it held at
// opening (or at the last Apply), also after "Restore Defaults", and the skin and language that
// were previewed go back. So nothing of a cancelled reset reaches General.ini, not even through
// the save at the program's end.
//
// A failed rewrite of the sort keys leaves the keys as they were (one transaction) and puts the
// previous list of omitted words back into the dialog and the settings, so the stored keys and
// the word list always agree.

#include "framework/HvxSettings.h"
#include "framework/HvxTypes.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TfrmZentaroMain;
class THvxTDIChildForm;

class TfrmZentaroSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmZentaroSettings(QWidget* parent = nullptr);
    ~TfrmZentaroSettings() override;

    // ---- public fields
    TfrmZentaroMain* FfrmZentaroMain = nullptr;  // set by the caller before the dialog is shown
    bool FLanguageChanged = false;               // the interface language was switched in this dialog

    // ---- controls (object names as named here)
    QTabWidget* pcSettings = nullptr;
    QWidget* tsGeneral = nullptr;
    QWidget* tsSorting = nullptr;
    QWidget* tsDirectories = nullptr;
    QWidget* tsCustomFields = nullptr;
    QWidget* tsOnlineAuctions = nullptr;
    QWidget* tsPreciousMetal = nullptr;
    QWidget* tsOther = nullptr;

    QComboBox* cbAplicationLanguage = nullptr;
    QLineEdit* dbeCurrency = nullptr;
    QComboBox* dbeDisplayFormat = nullptr;
    QComboBox* cbSkinName = nullptr;
    QComboBox* cbScrollbarMode = nullptr;
    QComboBox* cbCheckUpdate = nullptr;
    QPushButton* btnCheckForUpdate = nullptr;

    QCheckBox* chkSortName = nullptr;
    QCheckBox* chkSortSeries = nullptr;
    QCheckBox* chkSortCatalog = nullptr;
    QLineEdit* dbeSortOmitWords = nullptr;
    QPushButton* btnSortOmitWordsAdd = nullptr;
    QPushButton* btnSortOmitWordsRemove = nullptr;
    QListWidget* lsSortOmitWords = nullptr;

    QLineEdit* dbeDatabaseFolder = nullptr;
    QLineEdit* dbeBackupFolder = nullptr;
    QLineEdit* dbeSynchroTempFolder = nullptr;
    QLineEdit* dbeUserStuffPath = nullptr;

    QLineEdit* dbeRenameCatalog = nullptr;
    QLineEdit* dbeRenameCatalog2 = nullptr;
    QLineEdit* dbeRenameCustomCode = nullptr;
    QLineEdit* dbeRenameCustom1 = nullptr;
    QLineEdit* dbeRenameCustom2 = nullptr;
    QLineEdit* dbeRenameCustom3 = nullptr;

    QList<QRadioButton*> rbAuctionSites;  // object name = the site's identifier

    QDoubleSpinBox* dbePriceSilver = nullptr;
    QDoubleSpinBox* dbePriceGold = nullptr;
    QDoubleSpinBox* dbePricePlatinum = nullptr;

    QCheckBox* chkStartHomeModule = nullptr;
    QCheckBox* chkShowStartingTips = nullptr;
    QCheckBox* chkConformationEditingOneByOne = nullptr;
    QCheckBox* chkConformationDelete = nullptr;
    QCheckBox* chkConformationCloseApplication = nullptr;
    QCheckBox* chkEnableStatusEdit = nullptr;
    QCheckBox* chkEnableColumnEdit = nullptr;
    QCheckBox* chkSaveQAPISearchParameters = nullptr;
    QCheckBox* chkKeepQAPISearchResults = nullptr;
    QCheckBox* chkSynchroDontShowManuals = nullptr;
    QCheckBox* chkSynchroDisableNotifications = nullptr;
    QComboBox* cbViewBy = nullptr;
    QCheckBox* chkAlwaysShowHighQualityImages = nullptr;
    QCheckBox* chkShowHintsCustomStatuses = nullptr;

    QPushButton* btnRestoreDefaults = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // ---- commands (also run by their buttons)
    void btnOKClick();
    void btnApplyClick();
    void btnCancelClick();
    void btnRestoreDefaultsClick();
    void btnSortOmitWordsAddClick();
    void btnSortOmitWordsRemoveClick();
    void btnCheckForUpdateClick();

    // The words added and removed since the stored sort keys were last rewritten.
    const QStringList& omitWordsAdded() const { return slOmitWordAdd; }
    const QStringList& omitWordsRemoved() const { return slOmitWordRemoved; }

    // ---- seams
    // "Check for Upgrade...": runs the program's update check with the dialog as parent.
    static std::function<void(QWidget*)> CheckForUpdateHook;
    // Chooses a folder, starting at the given one; empty: cancelled.
    static std::function<QString(QWidget*, const QString&)> ChooseFolder;
    // The language file beside the program (the language switch does nothing without it).
    static std::function<QString()> LanguageFilePath;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Cancel, Escape and the window's close all take back what was not applied.
    void reject() override;

private:
    enum TExchangeDirection { edLoad, edSave };

    void createControls();
    void retranslateUi();
    void InitPages();
    void CopySettingsToForm();
    void ApplyScrollbarMode();
    // Load: settings object to controls. Save: controls to settings object, then the rewrite of
    // the sort keys when the omitted words changed, then General.ini. False when the rewrite
    // failed (the other settings are stored all the same).
    bool ExchangeSettingsControls(TExchangeDirection ADirection);
    void FillDisplayFormats();
    void CollectOmitWordChanges();
    void SetAuctionSiteChoice();
    QString GetAuctionSiteChoice() const;
    void SetMetalPriceFormats();
    void setViewByCustom3Caption();
    void browseFolder(QLineEdit* AEdit);
    QStringList listedOmitWords() const;

    // Applying to the running program.
    void ApplySkinSelection(bool AFromSettings);
    bool ApplySortOmitWords();
    void ApplyLanguageAndLayout();
    void ApplySettingsToPages();
    void refreshCustomFieldNames(THvxTDIChildForm* APage);

    void cbSkinNameChange();
    void cbAplicationLanguageChange();
    void dbeCurrencyChange();
    void selectLanguage(int AValue);

    THvxTDIChildForm* homePage() const;
    THvxTDIChildForm* collectionPage() const;
    THvxTDIChildForm* statisticsPage() const;

    QStringList slOmitWordAdd;
    QStringList slOmitWordRemoved;
    QString FCurrency;
    QString FDisplayFormat;
    int FScrollbarMode = 0;
    QString FRenameCustomCode, FRenameCatalog, FRenameCatalog2, FRenameCustom1, FRenameCustom2, FRenameCustom3;
    bool FSynchroDisableNotifications = false;
    int FActiveLanguage = 1;

    // The words the stored sort keys follow (at opening, renewed by every successful rewrite).
    QStringList m_keyWords;
    // The settings object as last stored (at opening, renewed by every Apply): Cancel returns
    // to it.
    TSettings m_storedSettings;
    // The metal prices as loaded; an edit the user did not touch gives its value back unchanged.
    double m_metalPrices[3] = {0, 0, 0};
    bool m_metalEdited[3] = {false, false, false};
    // Change handlers are off while the dialog fills its own controls.
    bool m_loading = false;

    QList<std::function<void()>> m_retranslate;
    QGroupBox* m_auctionGroup = nullptr;
};
