/*
 * Builds the WHERE text of the statistics page from a plain state. BuildStatisticsWhere copies the
 * inputs into the collection browser's filter state to get the shared conditions, then adds the
 * three parameter filters and the search block. Each parameter filter first has its shown caption
 * mapped to a parameter name by StatisticsParameterOwnName, which reads the rows made by
 * StatisticsFilterCatalogue; the catalogue therefore has to be in the state before the text is
 * built.
 */
#include "data/ZentaroStatisticsFilter.h"

#include "data/ZentaroCollectionFilter.h"
#include "platform/data/DataSet.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// These three parameters get a "contains" match for typed text while sortCatalogNoAsInteger is on.
bool isCatalogueNumber(const QString& AOwn)
{
    return AOwn == QLatin1String("World Coins No.") || AOwn == QLatin1String("Catalog No.")
        || AOwn == QLatin1String("Catalog 2 No.");
}

// A value as the statement takes it: 15 significant digits (the text keeps a point whatever
// the locale; the shared writer drops trailing zeros).
std::optional<double> significant(const std::optional<double>& AValue)
{
    if (!AValue)
        return std::nullopt;
    // The round trip removes binary noise: 0.30000000000000004 is written as 0.3 and read back as
    // that.
    return QString::number(*AValue, 'g', 15).toDouble();
}

// The condition of one parameter filter, and whether its check editor is to be cleared.
QString parameterCondition(const TStatisticsFilterState& s, const TStatisticsParameterInput& p, bool* AClear)
{
    *AClear = false;
    const QString own = StatisticsParameterOwnName(s, p.caption);

    // The value list.
    TCollectionParameterFilter shared;
    shared.parameter = own;
    bool byText = false;
    // Typed text wins when both editors are visible; blank text falls through to the checked
    // values.
    if (p.textVisible && !p.text.trimmed().isEmpty()) {
        byText = true;
        shared.freeTextVisible = true;
        shared.freeText = p.text;
    } else if (p.checkVisible && !p.checked.isEmpty()) {
        const bool byId = CollectionParameterByID(own);
        for (const QString& description : p.checked) {
            // Checked items are known by description only. With equal descriptions the first row
            // supplies the id, and a description that has left the list is skipped.
            const qsizetype row = p.listValues.indexOf(description);
            if (row < 0)
                continue;
            shared.checkedValues << (byId ? QString::number(row < p.listIds.size() ? p.listIds[row] : 0) : description);
        }
        // Everything checked has vanished from the list. Without this exit the filter would go on
        // with an empty selection; the flag tells the page to clear the editor.
        if (shared.checkedValues.isEmpty()) {
            *AClear = true;
            return {};
        }
    } else {
        return {};
    }
    if (own.isEmpty())
        return {};

    // The album page is stored on the quantity rows, not on the item, so the item is found through
    // a sub-select. The trimmed text must match exactly.
    if (byText && own == QLatin1String("Album Page"))
        return QStringLiteral("(COL.ID IN (SELECT    COL_ID FROM    CON_COLLECTION_QUANTITES WHERE   (LOCATION_ALBUM_PAGE = ")
            + CollectionQuotedStr(p.text.trimmed()) + QStringLiteral(")))");
    // Typing 12 gives the pattern '%12%', which finds the digits anywhere in the catalogue number.
    if (byText && s.sortCatalogNoAsInteger && isCatalogueNumber(own)) {
        const QString field = CollectionParameterField(own);
        return QStringLiteral(" (") + field + QStringLiteral(" COLLATE UNICODE_CI LIKE ")
            + CollectionQuotedStr(QStringLiteral("%") + p.text + QStringLiteral("%")) + QStringLiteral(") ");
    }
    // A fresh state holding just this parameter lets the browser's writer produce its condition
    // apart from the other panel inputs.
    TCollectionFilterState one;
    one.parameters[0] = shared;
    return CollectionPanelConditions(one);
}

} // namespace

