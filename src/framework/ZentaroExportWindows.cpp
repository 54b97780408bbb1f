/*
 * Keeps one opener per export window in a table indexed by the enum value, so a caller needs no
 * window class. An opener must be set before its window can be shown. Until then a request to open
 * it does nothing.
 */
#include "framework/ZentaroExportWindows.h"

#include <array>

namespace {
std::array<TZentaroExportWindowOpener, ZentaroExportWindowCount>& openers()
{
    static std::array<TZentaroExportWindowOpener, ZentaroExportWindowCount> installed;
    return installed;
}

bool valid(TZentaroExportWindow AWindow)
{
    // Guards every table index: 0 to 2 pass, while a cast 3 or -1 is refused.
    return int(AWindow) >= 0 && int(AWindow) < ZentaroExportWindowCount;
}
} // namespace

void SetZentaroExportWindowOpener(TZentaroExportWindow AWindow, TZentaroExportWindowOpener AOpener)
{
    if (valid(AWindow))
        openers()[size_t(AWindow)] = std::move(AOpener);
}

bool ZentaroExportWindowInstalled(TZentaroExportWindow AWindow)
{
    return valid(AWindow) && bool(openers()[size_t(AWindow)]);
}

void OpenZentaroExportWindow(TZentaroExportWindow AWindow, QWidget* AParent, const TZentaroExportHandOver& AHandOver)
{
    if (!ZentaroExportWindowInstalled(AWindow))
        return;
    // A copy: the window may install another opener while it is shown.
    const TZentaroExportWindowOpener opener = openers()[size_t(AWindow)];
    opener(AParent, AHandOver);
}
