/*
 * Holds the program's settings object and fills its installation fields from an ini file.
 * LoadInstallationConfig takes the path it is given or asks InstallationConfigPath for one, then
 * reads key by key into the caller's TSettings, which need not be the global one.
 */
#include "framework/HvxSettings.h"

#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Static storage: the object exists before main() and outlives every object made in it.
TSettings g_settings;
} // namespace

TSettings* const Settings = &g_settings;

QString InstallationConfigPath()
{
    // applicationDirPath needs an application object; before one exists, the current directory
    // stands in for the program's folder.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QString::fromLatin1(kInstallationConfigFileName));
}

bool LoadInstallationConfig(TSettings& s, const QString& fileName)
{
    const QString path = fileName.isEmpty() ? InstallationConfigPath() : fileName;
    // Checked before any field is touched, so a false result leaves s as it was.
    if (!QFileInfo::exists(path))
        return false;
    IniFile ini(path);
    ini.setAutoSave(false);
    const QString sec = QString::fromLatin1(kInstallationConfigSection);
    // The field's present value doubles as the default, so an absent key changes nothing.
    auto text = [&](const char* key, QString& field) {
        field = ini.readString(sec, QString::fromLatin1(key), field);
    };
    auto number = [&](const char* key, int& field) {
        field = ini.readInteger(sec, QString::fromLatin1(key), field);
    };
    // A value made up only of slashes ends up empty, which means no server configured.
    text("CatalogServerAddress", s.CatalogServerAddress);
    // The requests append paths beginning with "/" to the address.
    while (s.CatalogServerAddress.endsWith(QLatin1Char('/')))
        s.CatalogServerAddress.chop(1);
    text("TimeServerHost", s.TimeServerHost);
    number("TimeServerPort", s.TimeServerPort);
    number("TimeServerTimeout", s.TimeServerTimeout);
    number("HttpTimeout", s.HttpTimeout);
    text("AuctionDefaultSiteHost", s.AuctionDefaultSiteHost);
    text("DatabaseUser", s.DatabaseUser);
    text("DatabasePassword", s.DatabasePassword);
    number("DatabaseLockTimeout", s.DatabaseLockTimeout);
    text("DropBoxApiAddress", s.DropBoxApiAddress);
    text("DropBoxContentAddress", s.DropBoxContentAddress);
    text("DropBoxWebAddress", s.DropBoxWebAddress);
    text("DropBoxAppKey", s.DropBoxAppKey);
    text("DropBoxAppSecret", s.DropBoxAppSecret);
    text("SubmitFtpHost", s.SubmitFtpHost);
    number("SubmitFtpPort", s.SubmitFtpPort);
    text("SubmitFtpUsername", s.SubmitFtpUsername);
    text("DelcampeSiteHost", s.DelcampeSiteHost);
    // Trimmed like the server address: "host//" becomes "host".
    text("ColnectSiteAddress", s.ColnectSiteAddress);
    while (s.ColnectSiteAddress.endsWith(QLatin1Char('/')))
        s.ColnectSiteAddress.chop(1);
    text("SupportMailAddress", s.SupportMailAddress);
    // True means the file existed, not that it held every key.
    return true;
}
