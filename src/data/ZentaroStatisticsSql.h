#pragma once

// The statistics page's statement: the collection grouped by one of 28 "View by" groupings,
// one row per group value, with counts, quantity and value sums, purchase and sale sums and
// the counts of items carrying each system status. A pure function of the grouping and the
// quick filter's WHERE text (empty, or " WHERE " and conditions on COL), plus the fixed tables
// of groupings and measures the page shows.
//
// The group value, the chart category and the table's first column is NAME (for the people
// groupings the person's name, '...' for rows without a person); ID is the same value (the
// person's id as text). The quantity-row groupings (21 to 24) map an empty or missing value to
// "..." both in the group list and in the per-item sums, so that group holds the sums of its
// own rows; items without quantity rows form the undefined group (NAME null).

#include <QString>

#include <array>

// The groupings, as the "View by" list orders them.
constexpr int StatisticsGroupingCount = 28;
enum TStatisticsGrouping {
    sgStatus = 0,
    sgCountry = 1,
    sgKeywords = 6,
    sgMotifObverse = 17,
    sgCustom3 = 20,
    sgCertifiedBy = 21,
    sgAlbum = 22,
    sgLocation = 23,
    sgCondition = 24,
    sgPurchasedFrom = 25,
    sgSoldTo = 26,
    sgPeople = 27
};

// Whether the grouping is one of the people groupings (own statement, people table view).
constexpr bool IsPeopleGrouping(int AViewBy) { return AViewBy >= sgPurchasedFrom && AViewBy < StatisticsGroupingCount; }

// The statement for grouping AViewBy (0..27) with the quick filter's WHERE text. An index out
// of range is taken as "Country".
QString BuildStatisticsSql(int AViewBy, const QString& AWhere);

// The captions of the groupings (translation context "TfrmZentaroStatistics").
extern const std::array<const char*, StatisticsGroupingCount> StatisticsGroupingCaptions;

// A measure of the groupings 0 to 24: its caption in the measure combo, its column, its
// caption in the table view, the band above it there (index into StatisticsBands or
// StatisticsPeopleBands) and whether it is money.
struct TStatisticsMeasure
{
    const char* caption;
    const char* column;
    const char* tableCaption;
    int band;
    bool money;
};
// The bands of the two table views, left to right (captions, context "TfrmZentaroStatistics").
extern const std::array<const char*, 8> StatisticsBands;
extern const std::array<const char*, 3> StatisticsPeopleBands;
constexpr int StatisticsMeasureCount = 23;
extern const std::array<TStatisticsMeasure, StatisticsMeasureCount> StatisticsMeasures;

// The measures of the people groupings (25 to 27).
constexpr int StatisticsPeopleMeasureCount = 5;
extern const std::array<TStatisticsMeasure, StatisticsPeopleMeasureCount> StatisticsPeopleMeasures;

// The column bound to the chart for the chosen measure (-1 for none): the measure's column,
// REC_COUNT for an index out of the table.
QString StatisticsMeasureColumn(bool APeople, int AIndex);
