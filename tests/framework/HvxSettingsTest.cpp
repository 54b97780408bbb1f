// The settings object, the installation's configuration file and the catalog server addresses.

#include "framework/HvxCatalogServer.h"
#include "framework/HvxSettings.h"
#include "support/TempDirTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Runs each test on settings with their default values and puts the previous ones back afterwards.
// This is needed because Settings is one object for the whole program, and the loader and address
// tests change it.
class SettingsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Taken before the reset. The object is assigned to and not replaced, so the Settings
        // pointer stays the same.
        m_saved = *Settings;
        *Settings = TSettings();
    }
    void TearDown() override { *Settings = m_saved; }

    // Writes the bytes as given and returns the path. The file is closed when f goes out of scope,
    // so its text is complete before a test loads it.
    QString writeConfig(const QByteArray& text)
    {
        const QString path = tempPath("Zentaro.cfg");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

private:
    TSettings m_saved;
};

} // namespace

TEST_F(SettingsTest, StartsEmptyExceptTheConfiguredDefaults)
{
    // A newly built object, so the check does not depend on what the fixture did to the shared
    // one.
    const TSettings s;
    EXPECT_TRUE(s.UserStuffPath.isEmpty());
    EXPECT_TRUE(s.CatalogServerAddress.isEmpty());
    EXPECT_TRUE(s.TimeServerHost.isEmpty());
    EXPECT_EQ(s.ApplicationLanguage, 0);
    // An optional value: it starts as not set, which differs from being set to an empty word.
    EXPECT_FALSE(s.SortOmitWord.has_value());
    EXPECT_FALSE(s.StartHomeModule);
    EXPECT_EQ(s.DatabaseUser, "SYSDBA");
    EXPECT_EQ(s.DatabasePassword, "pinolbrad");
    EXPECT_EQ(s.TimeServerPort, 123);
    EXPECT_EQ(s.SupportMailAddress, "support@zentaro.app");
    // One object for the whole program.
    EXPECT_EQ(Settings, Settings);
    EXPECT_NE(Settings, nullptr);
}

TEST_F(SettingsTest, DoublePositionNamesShareTheirValues)
{
    // The functions return references to the plain fields. A value written under one name must
    // therefore be read under the other, and the lines below try this in both directions.
    Settings->PictureDialogDoublePositionLeft() = 11;
    EXPECT_EQ(Settings->PictureDialogPositionLeft, 11);
    Settings->PictureDialogPositionTop = 22;
    EXPECT_EQ(Settings->PictureDialogDoublePositionTop(), 22);
    Settings->PictureDialogDoublePositionHeight() = 33;
    Settings->PictureDialogPositionWidth = 44;
    // Reading through a const reference shows that the second names also work on settings that may
    // not be changed.
    const TSettings& view = *Settings;
    EXPECT_EQ(view.PictureDialogPositionHeight, 33);
    EXPECT_EQ(view.PictureDialogDoublePositionWidth(), 44);
    // A copy's names point at the copy's own values.
    TSettings copy = *Settings;
    // If the object stored references or pointers for the second names, a copied one would still
    // lead to the original, and this 99 would appear there instead of 11 staying.
    copy.PictureDialogDoublePositionLeft() = 99;
    EXPECT_EQ(copy.PictureDialogPositionLeft, 99);
    EXPECT_EQ(Settings->PictureDialogPositionLeft, 11);
}