QString StatisticsParameterOwnName(const TStatisticsFilterState& s, const QString& ACaption)
{
    const QString caption = ACaption.trimmed();
    // A user caption is shown with a suffix: with renameCatalog set to "KM", the caption "KM -
    // CAT" maps to "Catalog No.". Blank settings are skipped, since otherwise the bare suffix
    // would count as a caption.
    const std::pair<const QString*, std::pair<const char*, const char*>> renames[] = {
        {&s.renameCustomCode, {" - COD", "Custom Code"}}, {&s.renameCatalog, {" - CAT", "Catalog No."}},
        {&s.renameCatalog2, {" - CAT2", "Catalog 2 No."}}, {&s.renameCustom1, {" - C1", "Custom 1"}},
        {&s.renameCustom2, {" - C2", "Custom 2"}}, {&s.renameCustom3, {" - C3", "Custom 3"}},
    };
    for (const auto& [setting, names] : renames)
        if (!setting->trimmed().isEmpty() && caption == QString(*setting + QLatin1String(names.first)).trimmed())
            return QString::fromLatin1(names.second);
    for (const TStatisticsFilterParameter& row : s.catalogue)
        if (row.name == caption)
            return row.own;
    return {};
}

QString StatisticsSearchCondition(const QString& AText, int AField, const QString& APlaceholder)
{
    if (AText.trimmed().isEmpty() || AText.trimmed() == APlaceholder)
        return {};
    // The percent sign is added before trimming, so only leading blanks go: " Euro " becomes "Euro
    // %", and the blank after the word still has to match.
    const QString starts = QString(AText + QStringLiteral("%")).trimmed();
    // P matches the start of the column and A any part of it, both ignoring letter case. L matches
    // the start under the column's own collation.
    const QString P = QStringLiteral(" COLLATE UNICODE_CI LIKE ") + CollectionQuotedStr(starts);
    const QString A = QStringLiteral(" COLLATE UNICODE_CI LIKE ") + CollectionQuotedStr(QStringLiteral("%") + starts);
    const QString L = QStringLiteral(" LIKE ") + CollectionQuotedStr(starts);
    struct Field
    {
        const char* column;
        char pattern;
    };
    // The position in this table is the AField number, so the empty first entry keeps 1 for the
    // name and 18 for the unique number. Reordering the rows changes what a chosen field searches.
    static const Field fields[] = {
        {nullptr, 0},
        {"COL.NAME", 'P'}, {"COL.COU_NAME", 'P'}, {"COL.SERIES", 'P'}, {"COL.DENOMINATION", 'P'},
        {"COL.CURRENCY", 'P'}, {"COL.MINT", 'P'}, {"COL.DISTRIBUTION", 'P'}, {"COL.PCGS_CODE", 'P'},
        {"COL.CUSTOM_CODE", 'P'}, {"COL.WORLD_COINS_NUMBER", 'A'}, {"COL.CATALOG_NUMBER", 'A'},
        {"COL.CATALOG_NUMBER_2", 'A'}, {"COL.INDEX_CUSTOM", 'P'}, {"COL.CUSTOM1", 'P'}, {"COL.CUSTOM2", 'P'},
        {"COL.CUSTOM3", 'P'}, {"RIGHT('0000000' || COL.ID, 7)", 'P'}, {"COL.UNIQUE_NUMBER", 'L'},
    };
    constexpr int count = int(sizeof(fields) / sizeof(fields[0]));
    // In the group of all fields the Auto Index expression stands in parentheses of its own.
    auto term = [&](int i, bool AInGroup = false) -> QString {
        const QString& pattern = fields[i].pattern == 'A' ? A : fields[i].pattern == 'L' ? L : P;
        QString column = QString::fromLatin1(fields[i].column);
        // Field 17 compares the id padded to seven digits: item 42 is searched as 0000042, so the
        // typed text has to include the leading zeros.
        if (AInGroup && i == 17)
            column = QStringLiteral("(") + column + QStringLiteral(")");
        return column + QStringLiteral(" ") + pattern;
    };
    if (AField >= 1 && AField < count)
        return QStringLiteral(" (") + term(AField) + QStringLiteral(") ");
    // A field number outside 0 to 18 yields no search condition.
    if (AField != 0)
        return {};
    QStringList alternatives;
    for (int i = 1; i < count; ++i)
        alternatives << QStringLiteral("(") + term(i, true) + QStringLiteral(")");
    return QStringLiteral("(") + alternatives.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
}

