/*
 * Decides whether a newer build exists and leads the user to the upgrade dialog. The rules in the
 * first half are functions on text and dates, which turn the server's replies into build numbers
 * and compare them. The second half uses them in two ways: a background object that sends its
 * requests one after the other, and a check on request that waits for its answer. Both end in
 * CheckForUpdate when the user wants more. Only one background check runs at a time, tracked by a
 * shared guarded pointer.
 */
#include "shell/ZentaroUpdateCheck.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxFunctions.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/net/HttpTransfer.h"
#include "shell/FormZentaroMain.h"
#include "shell/FormZentaroUpdateCheck.h"
#include "shell/ZentaroUserSettings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace {

// The texts of the update check.
struct ZentaroUpdateCheck
{
    Q_DECLARE_TR_FUNCTIONS(ZentaroUpdateCheck)
};

// Accepts only the characters 0 to 9, whereas QChar::isDigit would also let through digits of
// other scripts. Empty text is refused.
bool allDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The integer of an integer text; false when it is none or too long for 64 bits.
bool buildNumber(const QString& text, qlonglong& value)
{
    if (!IsIntegerText(text))
        return false;
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// The entry has a build number and group worth comparing.
bool entryValid(const TUpdateEntry& entry)
{
    const QString build = entry.Version.trimmed();
    qlonglong value = 0;
    // The number itself is not needed here; the conversion only proves that the text is an integer
    // that fits into 64 bits.
    return build.size() >= 4 && buildNumber(build, value) && !entry.Group.trimmed().isEmpty();
}

bool entryNewer(const TUpdateEntry& entry, const QString& reference)
{
    const QString ref = reference.trimmed();
    qlonglong value = 0;
    return entryValid(entry) && ref.size() > 3 && buildNumber(ref, value) && IsGreaterBuild(entry.Version, ref);
}

TUpdateEntry parseEntry(const QString& part)
{
    TUpdateEntry entry;
    const QStringList fields = part.split(QLatin1Char('|'));
    // With fewer than four fields the entry stays empty and so fails entryValid later; fields
    // after the fourth are ignored.
    if (fields.size() > 3) {
        entry.Name = fields[0];
        entry.Version = fields[1];
        entry.Group = fields[2];
        entry.FileName = fields[3];
    }
    return entry;
}

} // namespace

// ---- Rules ------------------------------------------------------------------------------

bool IsUpdateCheckDue(int ACheckUpdate, const QString& ALastCheckUpdate, const QDate& AToday)
{
    const QString last = ALastCheckUpdate.trimmed();
    if (last.isEmpty())
        return true;
    const QDate date = TextISOToDate(last);
    // The daily case asks for a different day, not a later one, so a last date in the future is
    // due too. The other two need the full interval to be over: weekly with a last check on 1
    // March is first due on 9 March.
    switch (ACheckUpdate) {
    case 1:
        return AToday != date;
    case 2:
        return AToday > date.addDays(7);
    case 3:
        return AToday > date.addDays(30);
    default:
        return false;
    }
}

QString VersionText(const QString& ABuild)
{
    if (!allDigits(ABuild))
        return QString();
    // Drops a leading zero but keeps the second digit even when it is zero, so 7000 gives "7.0"
    // and not "7.".
    const auto pair = [](QChar first, QChar second) {
        return first == u'0' ? QString(second) : QString(first) + second;
    };
    if (ABuild.size() == 4)
        return ABuild.left(1) + u'.' + pair(ABuild[1], ABuild[2]);
    if (ABuild.size() == 5)
        return pair(ABuild[0], ABuild[1]) + u'.' + pair(ABuild[2], ABuild[3]);
    return QString();
}

QString VersionLabel(const QString& AGroup, const QString& ABuild)
{
    return AGroup.trimmed() + QStringLiteral(" ver. ") + VersionText(ABuild.trimmed());
}

QString LatestVersionFromReply(const QString& AReply)
{
    // A reply that is not a bare number, such as an error page, becomes empty text, which callers
    // take as no version known.
    const QString text = AReply.trimmed();
    return IsIntegerText(text) ? text : QString();
}

bool IsGreaterBuild(const QString& ABuild, const QString& AThan)
{
    qlonglong build = 0;
    qlonglong than = 0;
    // Compared as numbers, because as text "9990" would come after "10305". If either side is not
    // a number the answer is false, so a bad reply never looks like an upgrade.
    return buildNumber(ABuild.trimmed(), build) && buildNumber(AThan.trimmed(), than) && build > than;
}

TUpdateOffer ParseCheckUpdateReply(const QString& AReply, const QString& AAppVersion, const QString& AAppGroup)
{
    TUpdateOffer offer;
    const QString reply = AReply.trimmed();
    if (reply.contains(QLatin1String("Error"))) {
        // The running build stands in as a valid first entry; not being greater than itself, it is
        // never reported as newer.
        offer.First.Version = AAppVersion;
        offer.First.Group = AAppGroup;
    } else {
        const QStringList parts = reply.split(QLatin1Char(';'));
        offer.First = parseEntry(parts.value(0));
        if (parts.size() > 1)
            offer.Second = parseEntry(parts.value(1));
    }
    offer.FirstValid = entryValid(offer.First);
    offer.FirstNewer = entryNewer(offer.First, AAppVersion);
    // Measured against the first entry so that the second is offered only when it goes beyond it.
    // With 7020 running, a first entry of 7125 and a second of 7100, only the first is newer.
    offer.SecondNewer = entryNewer(offer.Second, offer.FirstValid ? offer.First.Version : AAppVersion);
    return offer;
}

