/*
 * Holds the fixed lists the settings dialog offers and the small rules that go with them: ribbon
 * style from skin name, money patterns from currency text, and list position from stored number.
 * Each list is a function-local static, built on the first call and returned by reference, so
 * callers share one unchanging copy. The captions marked with QT_TRANSLATE_NOOP stay English here;
 * the macro only makes them known to the translation tools, and the lookup has to use the same
 * context, "TfrmZentaroSettings".
 */
#include "shell/ZentaroSettingsChoices.h"

#include <QCoreApplication>

const QVector<TSettingsIntChoice>& SettingsLanguageChoices()
{
    // Each row holds the caption, the stored number and the flag index. The three are independent
    // of each other and of the row: German is row 1 with number 10 and flag 1, Dutch is row 3 with
    // number 13 and flag 9. Rows can therefore be moved without touching stored settings, but the
    // numbers cannot be changed freely.
    static const QVector<TSettingsIntChoice> choices = {
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "English"), 1, 0},    {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "German"), 10, 1},   {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "French"), 5, 2},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Dutch"), 13, 9},     {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Italian"), 8, 3},   {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Spanish"), 3, 5},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Portuguese"), 4, 6}, {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Russian"), 14, 10}, {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Bulgarian"), 15, 11},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Polish"), 9, 12},    {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Slovenian"), 2, 4}, {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Chinese"), 12, 8},
    };
    return choices;
}

const QVector<TSettingsTextChoice>& SettingsSkinChoices()
{
    // The stored name cannot be derived from the caption: "Office 2016 - Blue" is stored as
    // "Office2016Colorful", "Summer" as "Summer2008" and "Christmas" as "Xmas2008Blue".
    // SkinStyleFromName looks for "Office" and the year in such a name, so a new Office skin needs
    // both in its value to get the style of its year.
    static const QVector<TSettingsTextChoice> choices = {
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2007 - Blue"), "Office2007Blue"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2007 - Silver"), "Office2007Silver"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2007 - Green"), "Office2007Green"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2007 - Pink"), "Office2007Pink"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2007 - Black"), "Office2007Black"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2010 - Blue"), "Office2010Blue"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2010 - Silver"), "Office2010Silver"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2010 - Black"), "Office2010Black"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2013 - White"), "Office2013White"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2013 - Light Gray"), "Office2013LightGray"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2013 - Dark Gray"), "Office2013DarkGray"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2016 - Blue"), "Office2016Colorful"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Office 2016 - Dark"), "Office2016Dark"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Silver"), "Silver"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Caramel"), "Caramel"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Lilian"), "Lilian"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Foggy"), "Foggy"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Glass Oceans"), "GlassOceans"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "iMaginary"), "iMaginary"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Liquid Sky"), "LiquidSky"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "London Liquid Sky"), "LondonLiquidSky"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "McSkin"), "McSkin"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Metropolis"), "Metropolis"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Seven"), "Seven"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Seven Classic"), "SevenClassic"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Sharp"), "Sharp"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Stardust"), "Stardust"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Springtime"), "Springtime"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Valentine"), "Valentine"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Summer"), "Summer2008"},
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Christmas"), "Xmas2008Blue"},
    };
    return choices;
}

const QVector<TSettingsIntChoice>& SettingsScrollbarModeChoices()
{
    // The stored number is not the row: "Hybrid" is row 2 but stores 3, and no row has 1. Use
    // IndexOfLastValue to get from a number to its row. The image stays at its default of -1, as
    // these choices have no flag.
    static const QVector<TSettingsIntChoice> choices = {
        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Classic"), 0}, {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Touch"), 2}, {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Hybrid"), 3}};
    return choices;
}

