#pragma once

// The user settings file General.ini and the names of the user folder.
//
// The user folder is "Zentaro" under the user's documents folder; it holds General.ini, the grid
// layout files, the export settings, the saved filters, Database.ini (named by the database
// module) and the folders "Reports" and "Exports".
//
// General.ini, section "Main", holds every user option of TSettings. TZentaroUserSettings does
// what the main window's MngUserSettings is asked: gaLoad reads the section into the settings,
// gaSave writes them, gaDefault resets them in memory. The main window owns one instance, sets
// its hooks (the window's placement and active module, the open database's folder, the colour
// scheme) and calls MngUserSettings at its creation, its destruction and from the settings
// dialog and the starting tips.
//
// The other sections of the file ("Collection", "Statistics", "ImportDataFromWeb") belong to the
// pages that use them. A page either reads and writes its section itself at its own times
// (OpenGeneralIni gives the file), or registers a section handler that runs on every load, save
// and reset, after the section "Main", on the same open file.
//
// Secrets: the cloud access token and the FTP password are kept in the desktop's secret store
// (ZentaroSecretStore.h), never in the file; the key "SYNCHRO_DROPBOX_TOKEN" stays in its place
// with an empty value. A token written in plain text by an older version is moved into the
// store at load and its key emptied at once. Without a secret store the program says so once and
// keeps the secrets for the session only.

#include "framework/HvxTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class IniFile;
class ISecretStore;
class TSettings;

namespace userfiles {
inline constexpr const char* kUserFolder = "Zentaro";
inline constexpr const char* kReportsFolder = "Reports";
inline constexpr const char* kExportsFolder = "Exports";
inline constexpr const char* kGeneralIni = "General.ini";
inline constexpr const char* kGridCustomPrefix = "GridCustom_";
inline constexpr const char* kGridDefaultPrefix = "GridDefault_";
inline constexpr const char* kExportTXTIni = "ExportTXT.ini";
inline constexpr const char* kExportHTMLIni = "ExportHTML.ini";
inline constexpr const char* kSearchFiltersIni = "SearchFilters.ini";

// Sections of General.ini.
inline constexpr const char* kSectionMain = "Main";
inline constexpr const char* kSectionCollection = "Collection";
inline constexpr const char* kSectionStatistics = "Statistics";
inline constexpr const char* kSectionImportDataFromWeb = "ImportDataFromWeb";

// Names of the secrets in the secret store.
inline constexpr const char* kSecretDropBoxToken = "SYNCHRO_DROPBOX_TOKEN";
inline constexpr const char* kSecretSubmitFtpPassword = "SUBMIT_FTP_PASSWORD";
} // namespace userfiles

// The leading words the sort keys drop, as General.ini stores them by default.
QString DefaultSortOmitWordsText();
// The money display format for a currency sign: ",0.00## " + sign + ";-,0.00## " + sign.
QString DefaultDisplayFormatShow(const QString& currency);
// The auction site option of the marketplace's main site.
QString DefaultOnlineAuctionSite();
// The cloud authorisation's redirect address: plain HTTP to 127.0.0.1, port 8882, root path.
QString DefaultDropBoxRedirect();

// "SORT_OMIT_WORDS": words separated by ";" or blanks; a word in double quotes may hold blanks
// and ";" (a doubled double quote inside stands for one). Empty words are dropped.
QStringList SplitOmitWords(const QString& text);
// The reverse: words joined by ";", a word holding a blank, ";" or a double quote is quoted.
QString JoinOmitWords(const QStringList& words);

// The main window's state that the save writes.
struct TMainWindowPlacement
{
    bool maximized = false;
    int left = 0;
    int top = 0;
    int clientHeight = 0;
    int clientWidth = 0;
};

class TZentaroUserSettings
{
public:
    explicit TZentaroUserSettings(TSettings& settings);
    TZentaroUserSettings();  // on the program's settings object
    ~TZentaroUserSettings();

    TZentaroUserSettings(const TZentaroUserSettings&) = delete;
    TZentaroUserSettings& operator=(const TZentaroUserSettings&) = delete;

    // ---- hooks (each may stay empty)
    // The user's documents folder; empty hook: the desktop's documents folder.
    std::function<QString()> DocumentsFolder;
    // The folder of the open database (empty when none is open): the default of the folder keys.
    std::function<QString()> OpenDatabaseFolder;
    // The main window's placement at the save; empty hook: the settings' own values are written.
    std::function<TMainWindowPlacement()> WindowPlacement;
    // The navigation group active at the save (0 Home, 1 Collection, 2 Statistics); empty hook:
    // the setting StartModule is written.
    std::function<int()> ActiveModule;
    // Makes a language active after the load; empty hook: the resource module's dispatcher.
    std::function<void(int)> ApplyLanguage;
    // Runs after a save (the main window re-applies its colour scheme).
    std::function<void()> AfterSave;
    // The secret store; null: the program's (SecretStore()).
    ISecretStore* Secrets = nullptr;

    // A page's section of General.ini, handled with every load, save and reset after "Main".
    using SectionHandler = std::function<void(IniFile& AIniFile, TUserSettingsAction AAction)>;
    void addSectionHandler(const QString& ASection, SectionHandler AHandler);
    void removeSectionHandler(const QString& ASection);

    // Builds the user folder's names, then loads, saves or resets the options. False when the
    // user folder cannot be made (the options keep their values) or a save could not be written.
    bool MngUserSettings(TUserSettingsAction AAction);

private:
    bool buildPaths();
    void load(IniFile& ini);
    void save(IniFile& ini);
    void reset(IniFile& ini);
    void loadSecrets(IniFile& ini);
    void saveSecrets();
    void reportNoSecretStore();
    ISecretStore& store() const;
    QString databaseFolder() const;

    TSettings& m_settings;
    std::vector<std::pair<QString, SectionHandler>> m_sections;
    // What the secret store is known to hold for each secret (absent: unknown, the store could
    // not be read); a save writes a secret only when it differs.
    std::optional<QString> m_storedToken;
    std::optional<QString> m_storedFtpPassword;
    bool m_noStoreReported = false;
};

// General.ini of the user folder (TSettings::IniGeneralUserSettings), for a page that reads or
// writes its own section; null while the user folder is unknown. Changes are written by
// updateFile() or when the object is destroyed.
std::unique_ptr<IniFile> OpenGeneralIni();
