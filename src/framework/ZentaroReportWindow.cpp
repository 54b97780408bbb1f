/*
 * Keeps the installed opener in a function-local static and passes the caller's filter and order
 * texts to it unchanged; while the opener is empty, a call does nothing.
 */
#include "framework/ZentaroReportWindow.h"

#include <QString>

namespace {
TZentaroReportWindowOpener& opener()
{
    static TZentaroReportWindowOpener installed;
    return installed;
}
} // namespace

void SetZentaroReportWindow(TZentaroReportWindowOpener AOpener)
{
    opener() = std::move(AOpener);
}

bool ZentaroReportWindowInstalled()
{
    return bool(opener());
}

void ShowZentaroReportWindow(QWidget* AParent, const QString& AMainFormFilter, const QString& AMainOrderBy)
{
    if (opener())
        opener()(AParent, AMainFormFilter, AMainOrderBy);
}
