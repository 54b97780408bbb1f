// The two web catalog dialogs: the auction searches (phrase, addresses, closing) and the
// submission dialog's options and account.

#include "framework/HvxSettings.h"
#include "framework/ZentaroAuctionSearch.h"
#include "framework/ZentaroOpenUrl.h"
#include "framework/ZentaroSaveSettings.h"
#include "platform/ini/IniFile.h"
#include "shell/ZentaroSecretStore.h"
#include "shell/ZentaroUserSettings.h"
#include "support/TempDirTest.h"
#include "webcatalog/FormZentaroColnectSendData.h"
#include "webcatalog/FormZentaroDlgOnlineAuctions.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks the auction search dialog and the submission dialog without opening a browser or sending
// anything. Both fixtures work on the global Settings, so each copies it in SetUp and puts it back
// in TearDown. The auction tests also replace OpenUrl with a function that records addresses,
// which lets them see what a button would have opened. The submission tests read the dialog's
// options and its WHERE clause, then follow the account from the input boxes through the save hook
// into the ini file and the secret store, and back into a new settings object.
class AuctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = *Settings;
        m_open = OpenUrl;
        // Records the address and reports success. The function captures this fixture, so TearDown
        // must put the former one back before the fixture is gone.
        OpenUrl = [this](const QUrl& u) {
            opened << u;
            return true;
        };
        // No eBay site is chosen, so the expected addresses use the default host set on the next
        // line. Fixed hosts keep the tests independent of the user's own settings.
        Settings->OnlineAuctionEBay.clear();
        Settings->AuctionDefaultSiteHost = QStringLiteral("ebay.com");
        Settings->DelcampeSiteHost = QStringLiteral("www.delcampe.net");
    }
    void TearDown() override
    {
        OpenUrl = m_open;
        *Settings = *m_saved;
    }

    // Builds and shows a dialog for one coin. The catalogue number is blank on purpose, while the
    // other two numbers have text, so tests can tick both kinds. The fields are set before show(),
    // and the caller owns the dialog.
    std::unique_ptr<TfrmZentaroDlgOnlineAuctions> dialog(const QString& country, const QString& year)
    {
        auto d = std::make_unique<TfrmZentaroDlgOnlineAuctions>();
        d->FCountry = country;
        d->FYear = year;
        d->FWorldCoinsNo = QStringLiteral("KM# 12");
        d->FCatalogNo = QStringLiteral("  ");
        d->FCatalog2No = QStringLiteral("S-7");
        d->show();
        return d;
    }

    QList<QUrl> opened;

private:
    std::optional<TSettings> m_saved;
    std::function<bool(const QUrl&)> m_open;
};

TEST_F(AuctionsTest, AddressesCarryThePhraseAsTyped)
{
    // The phrase as a user types it, and the encoded form expected in both addresses.
    struct Case
    {
        QString phrase;
        QString term;
    };
    // Each phrase holds characters that would change the address if left as they are: # would
    // start the fragment, & would start another parameter, and a plain + would be read as a space.
    // So "5+5" must become 5%2B5, while spaces become + and Ö becomes its two UTF-8 bytes. The
    // last phrase also has outer spaces, which must be trimmed.
    const Case cases[] = {
        {QStringLiteral("Austria 1995"), QStringLiteral("Austria+1995")},
        {QStringLiteral("KM# 12 & 13"), QStringLiteral("KM%23+12+%26+13")},
        {QStringLiteral("Bosnia & Herzegovina"), QStringLiteral("Bosnia+%26+Herzegovina")},
        {QStringLiteral(" Österreich 5+5 "), QStringLiteral("%C3%96sterreich+5%2B5")},
    };
    for (const Case& c : cases) {
        const QUrl ebay = EbaySearchUrl(c.phrase);
        const QUrl delcampe = DelcampeSearchUrl(c.phrase);
        EXPECT_EQ(ebay.toString(QUrl::FullyEncoded),
                  QStringLiteral("http://www.ebay.com/sch/Coins-Paper-Money-/11116/i.html?_nkw=") + c.term);
        EXPECT_EQ(delcampe.toString(QUrl::FullyEncoded),
                  QStringLiteral("https://www.delcampe.net/en_GB/collectables/search?categories%5B%5D=30003&search_mode=all"
                                 "&is_searchable_in_descriptions=0&is_searchable_in_translations=0&term=")
                      + c.term + QStringLiteral("&show_type=all&display_ongoing=ongoing"));
        // What the marketplaces read back: the phrase as typed.
        QString decoded = QUrlQuery(ebay).queryItemValue(QStringLiteral("_nkw"), QUrl::FullyEncoded);
        // Plus signs turn into spaces before the percent decoding. The other way round, the + that
        // comes out of %2B would be lost as well, and "5+5" would read "5 5".
        decoded.replace(QLatin1Char('+'), QLatin1Char(' '));
        EXPECT_EQ(QUrl::fromPercentEncoding(decoded.toLatin1()), c.phrase.trimmed());
        QString term = QUrlQuery(delcampe).queryItemValue(QStringLiteral("term"), QUrl::FullyEncoded);
        term.replace(QLatin1Char('+'), QLatin1Char(' '));
        EXPECT_EQ(QUrl::fromPercentEncoding(term.toLatin1()), c.phrase.trimmed());
    }
    Settings->OnlineAuctionEBay = QStringLiteral("chkebay_de");
    EXPECT_EQ(EbaySearchUrl(QStringLiteral("x")).host(), QStringLiteral("www.ebay.de"));
}

