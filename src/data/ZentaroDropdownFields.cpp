/*
 * Lists, renames and clears the distinct texts that items hold in the columns offered as drop-down
 * lists. An entry of kFields supplies the column name for the SQL text, while the values are bound
 * as parameters. ValueList reads the spellings and thins them to one per value. Rename and Clear
 * build a Statement and pass it to run(), which executes it inside a TZentaroSave on
 * FDConnection2.
 */
#include "data/ZentaroDropdownFields.h"

#include "data/DataModuleZentaro.h"
#include "data/ZentaroSave.h"
#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QCoreApplication>
#include <QLocale>

#include <stdexcept>
#include <vector>

namespace DropdownFields {

namespace {

// FieldOf looks up the leading number, not the position in the array. Only SERIES and DENOMINATION
// have a sort column, and RenameStatement and ClearStatement name both by hand; another entry
// given one needs its own branch there.
const std::array<TDropdownField, FieldCount> kFields = {{
    {1, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Series"), "SERIES", "SERIES_SORT", 200},
    {2, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Denomination"), "DENOMINATION", "DENOMINATION_SORT", 50},
    {3, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Currency"), "CURRENCY", nullptr, 150},
    {4, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Mint"), "MINT", nullptr, 200},
    {5, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Distribution"), "DISTRIBUTION", nullptr, 150},
    {6, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Composition"), "COMPOSITION", nullptr, 100},
    {7, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Composition Details"), "COMPOSITION_DETAILS", nullptr, 200},
    {8, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Edge"), "EDGE", nullptr, 100},
    {9, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Rim"), "RIM", nullptr, 100},
    {10, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Shape"), "SHAPE", nullptr, 100},
    {11, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Orientation"), "ORIENTATION", nullptr, 100},
    {12, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Motif (Obverse)"), "MOTIF_OBVERSE", nullptr, 200},
    {13, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Motif (Reverse)"), "MOTIF_REVERSE", nullptr, 200},
    {14, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Group"), "GROUP_NAME", nullptr, 100},
    {15, QT_TRANSLATE_NOOP("TfrmZentaroCollectionEditDropdownFields", "Custom 3"), "CUSTOM3", nullptr, 150},
}};

// The column name, only ever from the table above: a field from anywhere else is refused.
QString column(const TDropdownField& AField)
{
    // The address is tested, not the content, so even an exact copy of an entry is refused. Pass a
    // reference from Fields() or the target of FieldOf. SQL can't take a column name as a bound
    // parameter, hence the strictness.
    if (&AField < kFields.data() || &AField >= kFields.data() + kFields.size())
        throw std::invalid_argument("not a drop-down field of the table");
    return QString::fromLatin1(AField.column);
}

bool isColumn(const TDropdownField& AField, const char* AName)
{
    return qstrcmp(AField.column, AName) == 0;
}

int run(const Statement& AStatement, const QString& AFormName)
{
    if (!DMZentaro)
        return -1;
    int rows = -1;
    TZentaroSave save(AFormName.isEmpty() ? QStringLiteral("frmZentaroCollectionEditDropdownFields") : AFormName);
    save.setConnection(DMZentaro->FDConnection2);
    const bool ok = save.run([&](TZentaroSave&) {
        rows = DMZentaro->FDCommand2.execute(AStatement.sql, AStatement.params);
    });
    // rows may already hold a count when the save fails afterwards, so ok decides. 0 is a success
    // that matched no item; -1 means no data module or a failed save.
    return ok ? rows : -1;
}

} // namespace

const std::array<TDropdownField, FieldCount>& Fields()
{
    return kFields;
}

const TDropdownField* FieldOf(int AValue)
{
    // The pointer leads into kFields itself, so its target passes the address test in column(). A
    // number outside 1 to 15 gives null.
    for (const TDropdownField& f : kFields)
        if (f.value == AValue)
            return &f;
    return nullptr;
}

QString ValueListSQL(const TDropdownField& AField)
{
    // One row per exact spelling (binary collation) with its number of items, in the column's
    // own case-insensitive order, so the spellings of one value come one after the other.
    const QString c = column(AField);
    return QStringLiteral("SELECT V AS FIELD_VALUE, N AS ITEMS FROM ("
                          "SELECT %1 COLLATE UTF8 AS V, COUNT(*) AS N FROM CON_COLLECTION "
                          "WHERE %1 IS NOT NULL AND %1 <> '' GROUP BY 1) "
                          "ORDER BY V COLLATE UNICODE_CI")
        .arg(c);
}

// Needs the order of ValueListSQL, since a group is a run of neighbouring rows. With EURO (2
// items), Euro (5) and euro (5), EURO is marked first, Euro replaces it as 5 > 2, and euro loses
// the tie because capitals sort before small letters. Euro stays with its own ITEMS of 5, not the
// group's 12.
void KeepMostUsedSpellings(DataSet& AList)
{
    if (!AList.active() || AList.isEmpty())
        return;
    const int value = AList.fieldIndex(QStringLiteral("FIELD_VALUE"));
    const int items = AList.fieldIndex(QStringLiteral("ITEMS"));
    const int rows = AList.recordCount();
    std::vector<bool> keep(size_t(rows), false);
    int groupStart = 0;
    int best = 0;
    for (int r = 0; r < rows; ++r) {
        const QString v = AList.valueAt(r, value).toString();
        if (r == 0 || QString::compare(v, AList.valueAt(groupStart, value).toString(), Qt::CaseInsensitive) != 0) {
            groupStart = best = r;
            keep[size_t(r)] = true;
            continue;
        }
        const qint64 n = AList.valueAt(r, items).toLongLong();
        const qint64 bestN = AList.valueAt(best, items).toLongLong();
        if (n > bestN || (n == bestN && v < AList.valueAt(best, value).toString())) {
            keep[size_t(best)] = false;
            keep[size_t(r)] = true;
            best = r;
        }
    }
    DataSet::ControlsDisabled frozen(AList);
    // Going from the bottom up leaves the numbers of the rows still to be visited unchanged.
    // Record numbers start at 1 and r at 0, hence r + 1.
    for (int r = rows - 1; r >= 0; --r) {
        if (keep[size_t(r)])
            continue;
        AList.setRecNo(r + 1);
        AList.deleteRecord();
    }
    AList.first();
}

QStringList ValueList(const TDropdownField& AField)
{
    QStringList values;
    if (!DMZentaro)
        return values;
    Query list;
    list.setLogChanges(false);
    DMZentaro->DefineDataSet(list, QString(), QString(), ValueListSQL(AField), DMZentaro->FDConnection2);
    list.open();
    KeepMostUsedSpellings(list);
    const int value = list.fieldIndex(QStringLiteral("FIELD_VALUE"));
    for (int r = 0; r < list.recordCount(); ++r)
        values << list.valueAt(r, value).toString();
    return values;
}

QVariant DenominationSortValue(const QString& ADenomination)
{
    // Commas are dropped as grouping marks, so "1,000" reads as 1000, and the C locale expects a
    // point for decimals whatever the user's settings. A result that isn't numeric gives a null
    // QVariant, which RenameStatement stores as NULL.
    QString number = FractionTextToNumber(ADenomination);
    number.remove(QLatin1Char(','));
    number = number.trimmed();
    if (!IsNumericText(number))
        return {};
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    return ok ? QVariant(value) : QVariant();
}

Statement RenameStatement(const TDropdownField& AField, const QString& AOldValue, const QString& ANewValue)
{
    // Called ahead of the branches, so a foreign field throws even where c goes unused.
    const QString c = column(AField);
    // The values follow the question marks: new text, sort value, old text. Setting the sort
    // column in the same statement keeps it in step with the text.
    if (isColumn(AField, "SERIES"))
        return {QStringLiteral("UPDATE CON_COLLECTION SET SERIES = ?, SERIES_SORT = ?, SYNC = 1 WHERE SERIES = ?"),
                {ANewValue, GetSortName(ANewValue), AOldValue}};
    if (isColumn(AField, "DENOMINATION"))
        return {QStringLiteral("UPDATE CON_COLLECTION SET DENOMINATION = ?, DENOMINATION_SORT = ?, SYNC = 1 "
                               "WHERE DENOMINATION = ?"),
                {ANewValue, DenominationSortValue(ANewValue), AOldValue}};
    return {QStringLiteral("UPDATE CON_COLLECTION SET %1 = ?, SYNC = 1 WHERE %1 = ?").arg(c), {ANewValue, AOldValue}};
}

Statement ClearStatement(const TDropdownField& AField, const QString& AValue)
{
    const QString c = column(AField);
    if (isColumn(AField, "SERIES"))
        return {QStringLiteral("UPDATE CON_COLLECTION SET SERIES = '', SERIES_SORT = '', SYNC = 1 WHERE SERIES = ?"),
                {AValue}};
    // DENOMINATION is cleared to NULL, the other columns to an empty text. ValueListSQL leaves out
    // both, so a cleared value disappears from the list.
    if (isColumn(AField, "DENOMINATION"))
        return {QStringLiteral("UPDATE CON_COLLECTION SET DENOMINATION = NULL, DENOMINATION_SORT = NULL, SYNC = 1 "
                               "WHERE DENOMINATION = ?"),
                {AValue}};
    return {QStringLiteral("UPDATE CON_COLLECTION SET %1 = '', SYNC = 1 WHERE %1 = ?").arg(c), {AValue}};
}

int Rename(const TDropdownField& AField, const QString& AOldValue, const QString& ANewValue, const QString& AFormName)
{
    // The statement is built before run() starts, so a refused field throws std::invalid_argument
    // to the caller instead of giving -1.
    return run(RenameStatement(AField, AOldValue, ANewValue), AFormName);
}

int Clear(const TDropdownField& AField, const QString& AValue, const QString& AFormName)
{
    return run(ClearStatement(AField, AValue), AFormName);
}

} // namespace DropdownFields
