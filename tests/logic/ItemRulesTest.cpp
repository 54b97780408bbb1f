// The rules every saved item row follows: the first-letter rule of names, the denomination's
// numeric sort value, the catalogue-number keys, the name lines and the quantity a purchase or
// sale row takes from its value.

#include "data/ZentaroDefaultValues.h"
#include "data/ZentaroDropdownFields.h"
#include "data/ZentaroItemRules.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemRulesTest, NameFirstLetterOnlyLettersAToZChange)
{
    const struct { QString in, out; } cases[] = {
        {"euro cent", "Euro cent"},
        {"Euro cent", "Euro cent"},
        {QStringLiteral("\u00e9cu"), QStringLiteral("\u00e9cu")},  // é stays
        {" x", " x"},                                            // a leading blank stays
        {"1 penny", "1 penny"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultValues::UpperFirstLetter(c.in), c.out) << c.in.toStdString();
}

TEST(ItemRulesTest, DenominationSortValue)
{
    const struct { QString in; QVariant out; } cases[] = {
        {"1,000", 1000.0},
        {"2.5", 2.5},
        {" 10 ", 10.0},
        {"1/4", 0.25},
        {"1.2.3", QVariant()},
        {"-", QVariant()},
        {"", QVariant()},
        {"5 Cent", QVariant()},
    };
    for (const auto& c : cases) {
        const QVariant v = DropdownFields::DenominationSortValue(c.in);
        EXPECT_EQ(v.isNull(), c.out.isNull()) << c.in.toStdString();
        if (!c.out.isNull()) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.out.toDouble()) << c.in.toStdString();
        }
    }
}

TEST(ItemRulesTest, CatalogNumberKey)
{
    const struct { QString in; QVariant out; } cases[] = {
        {"KM# 123a", 123},
        {"A-12-7", 12},
        {"  7 ", 7},
        {"007", 7},
        {"123456789", 123456789},
        {"1234567890", QVariant()},  // ten digits
        {"KM# 12345678901", QVariant()},
        {"KM#", QVariant()},         // no digits
        {"", QVariant()},
        {"   ", QVariant()},
    };
    for (const auto& c : cases) {
        const QVariant key = ItemRules::CatalogNumberKey(c.in);
        EXPECT_EQ(key.isNull(), c.out.isNull()) << c.in.toStdString();
        if (!c.out.isNull()) {
            EXPECT_EQ(key.toInt(), c.out.toInt()) << c.in.toStdString();
        }
    }
}

TEST(ItemRulesTest, NameLines)
{
    const struct { QString name, first, last, label, stored; } cases[] = {
        {"Krone", "1990", "", "Krone (1990)", "Krone  (1990 - )"},
        {"Krone", "1990", "1995", "Krone (1990 - 1995)", "Krone  (1990 - 1995)"},
        {"Krone", "", "1995", "Krone (1995)", "Krone  ( - 1995)"},
        {"Krone", "", "", "Krone", "Krone  ( - )"},
        {"", "1990", "1995", "", "  (1990 - 1995)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemRules::NameYearLabel(c.name, c.first, c.last), c.label) << c.label.toStdString();
        EXPECT_EQ(ItemRules::StoredNameYear(c.name, c.first, c.last), c.stored) << c.stored.toStdString();
    }
}

TEST(ItemRulesTest, PurchaseQuantityFromValue)
{
    const struct { QVariant quantity, value, out; } cases[] = {
        {0, 5.0, 1},            // value 5, quantity 0: one piece
        {QVariant(), 5.0, 1},   // empty quantity alike
        {0, 0.0, 0},            // nothing typed: stays 0
        {0, 0.40, 0},           // reads as 0
        {0, 0.60, 1},           // reads as 1
        {0, 0.5, 0},            // a half goes to the even 0
        {0, 1.5, 1},            // and to the even 2
        {0, -3.0, 1},
        {0, QVariant(), 0},
        {3, 5.0, 3},            // a quantity typed stays
        {2, 0.0, 2},
    };
    for (const auto& c : cases) {
        const QVariant q = ItemRules::PurchaseQuantity(c.quantity, c.value);
        EXPECT_EQ(q.isNull(), c.out.isNull() && c.quantity.isNull()) << c.value.toString().toStdString();
        EXPECT_EQ(q.toInt(), c.out.toInt()) << c.quantity.toString().toStdString() << " / "
                                           << c.value.toString().toStdString();
    }
}

TEST(ItemRulesTest, MoneyRowChangeKeepsThePanelInStepWithTheEditedRow)
{
    // Another row holds quantity 2 and sum 10; the panel shows 10 + the edited row's old sum.
    const struct
    {
        const char* what;
        QVariant quantity, value;
        double rowSumBefore, rowSum, total, totalQuantity, average;
    } cases[] = {
        {"quantity 3 at 2.5", 3, 2.5, 0, 7.5, 17.5, 5, 3.5},
        {"value 0 gives 0 whatever the quantity", 4, 0.0, 6, 0, 10, 6, 10.0 / 6},
        {"negative value gives 0", 2, -1.0, 0, 0, 10, 4, 2.5},
        {"value without quantity: sum = value, quantity unchanged", QVariant(), 4.0, 0, 4, 14, 2, 7},
        {"empty texts", QString(" "), QString(""), 3, 0, 10, 2, 5},
        {"the old sum of the row is replaced", 1, 3.0, 8, 3, 13, 3, 13.0 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ItemRules::TMoneyRowChange r = ItemRules::MoneyRowChange(c.quantity, c.value, c.rowSumBefore,
                                                                       10 + c.rowSumBefore, 2);
        EXPECT_DOUBLE_EQ(r.rowSum, c.rowSum);
        EXPECT_DOUBLE_EQ(r.total, c.total);
        EXPECT_DOUBLE_EQ(r.totalQuantity, c.totalQuantity);
        EXPECT_DOUBLE_EQ(r.average, c.average);
    }
    // Without any quantity the average shows 0.
    EXPECT_DOUBLE_EQ(ItemRules::MoneyRowChange(QVariant(), 4.0, 0, 0, 0).average, 0);
    // Quantity first, then the value: the total quantity stays the rows' sum at each step.
    const auto first = ItemRules::MoneyRowChange(5, QVariant(), 0, 10, 2);
    const auto second = ItemRules::MoneyRowChange(5, 2.0, first.rowSum, first.total, 2);
    EXPECT_DOUBLE_EQ(first.totalQuantity, 7);
    EXPECT_DOUBLE_EQ(second.totalQuantity, 7);
    EXPECT_DOUBLE_EQ(second.total, 20);
}

} // namespace
