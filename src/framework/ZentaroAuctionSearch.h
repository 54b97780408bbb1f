#pragma once

// The search addresses of the two auction marketplaces, for every window that searches them.
// The phrase is trimmed and every blank becomes "+"; every other character reaches the
// marketplace as typed, which in an address means percent-encoded ("#" and "&" would otherwise
// cut the query or start a parameter of their own).

class QString;
class QUrl;

// The query text of a phrase: blanks as "+", the rest percent-encoded. Empty for a blank phrase.
QString AuctionSearchTerm(const QString& APhrase);

// "http://www." + GetEbaySite() + the coin category's search with the phrase. Empty (invalid)
// address for a blank phrase.
QUrl EbaySearchUrl(const QString& APhrase);
// "https://" + the Delcampe host of the installation + the coin category's search. Empty
// (invalid) address for a blank phrase.
QUrl DelcampeSearchUrl(const QString& APhrase);
