#pragma once

// The small rules an item row follows whenever it is saved, whichever window saves it: the
// numeric keys of the catalogue numbers, the name line shown and stored beside the name, and
// the quantity a purchase or sale row takes when only its value was typed. Every window
// that saves item rows is to use these (the browser's in-place save does; the item editor's
// save is to call the same), so all paths store the same values.
// (The numeric sort value of a denomination is DropdownFields::DenominationSortValue,
// data/ZentaroDropdownFields.h; the first-letter rule of names is DefaultValues::UpperFirstLetter.)

#include <QString>
#include <QVariant>

namespace ItemRules {

// The numeric key of a catalogue number (WORLD_COINS_NUMBER_K, CATALOG_NUMBER_K,
// CATALOG_NUMBER_2_K): the first run of digits as a whole number, when it has fewer than ten
// digits; null for an empty number, one without digits, or a longer run.
//   "KM# 123a" -> 123, "A-12-7" -> 12, "1234567890" -> null
QVariant CatalogNumberKey(const QString& ANumber);

// The stored NAME_YEAR: the name, two blanks and the first and last year of issue in
// parentheses; empty years leave the separators ("Krone  (1990 - )").
QString StoredNameYear(const QString& AName, const QString& AFirstYear, const QString& ALastYear);

// The name label of the picture pane: empty without a name; else the name and, in
// parentheses after one blank, both years joined by " - ", or the one year that is given.
//   ("Krone", "1990", "") -> "Krone (1990)", ("Krone", "1990", "1995") -> "Krone (1990 - 1995)"
QString NameYearLabel(const QString& AName, const QString& AFirstYear, const QString& ALastYear);

// The quantity of a purchase or sale row: a quantity that is 0 or empty becomes 1 when the
// value, read as a whole number (to the nearest, a half to the even one), is not 0; any
// other quantity stays. 0.40 keeps quantity 0, 0.60 gives 1, 0.5 keeps 0, 1.5 gives 1.
// AQuantity and AValue are the column values (null for empty); the result is the new value.
QVariant PurchaseQuantity(const QVariant& AQuantity, const QVariant& AValue);

// A purchase or sale row being edited and the sums panel of its tab.
struct TMoneyRowChange
{
    double rowSum = 0;         // the row's new sum
    double total = 0;          // the panel's new sum over all rows
    double totalQuantity = 0;  // the rows' quantities, this one's as it stands now
    double average = 0;        // total / totalQuantity, 0 without a quantity
};
// The row's sum is its value times its quantity (an empty or 0 quantity counts 1), 0 for an
// empty, 0 or negative value; the panel's sum replaces the row's old sum ARowSumBefore by the
// new one in ATotalBefore; the total quantity adds the row's own quantity (an empty one counts
// 0) to AOtherRowsQuantity, the quantities of the other rows.
TMoneyRowChange MoneyRowChange(const QVariant& AQuantity, const QVariant& AValue, double ARowSumBefore,
                               double ATotalBefore, double AOtherRowsQuantity);

} // namespace ItemRules