const QVector<TSettingsIntChoice>& SettingsCheckUpdateChoices()
{
    // The numbers start at 1, one above the row: "Once a week" is row 1 and stores 2.
    static const QVector<TSettingsIntChoice> choices = {{QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Always"), 1},
                                                        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Once a week"), 2},
                                                        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Once a month"), 3},
                                                        {QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Never"), 4}};
    return choices;
}

const QStringList& SettingsViewByCaptions()
{
    // These entries carry no stored number, so the position alone identifies a dimension. "Custom
    // 3" has to stay at index 19, the value of kViewByCustom3Index; an entry inserted before it
    // would shift it and every later dimension.
    static const QStringList captions = {
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Country")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Series")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Year of Issue")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "First Year of Issue")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Last Year of Issue")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Keywords")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Denomination")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Currency")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Mint")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Distribution")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Composition")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Composition Details")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Edge")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Rim")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Shape")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Orientation")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Motif (Obverse)")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Motif (Reverse)")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Group")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Custom 3")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Certified By")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Album")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Location")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Condition")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Purchased From")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "Sold To")),
        QStringLiteral(QT_TRANSLATE_NOOP("TfrmZentaroSettings", "People")),
    };
    return captions;
}

const QVector<TSettingsTextChoice>& SettingsAuctionSiteChoices()
{
    // The identifier is "chkebay_" and the site's domain after "ebay." with "_" for ".": the
    // auction search turns it back into the host (AuctionSiteHost).
    static const QVector<TSettingsTextChoice> choices = {
        {"www.ebay.com", "chkebay_com"},       {"www.ebay.co.uk", "chkebay_co_uk"},
        {"www.ebay.de", "chkebay_de"},         {"www.ebay.at", "chkebay_at"},
        {"www.ebay.ch", "chkebay_ch"},         {"www.ebay.fr", "chkebay_fr"},
        {"www.ebay.it", "chkebay_it"},         {"www.ebay.nl", "chkebay_nl"},
        {"www.ebay.es", "chkebay_es"},         {"www.ebay.com.au", "chkebay_com_au"},
        {"www.ebay.in", "chkebay_in"},
    };
    return choices;
}

int SkinStyleFromName(const QString& skinName)
{
    // This test comes first because other skins can have a year in their name too. The comparison
    // is case-sensitive.
    if (!skinName.contains(QLatin1String("Office")))
        return 1;
    const struct
    {
        const char* year;
        int style;
    } years[] = {{"2007", 0}, {"2010", 1}, {"2013", 2}, {"2016", 3}};
    // The first year found decides: "Office2013White" fails on 2007 and 2010, matches 2013 and
    // gives 2.
    for (const auto& y : years)
        if (skinName.contains(QLatin1String(y.year)))
            return y.style;
    // An Office name with none of the four years gets the same style as a skin without "Office".
    return 1;
}

QStringList BuildDisplayFormats(const QString& c)
{
    // Three groups of three: currency after the number, currency before it, no currency. Within
    // each group the decimals are two to four, none to two, then exactly two, since 0 is a
    // required digit and # an optional one. The part after the semicolon is for negative amounts.
    // With "EUR" the first entry is ",0.00## EUR;-,0.00## EUR" and the fourth "EUR ,0.00##;EUR
    // -,0.00## ", where the minus stands between currency and number. The seventh equals
    // MoneyEditFormat().
    return {
        QStringLiteral(",0.00## ") + c + QStringLiteral(";-,0.00## ") + c,
        QStringLiteral(",0.## ") + c + QStringLiteral(";-,0.## ") + c,
        QStringLiteral(",0.00 ") + c + QStringLiteral(";-,0.00 ") + c,
        c + QStringLiteral(" ,0.00##;") + c + QStringLiteral(" -,0.00## "),
        c + QStringLiteral(" ,0.##;") + c + QStringLiteral(" -,0.## "),
        c + QStringLiteral(" ,0.00;") + c + QStringLiteral(" -,0.00 "),
        QStringLiteral(",0.00##;-,0.00##"),
        QStringLiteral(",0.##;-,0.##"),
        QStringLiteral(",0.00;-,0.00"),
    };
}

int IndexOfLastValue(const QVector<TSettingsIntChoice>& choices, int value)
{
    // Searching from the end makes the last of several equal values win: for the values 1, 3, 3 a
    // search for 3 gives 2. The index has to be signed, as it ends at -1; an empty list starts
    // there and skips the loop.
    for (int i = int(choices.size()) - 1; i >= 0; --i)
        if (choices.at(i).value == value)
            return i;
    return -1;
}
