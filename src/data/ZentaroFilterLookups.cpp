/*
 * Connects the name of a filter parameter with the list that offers its values and with the column
 * to read from that list. Both lookups use the parameter's untranslated name as an exact,
 * case-sensitive key, so a new parameter with a list usually needs an entry in each table. The
 * third function works on such a list once it is found: it tells a consumer whether the list
 * changed since that consumer last asked. The tables are built on first use and stay unchanged;
 * the change mark lives in the tag of the list itself.
 */
#include "data/ZentaroFilterLookups.h"

#include "data/DataModuleZentaroList.h"
#include "data/ZentaroCollectionFilter.h"
#include "platform/data/Query.h"

#include <QHash>

Query* FilterParameterList(const QString& AParameter)
{
    // The module pointer is read anew on each call, so a list module created or replaced later is
    // picked up.
    TDMZentaroList* l = DMZentaroList;
    if (!l)
        return nullptr;
    // The table stores which member to read, not the list it points to. It therefore stays valid
    // when the module is replaced, although it is built only once.
    static const QHash<QString, Query* TDMZentaroList::*> lists = {
        {QStringLiteral("Country"), &TDMZentaroList::tabCountryInColl},
        {QStringLiteral("Series"), &TDMZentaroList::tabSeries},
        {QStringLiteral("Denomination"), &TDMZentaroList::tabDenomination},
        {QStringLiteral("Currency"), &TDMZentaroList::tabCurrency},
        {QStringLiteral("Mint"), &TDMZentaroList::tabMint},
        {QStringLiteral("Distribution"), &TDMZentaroList::tabDistribution},
        {QStringLiteral("Composition"), &TDMZentaroList::tabComposition},
        {QStringLiteral("Composition Details"), &TDMZentaroList::tabCompositionDetails},
        {QStringLiteral("Edge"), &TDMZentaroList::tabEdge},
        {QStringLiteral("Shape"), &TDMZentaroList::tabShape},
        {QStringLiteral("Rim"), &TDMZentaroList::tabRim},
        {QStringLiteral("Orientation"), &TDMZentaroList::tabOrientation},
        {QStringLiteral("Motif (Obverse)"), &TDMZentaroList::tabMotifObverse},
        {QStringLiteral("Motif (Reverse)"), &TDMZentaroList::tabMotifReverse},
        {QStringLiteral("Certified By"), &TDMZentaroList::tabCertifiedBy},
        {QStringLiteral("Album"), &TDMZentaroList::tabAlbum},
        {QStringLiteral("Location"), &TDMZentaroList::tabLocation1},
        {QStringLiteral("Group"), &TDMZentaroList::tabGroup},
        {QStringLiteral("Custom 3"), &TDMZentaroList::tabCustom3},
        {QStringLiteral("Purchased From"), &TDMZentaroList::tabPeoplePurchaseFromInColl},
        {QStringLiteral("Sold To"), &TDMZentaroList::tabPeopleSoldToInColl},
        {QStringLiteral("People"), &TDMZentaroList::tabPeopleInColl},
        {QStringLiteral("Condition"), &TDMZentaroList::tabConditionInColl},
        {QStringLiteral("Keyword"), &TDMZentaroList::tabKeywordsInColl},
    };
    // An unknown name yields null, and so does a member that is itself null; callers must test the
    // result in both cases.
    const auto it = lists.constFind(AParameter);
    return it == lists.constEnd() ? nullptr : l->*(it.value());
}

QString FilterParameterListField(const QString& AParameter)
{
    // This test comes first and wins over the table: a parameter filtered by id answers NAME even
    // if it has an entry below, as Condition and Certified By do.
    if (CollectionParameterByID(AParameter))
        return QStringLiteral("NAME");
    // Country, Purchased From, Sold To, People and Keyword have a list above but no entry here, so
    // their column depends on the test by id.
    static const QHash<QString, QString> fields = {
        {QStringLiteral("Series"), QStringLiteral("SERIES")},
        {QStringLiteral("Denomination"), QStringLiteral("DENOMINATION")},
        {QStringLiteral("Currency"), QStringLiteral("CURRENCY")},
        {QStringLiteral("Mint"), QStringLiteral("MINT")},
        {QStringLiteral("Distribution"), QStringLiteral("DISTRIBUTION")},
        {QStringLiteral("Composition"), QStringLiteral("COMPOSITION")},
        {QStringLiteral("Composition Details"), QStringLiteral("COMPOSITION_DETAILS")},
        {QStringLiteral("Edge"), QStringLiteral("EDGE")},
        {QStringLiteral("Shape"), QStringLiteral("SHAPE")},
        {QStringLiteral("Rim"), QStringLiteral("RIM")},
        {QStringLiteral("Orientation"), QStringLiteral("ORIENTATION")},
        {QStringLiteral("Motif (Obverse)"), QStringLiteral("MOTIF_OBVERSE")},
        {QStringLiteral("Motif (Reverse)"), QStringLiteral("MOTIF_REVERSE")},
        {QStringLiteral("Album"), QStringLiteral("LOCATION_ALBUM")},
        {QStringLiteral("Album Page"), QStringLiteral("LOCATION_ALBUM_PAGE")},
        {QStringLiteral("Location"), QStringLiteral("LOCATION1")},
        {QStringLiteral("Group"), QStringLiteral("GROUP_NAME")},
        {QStringLiteral("Custom 3"), QStringLiteral("CUSTOM3")},
        {QStringLiteral("Condition"), QStringLiteral("CONDITION")},
        {QStringLiteral("Certified By"), QStringLiteral("CERTIFIED_BY")},
    };
    // For a missing key, value() gives a null QString, which callers see as empty.
    return fields.value(AParameter);
}


// Reading the mark also clears it, so a second call with the same digit answers false until the
// tag is set again. From 111, digit 2 answers true and leaves 101; digit 1 then leaves 001, stored
// as the number 1.
bool TakeListChangeMark(Query& AList, int ADigit)
{
    // A mark whose first digits were cleared reads shorter as a number (11 for 011).
    QString tag = QString::number(AList.tag()).rightJustified(3, QLatin1Char('0'));
    // Digits count from the left starting at 1, string positions from 0.
    const int at = ADigit - 1;
    // A tag of more than three digits or a digit outside 1 to 3 answers false and leaves the tag
    // alone; the range test must stand before at(), which needs a valid position.
    if (tag.size() != 3 || at < 0 || at > 2 || tag.at(at) != QLatin1Char('1'))
        return false;
    tag[at] = QLatin1Char('0');
    AList.setTag(tag.toInt());
    return true;
}