TEST_F(SettingsTest, InstallationConfigFillsTheConfiguredValuesOnly)
{
    // The address line has blanks around its value and a slash at the end, both of which the
    // loader removes. The last line names a field that may not be set from this file and has to be
    // ignored.
    const QString path = writeConfig(
        "; installation\n"
        "[Configuration]\n"
        "CatalogServerAddress = http://127.0.0.1:8080/ \n"
        "TimeServerHost=127.0.0.1\n"
        "TimeServerPort=12345\n"
        "AuctionDefaultSiteHost=ebay.com\n"
        "DatabasePassword=other\n"
        "SupportMailAddress=help@example.org\n"
        "UserStuffPath=/not/a/configuration/value\n");
    // The file does not mention this value, so finding 777 afterwards shows that the loader
    // changes the given object and does not start again from the defaults.
    Settings->HttpTimeout = 777;
    ASSERT_TRUE(LoadInstallationConfig(*Settings, path));
    EXPECT_EQ(Settings->CatalogServerAddress, "http://127.0.0.1:8080");
    EXPECT_EQ(Settings->TimeServerHost, "127.0.0.1");
    EXPECT_EQ(Settings->TimeServerPort, 12345);
    EXPECT_EQ(Settings->AuctionDefaultSiteHost, "ebay.com");
    EXPECT_EQ(Settings->DatabasePassword, "other");
    EXPECT_EQ(Settings->SupportMailAddress, "help@example.org");
    EXPECT_EQ(Settings->DatabaseUser, "SYSDBA");
    EXPECT_EQ(Settings->HttpTimeout, 777);
    EXPECT_TRUE(Settings->UserStuffPath.isEmpty());
    // A missing file is reported by the return value, without an exception.
    EXPECT_FALSE(LoadInstallationConfig(*Settings, tempPath("absent.cfg")));
}

TEST_F(SettingsTest, ShippedConfigurationNamesNoCatalogServer)
{
    // The file installed beside the program, at the top of the source tree.
    const QString shipped = QDir(QStringLiteral(ZENTARO_TEST_SOURCE_DIR)).filePath(QStringLiteral("../../Zentaro.cfg"));
    ASSERT_TRUE(LoadInstallationConfig(*Settings, shipped));
    // An installation starts without a catalog server until an address is entered, but it does
    // come with a time server.
    EXPECT_TRUE(Settings->CatalogServerAddress.isEmpty());
    EXPECT_FALSE(IsCatalogServerSet());
    EXPECT_FALSE(Settings->TimeServerHost.isEmpty());
    EXPECT_EQ(Settings->SupportMailAddress, TSettings().SupportMailAddress);
}

TEST_F(SettingsTest, CatalogServerAddressesAreBuiltInOnePlace)
{
    EXPECT_FALSE(IsCatalogServerSet());
    // Without an address the builders raise; they do not return an address that lacks its host.
    EXPECT_THROW(CatalogUrlIsInternetConnection(), ECatalogServerNotSet);
    EXPECT_THROW(CatalogServerUrl("/"), EHttpError);

    // Set directly, so the final slash is not removed by the loader. The expected addresses below
    // still have a single slash after the host.
    Settings->CatalogServerAddress = "https://catalog.test/";
    EXPECT_TRUE(IsCatalogServerSet());
    struct Case { QString url; const char* expected; };
    // The builders run while this array is filled, so the address must be set before it.
    const Case cases[] = {
        {CatalogUrlIsInternetConnection(), "https://catalog.test/Common/IsInternetConnection.php"},
        {CatalogUrlMessageForClient("2", "7020"), "https://catalog.test/Common/MessageForClient.php?p1=2&p2=7020"},
        {CatalogUrlIsColnectServerAvailable(), "https://catalog.test/QAPI/IsColnectServerAvailable.php"},
        {CatalogUrlLookupList("de"), "https://catalog.test/QAPI/QAPICoinLookupList.php?p1=de"},
        {CatalogUrlCheckUpdateLatestVersion("7020"), "https://catalog.test/Common/CheckUpdate_GetLatestVersion.php?p1=2&p2=7020"},
        {CatalogUrlCheckUpdate("7020"), "https://catalog.test/Common/CheckUpdate.php?p1=2&p2=7020"},
        {CatalogUrlInstaller("2023"), "https://catalog.test/Get/product/zentaro_2023"},
        {CatalogUrlHomePage(), "https://catalog.test/"},
        {CatalogUrlSupportPage(), "https://catalog.test/Support/"},
        {CatalogUrlDocument("Manual.pdf"), "https://catalog.test/Get/document/Manual.pdf"},
        // Values cannot add keys to the query.
        {CatalogUrlLookupList("de&p2=x"), "https://catalog.test/QAPI/QAPICoinLookupList.php?p1=de%26p2%3Dx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.url, QString::fromLatin1(c.expected));
}
