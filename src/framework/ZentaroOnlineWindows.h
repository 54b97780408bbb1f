#pragma once

// The windows of the online catalog folder that the collection page opens: the auction search
// ("Online Auctions") and the submission of items ("Submit to Colnect"). The page hands over
// what the window needs and knows nothing of the window's class; the shell installs the real
// windows at start-up (installOnlineWindows in webcatalog/ZentaroOnlineWindowsInstall.h).
// Without them the page's commands stay disabled.
//
//   if (ZentaroAuctionWindowInstalled())
//       ShowZentaroAuctionWindow(this, request);   // modal

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The focused item's parts an auction search starts from.
struct TZentaroAuctionRequest
{
    QString country;
    QString year;
    QString worldCoinsNo;
    QString catalogNo;
    QString catalog2No;
};

// The browser's state a submission starts from.
struct TZentaroColnectSubmitRequest
{
    int allItems = 0;
    int mainFormItems = 0;
    int selectedItems = 0;
    QString mainFormFilter;  // WHERE text of the browser's list
    QString mainOrderBy;     // ORDER BY text of the browser's list
    QStringList itemIds;     // the focused item, or the selected ones in selection order
};

using TZentaroAuctionWindowOpener = std::function<void(QWidget* AParent, const TZentaroAuctionRequest& ARequest)>;
using TZentaroColnectSubmitWindowOpener =
    std::function<void(QWidget* AParent, const TZentaroColnectSubmitRequest& ARequest)>;

// Installs the openers; empty ones uninstall.
void SetZentaroOnlineWindows(TZentaroAuctionWindowOpener AAuctions, TZentaroColnectSubmitWindowOpener AColnectSubmit);
bool ZentaroAuctionWindowInstalled();
bool ZentaroColnectSubmitWindowInstalled();
// Show the windows modally (nothing when not installed).
void ShowZentaroAuctionWindow(QWidget* AParent, const TZentaroAuctionRequest& ARequest);
void ShowZentaroColnectSubmitWindow(QWidget* AParent, const TZentaroColnectSubmitRequest& ARequest);
