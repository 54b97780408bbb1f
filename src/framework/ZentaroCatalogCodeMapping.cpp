/*
 * Copies catalogue numbers out of a row's codes text into the mapped columns, with a numeric key
 * beside two of them. A table of targets drives the loop, and every write passes through
 * setIfDifferent, which feeds the returned flag. The row must already be in edit or insert state,
 * since nothing here opens or posts it.
 */
#include "framework/ZentaroCatalogCodeMapping.h"

#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "platform/data/DataSet.h"

TCatalogCodeMapping TCatalogCodeMapping::FromSettings()
{
    TCatalogCodeMapping mapping;
    mapping.Catalog = Settings->CatalogMappingFieldCatalog;
    mapping.Catalog2 = Settings->CatalogMappingFieldCatalog2;
    mapping.Custom1 = Settings->CatalogMappingFieldCustom1;
    mapping.Custom2 = Settings->CatalogMappingFieldCustom2;
    return mapping;
}

int CatalogNumberKey(const QString& ACode)
{
    qsizetype from = 0;
    // Compares with 0-9 directly, so digits of other scripts do not count.
    while (from < ACode.size() && !(ACode[from] >= u'0' && ACode[from] <= u'9'))
        ++from;
    qsizetype to = from;
    while (to < ACode.size() && ACode[to] >= u'0' && ACode[to] <= u'9')
        ++to;
    const qsizetype digits = to - from;
    // Nine digits reach at most 999,999,999, which fits an int; ten could overflow. "P-123a4"
    // gives 123.
    if (digits < 1 || digits > 9)
        return -1;
    return ACode.mid(from, digits).toInt();
}

namespace {

bool setIfDifferent(DataSet& ARow, const char* AField, const QVariant& AValue)
{
    Field& field = ARow.fieldByName(QString::fromLatin1(AField));
    // A null field counts as different and is written.
    if (!field.isNull() && field.value() == AValue)
        return false;
    field.setValue(AValue);
    return true;
}

}  // namespace

bool ApplyCatalogCodeMapping(DataSet& ARow, const TCatalogCodeMapping& AMapping)
{
    const QString codes = ARow.fieldByName(QStringLiteral("COLNECT_CATALOG_NUMBER")).asString();
    struct Target
    {
        int catalog;
        const char* column;
        const char* key;  // nullptr: the column has no key
        int width;
    };
    const Target targets[] = {
        {AMapping.Catalog, "CATALOG_NUMBER", "CATALOG_NUMBER_K", kCatalogNumberWidth},
        {AMapping.Catalog2, "CATALOG_NUMBER_2", "CATALOG_NUMBER_2_K", kCatalogNumberWidth},
        {AMapping.Custom1, "CUSTOM1", nullptr, kCustomFieldWidth},
        {AMapping.Custom2, "CUSTOM2", nullptr, kCustomFieldWidth},
    };
    bool changed = false;
    for (const Target& target : targets) {
        // Cut before comparing, or an overlong code would differ from its stored form on every
        // run.
        const QString code = GetCatalogNumber(target.catalog, codes).left(target.width);
        if (code.isEmpty())
            continue;
        changed |= setIfDifferent(ARow, target.column, code);
        // Checked even when the code was unchanged, so a missing or outdated key is still written.
        if (target.key)
            changed |= setIfDifferent(ARow, target.key, CatalogNumberKey(code));
    }
    return changed;
}
