/*
 * Builds web addresses from stored text and hands addresses to the desktop through a replaceable
 * function object. WebLinkAddress opens nothing itself: an invalid QUrl is its way of saying the
 * text was refused.
 */
#include "framework/ZentaroOpenUrl.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

bool DesktopOpenUrl(const QUrl& AUrl)
{
    return QDesktopServices::openUrl(AUrl);
}

std::function<bool(const QUrl&)> OpenUrl = DesktopOpenUrl;

QUrl WebLinkAddress(const QString& AValue)
{
    const QString text = AValue.trimmed();
    if (text.isEmpty())
        return {};
    // A scheme is letters (and + - .) before a colon; a drive letter or a path is none of ours.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(text);
    QString address = text;
    if (m.hasMatch()) {
        const QString name = m.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https"))
            return {};
    } else {
        if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')) || text.startsWith(QLatin1Char('.'))
            || text.startsWith(QLatin1Char('~')))
            return {};
        address = QStringLiteral("http://") + text;
    }
    // StrictMode refuses malformed text instead of repairing it. "localhost" parses but fails the
    // dot test.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.host().contains(QLatin1Char('.')))
        return {};
    return url;
}
