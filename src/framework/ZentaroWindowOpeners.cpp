/*
 * Maps each window kind to an installed function, held in an array indexed by the enum's value.
 * Installing, asking and opening all pass the range check before they index the array.
 */
#include "framework/ZentaroWindowOpeners.h"

#include <array>

namespace {
std::array<TZentaroWindowOpener, ZentaroWindowCount>& openers()
{
    static std::array<TZentaroWindowOpener, ZentaroWindowCount> installed;
    return installed;
}

bool valid(TZentaroWindow AWindow)
{
    // The kinds run from 0 to 9 against a count of 10. A kind added without raising
    // ZentaroWindowCount would fail here and count as not installed.
    return int(AWindow) >= 0 && int(AWindow) < ZentaroWindowCount;
}
} // namespace

void SetZentaroWindowOpener(TZentaroWindow AWindow, TZentaroWindowOpener AOpener)
{
    if (valid(AWindow))
        openers()[size_t(AWindow)] = std::move(AOpener);
}

bool ZentaroWindowInstalled(TZentaroWindow AWindow)
{
    return valid(AWindow) && bool(openers()[size_t(AWindow)]);
}

TZentaroWindowResult OpenZentaroWindow(TZentaroWindow AWindow, QWidget* AParent, const TZentaroWindowHandOver& AHandOver)
{
    if (!ZentaroWindowInstalled(AWindow))
        return {};
    // A copy: the window may install another opener while it is shown.
    const TZentaroWindowOpener opener = openers()[size_t(AWindow)];
    return opener(AParent, AHandOver);
}
