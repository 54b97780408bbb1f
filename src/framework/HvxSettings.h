#pragma once

// The one settings object of the program.
//
// TSettings is a plain record: every setting is a public field of the name the program uses
// everywhere, with no behaviour of its own. Reading a setting reads the field, writing stores
// the value; nothing is validated, announced or saved here. Loading and saving the user's
// General.ini is the business of the main window's settings code; the installation's
// configuration file beside the program is read by LoadInstallationConfig below.
//
// The single instance: `Settings` points to an object with static storage that exists before
// main() runs and is destroyed after everything else has ended. No static initializer of any
// other unit may use it. Fields start empty (texts empty, numbers 0, flags false, the word list
// absent) except the configuration values whose default is stated beside them. Tests may reset
// it with `*Settings = TSettings();`.
//
// Two names for one value: the PictureDialogDoublePosition... accessors return the fields of the
// PictureDialogPosition... group, so writing either name changes both.

#include <QString>
#include <QStringList>

#include <optional>

class TSettings
{
public:
    // ---- Version and machine facts (never saved) ----
    QString ApplicationID;          // product number
    QString AppVersion;             // build number as digits
    QString AppGroup;               // version group
    QString AppVersionShow;         // version text shown to the user
    int DatabaseVersion = 0;        // schema version this build expects
    QString OSName;
    QString OSVersion;              // "major.minor.build" + "x" + "32"/"64"
    QString ComputerName;

    // ---- Installation configuration (the file beside the program, see LoadInstallationConfig) ----
    // Base address (scheme and host, no trailing "/") of the catalog and web server; empty: none
    // configured, and every catalog request reports that no server is set.
    QString CatalogServerAddress;
    QString TimeServerHost;         // SNTP host; empty: no network time (GetInternetTime gives 0)
    int TimeServerPort = 123;
    int TimeServerTimeout = 2000;   // ms to wait for the time server's answer
    int HttpTimeout = 30000;        // ms a web request may wait for data before it fails
    QString AuctionDefaultSiteHost; // host of the auction marketplace when no national site is chosen
    QString DelcampeSiteHost = QStringLiteral("www.delcampe.net"); // host of the second auction marketplace
    // Scheme and host of the outside collectors' service whose coin pages "Go to Colnect" opens.
    QString ColnectSiteAddress = QStringLiteral("https://colnect.com");
    QString DatabaseUser = QStringLiteral("SYSDBA");
    QString DatabasePassword = QStringLiteral("pinolbrad");
    int DatabaseLockTimeout = 5;    // seconds a write waits for another connection's lock
    QString DropBoxApiAddress;      // scheme and host of the cloud API calls
    QString DropBoxContentAddress;  // scheme and host of the cloud upload and download calls
    QString DropBoxWebAddress;      // scheme and host of the cloud authorisation page
    QString DropBoxAppKey;
    QString DropBoxAppSecret;
    QString SupportMailAddress = QStringLiteral("support@zentaro.app");  // "Contact Us" writes to it

    // ---- Run-time switches (not saved) ----
    bool IsDebugged = false;
    int PageSize = 0;
    bool MultiTreating = false;
    bool ShowValuesFieldColor = false;

    // ---- Paths and settings files (built at start, not saved) ----
    QString UserStuffPath;          // user folder, ends with a path delimiter; empty when none
    QString UserReporsPath;
    QString UserExportsPath;
    QString IniGeneralUserSettings;
    QString IniGridUserSettings;
    QString IniGridUserSettingsDefault;
    QString IniDatabaseUserSettings;
    QString IniExportTXTUserSettings;
    QString IniExportHTMLUserSettings;
    QString IniUserFilters;

