/*
 * Builds each address as text around a term that is already percent-encoded, then parses the whole
 * as encoded. A blank phrase stops both address functions before they read the site or host.
 */
#include "framework/ZentaroAuctionSearch.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxSettings.h"

#include <QStringList>
#include <QUrl>

QString AuctionSearchTerm(const QString& APhrase)
{
    const QString phrase = APhrase.trimmed();
    if (phrase.isEmpty())
        return {};
    QStringList words;
    // "1 Mark #5" becomes "1+Mark+%235". Two blanks in a row give an empty word and so "++", while
    // a typed plus becomes %2B.
    for (const QString& word : phrase.split(QLatin1Char(' ')))
        words << QString::fromLatin1(QUrl::toPercentEncoding(word));
    return words.join(QLatin1Char('+'));
}

QUrl EbaySearchUrl(const QString& APhrase)
{
    const QString term = AuctionSearchTerm(APhrase);
    if (term.isEmpty())
        return {};
    const QString address = QStringLiteral("http://www.") + GetEbaySite()
        + QStringLiteral("/sch/Coins-Paper-Money-/11116/i.html?_nkw=") + term;
    // Parsing as encoded keeps an escape such as %23 as it is.
    return QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}

QUrl DelcampeSearchUrl(const QString& APhrase)
{
    const QString term = AuctionSearchTerm(APhrase);
    if (term.isEmpty())
        return {};
    const QString address = QStringLiteral("https://") + Settings->DelcampeSiteHost.trimmed()
        + QStringLiteral("/en_GB/collectables/search?categories%5B%5D=30003&search_mode=all"
                         "&is_searchable_in_descriptions=0&is_searchable_in_translations=0&term=")
        + term + QStringLiteral("&show_type=all&display_ongoing=ongoing");
    return QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}
