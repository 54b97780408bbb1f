/*
 * Derives stored values, display texts and money sums for item rows from the texts and column
 * values handed in. The functions keep no state, touch no database and can be called in any order.
 * Empty input gets a fixed answer, such as a null key or the unchanged quantity, and raises no
 * error.
 */
#include "data/ZentaroItemRules.h"

#include "framework/HvxFunctions.h"

#include <cmath>

namespace ItemRules {

QVariant CatalogNumberKey(const QString& ANumber)
{
    const QString number = ANumber.trimmed();
    if (number.isEmpty())
        return {};
    const QString digits = ExtractDigits(number, true).trimmed();
    // Nine digits at most (999999999) are sure to fit an int, so a longer run gives no key instead
    // of overflowing.
    if (digits.isEmpty() || digits.size() >= 10)
        return {};
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? QVariant(value) : QVariant();
}

QString StoredNameYear(const QString& AName, const QString& AFirstYear, const QString& ALastYear)
{
    return AName + QStringLiteral("  (") + AFirstYear + QStringLiteral(" - ") + ALastYear + QStringLiteral(")");
}

QString NameYearLabel(const QString& AName, const QString& AFirstYear, const QString& ALastYear)
{
    if (AName.isEmpty())
        return {};
    const bool first = !AFirstYear.isEmpty();
    const bool last = !ALastYear.isEmpty();
    if (first && last)
        return AName + QStringLiteral(" (") + AFirstYear + QStringLiteral(" - ") + ALastYear + QStringLiteral(")");
    if (first)
        return AName + QStringLiteral(" (") + AFirstYear + QStringLiteral(")");
    if (last)
        return AName + QStringLiteral(" (") + ALastYear + QStringLiteral(")");
    return AName;
}

QVariant PurchaseQuantity(const QVariant& AQuantity, const QVariant& AValue)
{
    const bool emptyQuantity = AQuantity.isNull() || AQuantity.toString().trimmed().isEmpty();
    if (!emptyQuantity) {
        bool ok = false;
        const double quantity = AQuantity.toDouble(&ok);
        if (!ok || quantity != 0)
            return AQuantity;
    }
    if (AValue.isNull())
        return AQuantity;
    bool ok = false;
    const double value = AValue.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return AQuantity;
    // Nearest whole number, a half to the even one (independent of the rounding mode).
    double whole = std::floor(value + 0.5);
    // floor(value + 0.5) sends a half upwards, so an odd result steps back: 0.5 gives 1 and then
    // 0, while 1.5 gives 2 and stays.
    if (whole - value == 0.5 && std::fmod(whole, 2.0) != 0.0)
        whole -= 1.0;
    if (whole == 0.0)
        return AQuantity;
    return QVariant(1);
}

TMoneyRowChange MoneyRowChange(const QVariant& AQuantity, const QVariant& AValue, double ARowSumBefore,
                               double ATotalBefore, double AOtherRowsQuantity)
{
    const auto given = [](const QVariant& AField, double& AOut) {
        if (AField.isNull() || AField.toString().trimmed().isEmpty())
            return false;
        AOut = AField.toDouble();
        return AOut != 0;
    };
    double quantity = 1, value = 0;
    // The lambda writes AOut even when it answers false, so the default is set again; a typed 0
    // would otherwise multiply the value by 0.
    if (!given(AQuantity, quantity))
        quantity = 1;
    if (!given(AValue, value))
        value = 0;
    TMoneyRowChange change;
    change.rowSum = value > 0 ? value * quantity : 0;
    // With quantity 2, value 10, old row sum 5, old total 25 and 3 in the other rows: row 20,
    // total 25 - 5 + 20 = 40, quantity 5, average 8.
    change.total = ATotalBefore - ARowSumBefore + change.rowSum;
    // Read apart from the multiplier: an empty quantity multiplies as 1 but adds 0 here.
    double own = 0;
    if (!AQuantity.isNull() && !AQuantity.toString().trimmed().isEmpty())
        own = AQuantity.toDouble();
    change.totalQuantity = AOtherRowsQuantity + own;
    change.average = change.totalQuantity > 0 ? change.total / change.totalQuantity : 0;
    return change;
}

} // namespace ItemRules
