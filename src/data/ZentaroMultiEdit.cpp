/*
 * Writes values chosen for many items into item rows and quantity rows, and keeps the derived
 * columns in step with them. WriteItemRow first writes the ticked values and then computes search
 * keys, name with year and sort value from what the row now holds, so that order matters.
 * EditQuantityRows goes through the item ids, finds or appends a row for each, fills it, posts it
 * and removes it again if it holds nothing. The SQL builders only return text, and running it is
 * left to the caller.
 */
#include "data/ZentaroMultiEdit.h"

#include "data/ZentaroDefaultValues.h"
#include "data/ZentaroDropdownFields.h"
#include "data/ZentaroItemRules.h"
#include "data/ZentaroSqlIdList.h"
#include "framework/HvxFunctions.h"
#include "platform/data/DataSet.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace MultiEdit {

namespace {

// CATALOG_NUMBER and CATALOG_NUMBER_2 are not in this list, so ticking only those leaves the edit
// stamp alone.
const std::array<const char*, 16> kOutsideDataColumns = {
    "NAME",           "COU_ID",        "SERIES",   "FIRST_ISSUED_YEAR",  "FIRST_ISSUED_DATE", "LAST_ISSUED_YEAR",
    "LAST_ISSUED_DATE", "DENOMINATION", "MINTAGE", "WORLD_COINS_NUMBER", "CURRENCY",          "MINT",
    "DISTRIBUTION",   "COMPOSITION",   "WEIGHT",   "DIAMETER"};

// Each of these has a companion column with the suffix "_K" that holds its numeric key.
const std::array<const char*, 3> kCatalogNumbers = {"WORLD_COINS_NUMBER", "CATALOG_NUMBER", "CATALOG_NUMBER_2"};

// Tells whether the user chose this column at all. A ticked column with an empty value counts too,
// since it clears the field.
bool ticked(const QList<TValue>& AValues, const char* AColumn)
{
    for (const TValue& v : AValues)
        if (v.column.compare(QLatin1String(AColumn), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isZero(const QVariant& AValue)
{
    return AValue.isNull() || AValue.toString().trimmed().isEmpty() || AValue.toDouble() == 0;
}

// The short date format with a two-digit year widened to four digits.
QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // "dd.MM.yy" becomes "dd.MM.yyyy". With two digits, 1920 and 2020 would give the same text,
    // and ReadDate could not restore the century.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

} // namespace

QString DateText(const QDate& ADate)
{
    return ADate.isValid() ? QLocale().toString(ADate, shortDateFormat()) : QString();
}

QDate ReadDate(const QString& AText)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return {};
    // The fixed yyyy-mm-dd form is tried first as it does not depend on the locale. The widened
    // format that DateText writes comes next, and the plain short format last. Each later form is
    // tried only when the earlier ones failed.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QLocale().toDate(text, shortDateFormat());
    if (!date.isValid())
        date = QLocale().toDate(text, QLocale::ShortFormat);
    return date;
}

bool IsOutsideDataColumn(const QString& AColumn)
{
    for (const char* column : kOutsideDataColumns)
        if (AColumn.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool AnyOutsideDataColumn(const QList<TValue>& AValues)
{
    for (const TValue& v : AValues)
        if (IsOutsideDataColumn(v.column))
            return true;
    return false;
}

QVariant CatalogNumberKey(const QString& ANumber)
{
    const QString number = ANumber.trimmed();
    if (number.isEmpty())
        return {};
    const QString digits = ExtractDigits(number, true);
    bool ok = false;
    // Nine digits reach at most 999,999,999, which fits an int. With no digits or more than nine,
    // toInt is not called, ok stays false and the key becomes -1.
    const int value = digits.size() >= 1 && digits.size() <= 9 ? digits.toInt(&ok) : 0;
    return ok ? QVariant(value) : QVariant(-1);
}

void WriteItemRow(DataSet& ARow, const QList<TValue>& AValues, const TPictures& APictures,
                  const std::function<QString(const QString& ACountryId)>& ACountryName, const QDateTime& ANow)
{
    // Decided once from the whole set of values, so the stamp is written even if the new value
    // equals the old one.
    if (AnyOutsideDataColumn(AValues))
        ARow.fieldByName(QStringLiteral("RECORD_LAST_COLNECT_DATA_EDIT")).setAsDateTime(ANow);
    for (const TValue& v : AValues) {
        // Upper-casing lets the comparisons below use plain literals, whatever case the dialog
        // used.
        const QString column = v.column.trimmed().toUpper();
        // Pictures are not text values. They are handled at the end through APictures.
        if (column.isEmpty() || column == QLatin1String("IMAGE"))
            continue;
        if (column == QLatin1String("COU_ID")) {
            const QString id = v.value.trimmed();
            Field& country = ARow.fieldByName(column);
            Field& name = ARow.fieldByName(QStringLiteral("COU_NAME"));
            // Id and name are cleared together, so the row never keeps the name of a country it no
            // longer refers to.
            if (id.isEmpty()) {
                country.clear();
                name.clear();
            } else {
                country.setAsString(id);
                // ACountryName may be an empty function. Then only the id is written.
                const QString found = ACountryName ? ACountryName(id) : QString();
                if (!found.isEmpty())
                    name.setAsString(found);
            }
            continue;
        }
        if (column == QLatin1String("NAME") || column == QLatin1String("SERIES")) {
            // A blank text is stored as it came and skips the capital-letter step.
            ARow.fieldByName(column).setAsString(v.value.trimmed().isEmpty() ? v.value
                                                                           : DefaultValues::UpperFirstLetter(v.value));
            continue;
        }
        Field& field = ARow.fieldByName(column);
        // Date texts are parsed here because they come in the user's own format. A blank one goes
        // on to the plain text assignment below. An unreadable one raises an error and leaves the
        // row in edit mode with the earlier values already set.
        if ((field.dataType() == DataType::Date || field.dataType() == DataType::DateTime)
            && !v.value.trimmed().isEmpty()) {
            const QDate date = ReadDate(v.value);
            if (!date.isValid())
                throw DataSetError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.value, column));
            field.setValue(date);
            continue;
        }
        field.setAsString(v.value);
    }
    // Runs after the loop because the keys are made from the field's final content, not from the
    // dialog's text.
    for (const char* number : kCatalogNumbers) {
        if (!ticked(AValues, number))
            continue;
        const QString text = ARow.fieldByName(QString::fromLatin1(number)).asString();
        ARow.fieldByName(QString::fromLatin1(number) + QStringLiteral("_K")).setValue(CatalogNumberKey(text));
    }
    // One ticked part is enough to rebuild the combined text. The parts that were not ticked come
    // from the row as it stands. NAME_YEAR is optional, so a dataset without it is accepted.
    if (ticked(AValues, "NAME") || ticked(AValues, "FIRST_ISSUED_YEAR") || ticked(AValues, "LAST_ISSUED_YEAR")) {
        if (Field* nameYear = ARow.findField(QStringLiteral("NAME_YEAR")))
            nameYear->setAsString(ItemRules::StoredNameYear(ARow.fieldByName(QStringLiteral("NAME")).asString(),
                                                            ARow.fieldByName(QStringLiteral("FIRST_ISSUED_YEAR")).asString(),
                                                            ARow.fieldByName(QStringLiteral("LAST_ISSUED_YEAR")).asString()));
    }
    if (ticked(AValues, "DENOMINATION"))
        ARow.fieldByName(QStringLiteral("DENOMINATION_SORT"))
            .setValue(DropdownFields::DenominationSortValue(ARow.fieldByName(QStringLiteral("DENOMINATION")).asString()));
    // Each side has three columns, for the front IMAGE_FRONT_SMALL, IMAGE_FRONT_LARGE and
    // IMAGE_FRONT_ID. They are cleared together so that no size or id outlives its picture. The
    // flag for additional pictures is not used here, as those are separate rows in CON_IMAGE.
    const std::pair<bool, const char*> sides[] = {{APictures.front, "FRONT"}, {APictures.back, "BACK"}};
    for (const auto& [remove, side] : sides) {
        if (!remove)
            continue;
        for (const char* part : {"IMAGE_%1_SMALL", "IMAGE_%1_LARGE", "IMAGE_%1_ID"})
            ARow.fieldByName(QString::fromLatin1(part).arg(QLatin1String(side))).clear();
    }
}

QStringList AdditionalPicturesDeleteSQL(const QList<qint64>& AIds)
{
    QStringList statements;
    // The ids are integers, so they can stand in the SQL text without quoting.
    for (const QString& ids : SqlIdList::Groups(AIds))
        statements << QStringLiteral("DELETE FROM CON_IMAGE WHERE COL_ID IN (%1)").arg(ids);
    return statements;
}

QString QuantityRowsSQL(const QList<qint64>& AIds)
{
    if (AIds.isEmpty())
        return {};
    // COALESCE turns a missing condition into an empty text under its own name. EditQuantityRows
    // can then find such a row by searching for an empty condition, while CONDITION itself stays
    // available for writing.
    return QStringLiteral(
               "SELECT ID, UNIQUE_GUID, COL_ID, CON_ID, COALESCE(CONDITION, '') AS CONDITION_SEARCH, CONDITION, "
               "QUANTITY_HAVE, QUANTITY_WISH, QUANTITY_TRADE, QUANTITY_SELL, VALUE_SELL, VALUE_PRICE, "
               "VALUE_ESTIMATE_VALUE, VALUE_CATALOG, VALUE_CATALOG_2, LOCATION_ALBUM, LOCATION_ALBUM_PAGE, "
               "LOCATION1, CERTIFIED_BY, NOTE, SYNC FROM CON_COLLECTION_QUANTITES WHERE %1")
        .arg(SqlIdList::InCondition(QStringLiteral("COL_ID"), AIds));
}

// The item, condition and SYNC columns are not looked at, so a row that only names a condition
// still counts as empty.
bool QuantityRowEmpty(const DataSet& ARow)
{
    for (const char* number : {"QUANTITY_HAVE", "QUANTITY_WISH", "QUANTITY_TRADE", "QUANTITY_SELL", "VALUE_SELL",
                               "VALUE_PRICE", "VALUE_ESTIMATE_VALUE", "VALUE_CATALOG", "VALUE_CATALOG_2"})
        if (!isZero(ARow.fieldByName(QString::fromLatin1(number)).value()))
            return false;
    for (const char* text : {"LOCATION_ALBUM", "LOCATION_ALBUM_PAGE", "LOCATION1", "CERTIFIED_BY", "NOTE"})
        if (!ARow.fieldByName(QString::fromLatin1(text)).asString().trimmed().isEmpty())
            return false;
    return true;
}

bool EditQuantityRows(DataSet& ARows, const QList<qint64>& AIds, const TQuantityEdit& AEdit,
                      const std::function<bool()>& AStep)
{
    // Without a usable id the name is dropped as well, so id and name can't disagree: the row gets
    // -1 and an empty condition.
    const bool withCondition = !AEdit.conditionId.isNull() && !AEdit.conditionId.toString().trimmed().isEmpty();
    const QString conditionName = withCondition ? AEdit.conditionName.trimmed() : QString();
    for (qint64 id : AIds) {
        // If an item has several rows with the same condition, only the one that locate finds is
        // edited.
        if (AEdit.editExisting
            && ARows.locate(QStringLiteral("COL_ID;CONDITION_SEARCH"), {QVariant(id), QVariant(conditionName)}))
            ARows.edit();
        // True when adding was asked for or no matching row was found. This relies on ARows not
        // being in edit mode on entry; the post at the end of each round ensures it for the next
        // id.
        if (!ARows.isEditing()) {
            ARows.append();
            ARows.fieldByName(QStringLiteral("UNIQUE_GUID")).setAsString(NewGuidText());
            ARows.fieldByName(QStringLiteral("COL_ID")).setValue(id);
            ARows.fieldByName(QStringLiteral("CON_ID")).setValue(withCondition ? AEdit.conditionId : QVariant(-1));
            ARows.fieldByName(QStringLiteral("CONDITION")).setAsString(conditionName);
            // The query computes this column, so it may be missing or read-only. Where it can be
            // set, a later search in the same cached rows also finds the new row.
            if (Field* search = ARows.findField(QStringLiteral("CONDITION_SEARCH")); search && !search->readOnly())
                search->setAsString(conditionName);
        }
        for (const TValue& v : AEdit.values)
            if (!v.column.trimmed().isEmpty())
                ARows.fieldByName(v.column.trimmed()).setAsString(v.value);
        // Set after the ticked values, so none of them can override it.
        ARows.fieldByName(QStringLiteral("SYNC")).setValue(1);
        ARows.post();
        // Tested after the post, on the row that is then current. Setting the only filled quantity
        // of a row to 0 therefore removes the row.
        if (QuantityRowEmpty(ARows))
            ARows.deleteRecord();
        // Called once the item is finished. On false, the rows changed so far stay in ARows, and
        // the caller decides what happens to them.
        if (AStep && !AStep())
            return false;
    }
    return true;
}

} // namespace MultiEdit