TEST_F(AuctionsTest, ThePhraseComesFromTheTickedParts)
{
    auto d = dialog(QStringLiteral(" Austria "), QStringLiteral("1995"));
    // Country and year are ticked from the start, and the spaces around the country are dropped.
    EXPECT_EQ(d->dbeSearchKeyword->text(), QStringLiteral("Austria 1995"));
    d->cbCatalogNo->setChecked(true);
    EXPECT_EQ(d->dbeSearchKeyword->text(), QStringLiteral("Austria 1995")) << "a blank catalogue number adds nothing";
    // Ticking a box rebuilds the phrase from the ticked parts, so text typed by hand is replaced,
    // not extended.
    d->dbeSearchKeyword->setText(QStringLiteral("typed by hand"));
    d->cbWorldCoinsNo->setChecked(true);
    EXPECT_EQ(d->dbeSearchKeyword->text(), QStringLiteral("Austria 1995 KM# 12"));
    d->cbCountry->setChecked(false);
    d->cbCatalog2No->setChecked(true);
    // The parts keep a fixed order whatever order they were ticked in. The first catalogue box is
    // still ticked here, but its blank number leaves no double space.
    EXPECT_EQ(d->dbeSearchKeyword->text(), QStringLiteral("1995 KM# 12 S-7"));
}

TEST_F(AuctionsTest, AnEmptyPhraseOpensNothingAndOnlyDelcampeCloses)
{
    // A null country and a year of one space both count as missing, which leaves the phrase empty.
    auto empty = dialog(QString(), QStringLiteral(" "));
    EXPECT_TRUE(empty->dbeSearchKeyword->text().isEmpty());
    empty->btnGotoeBay->click();
    empty->btnGotoDelcampe->click();
    EXPECT_TRUE(opened.isEmpty());

    auto d = dialog(QStringLiteral("Austria"), QStringLiteral("1995"));
    d->chkCloseAfterSearch->setChecked(true);
    d->btnGotoeBay->click();
    EXPECT_TRUE(d->isVisible()) << "eBay never closes the dialog";
    d->btnGotoDelcampe->click();
    EXPECT_FALSE(d->isVisible());
    // Exactly one address per click, in click order; the empty dialog above added none.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].host(), QStringLiteral("www.ebay.com"));
    EXPECT_EQ(opened[1].host(), QStringLiteral("www.delcampe.net"));

    // A new dialog, opened after one in which the box was ticked, shows that the tick is not
    // carried over.
    auto open = dialog(QStringLiteral("Austria"), QStringLiteral("1995"));
    EXPECT_FALSE(open->chkCloseAfterSearch->isChecked()) << "unticked on every opening";
    open->btnGotoDelcampe->click();
    EXPECT_TRUE(open->isVisible());
}

TEST_F(AuctionsTest, TheCatalogueBoxesTakeTheUsersNames)
{
    // Set before the dialog is built, since its constructor makes the captions. The user's name is
    // trimmed and gets a colon, and an empty name leaves the standard caption.
    Settings->RenameCatalog = QStringLiteral(" Krause ");
    Settings->RenameCatalog2.clear();
    TfrmZentaroDlgOnlineAuctions d;
    EXPECT_EQ(d.cbCatalogNo->text(), QStringLiteral("Krause:"));
    EXPECT_EQ(d.cbCatalog2No->text(), QStringLiteral("Catalog 2 No."));
}

// ---- the submission dialog

class SubmitDialogTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_saved = *Settings;
    }
    void TearDown() override
    {
        // The account test stores a function here that refers to its own local object. Clearing it
        // keeps later tests from calling into an object that no longer exists.
        WriteUserSettings = nullptr;
        *Settings = *m_saved;
    }

