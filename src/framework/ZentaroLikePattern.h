#pragma once

// A text filter with the meaning of SQL's LIKE, as a predicate in code: "%" stands for any run of
// characters, "_" for any one character, every other character (quotes included) for itself,
// letter case ignored. Used where a list is filtered by what the user types, so that no typed
// text ever becomes filter or SQL text.
//
//   const ZentaroLikePattern match(QStringLiteral("%") + typed + QStringLiteral("%"));
//   list.setFilter([&](DataSet& ds) { return match.matches(ds.fieldByName("NAME_COUNT").asString()); });

#include <QRegularExpression>
#include <QString>

class ZentaroLikePattern
{
public:
    explicit ZentaroLikePattern(const QString& APattern);
    // Whether the whole text matches the pattern.
    bool matches(const QString& AText) const;

private:
    QRegularExpression m_expression;
};