    // ---- User interface ----
    int ApplicationLanguage = 0;    // the program start sets -1 until a language is chosen
    QString Currency;
    int DisplayFormatIndex = 0;
    QString DisplayFormatShow;
    bool FirstRun = false;
    QString SkinName;
    int SkinStyle = 0;
    int ScrollbarMode = 0;
    bool StartHomeModule = false;
    int StartModule = 0;
    bool ShowStartingTips = false;
    bool ShowHintsCustomStatuses = false;
    bool AlwaysShowHighQualityImages = false;
    int QuickFilterViewByDefaultParamters = 0;
    bool AppPositionMaximized = false;
    int AppPositionLeft = 0;
    int AppPositionTop = 0;
    int AppPositionHeight = 0;
    int AppPositionWidth = 0;
    int PictureDialogPositionLeft = 0;
    int PictureDialogPositionTop = 0;
    int PictureDialogPositionHeight = 0;
    int PictureDialogPositionWidth = 0;
    int& PictureDialogDoublePositionLeft() { return PictureDialogPositionLeft; }
    int& PictureDialogDoublePositionTop() { return PictureDialogPositionTop; }
    int& PictureDialogDoublePositionHeight() { return PictureDialogPositionHeight; }
    int& PictureDialogDoublePositionWidth() { return PictureDialogPositionWidth; }
    int PictureDialogDoublePositionLeft() const { return PictureDialogPositionLeft; }
    int PictureDialogDoublePositionTop() const { return PictureDialogPositionTop; }
    int PictureDialogDoublePositionHeight() const { return PictureDialogPositionHeight; }
    int PictureDialogDoublePositionWidth() const { return PictureDialogPositionWidth; }

    // ---- Update check ----
    int CheckUpdate = 0;            // 1 daily, 2 weekly, 3 monthly, 4 never
    QString LastCheckUpdate;        // "yyyy-mm-dd" or empty

    // ---- Sorting ----
    bool SortName = false;
    bool SortSeries = false;
    bool SortCatalogNoAsInteger = false;
    std::optional<QStringList> SortOmitWord;   // absent until General.ini is loaded or reset

    // ---- Folders ----
    QString DatabaseFolder;
    QString BackupFolder;
    QString SynchroTempFolder;

    // ---- Confirmations and editing ----
    bool ConformationDelete = false;
    bool ConformationCloseApplication = false;
    bool ConformationEditingOneByOne = false;
    bool MainDataStatusEdit = false;
    bool MainDataSetDblClickTableEdit = false;

    // ---- Custom field names (empty: the built-in caption) ----
    QString RenameCatalog;
    QString RenameCatalog2;
    QString RenameCustomCode;
    QString RenameCustom1;
    QString RenameCustom2;
    QString RenameCustom3;

    // ---- Web catalog, Colnect and auctions ----
    bool SaveQAPISearchParameters = false;
    bool KeepQAPISearchResults = false;
    int CatalogMappingFieldCatalog = 0;
    int CatalogMappingFieldCatalog2 = 0;
    int CatalogMappingFieldCustom1 = 0;
    int CatalogMappingFieldCustom2 = 0;
    QString SubmitName;
    QString SubmitEMail;
    QString SubmitFtpHost;
    int SubmitFtpPort = 21;
    QString SubmitFtpUsername;
    QString SubmitFtpPassword;      // kept in the secret store by the settings code, never in clear text
    QString ColnectUsername;
    QString OnlineAuctionEBay;      // "chkebay_" + domain suffix with "_" for "."; empty: the default site
    bool AuctionsCloseAfterSearch = false;

    // ---- Cloud synchronisation ----
    QString SynchroDropBoxToken;
    bool SynchroDontShowManual = false;
    bool SynchroDisableNotifications = false;
    QString DropBoxSynchroRedirect;
    QString DropBoxSynchroRedirectIP;
    int DropBoxSynchroRedirectPort = 0;

    // ---- Precious metal prices ----
    double MetalPriceSilver = 0.0;
    double MetalPriceGold = 0.0;
    double MetalPricePlatinum = 0.0;
};

// The single settings object (never null).
extern TSettings* const Settings;

// The name of the installation's configuration file beside the program.
inline constexpr const char* kInstallationConfigFileName = "Zentaro.cfg";
// Its section; the keys are the names of the configuration fields of TSettings.
inline constexpr const char* kInstallationConfigSection = "Configuration";

// The configuration file beside the running program.
QString InstallationConfigPath();

// Fills the installation configuration fields of `settings` from the file (default: the one beside
// the program). Keys the file lacks keep their current values. False when the file does not exist.
bool LoadInstallationConfig(TSettings& settings, const QString& fileName = QString());
