/*
 * Turns a fixed table of item columns into the entries of the filter builder. A call walks the
 * table from top to bottom, resolves the caption of each row from the settings or the translator,
 * and returns finished items by value. The table keeps captions as untranslated text and user
 * captions as references into the settings, so the answer follows the settings object and the
 * language in force at the time of the call. The code keeps no state between calls.
 */
#include "data/ZentaroFilterBuilderItems.h"

#include "framework/HvxSettings.h"

#include <QCoreApplication>

#include <limits>

namespace {

// One table row. It holds plain pointers to literals, so the table needs neither a translator nor
// a settings object when it is set up; both come in when FilterBuilderItems runs.
struct ItemDef
{
    const char* caption;
    // SQL text over the alias COL. It may be a calculation as well as a bare column, so it can't
    // be taken for a column name.
    const char* expression;
    FilterValueType type;
    // Names a member of TSettings, not a value: it is read from the settings object passed to each
    // call. Null means the row has no user caption.
    QString TSettings::*userCaption;
};

// Short names that keep each table row on one line.
constexpr FilterValueType Text = FilterValueType::Text;
constexpr FilterValueType Whole = FilterValueType::Integer;
constexpr FilterValueType Day = FilterValueType::Date;

// The row order is the order of the returned items. QT_TRANSLATE_NOOP only marks a caption for the
// translation tools and leaves the literal unchanged; its context must stay the same as the one
// passed to translate() below, or the lookup misses and the English text appears. Auto Index pads
// the number to seven digits and compares it as text: ID 42 is tested as "0000042".
const ItemDef kMainItems[] = {
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Auto Index"), "RIGHT('0000000' || COL.ID, 7)", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Custom Index"), "COL.INDEX_CUSTOM", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Name"), "COL.NAME", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Country"), "COL.COU_NAME", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Series"), "COL.SERIES", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Year of Issue"), "COL.ISSUED_YEAR", Whole, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Denomination"), "COL.DENOMINATION", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Currency"), "COL.CURRENCY", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Mintage"), "COL.MINTAGE", Whole, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Mint"), "COL.MINT", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Distribution"), "COL.DISTRIBUTION", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "World Coins No."), "COL.WORLD_COINS_NUMBER", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Catalog No."), "COL.CATALOG_NUMBER", Text, &TSettings::RenameCatalog},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Catalog 2 No."), "COL.CATALOG_NUMBER_2", Text, &TSettings::RenameCatalog2},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "First Year of Issue"), "COL.FIRST_ISSUED_YEAR", Whole, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "First Date of Issue"), "COL.FIRST_ISSUED_DATE", Day, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Last Year of Issue"), "COL.LAST_ISSUED_YEAR", Whole, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Last Date of Issue"), "COL.LAST_ISSUED_DATE", Day, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Composition"), "COL.COMPOSITION", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Composition Details"), "COL.COMPOSITION_DETAILS", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Weight"), "COL.WEIGHT", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Diameter"), "COL.DIAMETER", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Edge"), "COL.EDGE", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Rim"), "COL.RIM", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Shape"), "COL.SHAPE", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Orientation"), "COL.ORIENTATION", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Motif (Obverse)"), "COL.MOTIF_OBVERSE", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Motif (Reverse)"), "COL.MOTIF_REVERSE", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Colnect No."), "COL.UNIQUE_NUMBER", Whole, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "PCGS Code"), "COL.PCGS_CODE", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Custom Code"), "COL.CUSTOM_CODE", Text, &TSettings::RenameCustomCode},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Rarity Scale"), "COL.RARITY_SCALE", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Find Location"), "COL.FIND_LOCATION", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Group"), "COL.GROUP_NAME", Text, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Custom 1"), "COL.CUSTOM1", Text, &TSettings::RenameCustom1},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Custom 2"), "COL.CUSTOM2", Text, &TSettings::RenameCustom2},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Custom 3"), "COL.CUSTOM3", Text, &TSettings::RenameCustom3},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Record Added"), "COL.RECORD_ADDED", Day, nullptr},
    {QT_TRANSLATE_NOOP("TfrmZentaroListFilterBuilder", "Record Last Edited"), "COL.RECORD_LAST_EDIT", Day, nullptr},
};

} // namespace

QList<FilterItem> FilterBuilderItems(TFilterBuilerType AType, const TSettings& ASettings)
{
    QList<FilterItem> items;
    // The table serves the main list alone; another type gets an empty list, not an error.
    if (AType != fbtMain)
        return items;
    for (const ItemDef& d : kMainItems) {
        FilterItem item;
        item.expression = QString::fromLatin1(d.expression);
        // A user caption of blanks counts as none: "  " trims to empty and the translated caption
        // is used, while " Krause " becomes "Krause".
        const QString user = d.userCaption ? (ASettings.*(d.userCaption)).trimmed() : QString();
        item.caption = user.isEmpty() ? QCoreApplication::translate("TfrmZentaroListFilterBuilder", d.caption) : user;
        item.type = d.type;
        // The mintage is a 64-bit column, the years and the Colnect number 32-bit ones.
        if (item.expression == QLatin1String("COL.MINTAGE")) {
            // Whole-number items other than this one keep the limits a new FilterItem starts with.
            // The row is found by its exact expression text, so a change to that text in the table
            // must be made in the test as well, or the wide range is lost without an error.
            item.minimum = std::numeric_limits<qint64>::min();
            item.maximum = std::numeric_limits<qint64>::max();
        }
        // An item without an expression could test nothing and one without a caption could not be
        // shown, so either is left out; a translation that is blank also drops its row.
        if (!item.expression.trimmed().isEmpty() && !item.caption.trimmed().isEmpty())
            items.append(item);
    }
    return items;
}
