#pragma once

// The fixed choices of the settings dialog and the rules that derive one setting from another,
// kept apart from the window so that they can be checked without it.
//
// Captions are English source texts; the dialog translates them in the context
// "TfrmZentaroSettings".

#include <QString>
#include <QStringList>
#include <QVector>

// A choice with a stored number (languages, scroll-bar modes, update-check intervals).
struct TSettingsIntChoice
{
    const char* caption;
    int value;
    int image = -1;  // the languages: the flag's index in the resource module's flag list
};

// A choice with a stored text (skins, auction sites).
struct TSettingsTextChoice
{
    const char* caption;
    const char* value;
};

// The 12 interface languages offered, in list order, with their number in the language file.
const QVector<TSettingsIntChoice>& SettingsLanguageChoices();
// The 31 colour schemes, in list order; the value is the stored skin name.
const QVector<TSettingsTextChoice>& SettingsSkinChoices();
// "Classic" 0, "Touch" 2, "Hybrid" 3.
const QVector<TSettingsIntChoice>& SettingsScrollbarModeChoices();
// "Always" 1, "Once a week" 2, "Once a month" 3, "Never" 4.
const QVector<TSettingsIntChoice>& SettingsCheckUpdateChoices();
// The 27 "View by" dimensions in the order the collection page uses (index 19 is the third
// custom field, whose caption the dialog replaces by its current name).
const QStringList& SettingsViewByCaptions();
constexpr int kViewByCustom3Index = 19;
// The national sites of the auction marketplace: the stored identifier and the site's address
// (the caption). The first is the main site, the default.
const QVector<TSettingsTextChoice>& SettingsAuctionSiteChoices();

// The ribbon style of a skin: 1 for a name without "Office"; otherwise the first of "2007" (0),
// "2010" (1), "2013" (2), "2016" (3) the name contains; 1 when it contains none of them.
int SkinStyleFromName(const QString& skinName);

// The nine money display patterns for a currency text (every other character is literal).
QStringList BuildDisplayFormats(const QString& currency);

// The edit pattern of the metal prices and money values.
inline QString MoneyEditFormat()
{
    return QStringLiteral(",0.00##;-,0.00##");
}

// The index of the last choice whose value equals `value`; -1 when none does.
int IndexOfLastValue(const QVector<TSettingsIntChoice>& choices, int value);
