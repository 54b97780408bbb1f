/*
 * Passes requests for the auction and submission windows to callbacks installed beforehand, both
 * held in one static struct. The page can ask whether a window is installed to enable its command.
 */
#include "framework/ZentaroOnlineWindows.h"

namespace {
struct TOpeners
{
    TZentaroAuctionWindowOpener auctions;
    TZentaroColnectSubmitWindowOpener colnectSubmit;
};
TOpeners& openers()
{
    static TOpeners installed;
    return installed;
}
} // namespace

void SetZentaroOnlineWindows(TZentaroAuctionWindowOpener AAuctions, TZentaroColnectSubmitWindowOpener AColnectSubmit)
{
    // One call sets both, so pass both openers each time; an omitted one given as empty is
    // uninstalled.
    openers().auctions = std::move(AAuctions);
    openers().colnectSubmit = std::move(AColnectSubmit);
}

bool ZentaroAuctionWindowInstalled()
{
    return bool(openers().auctions);
}

bool ZentaroColnectSubmitWindowInstalled()
{
    return bool(openers().colnectSubmit);
}

void ShowZentaroAuctionWindow(QWidget* AParent, const TZentaroAuctionRequest& ARequest)
{
    if (openers().auctions)
        openers().auctions(AParent, ARequest);
}

void ShowZentaroColnectSubmitWindow(QWidget* AParent, const TZentaroColnectSubmitRequest& ARequest)
{
    if (openers().colnectSubmit)
        openers().colnectSubmit(AParent, ARequest);
}
