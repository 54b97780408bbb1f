#pragma once

// Whether a newer build of the program exists on the catalog server, and the fetching of its
// installer.
//
//   CheckIfUpdateAvailable  once after the start: when the configured interval has passed,
//                           asks the server in the background and offers the dialog when a
//                           newer build exists. It returns at once; a slow server never holds
//                           the window.
//   CheckForUpdate          on request ("Check for Upgrade..." of the settings): reachability,
//                           then the dialog "Check for Upgrade" (TfrmZentaroUpdateCheck), whose
//                           "Upgrade Now" opens the download window (TfrmZentaroUpdateCheckUpdate).
//
// The program runs no downloaded installer: a complete download lands in the folder "Updates"
// of the user folder (UpdateDownloadFolder), which is then shown in the file manager, and the
// user is told to install it. A file name from the server is reduced to its bare name, so it can
// never reach the user's own files (Database.ini, General.ini) or any other folder.

#include <QDate>
#include <QString>

class QWidget;

// ---- Rules ------------------------------------------------------------------------------

// Whether the periodic check is due. ACheckUpdate: 1 daily, 2 weekly, 3 monthly, 4 never.
// An empty last date (trimmed) is always due; otherwise the date ("yyyy-mm-dd") is compared
// with today: 1 when today differs, 2 when today is later than it plus 7 days, 3 later than
// plus 30 days, 4 and any other value never.
bool IsUpdateCheckDue(int ACheckUpdate, const QString& ALastCheckUpdate, const QDate& AToday);

// The version text of a build number (the last digit is never shown). Four digits d1..d4:
// d1 "." then d3 alone when d2 is "0", else d2 d3 (7020 -> 7.2, 7125 -> 7.12). Five digits:
// d2 alone when d1 is "0", else d1 d2, then "." and d4 alone when d3 is "0", else d3 d4
// (10305 -> 10.30, 07020 -> 7.2). Anything else (other lengths, not all digits): empty.
QString VersionText(const QString& ABuild);
// The full label: the group (trimmed), " ver. " and the version text.
QString VersionLabel(const QString& AGroup, const QString& ABuild);

// The reply of the latest-version request trimmed when it is an integer text, else empty.
QString LatestVersionFromReply(const QString& AReply);
// Whether ABuild (trimmed) is an integer text greater than AThan (an integer text).
bool IsGreaterBuild(const QString& ABuild, const QString& AThan);

// One entry of the reply of "/Common/CheckUpdate.php".
struct TUpdateEntry
{
    QString Name;
    QString Version;   // build number
    QString Group;     // version group
    QString FileName;  // installer file name as the server gives it
};

// What the reply of "/Common/CheckUpdate.php" offers, compared with the running build.
struct TUpdateOffer
{
    TUpdateEntry First;    // the latest build of the program's own version group
    TUpdateEntry Second;   // the latest build of a later version group
    bool FirstNewer = false;
    bool SecondNewer = false;
    bool FirstValid = false;  // the first entry has a build number and group worth showing
};

// An entry is newer when its build number trimmed has at least four characters, the reference
// more than three, both are integer texts, its group trimmed is not empty and its number is the
// greater. The first entry is compared with AAppVersion; the second with the first entry's
// number, or with AAppVersion when the first entry is missing or invalid. A reply containing
// "Error" stands for the running build in its own group (nothing newer). Entries of fewer
// than four fields are ignored.
TUpdateOffer ParseCheckUpdateReply(const QString& AReply, const QString& AAppVersion, const QString& AAppGroup);

// The bare file name of an installer name from the server: every folder part and drive
// removed; empty when nothing usable is left ("", ".", "..").
QString InstallerBaseName(const QString& AFileName);
// The folder downloads go to: "Updates" in the user folder, or beside the program when there
// is no user folder; ends with "/".
QString UpdateDownloadFolder();

// ---- Operations -------------------------------------------------------------------------

// The latest build number on the server as text, or empty (no integer reply). Waits with the
// hourglass; a failed request raises EHttpError.
QString GetLatestVersion();

// The periodic check of the start. When due and a catalog server is configured, it starts in
// the background and returns at once: reachability, then today's date under
// "CHECK_UPDATE_LAST" of General.ini, then the latest build number; a newer one is offered
// ("A newer version of Zentaro is available, ...") and Yes runs CheckForUpdate(AOwner).
// An unreachable server stores nothing and says nothing; a failed version request is reported.
// The work belongs to AOwner and ends with it. Settings->LastCheckUpdate is not changed.
void CheckIfUpdateAvailable(QWidget* AOwner);
// Whether a check of CheckIfUpdateAvailable is still waiting for the server.
bool IsUpdateCheckRunning();

// The check on request: with no catalog server configured only the warning "No catalog server
// is set."; else reachability (OK or Retry while unreachable), then the dialog "Check for
// Upgrade" modal over AOwner (shown through TfrmZentaroMain::ExecModal).
void CheckForUpdate(QWidget* AOwner);
