/*
 * Keeps the default values of new items as text rows in DMZentaro->tabDefaultValues and puts them
 * into newly inserted items. RowsToSave turns the editor's texts into rows in the order of
 * Fields(), and Save replaces the table's whole content with them. Load brings them back as a map
 * from column to text, and ApplyDefaultValues hands each text to the item's column. These last
 * three share one dataset through table(), and with it the filter and any edit in progress.
 * IsCountryDefault asks the database instead.
 */
#include "data/ZentaroDefaultValues.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "framework/HvxInteraction.h"
#include "platform/data/DataSet.h"

namespace DefaultValues {

namespace {

constexpr char G[] = "General";
constexpr char P[] = "Personal";

} // namespace

const QVector<FieldDef>& Fields()
{
    // Built once, on the first call. QT_TRANSLATE_NOOP only marks a text for translation and
    // yields it unchanged, so the captions here are source texts, to be translated when shown. A
    // section caption is marked at its first row and repeated plainly after that; the repeats must
    // match it letter for letter.
    static const QVector<FieldDef> fields = {
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "General"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Name:"), "NAME", Kind::Text, 200},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Country:"), "COU_ID", Kind::Country, 150},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Series:"), "SERIES", Kind::List, 200},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Year of Issue:"), "ISSUED_YEAR", Kind::Year, 4},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Denomination:"), "DENOMINATION", Kind::List, 50},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Currency:"), "CURRENCY", Kind::List, 150},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Mintage:"), "MINTAGE", Kind::Number, 18},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Mint:"), "MINT", Kind::List, 200},
        {G, "General", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Distribution:"), "DISTRIBUTION", Kind::List, 150},
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Catalog"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "World Coins No.:"), "WORLD_COINS_NUMBER", Kind::Text, 20},
        {G, "Catalog", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Catalog No.:"), "CATALOG_NUMBER", Kind::Text, 20},
        {G, "Catalog", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Catalog 2 No.:"), "CATALOG_NUMBER_2", Kind::Text, 20},
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Issued / Expiry"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "First Year of Issue:"), "FIRST_ISSUED_YEAR", Kind::Year, 4},
        {G, "Issued / Expiry", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "First Date of Issue:"), "FIRST_ISSUED_DATE", Kind::Date, 0},
        {G, "Issued / Expiry", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Last Year of Issue:"), "LAST_ISSUED_YEAR", Kind::Year, 4},
        {G, "Issued / Expiry", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Last Date of Issue:"), "LAST_ISSUED_DATE", Kind::Date, 0},
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Size / Shape"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Composition:"), "COMPOSITION", Kind::List, 100},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Comp. Details:"), "COMPOSITION_DETAILS", Kind::List, 200},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Weight:"), "WEIGHT", Kind::Text, 50},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Diameter:"), "DIAMETER", Kind::Text, 50},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Edge:"), "EDGE", Kind::List, 100},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Rim:"), "RIM", Kind::List, 100},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Shape:"), "SHAPE", Kind::List, 50},
        {G, "Size / Shape", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Orientation:"), "ORIENTATION", Kind::List, 100},
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Motif"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Obverse:"), "MOTIF_OBVERSE", Kind::List, 200},
        {G, "Motif", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Reverse:"), "MOTIF_REVERSE", Kind::List, 200},
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Index"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Custom Index:"), "INDEX_CUSTOM", Kind::Text, 30},
        {G, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Other"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "PCGS Code:"), "PCGS_CODE", Kind::Text, 200},
        {G, "Other", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Custom Code:"), "CUSTOM_CODE", Kind::Text, 200},
        {G, "Other", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Rarity Scale:"), "RARITY_SCALE", Kind::Text, 200},
        {G, "Other", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Find Location:"), "FIND_LOCATION", Kind::Text, 200},
        {P, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Custom"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Group:"), "GROUP_NAME", Kind::List, 100},
        {P, "Custom", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Custom 1:"), "CUSTOM1", Kind::Text, 50},
        {P, "Custom", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Custom 2:"), "CUSTOM2", Kind::Text, 50},
        {P, "Custom", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Custom 3:"), "CUSTOM3", Kind::List, 100},
        {P, QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Notes / Links"), QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Description:"), "DESCRIPTION", Kind::Memo, 4000},
        {P, "Notes / Links", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Note:"), "NOTE", Kind::Memo, 4000},
        {P, "Notes / Links", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Web link 1:"), "WEB_LINK1", Kind::Link, 0},
        {P, "Notes / Links", QT_TRANSLATE_NOOP("TfrmZentaroDefaultValues", "Web link 2:"), "WEB_LINK2", Kind::Link, 0},
    };
    return fields;
}

QString UpperFirstLetter(const QString& AText)
{
    if (AText.isEmpty())
        return AText;
    const QChar c = AText.at(0);
    // Only plain a to z is raised: "euro" gives "Euro", while "élan" and "1 euro" come back
    // unchanged.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return c.toUpper() + AText.mid(1);
    return AText;
}

QList<Row> RowsToSave(const QHash<QString, QString>& AValues, bool AUseInAutomaticImport)
{
    QList<Row> rows;
    // The option row is written even when it is unticked and no field is filled, so the result is
    // never empty.
    rows << Row{QString::fromLatin1(kOptionRow), AUseInAutomaticImport ? QStringLiteral("-1") : QStringLiteral("0")};
    for (const FieldDef& f : Fields()) {
        const QString column = QString::fromLatin1(f.column);
        // A column missing from AValues reads as an empty text, so a caller may pass just the
        // fields that are filled.
        QString value = AValues.value(column).trimmed();
        if (value.isEmpty())
            continue;
        if (column == QLatin1String("NAME") || column == QLatin1String("SERIES"))
            value = UpperFirstLetter(value);
        rows << Row{column, value};
    }
    return rows;
}

namespace {

// Opens the dataset on demand; once it is active, its present rows are used as they are. DMZentaro
// must exist before this is called.
Query& table()
{
    Query& t = *DMZentaro->tabDefaultValues;
    if (!t.active())
        DMZentaro->SetDataSetDefaultValues();
    return t;
}

bool countryExists(const QVariant& AID)
{
    // An empty or non-numeric default leaves ok false, and && then stops before the query; a
    // closed database also gives false. The query returns the ID itself, so a null scalar means
    // there is no such country.
    bool ok = false;
    const int id = AID.toString().trimmed().toInt(&ok);
    return ok && DMZentaro->DatabaseOpen()
        && !DMZentaro->FDCommand1.scalar(QStringLiteral("SELECT ID FROM CON_COUNTRY WHERE ID = ?"), {id}).isNull();
}

bool isItemRow(DataSet& ds)
{
    return ds.fieldByName(QStringLiteral("TABLE_NAME")).asString() == QLatin1String(kTable);
}

} // namespace

QHash<QString, QString> Load(bool* AUseInAutomaticImport)
{
    Query& t = table();
    QHash<QString, QString> values;
    bool option = false;
    const int tableCol = t.fieldIndex(QStringLiteral("TABLE_NAME"));
    const int nameCol = t.fieldIndex(QStringLiteral("FIELD_NAME"));
    const int valueCol = t.fieldIndex(QStringLiteral("FIELD_VALUE"));
    for (int row = 0; row < t.recordCount(); ++row) {
        if (t.valueAt(row, tableCol).toString() != QLatin1String(kTable))
            continue;
        const QString name = t.valueAt(row, nameCol).toString();
        const QString value = t.valueAt(row, valueCol).toString();
        // The option takes its last row, a column its first: of two rows for MINT, the earlier one
        // is returned. RowsToSave yields one row per column, so its own output never depends on
        // this.
        if (name == QLatin1String(kOptionRow))
            option = value == QLatin1String("-1");
        else if (!values.contains(name))
            values.insert(name, value);
    }
    if (AUseInAutomaticImport)
        *AUseInAutomaticImport = option;
    return values;
}

bool Save(const QString& AFormName, const QList<Row>& ARows)
{
    Query& t = table();
    if (t.isEditing())
        t.cancel();
    DataSet::ControlsDisabled frozen(t);
    try {
        // Deletes until the dataset is empty, rows of another TABLE_NAME included. This relies on
        // no filter being on, because isEmpty() would then speak for the visible rows only.
        t.first();
        while (!t.isEmpty())
            t.deleteRecord();
        for (const Row& r : ARows) {
            t.append();
            t.fieldByName(QStringLiteral("TABLE_NAME")).setAsString(QString::fromLatin1(kTable));
            t.fieldByName(QStringLiteral("FIELD_NAME")).setAsString(r.fieldName);
            t.fieldByName(QStringLiteral("FIELD_VALUE")).setAsString(r.value);
            t.post();
        }
    } catch (const std::exception& e) {
        // The order matters: the row being entered is cancelled, cancelUpdates takes back the
        // deletes and appends made so far, and only then are the controls released, so they show
        // the old rows again while the message is up.
        if (t.isEditing())
            t.cancel();
        t.cancelUpdates();
        frozen.release();
        ShowError(ExceptionMessage(e));
        return false;
    }
    // Up to here the changes are in the dataset only; TZentaroSave writes them to the database,
    // and its result is the result of Save.
    frozen.release();
    TZentaroSave save(AFormName, {&t});
    return save.run();
}

bool IsCountryDefault(int AID)
{
    // The ID is compared as text in plain digits: 42 finds a row holding "42" but not one holding
    // "042".
    const QVariant found = DMZentaro->FDCommand1.scalar(
        QStringLiteral("SELECT FIRST 1 ID FROM CON_DEFAULT_VALUES WHERE TABLE_NAME = ? AND FIELD_NAME = ? "
                       "AND FIELD_VALUE = ?"),
        {QString::fromLatin1(kTable), QStringLiteral("COU_ID"), QString::number(AID)});
    return !found.isNull();
}

} // namespace DefaultValues

void ApplyDefaultValues(DataSet& ARow, bool AMultiInsert)
{
    using namespace DefaultValues;
    Query& t = table();
    // From here on recordCount() and valueAt() cover the item table's rows only, so the loops
    // below need no TABLE_NAME test.
    t.setFilter(isItemRow);
    t.setFiltered(true);
    // Takes the filter off on every way out, the early return and an exception included. Save
    // empties the same dataset and needs all its rows visible.
    struct Unfilter
    {
        Query& t;
        ~Unfilter()
        {
            t.setFiltered(false);
            t.setFilter(nullptr);
        }
    } unfilter{t};

    const int nameCol = t.fieldIndex(QStringLiteral("FIELD_NAME"));
    const int valueCol = t.fieldIndex(QStringLiteral("FIELD_VALUE"));
    // The option row can stand anywhere, so it is looked up in a pass of its own before anything
    // is written. Without "-1", or without the row, ARow stays untouched. A single insert takes
    // the defaults whatever the option says.
    if (AMultiInsert) {
        bool apply = false;
        for (int row = 0; row < t.recordCount(); ++row) {
            if (t.valueAt(row, nameCol).toString() == QLatin1String(kOptionRow))
                apply = t.valueAt(row, valueCol).toString() == QLatin1String("-1");
        }
        if (!apply)
            return;
    }
    for (int row = 0; row < t.recordCount(); ++row) {
        const QString name = t.valueAt(row, nameCol).toString();
        if (name == QLatin1String(kOptionRow))
            continue;
        Field* f = ARow.findField(name);
        if (!f)
            continue;
        const QVariant value = t.valueAt(row, valueCol);
        // A country that no longer exists would make the new item unsaveable (the country
        // key of the items refers to CON_COUNTRY): such a default selects nothing.
        if (name == QLatin1String("COU_ID") && !countryExists(value))
            continue;
        // The text is handed over as stored, such as "1999" for ISSUED_YEAR. One refused value
        // doesn't keep the remaining defaults out; an exception other than DataSetError goes on to
        // the caller, after unfilter has done its work.
        try {
            f->setValue(value);
        } catch (const DataSetError&) {
            // A value the column cannot take leaves the column as it is.
        }
    }
}
