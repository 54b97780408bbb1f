#include "framework/ZentaroOpenUrl.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopOpenUrl(const QUrl& AUrl)
{
    return QDesktopServices::openUrl(AUrl);
}

std::function<bool(const QUrl&)> OpenUrl = DesktopOpenUrl;
