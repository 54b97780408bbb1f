/*
 * Moves the user's options between the shared settings object and the Main section of General.ini,
 * and passes two secrets to a secret store instead. A request enters through MngUserSettings,
 * which builds the folder and file paths first, then runs load, save or reset, then the registered
 * section handlers on the same open file, and at the end writes the file if it is still modified.
 * Loading also records what the secret store is known to hold, and saving uses that record to
 * write only what differs. load and save are matched key by key, so an option added to one needs
 * its line in the other, and a default in reset if a reset should change it.
 */
#include "shell/ZentaroUserSettings.h"

#include "framework/DataModuleHalvard.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"
#include "shell/ZentaroSecretStore.h"

#include <QCoreApplication>
#include <QDir>

using namespace userfiles;

namespace {

// Built once as a QString, so the many key accesses below do not convert the section name each
// time.
const QString kMain = QString::fromLatin1(kSectionMain);

// The key and folder names are plain char constants; this reads them as Latin-1, so a name outside
// that character set would come out wrong.
QString latin(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

// This is the stored form, not the list: load passes it as the fallback of its key and reset gives
// it straight to SplitOmitWords, so it must stay valid input for that parser. Words listed for
// more than one language, such as "las" and "un", appear twice in the resulting list, because the
// splitter does not remove duplicates.
QString DefaultSortOmitWordsText()
{
    return QStringLiteral("the;a;an;de;het;een;die;der;das;des;dem;ein;eines;einer;einen;la;le;les;un;une;el;las;"
                          "los;las;un;una;unos;unas;o;a;os;as;um;uma;uns;umas;en;et;il;lo;uno;gli");
}

// For "$" the result is ",0.00## $;-,0.00## $". load builds the fallback from the currency it has
// just read, so the currency has to be read before the format.
QString DefaultDisplayFormatShow(const QString& currency)
{
    return QStringLiteral(",0.00## ") + currency + QStringLiteral(";-,0.00## ") + currency;
}

QString DefaultOnlineAuctionSite()
{
    return QStringLiteral("chkebay_com");
}

QString DefaultDropBoxRedirect()
{
    return QStringLiteral("http://127.0.0.1:8882/");
}

// One index runs over the text; each round skips separators and then collects one word. The text
// the; "a b";;x gives the three words the, a b and x. Order and duplicates are kept.
QStringList SplitOmitWords(const QString& text)
{
    QStringList words;
    const int n = int(text.size());
    int i = 0;
    // Every character up to and including the space counts as blank, so tabs and line breaks
    // separate words too. The bounds check is inside, so an index equal to n is allowed and gives
    // false.
    auto isBlank = [&](int k) { return k < n && text.at(k) <= u' '; };
    while (i < n) {
        while (isBlank(i) || (i < n && text.at(i) == u';'))
            ++i;
        // Separators at the end of the text bring the index to n inside the skip; without this
        // check the next access would read past the end.
        if (i >= n)
            break;
        QString word;
        // A quote has its special meaning only as the first character of a word. In the middle of
        // an unquoted word it is an ordinary character, so ab"c stays ab"c.
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // A doubled quote adds one quote and the word goes on: "a""b" is read as a"b.
                    // A quote that is never closed runs to the end of the text, and what was
                    // collected until then still becomes a word.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    // Steps over the closing quote. A character directly after it starts a new
                    // word, so "a"b gives a and b.
                    ++i;
                    break;
                }
                word += text.at(i++);
            }
        } else {
            while (i < n && !isBlank(i) && text.at(i) != u';')
                word += text.at(i++);
        }
        // A pair of quotes with nothing between them ends up here with an empty word, which is
        // dropped.
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

// Writes a form that SplitOmitWords reads back: a b becomes "a b" and x"y becomes "x""y". An empty
// word is not quoted and leaves only an extra separator, which the splitter skips, so empty words
// do not survive the round trip.
QString JoinOmitWords(const QStringList& words)
{
    QStringList parts;
    for (const QString& word : words) {
        bool quote = word.contains(u';') || word.contains(u'"');
        // The limit has to match isBlank in SplitOmitWords; a word holding a tab, for example,
        // would otherwise be written bare and come back as two words.
        for (QChar c : word)
            quote = quote || c <= u' ';
        if (quote) {
            QString inner = word;
            // Inner quotes are doubled before the outer pair is added, otherwise the outer quotes
            // would be doubled as well.
            inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts << QStringLiteral("\"") + inner + QStringLiteral("\"");
        } else {
            parts << word;
        }
    }
    return parts.join(u';');
}

// Only a reference is kept, so the settings object has to outlive this one.
TZentaroUserSettings::TZentaroUserSettings(TSettings& settings) : m_settings(settings) {}

// Settings is dereferenced here, so the global pointer must be set before an instance is created
// this way.
TZentaroUserSettings::TZentaroUserSettings() : m_settings(*Settings) {}

TZentaroUserSettings::~TZentaroUserSettings() = default;

// Removing the old entry first keeps at most one handler for a section. Registering a section
// again therefore replaces its handler and moves it to the end of the running order.
void TZentaroUserSettings::addSectionHandler(const QString& ASection, SectionHandler AHandler)
{
    removeSectionHandler(ASection);
    m_sections.emplace_back(ASection, std::move(AHandler));
}

// Names are compared without regard to case; a section that has no handler leaves the list
// unchanged.
void TZentaroUserSettings::removeSectionHandler(const QString& ASection)
{
    std::erase_if(m_sections, [&](const auto& entry) { return entry.first.compare(ASection, Qt::CaseInsensitive) == 0; });
}

// The hook is looked up at each call, so a store assigned after construction is used from the next
// load or save on.
ISecretStore& TZentaroUserSettings::store() const
{
    return Secrets ? *Secrets : SecretStore();
}

// Without a hook the result is empty, and so is the default of the database, backup and temporary
// folder options.
QString TZentaroUserSettings::databaseFolder() const
{
    return OpenDatabaseFolder ? OpenDatabaseFolder() : QString();
}

// Runs at the start of each MngUserSettings call. A UserStuffPath that is already set is kept, so
// the documents folder is looked up only while it is empty. On failure the method returns before
// the file names are assigned, and they keep their earlier values.
bool TZentaroUserSettings::buildPaths()
{
    TSettings& s = m_settings;
    if (s.UserStuffPath.isEmpty()) {
        const QString documents = DocumentsFolder ? DocumentsFolder() : GetMyDocumentsFolder();
        if (!documents.isEmpty()) {
            // cleanPath removes a trailing slash, so /home/x/Docs/ and /home/x/Docs both give
            // /home/x/Docs/Zentaro/. The slash at the end is needed because the file and folder
            // names below are appended directly.
            s.UserStuffPath = QDir::cleanPath(documents) + u'/' + latin(kUserFolder) + u'/';
            // mkpath also succeeds when the folder already exists. Clearing the path after a
            // failure makes the next call try again instead of keeping a folder that is not there.
            if (!QDir().mkpath(s.UserStuffPath))
                s.UserStuffPath.clear();
        }
    }
    // Without a user folder the subfolders stay unset: no folders are made in whatever the
    // current folder happens to be.
    auto subfolder = [&](const char* name) {
        if (s.UserStuffPath.isEmpty())
            return QString();
        const QString path = s.UserStuffPath + latin(name) + u'/';
        // A subfolder that cannot be made gets an empty path, but this does not make buildPaths
        // fail: the options can still be loaded and saved without it.
        return QDir().mkpath(path) ? path : QString();
    };
    s.UserReporsPath = subfolder(kReportsFolder);
    s.UserExportsPath = subfolder(kExportsFolder);
    if (s.UserStuffPath.isEmpty())
        return false;

    s.IniGeneralUserSettings = s.UserStuffPath + latin(kGeneralIni);
    // AppGroup becomes part of both grid file names: the group X gives GridCustom_X.ini and
    // GridDefault_X.ini. It has to be set before this runs.
    s.IniGridUserSettings = s.UserStuffPath + latin(kGridCustomPrefix) + s.AppGroup + QStringLiteral(".ini");
    s.IniGridUserSettingsDefault = s.UserStuffPath + latin(kGridDefaultPrefix) + s.AppGroup + QStringLiteral(".ini");
    s.IniExportTXTUserSettings = s.UserStuffPath + latin(kExportTXTIni);
    s.IniExportHTMLUserSettings = s.UserStuffPath + latin(kExportHTMLIni);
    s.IniUserFilters = s.UserStuffPath + latin(kSearchFiltersIni);
    return true;
}

// The file is opened anew for each call. The result reflects the final write whatever the action
// was, so a load in which a handler changes the file can return false too.
bool TZentaroUserSettings::MngUserSettings(TUserSettingsAction AAction)
{
    if (!buildPaths())
        return false;
    IniFile ini(m_settings.IniGeneralUserSettings);
    // Writing is left to the explicit updateFile calls; the result of the one below is what the
    // caller gets.
    ini.setAutoSave(false);
    bool ok = true;
    switch (AAction) {
    case gaLoad:
        load(ini);
        break;
    case gaSave:
        save(ini);
        break;
    case gaDefault:
        reset(ini);
        break;
    }
    // Handlers run in the order of registration. The loop walks the live list, so a handler must
    // not add or remove handlers while it runs.
    for (auto& [section, handler] : m_sections)
        handler(ini, AAction);
    // reset changes only the settings in memory, so after gaDefault there is something to write
    // only if a handler changed the file.
    if (ini.isModified())
        ok = ini.updateFile();
    // AfterSave runs even when the write failed; the failure reaches the caller through the
    // result.
    if (AAction == gaSave) {
        if (!ok)
            qWarning("General.ini could not be written: %s", qPrintable(ini.fileName()));
        if (AfterSave)
            AfterSave();
    }
    return ok;
}

// A missing key takes the default given in its line. The order matters where one value feeds the
// next: the currency comes before the display format, and the database folder before the three
// folder options that fall back to it.
void TZentaroUserSettings::load(IniFile& ini)
{
    TSettings& s = m_settings;
    auto str = [&](const char* key, const QString& def = QString()) { return ini.readString(kMain, latin(key), def); };
    auto num = [&](const char* key, int def) { return ini.readInteger(kMain, latin(key), def); };
    auto flag = [&](const char* key, bool def) { return ini.readBool(kMain, latin(key), def); };
    auto real = [&](const char* key) { return ini.readFloat(kMain, latin(key), 0.0); };

    s.MultiTreating = false;
    // The value -1 stands for a language not set yet. One set earlier is kept, so a repeated load
    // does not replace it by the value in the file.
    if (s.ApplicationLanguage == -1)
        s.ApplicationLanguage = num("APPLICATION_LANGUAGE", 1);
    if (ApplyLanguage)
        ApplyLanguage(s.ApplicationLanguage);
    else if (DMHalvard && DMHalvard->siLangDispatcher)
        DMHalvard->siLangDispatcher->setActiveLanguage(s.ApplicationLanguage);
    s.Currency = str("CURRENCY", QStringLiteral("$"));
    s.DisplayFormatIndex = num("DISPLAY_FORMAT_INDEX", 0);
    s.DisplayFormatShow = str("DISPLAY_FORMAT_SHOW", DefaultDisplayFormatShow(s.Currency));
    // The key has to be spelt exactly as in save. save always writes false there, so the default
    // true holds only until a save has reached the file.
    s.FirstRun = flag("FIRTS_RUN", true);
    s.SkinName = str("SKIN_NAME", QStringLiteral("Office2010Blue"));
    s.SkinStyle = num("SKIN_STYLE", 1);
    s.ScrollbarMode = num("SCROLLBAR_MODE", 0);
    // A last-check date of the older format is dropped once, so the next check is due.
    if (num("CHECK_UPDATE_LAST_NEW_FORMAT", 1) == 1) {
        // Emptied before CHECK_UPDATE_LAST is read a few lines below, so this load already sees
        // the empty date. The fallback 1 in the check makes a file without the marker count as one
        // of the older format.
        ini.writeString(kMain, QStringLiteral("CHECK_UPDATE_LAST"), QString());
        ini.writeInteger(kMain, QStringLiteral("CHECK_UPDATE_LAST_NEW_FORMAT"), 0);
        ini.updateFile();
    }
    s.CheckUpdate = num("CHECK_UPDATE", 1);
    s.LastCheckUpdate = str("CHECK_UPDATE_LAST");
    s.SortName = flag("SORT_NAME", false);
    s.SortSeries = flag("SORT_SERIES", false);
    s.SortCatalogNoAsInteger = flag("SORT_CATALOG", true);
    s.SortOmitWord = SplitOmitWords(str("SORT_OMIT_WORDS", DefaultSortOmitWordsText()));
    // Asked once and shared as the default of three options; a folder stored in the file takes
    // precedence over it.
    const QString dbFolder = databaseFolder();
    s.DatabaseFolder = str("DATABASE_FOLDER", dbFolder);
    s.BackupFolder = str("BACKUP_FOLDER", dbFolder);
    s.SynchroTempFolder = str("SYNCHRO_TEMP_FOLDER", dbFolder);
    s.StartHomeModule = flag("START_HOME", false);
    s.StartModule = num("START_MODULE", 1);
    s.ShowStartingTips = flag("SHOW_STARTING_TIPS", true);
    s.ConformationDelete = flag("CONFORMATION_DELETE", true);
    s.ConformationCloseApplication = flag("CONFORMATION_CLOSE_APPLICATION", false);
    s.ConformationEditingOneByOne = flag("CONFORMATION_EDITING_ONE_BY_ONE", true);
    s.MainDataStatusEdit = flag("MAIN_DATASET_STATUS_EDIT", true);
    s.MainDataSetDblClickTableEdit = flag("MAIN_DATASET_DBLCLICK_EDIT", true);
    s.SaveQAPISearchParameters = flag("SAVE_QAPI_SEARCH_PARAMETERS", false);
    s.KeepQAPISearchResults = flag("KEEP_QAPI_SEARCH_RESULTS", false);
    s.QuickFilterViewByDefaultParamters = num("QUICK_FILTER_VIEW_BY_DEFAULT_PARAMETER", 0);
    s.RenameCatalog = str("RENAME_CATALOG");
    s.RenameCatalog2 = str("RENAME_CATALOG2");
    s.RenameCustomCode = str("RENAME_CUSTOM_CODE");
    s.RenameCustom1 = str("RENAME_CUSTOM1");
    s.RenameCustom2 = str("RENAME_CUSTOM2");
    s.RenameCustom3 = str("RENAME_CUSTOM3");
    s.AppPositionMaximized = flag("APP_POSITION_MAXIMIZED", false);
    s.AppPositionLeft = num("APP_POSITION_LEFT", 0);
    s.AppPositionTop = num("APP_POSITION_TOP", 0);
    s.AppPositionHeight = num("APP_POSITION_HEIGHT", 0);
    s.AppPositionWidth = num("APP_POSITION_WIDTH", 0);
    // Two key sets for the same four values: the second one read wins.
    s.PictureDialogPositionLeft = num("PIC_DLG_POSITION_LEFT", 0);
    s.PictureDialogPositionTop = num("PIC_DLG_POSITION_TOP", 0);
    s.PictureDialogPositionHeight = num("PIC_DLG_POSITION_HEIGHT", 0);
    s.PictureDialogPositionWidth = num("PIC_DLG_POSITION_WIDTH", 0);
    s.PictureDialogDoublePositionLeft() = num("PIC_DLG_DOUBLE_POSITION_LEFT", 0);
    s.PictureDialogDoublePositionTop() = num("PIC_DLG_DOUBLE_POSITION_TOP", 0);
    s.PictureDialogDoublePositionHeight() = num("PIC_DLG_DOUBLE_POSITION_HEIGHT", 0);
    s.PictureDialogDoublePositionWidth() = num("PIC_DLG_DOUBLE_POSITION_WIDTH", 0);
    s.SubmitName = str("SUBMIT_NAME");
    s.SubmitEMail = str("SUBMIT_EMAIL");
    // The submission account; the installation's configuration gives the defaults.
    s.SubmitFtpHost = str("SUBMIT_FTP_HOST", s.SubmitFtpHost);
    // As in the lines around it, the present value is the fallback, so a later load from a file
    // without the key keeps what the session holds.
    s.SubmitFtpPort = num("SUBMIT_FTP_PORT", s.SubmitFtpPort);
    s.SubmitFtpUsername = str("SUBMIT_FTP_USERNAME", s.SubmitFtpUsername);
    s.ColnectUsername = str("COLNECT_USERNAME");
    s.AuctionsCloseAfterSearch = flag("AUCTIONS_CLOSE_AFTER_SEARCH", false);
    s.CatalogMappingFieldCatalog = num("CATALOG_MAPPING_FIELD_CATALOG", 0);
    s.CatalogMappingFieldCatalog2 = num("CATALOG_MAPPING_FIELD_CATALOG_2", 0);
    s.CatalogMappingFieldCustom1 = num("CATALOG_MAPPING_FIELD_CUSTOM_1", 0);
    s.CatalogMappingFieldCustom2 = num("CATALOG_MAPPING_FIELD_CUSTOM_2", 0);
    loadSecrets(ini);
    s.SynchroDontShowManual = flag("SYNCHRO_DONT_SHOW_MANUAL", false);
    s.SynchroDisableNotifications = flag("SYNCHRO_DISABLE_NOTIFICATIONS", false);
    s.OnlineAuctionEBay = str("ONLINE_AUCTION_EBAY", DefaultOnlineAuctionSite());
    s.AlwaysShowHighQualityImages = flag("ALWAYS_SHOW_HQ_IMAGES", true);
    s.ShowHintsCustomStatuses = flag("SHOW_HINTS_CUSTOM_STATUSES", true);
    s.MetalPriceSilver = real("METAL_PRICE_SILVER");
    s.MetalPriceGold = real("METAL_PRICE_GOLD");
    s.MetalPricePlatinum = real("METAL_PRICE_PLATINUM");
    s.DropBoxSynchroRedirect = str("SYNCHRO_DROPBOX_REDIRECT", DefaultDropBoxRedirect());
    s.DropBoxSynchroRedirectIP = str("SYNCHRO_DROPBOX_REDIRECT_IP", QStringLiteral("127.0.0.1"));
    s.DropBoxSynchroRedirectPort = num("SYNCHRO_DROPBOX_REDIRECT_PORT", 8882);
}

// Puts each option under the key that load reads. The writes go to the open IniFile object;
// MngUserSettings writes the file itself after the section handlers have run.
void TZentaroUserSettings::save(IniFile& ini)
{
    TSettings& s = m_settings;
    auto str = [&](const char* key, const QString& value) { ini.writeString(kMain, latin(key), value); };
    auto num = [&](const char* key, int value) { ini.writeInteger(kMain, latin(key), value); };
    auto flag = [&](const char* key, bool value) { ini.writeBool(kMain, latin(key), value); };
    auto real = [&](const char* key, double value) { ini.writeFloat(kMain, latin(key), value); };

    // The hook is asked once, so all five window keys describe the same moment. The result goes
    // only to the file; the position fields in the settings keep their values until the next load.
    const TMainWindowPlacement placement = WindowPlacement
        ? WindowPlacement()
        : TMainWindowPlacement{s.AppPositionMaximized, s.AppPositionLeft, s.AppPositionTop, s.AppPositionHeight,
                               s.AppPositionWidth};

    s.MultiTreating = false;
    // Always written as false; load does not read the key but sets the option to false itself.
    flag("MULTI_TREATING", false);
    num("APPLICATION_LANGUAGE", s.ApplicationLanguage);
    str("CURRENCY", s.Currency);
    num("DISPLAY_FORMAT_INDEX", s.DisplayFormatIndex);
    str("DISPLAY_FORMAT_SHOW", s.DisplayFormatShow);
    // Any save ends the first-run state in the file, while FirstRun in memory keeps its loaded
    // value for the rest of the session.
    flag("FIRTS_RUN", false);
    str("SKIN_NAME", s.SkinName);
    num("SKIN_STYLE", s.SkinStyle);
    num("SCROLLBAR_MODE", s.ScrollbarMode);
    num("CHECK_UPDATE", s.CheckUpdate);
    flag("SORT_NAME", s.SortName);
    flag("SORT_SERIES", s.SortSeries);
    flag("SORT_CATALOG", s.SortCatalogNoAsInteger);
    // The word list is an optional; when it is absent, an empty text is written.
    str("SORT_OMIT_WORDS", JoinOmitWords(s.SortOmitWord.value_or(QStringList())));
    str("DATABASE_FOLDER", s.DatabaseFolder);
    str("BACKUP_FOLDER", s.BackupFolder);
    str("SYNCHRO_TEMP_FOLDER", s.SynchroTempFolder);
    flag("START_HOME", s.StartHomeModule);
    // The module reported by the hook goes only to the file; StartModule in memory is not changed.
    num("START_MODULE", ActiveModule ? ActiveModule() : s.StartModule);
    flag("SHOW_STARTING_TIPS", s.ShowStartingTips);
    flag("CONFORMATION_DELETE", s.ConformationDelete);
    flag("CONFORMATION_CLOSE_APPLICATION", s.ConformationCloseApplication);
    flag("CONFORMATION_EDITING_ONE_BY_ONE", s.ConformationEditingOneByOne);
    flag("MAIN_DATASET_STATUS_EDIT", s.MainDataStatusEdit);
    flag("MAIN_DATASET_DBLCLICK_EDIT", s.MainDataSetDblClickTableEdit);
    flag("SAVE_QAPI_SEARCH_PARAMETERS", s.SaveQAPISearchParameters);
    flag("KEEP_QAPI_SEARCH_RESULTS", s.KeepQAPISearchResults);
    num("QUICK_FILTER_VIEW_BY_DEFAULT_PARAMETER", s.QuickFilterViewByDefaultParamters);
    str("RENAME_CATALOG", s.RenameCatalog);
    str("RENAME_CATALOG2", s.RenameCatalog2);
    str("RENAME_CUSTOM_CODE", s.RenameCustomCode);
    str("RENAME_CUSTOM1", s.RenameCustom1);
    str("RENAME_CUSTOM2", s.RenameCustom2);
    str("RENAME_CUSTOM3", s.RenameCustom3);
    flag("APP_POSITION_MAXIMIZED", placement.maximized);
    num("APP_POSITION_LEFT", placement.left);
    num("APP_POSITION_TOP", placement.top);
    num("APP_POSITION_HEIGHT", placement.clientHeight);
    num("APP_POSITION_WIDTH", placement.clientWidth);
    num("PIC_DLG_POSITION_LEFT", s.PictureDialogPositionLeft);
    num("PIC_DLG_POSITION_TOP", s.PictureDialogPositionTop);
    num("PIC_DLG_POSITION_HEIGHT", s.PictureDialogPositionHeight);
    num("PIC_DLG_POSITION_WIDTH", s.PictureDialogPositionWidth);
    num("PIC_DLG_DOUBLE_POSITION_LEFT", s.PictureDialogDoublePositionLeft());
    num("PIC_DLG_DOUBLE_POSITION_TOP", s.PictureDialogDoublePositionTop());
    num("PIC_DLG_DOUBLE_POSITION_HEIGHT", s.PictureDialogDoublePositionHeight());
    num("PIC_DLG_DOUBLE_POSITION_WIDTH", s.PictureDialogDoublePositionWidth());
    str("SUBMIT_NAME", s.SubmitName);
    str("SUBMIT_EMAIL", s.SubmitEMail);
    str("SUBMIT_FTP_HOST", s.SubmitFtpHost);
    num("SUBMIT_FTP_PORT", s.SubmitFtpPort);
    str("SUBMIT_FTP_USERNAME", s.SubmitFtpUsername);
    str("COLNECT_USERNAME", s.ColnectUsername);
    flag("AUCTIONS_CLOSE_AFTER_SEARCH", s.AuctionsCloseAfterSearch);
    num("CATALOG_MAPPING_FIELD_CATALOG", s.CatalogMappingFieldCatalog);
    num("CATALOG_MAPPING_FIELD_CATALOG_2", s.CatalogMappingFieldCatalog2);
    num("CATALOG_MAPPING_FIELD_CUSTOM_1", s.CatalogMappingFieldCustom1);
    num("CATALOG_MAPPING_FIELD_CUSTOM_2", s.CatalogMappingFieldCustom2);
    // The token lives in the secret store; its key stays, always empty.
    saveSecrets();
    // Emptied whether or not saveSecrets could store the token, so without a store the token lasts
    // only as long as the session.
    str("SYNCHRO_DROPBOX_TOKEN", QString());
    flag("SYNCHRO_DONT_SHOW_MANUAL", s.SynchroDontShowManual);
    flag("SYNCHRO_DISABLE_NOTIFICATIONS", s.SynchroDisableNotifications);
    str("ONLINE_AUCTION_EBAY", s.OnlineAuctionEBay);
    flag("ALWAYS_SHOW_HQ_IMAGES", s.AlwaysShowHighQualityImages);
    flag("SHOW_HINTS_CUSTOM_STATUSES", s.ShowHintsCustomStatuses);
    real("METAL_PRICE_SILVER", s.MetalPriceSilver);
    real("METAL_PRICE_GOLD", s.MetalPriceGold);
    real("METAL_PRICE_PLATINUM", s.MetalPricePlatinum);
    str("SYNCHRO_DROPBOX_REDIRECT", s.DropBoxSynchroRedirect);
    str("SYNCHRO_DROPBOX_REDIRECT_IP", s.DropBoxSynchroRedirectIP);
    num("SYNCHRO_DROPBOX_REDIRECT_PORT", s.DropBoxSynchroRedirectPort);
}

// Works on memory only; the defaults reach the file with the next gaSave. The main window's
// position, the FTP account, both secrets and FirstRun are not touched.
void TZentaroUserSettings::reset(IniFile& ini)
{
    TSettings& s = m_settings;
    s.MultiTreating = false;
    s.ApplicationLanguage = 1;
    s.Currency = QStringLiteral("$");
    s.DisplayFormatIndex = 0;
    s.DisplayFormatShow = DefaultDisplayFormatShow(s.Currency);
    s.SkinName = QStringLiteral("Office2010Blue");
    s.SkinStyle = 1;
    s.ScrollbarMode = 0;
    // The only option taken from the file and not from a fixed default, so a stored choice about
    // update checks survives the reset.
    s.CheckUpdate = ini.readInteger(kMain, QStringLiteral("CHECK_UPDATE"), 2);
    s.SortName = false;
    s.SortSeries = false;
    s.SortCatalogNoAsInteger = true;
    s.SortOmitWord = SplitOmitWords(DefaultSortOmitWordsText());
    const QString dbFolder = databaseFolder();
    s.DatabaseFolder = dbFolder;
    s.BackupFolder = dbFolder;
    s.SynchroTempFolder = dbFolder;
    s.StartHomeModule = false;
    s.StartModule = 1;
    s.ShowStartingTips = true;
    s.ConformationDelete = true;
    s.ConformationCloseApplication = false;
    s.ConformationEditingOneByOne = true;
    s.MainDataStatusEdit = true;
    s.MainDataSetDblClickTableEdit = true;
    s.SaveQAPISearchParameters = false;
    s.KeepQAPISearchResults = false;
    s.QuickFilterViewByDefaultParamters = 0;
    s.RenameCatalog.clear();
    s.RenameCatalog2.clear();
    s.RenameCustomCode.clear();
    s.RenameCustom1.clear();
    s.RenameCustom2.clear();
    s.RenameCustom3.clear();
    s.PictureDialogPositionLeft = 0;
    s.PictureDialogPositionTop = 0;
    s.PictureDialogPositionHeight = 0;
    s.PictureDialogPositionWidth = 0;
    s.SubmitName.clear();
    s.SubmitEMail.clear();
    s.ColnectUsername.clear();
    s.AuctionsCloseAfterSearch = false;
    s.CatalogMappingFieldCatalog = 0;
    s.CatalogMappingFieldCatalog2 = 0;
    s.CatalogMappingFieldCustom1 = 0;
    s.CatalogMappingFieldCustom2 = 0;
    s.SynchroDontShowManual = false;
    s.SynchroDisableNotifications = false;
    s.OnlineAuctionEBay = DefaultOnlineAuctionSite();
    s.AlwaysShowHighQualityImages = true;
    s.ShowHintsCustomStatuses = true;
    s.MetalPriceSilver = 0.0;
    s.MetalPriceGold = 0.0;
    s.MetalPricePlatinum = 0.0;
    s.DropBoxSynchroRedirect = DefaultDropBoxRedirect();
    s.DropBoxSynchroRedirectIP = QStringLiteral("127.0.0.1");
    s.DropBoxSynchroRedirectPort = 8882;
}

// Each path leaves the two m_stored fields in one of three states for saveSecrets: a text is what
// the store holds, an empty text means the store is known to have no entry, and no value means its
// content is unknown.
void TZentaroUserSettings::loadSecrets(IniFile& ini)
{
    TSettings& s = m_settings;
    ISecretStore& secrets = store();
    const QString tokenKey = latin(kSecretDropBoxToken);

    // A token in the file was written in plain text by an older version: into the store with it,
    // and out of the file at once.
    const QString plainToken = ini.readString(kMain, tokenKey);
    // A token found in the file wins over one in the store, which is overwritten without being
    // read.
    if (!plainToken.isEmpty()) {
        s.SynchroDropBoxToken = plainToken;
        // The key is emptied only after the store has confirmed the write. In the opposite order,
        // a store that fails would lose the token.
        if (secrets.writeSecret(tokenKey, plainToken) == ISecretStore::Status::Ok) {
            m_storedToken = plainToken;
            ini.writeString(kMain, tokenKey, QString());
            ini.updateFile();
        } else {
            // With the store's content marked as unknown, the next save tries to write the token
            // again.
            m_storedToken.reset();
            reportNoSecretStore();
        }
    } else {
        QString value;
        switch (secrets.readSecret(tokenKey, value)) {
        case ISecretStore::Status::Ok:
            s.SynchroDropBoxToken = value;
            m_storedToken = value;
            break;
        case ISecretStore::Status::NotFound:
            // The session's token is cleared as well, because the store has answered that there is
            // none. Recording an empty text lets a later save with an empty token skip the store.
            s.SynchroDropBoxToken.clear();
            m_storedToken = QString();
            break;
        case ISecretStore::Status::Unavailable:
            // Whatever this session holds stays; the store's content is unknown.
            m_storedToken.reset();
            break;
        }
    }

    // The password has no form in the file to be moved, so only the three answers of the store are
    // handled, in the same way as for the token.
    QString password;
    switch (secrets.readSecret(latin(kSecretSubmitFtpPassword), password)) {
    case ISecretStore::Status::Ok:
        s.SubmitFtpPassword = password;
        m_storedFtpPassword = password;
        break;
    case ISecretStore::Status::NotFound:
        s.SubmitFtpPassword.clear();
        m_storedFtpPassword = QString();
        break;
    case ISecretStore::Status::Unavailable:
        m_storedFtpPassword.reset();
        break;
    }
}

void TZentaroUserSettings::saveSecrets()
{
    ISecretStore& secrets = store();
    // If the store is known to hold abc, a value of abc makes no call, a new value is written, and
    // an empty value deletes the entry and is recorded as empty, so the following save makes no
    // call either.
    auto keep = [&](const char* name, const QString& value, std::optional<QString>& stored) {
        if (stored.has_value() && *stored == value)
            return;
        // A store that could not be read holds something unknown: an empty value must not wipe it.
        if (!stored.has_value() && value.isEmpty())
            return;
        const ISecretStore::Status status =
            value.isEmpty() ? secrets.deleteSecret(latin(name)) : secrets.writeSecret(latin(name), value);
        // Unavailable is the only answer treated as a failure; NotFound from a deletion means the
        // entry is already gone and is recorded like a success. On failure the record stays as it
        // was, so the next save tries again, and the user is told only if there was a value to
        // keep.
        if (status == ISecretStore::Status::Unavailable) {
            if (!value.isEmpty())
                reportNoSecretStore();
            return;
        }
        stored = value;
    };
    keep(kSecretDropBoxToken, m_settings.SynchroDropBoxToken, m_storedToken);
    keep(kSecretSubmitFtpPassword, m_settings.SubmitFtpPassword, m_storedFtpPassword);
}

void TZentaroUserSettings::reportNoSecretStore()
{
    if (m_noStoreReported)
        return;
    // Set before the message is shown, so a call arriving while it is open returns at once.
    // loadSecrets and saveSecrets share the flag, which gives one warning for each instance.
    m_noStoreReported = true;
    ShowWarning(QCoreApplication::translate(
        "ZentaroUserSettings",
        "The desktop has no secret store available. The cloud access token and the passwords are kept for this session only."));
}

// The path is filled in by buildPaths, so MngUserSettings must have run successfully once before a
// page gets a file here. The caller owns the object and has to check for null.
std::unique_ptr<IniFile> OpenGeneralIni()
{
    if (Settings->IniGeneralUserSettings.isEmpty())
        return nullptr;
    return std::make_unique<IniFile>(Settings->IniGeneralUserSettings);
}
