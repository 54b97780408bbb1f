// The statements of the "View by" list on the small collection of CollectionTestSupport.h:
// the rows and counts of every dimension, and for every row that ticking it alone makes the
// main list show exactly that many items, with and without a status ticked in the tree.

#include "CollectionTestSupport.h"

#include "data/ZentaroViewByLists.h"

#include <QMap>

namespace {

class ViewByListTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        path = newDatabase();
        att = attach(path);
        ids = FillCollectionFixture(*att);
    }
    void TearDown() override
    {
        att.reset();
        DataModuleTest::TearDown();
    }

    // ID -> "NAME count" of the dimension's rows under the given status condition.
    QMap<QString, QString> rows(int dim, const QString& statusCondition = QString())
    {
        QMap<QString, QString> out;
        for (const QVariantList& r : att->queryRows(ViewByListSQL(dim, statusCondition))) {
            EXPECT_EQ(r.value(0).toInt(), 0);  // CHECKED
            EXPECT_EQ(r.value(1).toInt(), 1);  // SORT
            out.insert(r.value(2).toString().trimmed(), r.value(4).toString() + QLatin1Char(' ') + r.value(3).toString());
        }
        return out;
    }

    QString path;
    std::unique_ptr<fb::Attachment> att;
    CollectionFixtureIds ids;
};

// What every dimension lists on the fixture (Alpha, Beta, Gamma, Delta): ID -> "NAME count".
TEST_F(ViewByListTest, EveryDimensionListsItsValuesWithTheirItemCounts)
{
    auto textColumn = [](const char* column) {
        const QString c = QString::fromLatin1(column);
        return QMap<QString, QString>{{QStringLiteral("Alpha ") + c, QStringLiteral("Alpha ") + c + QStringLiteral(" 1")},
                                      {QStringLiteral("Beta's ") + c, QStringLiteral("Beta's ") + c + QStringLiteral(" 1")}};
    };
    const QMap<int, QMap<QString, QString>> expected = {
        {0, {{"9001", "Countria 2"}, {"9002", "Other's Land 1"}}},
        {1, textColumn("SERIES")},
        {2, {{"1990", "1990 1"}, {"1995", "1995 1"}, {"2000", "2000 1"}, {"2010", "2010 1"}}},
        {3, {{"1990", "1990 1"}, {"1995", "1995 1"}, {"2000", "2000 1"}, {"2010", "2010 1"}}},
        {4, {{"1991", "1991 1"}, {"1996", "1996 1"}, {"2001", "2001 1"}, {"2011", "2011 1"}}},
        {5, {{"9201", "K1 1"}, {"9202", "K2 1"}}},
        {6, {{"1 Alpha", "1 Alpha 1"}, {"2 Beta's", "2 Beta's 1"}}},
        {7, textColumn("CURRENCY")}, {8, textColumn("MINT")}, {9, textColumn("DISTRIBUTION")},
        {10, textColumn("COMPOSITION")}, {11, textColumn("COMPOSITION_DETAILS")}, {12, textColumn("EDGE")},
        {13, textColumn("RIM")}, {14, textColumn("SHAPE")}, {15, textColumn("ORIENTATION")},
        {16, textColumn("MOTIF_OBVERSE")}, {17, textColumn("MOTIF_REVERSE")}, {18, textColumn("GROUP_NAME")},
        {19, textColumn("CUSTOM3")},
        // Quantity rows: Beta's two rows without certifier or album count once; Delta's empty row
        // and Beta's count under "...".
        {20, {{"PCGS", "PCGS 1"}, {"...", "... 2"}}},
        {21, {{"Album A", "Album A 1"}, {"...", "... 2"}}},
        {22, {{"Safe", "Safe 1"}, {"...", "... 2"}}},
        {23, {{"UNC", "UNC 1"}, {"VF", "VF 1"}, {"...", "... 1"}}},
        // Delta's purchase has no person.
        {24, {{"9101", "P1 1"}, {"...", "... 1"}}},
        {25, {{"9102", "P2 1"}}},
        {26, {{"9101", "P1 1"}, {"9102", "P2 1"}, {"...", "... 1"}}},
    };
    ASSERT_EQ(expected.size(), ViewByDimensionCount);
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        SCOPED_TRACE("dimension " + std::to_string(it.key()));
        EXPECT_EQ(rows(it.key()), it.value());
    }
}

TEST_F(ViewByListTest, TickingOneValueShowsExactlyItsCountAlsoUnderATickedStatus)
{
    // Without a status, with Have (Alpha, Delta), with "undefined" (Gamma) and with both.
    const QList<QList<qint64>> trees = {{-1}, {ids.have}, {-2}, {ids.have, -2}};
    for (const QList<qint64>& tree : trees) {
        TCollectionFilterState state;
        state.statusListOpen = true;
        state.statusChecked = tree;
        const QString condition = ViewByStatusCondition(state);
        EXPECT_EQ(condition, CollectionStatusCondition(state));
        for (int dim = 0; dim < ViewByDimensionCount; ++dim) {
            const QVector<QVariantList> list = att->queryRows(ViewByListSQL(dim, condition));
            for (const QVariantList& r : list) {
                const QString id = r.value(2).toString();
                SCOPED_TRACE("tree " + std::to_string(tree.constFirst()) + ", dimension " + std::to_string(dim) + ", "
                             + id.toStdString());
                state.viewByIndex = dim;
                state.viewByChecked = {id};
                qint64 count = -1;
                const QSet<QString> names = CollectionNamesSelected(*att, BuildWhereClause(state), &count);
                EXPECT_EQ(count, r.value(3).toLongLong());
                EXPECT_EQ(names.size(), r.value(3).toLongLong());
            }
        }
    }
}

TEST_F(ViewByListTest, AnAllEmptyDimensionListsNothingAndTheStatusJoinerFitsItsStatement)
{
    att->execute(QStringLiteral("UPDATE CON_COLLECTION SET CUSTOM3 = IIF(ID = 1, '   ', NULL)"));
    EXPECT_TRUE(rows(19).isEmpty());
    // The dimensions without a test of their own begin their WHERE with the status condition.
    for (int dim = 0; dim < ViewByDimensionCount; ++dim) {
        SCOPED_TRACE(dim);
        const QString sql = ViewByListSQL(dim, QStringLiteral(" (1 = 1) "));
        const bool where = dim == 5 || dim >= 20;
        EXPECT_EQ(ViewByStatusStartsWhere(dim), where);
        EXPECT_TRUE(sql.contains(where ? QStringLiteral(" WHERE  (1 = 1) ") : QStringLiteral(" AND  (1 = 1) ")));
        EXPECT_EQ(sql.count(QStringLiteral(" WHERE ")), 1);
    }
    // "all" ticked after "undefined" drops the status condition.
    TCollectionFilterState tree;
    tree.statusListOpen = true;
    tree.statusChecked = {-2};
    EXPECT_FALSE(ViewByStatusCondition(tree).isEmpty());
    tree.statusChecked = {-2, -1};
    EXPECT_TRUE(ViewByStatusCondition(tree).isEmpty());
}

} // namespace