QString InstallerBaseName(const QString& AFileName)
{
    QString name = AFileName;
    // Both kinds of separator are made one first, so that the cut after the last slash removes
    // folders written either way: "..\x\setup.exe" becomes "setup.exe". Without a slash
    // lastIndexOf gives -1 and the whole name is kept.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // A drive without a folder ("C:setup.exe").
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        name = name.mid(2);
    // Trimmed before the test for dots, so that blanks around ".." cannot hide it.
    name = TrimText(name);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// Only builds the path; the folder is not created here.
QString UpdateDownloadFolder()
{
    QString base = Settings->UserStuffPath.trimmed();
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Updates/");
}

// ---- Operations -------------------------------------------------------------------------

QString GetLatestVersion()
{
    THourglass hourglass;
    return LatestVersionFromReply(HttpGetText(CatalogUrlCheckUpdateLatestVersion(Settings->AppVersion)));
}

namespace {

// The periodic check of the start, one request after the other in the background.
class TPeriodicUpdateCheck : public QObject
{
public:
    // Being a child of the owner, the check is destroyed together with it, and the transfer goes
    // with the check.
    explicit TPeriodicUpdateCheck(QWidget* owner)
        : QObject(owner)
        , m_owner(owner)
        , m_transfer(new net::HttpTransfer(this))
    {
    }

    static QPointer<TPeriodicUpdateCheck>& running()
    {
        // A QPointer turns null by itself when the owner takes the check down, so a check that
        // never reached done() does not block later ones.
        static QPointer<TPeriodicUpdateCheck> current;
        return current;
    }

    void start()
    {
        running() = this;
        request(CatalogUrlIsInternetConnection(), [this](const net::HttpTransfer::Result& r) {
            if (!r.replied) {  // unreachable: nothing shown, nothing stored
                done();
                return;
            }
            // Stored once the server has answered, before the version is known: an unreachable
            // server leaves the old date, while a failed version request still counts as today's
            // check.
            storeToday();
            request(CatalogUrlCheckUpdateLatestVersion(Settings->AppVersion), [this](const net::HttpTransfer::Result& r) {
                // Comes before any message, so the check no longer counts as running while a
                // dialog waits for the user.
                done();
                if (!r.replied) {
                    ShowError(r.error);
                    return;
                }
                const QString latest = LatestVersionFromReply(TrimText(QString::fromUtf8(r.body)));
                if (!latest.isEmpty() && IsGreaterBuild(latest, Settings->AppVersion)
                    && MessageDlg(ZentaroUpdateCheck::tr(
                                      "A newer version of Zentaro is available, would you like more information?"),
                                  TMsgDlgType::mtInformation, TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo)
                           == TMsgDlgBtn::mbYes
                    && m_owner)
                    CheckForUpdate(m_owner);
            });
        });
    }

private:
    using Next = std::function<void(const net::HttpTransfer::Result&)>;

    void request(const QString& url, Next next)
    {
        // The same transfer serves both requests. Without this the first request's handler would
        // still be connected and would run again when the second one finishes.
        m_transfer->disconnect(this);
        connect(m_transfer, &net::HttpTransfer::finished, this, [this, next] { next(m_transfer->result()); });
        m_transfer->start(QUrl(url), Settings->HttpTimeout);
    }

    static void storeToday()
    {
        // Without a settings file the date is simply not stored, and the check goes on.
        if (const std::unique_ptr<IniFile> ini = OpenGeneralIni()) {
            ini->writeString(QString::fromLatin1(userfiles::kSectionMain), QStringLiteral("CHECK_UPDATE_LAST"),
                             DateToTextISO(QDate::currentDate()));
            ini->updateFile();
        }
    }

    void done()
    {
        if (running() == this)
            running() = nullptr;
        // Called from within a handler of this very object, so deletion has to wait until control
        // is back in the event loop.
        deleteLater();
    }

    QPointer<QWidget> m_owner;
    net::HttpTransfer* m_transfer;
};

} // namespace

// A call while a check is still running does nothing. The new object is not kept here: it frees
// itself through done() or goes with its owner.
void CheckIfUpdateAvailable(QWidget* AOwner)
{
    if (!IsCatalogServerSet() || IsUpdateCheckRunning()
        || !IsUpdateCheckDue(Settings->CheckUpdate, Settings->LastCheckUpdate, QDate::currentDate()))
        return;
    (new TPeriodicUpdateCheck(AOwner))->start();
}

bool IsUpdateCheckRunning()
{
    return !TPeriodicUpdateCheck::running().isNull();
}

void CheckForUpdate(QWidget* AOwner)
{
    // Without a catalog server in the configuration there is no one to ask: said as the
    // commands that open its web pages say it, not as a connection that failed.
    try {
        // Called only for the exception it throws when no server is set; the address itself is not
        // used.
        CatalogUrlIsInternetConnection();
    } catch (const ECatalogServerNotSet& e) {
        ShowWarning(e.message());
        return;
    }
    // Asks again after each Retry; any other answer gives up without opening the dialog.
    while (!IsInternetConnection()) {
        if (MessageDlg(ZentaroUpdateCheck::tr("Server unavailable. Please check your internet connection."),
                       TMsgDlgType::mtWarning, TMsgDlgBtn::mbOK | TMsgDlgBtn::mbRetry)
            != TMsgDlgBtn::mbRetry)
            return;
    }
    TfrmZentaroUpdateCheck dialog(AOwner);
    TfrmZentaroMain::ExecModal(dialog);
}