TStatisticsWhere BuildStatisticsWhere(const TStatisticsFilterState& s)
{
    TStatisticsWhere out;

    // The status list block and the status editor block are the browser's.
    TCollectionFilterState statuses;
    // The status inputs go into a state of their own, because the status editor's block has to
    // follow the panel conditions in the final text.
    statuses.statusListOpen = s.statusListOpen;
    statuses.statusChecked = s.statusChecked;
    statuses.panelStatusIds = s.statusEditorIds;
    const QString S = CollectionStatusCondition(statuses);
    const QString T = CollectionPanelStatusCondition(statuses);

    // The conditions block: years, dates, values and quantity as the browser writes them,
    // then the three parameter filters.
    TCollectionFilterState panel;
    panel.yearKind = s.yearKind;
    panel.yearFrom = s.yearFrom;
    panel.yearTo = s.yearTo;
    panel.date1Kind = s.date1Kind;
    panel.date1 = s.date1;
    panel.date2Kind = s.date2Kind;
    panel.date2 = s.date2;
    panel.value1Kind = s.value1Kind;
    panel.value1Operator = s.value1Operator;
    panel.value1 = significant(s.value1);
    panel.value2Kind = s.value2Kind;
    panel.value2Operator = s.value2Operator;
    panel.value2 = significant(s.value2);
    panel.quantityKind = s.quantityKind;
    panel.quantityOperator = s.quantityOperator;
    panel.quantity = s.quantity;
    QString C = CollectionPanelConditions(panel);
    for (size_t i = 0; i < 3; ++i) {
        // The call also sets clearChecks for this filter, so it has to run for all three, even
        // where no condition results.
        const QString condition = parameterCondition(s, s.parameters[i], &out.clearChecks[i]);
        if (condition.trimmed().isEmpty())
            continue;
        if (!C.isEmpty())
            C += QStringLiteral(" AND ");
        C += condition;
    }

    const QString Q = StatisticsSearchCondition(s.searchText, s.searchField, s.placeholder);

    QStringList blocks;
    if (!S.isEmpty())
        blocks << S;
    // The search block is an OR group in parentheses, which keeps it a single operand in the AND
    // chain.
    for (const QString& block : {C, T, Q})
        if (!block.trimmed().isEmpty())
            blocks << block;
    if (!blocks.isEmpty())
        out.text = QStringLiteral(" WHERE ") + blocks.join(QStringLiteral(" AND "));

    // Whether any input holds a value, after the vanished checks were cleared.
    bool active = !s.yearFrom.trimmed().isEmpty() || !s.yearTo.trimmed().isEmpty() || s.value1 || s.value2
        || s.quantity || !s.statusEditorIds.isEmpty() || s.date1.isValid() || s.date2.isValid();
    // Checks that are about to be cleared no longer count as input. The checked rows of the status
    // list do not count either; only the status editor's ids do.
    for (size_t i = 0; i < 3; ++i)
        active = active || !s.parameters[i].text.trimmed().isEmpty()
            || (!out.clearChecks[i] && !s.parameters[i].checked.isEmpty());
    const QString search = s.searchText.trimmed();
    out.mainFilterActive = active || (!search.isEmpty() && search != s.placeholder);
    return out;
}

QList<TStatisticsFilterParameter> StatisticsFilterCatalogue(const DataSet& AList)
{
    QList<TStatisticsFilterParameter> out;
    if (!AList.active())
        return out;
    const int name = AList.fieldIndex(QStringLiteral("ParameterName"));
    const int field = AList.fieldIndex(QStringLiteral("ParameterFieldName"));
    const int type = AList.fieldIndex(QStringLiteral("ParameterType"));
    // A row's caption is compared with each parameter's own name and with its translation. If
    // neither fits, own stays empty and a filter on that caption writes no condition.
    const QStringList owns = CollectionParameterNames();
    for (int row = 0; row < AList.recordCount(); ++row) {
        TStatisticsFilterParameter p;
        p.name = AList.valueAt(row, name).toString();
        p.fieldName = AList.valueAt(row, field).toString();
        p.type = AList.valueAt(row, type).toInt();
        for (const QString& own : owns)
            if (own == p.name || QCoreApplication::translate("TDMZentaroTemp", own.toLatin1().constData()) == p.name)
                p.own = own;
        out << p;
    }
    return out;
}
