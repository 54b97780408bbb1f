#pragma once

// Number display patterns as the grids, editors, footers and exports store and show them.
//
// A pattern has up to three sections separated by ";": positive values, negative values and
// zero. Inside a section:
//   0        a required digit
//   #        an optional digit
//   .        the place of the decimal separator (the first one counts)
//   ,        anywhere among the integer placeholders: group the integer digits by thousands
//   "x" 'x'  quoted text, shown as it stands
//   anything else is shown as it stands, before the number when it stands before the first
//   placeholder and after it otherwise ("Count: ,0" or ",0.00## $").
// The value is rounded to the number of decimal placeholders; "0" decimals are always shown,
// "#" decimals only when they are not trailing zeros. A negative value uses the negative section
// when there is one, and then shows no sign of its own (the section carries its "-"); without
// one it uses the positive section with a leading "-". A value that rounds to zero uses the zero
// section when there is one, else the positive section. An empty pattern writes the value in
// general format with up to 15 significant digits.
//
// The decimal and group separators are those of the locale given (the user's by default).

#include <QLocale>
#include <QString>

namespace text {

class DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& pattern) : m_pattern(pattern) {}

    const QString& pattern() const { return m_pattern; }
    QString format(double value, const QLocale& locale = QLocale()) const;

    static QString format(const QString& pattern, double value, const QLocale& locale = QLocale());

private:
    QString m_pattern;
};

// Shorthand for DisplayFormat::format.
inline QString formatFloat(const QString& pattern, double value, const QLocale& locale = QLocale())
{
    return DisplayFormat::format(pattern, value, locale);
}

} // namespace text