private:
    std::optional<TSettings> m_saved;
};

TEST_F(SubmitDialogTest, SelectedRecordsNeedASelection)
{
    // No selection is passed in, so the third choice is disabled and the main form's records are
    // preselected.
    TfrmZentaroColnectSendData none;
    none.FiMainFormItems = 12;
    none.FiAllItems = 40;
    none.InitSubmitOptions();
    EXPECT_FALSE(none.rbPar13->isEnabled());
    EXPECT_EQ(none.rbPar11->text(), QStringLiteral("Main Form Records (12)"));
    EXPECT_EQ(none.rbPar12->text(), QStringLiteral("All Records (40)"));
    EXPECT_TRUE(none.rbPar11->isChecked());
    EXPECT_FALSE(none.dbeSubmittedDayAgo->isEnabled());

    TfrmZentaroColnectSendData many;
    // 2000 IDs are enough to need more than one IN list.
    for (int i = 1; i <= 2000; ++i)
        many.FstItemsIDs << QString::number(i);
    many.FiSelectedItems = 2000;
    many.InitSubmitOptions();
    ASSERT_TRUE(many.rbPar13->isEnabled());
    EXPECT_EQ(many.rbPar13->text(), QStringLiteral("Selected Records (2000)"));
    many.rbPar13->setChecked(true);
    // The IDs are split into lists of at most 1500, joined with OR: 1 to 1500, then 1501 to 2000.
    // The outer brackets hold the lists together, so a condition added with AND would apply to
    // both.
    const QString where = many.BuildSubmitWhereClause();
    EXPECT_TRUE(where.startsWith(QStringLiteral(" WHERE ((COL.ID IN (1,2,"))) << where.left(60).toStdString();
    EXPECT_TRUE(where.contains(QStringLiteral(",1500) OR COL.ID IN (1501,")));
    EXPECT_TRUE(where.contains(QStringLiteral(",2000)))")));
}

TEST_F(SubmitDialogTest, TheAccountGoesToGeneralIniAndThePasswordToTheSecretStoreOnly)
{
    MemorySecretStore store;
    TZentaroUserSettings user;
    // Puts the settings files under the test's temporary folder, which is also the folder searched
    // for the password below.
    user.DocumentsFolder = [this] { return tempPath(QStringLiteral("Documents")); };
    user.Secrets = &store;
    ASSERT_TRUE(user.MngUserSettings(gaLoad));
    // Saving goes through this hook, so accept() on the account dialog writes with the same object
    // that loaded the settings.
    WriteUserSettings = [&user] { return user.MngUserSettings(gaSave); };

    // An unusual text, so that finding it in a file cannot be a coincidence.
    const QString password = QStringLiteral("pw-Zq81!secret");
    TfrmZentaroColnectAccount account;
    // The spaces around the host must be gone in the ini file.
    account.edtHost->setText(QStringLiteral(" ftp.example.org "));
    account.edtPort->setValue(2121);
    account.edtUsername->setText(QStringLiteral("ann"));
    account.edtPassword->setText(password);
    EXPECT_EQ(account.edtPassword->echoMode(), QLineEdit::Password);
    account.accept();

    IniFile ini(Settings->IniGeneralUserSettings);
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("SUBMIT_FTP_HOST")), QStringLiteral("ftp.example.org"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("Main"), QStringLiteral("SUBMIT_FTP_PORT"), 0), 2121);
    EXPECT_EQ(ini.readString(QStringLiteral("Main"), QStringLiteral("SUBMIT_FTP_USERNAME")), QStringLiteral("ann"));
    EXPECT_EQ(store.secrets().value(QLatin1String(userfiles::kSecretSubmitFtpPassword)), password);
    // Goes through every file below the documents folder, not just the general ini, and looks for
    // the password's bytes. Any file that held it as plain text would fail the test.
    QDirIterator files(tempPath(QStringLiteral("Documents")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << f.fileName().toStdString();
    }

    // Read back by the next start.
    TSettings fresh;
    // Works on its own TSettings instead of the global one. It shares only the folder and the
    // secret store with the first object, so the values it loads must have come from those two.
    TZentaroUserSettings again(fresh);
    again.DocumentsFolder = user.DocumentsFolder;
    again.Secrets = &store;
    ASSERT_TRUE(again.MngUserSettings(gaLoad));
    EXPECT_EQ(fresh.SubmitFtpHost, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(fresh.SubmitFtpPort, 2121);
    EXPECT_EQ(fresh.SubmitFtpPassword, password);
}

} // namespace
