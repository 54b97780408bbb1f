/*
 * Turns a double into text by a display pattern of up to three sections split by semicolons:
 * positive, negative and zero; further sections are ignored. The pattern is split and the section
 * for the value's sign parsed into a Section. The value is then rounded as a string of decimal
 * digits, and that rounded result, not the raw value, decides whether the zero case applies.
 * Rendering rounds again with the final section, then trims, pads and groups the digits.
 */
#include "platform/text/DisplayFormat.h"

#include <QStringList>

#include <cmath>

namespace text {

namespace {

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// Quotes stay in the pieces because parseSection needs them to tell literals from placeholders.
// The result has at least one entry, even for an empty pattern, so at(0) is valid. A semicolon
// inside quotes does not split.
QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

struct Section
{
    QString prefix;
    QString suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool group = false;
    bool hasDigits = false;
};

Section parseSection(const QString& s)
{
    Section r;
    bool afterPoint = false;
    bool seenPlaceholder = false;
    // Literal text after the first placeholder or decimal point goes to the suffix, even when it
    // stands between digits: "0-0" renders 12 as "12-".
    auto literal = [&](const QString& t) {
        if (seenPlaceholder)
            r.suffix += t;
        else
            r.prefix += t;
    };
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
        const QChar prev = i > 0 ? s.at(i - 1) : QChar();
        if (c == u'"' || c == u'\'') {
            int end = s.indexOf(c, i + 1);
            // An unclosed quote makes the rest of the section literal.
            if (end < 0)
                end = n;
            literal(s.mid(i + 1, end - i - 1));
            i = end;
        } else if (isPlaceholder(c)) {
            seenPlaceholder = true;
            r.hasDigits = true;
            if (afterPoint) {
                ++r.maxDec;
                // The last '0' sets the minimum, so "0.0#" gives 1 to 2 decimals but "0.#0" gives
                // exactly 2.
                if (c == u'0')
                    r.minDec = r.maxDec;
            } else if (c == u'0') {
                ++r.minInt;
            }
        } else if (c == u'.' && !afterPoint && (isPlaceholder(next) || isPlaceholder(prev))) {
            afterPoint = true;
            seenPlaceholder = true;
        } else if (c == u',' && !afterPoint
                   && (isPlaceholder(next) || next == u',' || next == u'.' || isPlaceholder(prev))) {
            // The comma's position does not matter: one is enough to group the whole integer part
            // in threes.
            r.group = true;
        } else {
            literal(QString(c));
        }
    }
    return r;
}

QString groupDigits(const QString& digits, const QString& separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// The digits of |value| rounded half away from zero to the section's decimals, taken from
// its 15 significant digits (so 2.675 becomes 2.68, as a person reading the value expects).
void roundedDigits(double value, const Section& sec, QString& intPart, QString& fracPart)
{
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const int ePos = e.indexOf(u'e');
    QString digits = e.left(ePos);
    digits.remove(u'.');
    int pointPos = e.mid(ePos + 1).toInt() + 1; // digits before the decimal point
    if (std::fabs(value) == 0.0)
        pointPos = 1;
    // The count of digits to keep. It is negative when the value is too small to affect the last
    // decimal: 0.004 to one decimal has pointPos -2, so keep is -1 and the result is zero.
    const int keep = pointPos + sec.maxDec;
    if (keep < 0) {
        digits.clear();
    } else if (keep < digits.size()) {
        const bool up = digits.at(keep) >= u'5';
        digits.truncate(keep);
        if (up) {
            int i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == u'9') {
                digits[i] = u'0';
                --i;
            }
            if (i >= 0) {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            } else {
                // The carry ran past the first digit. 9.99 to one decimal keeps "99", which
                // becomes "00" and then "100" with pointPos 2: 10.0.
                digits.prepend(u'1');
                ++pointPos;
            }
        }
    }
    // Place the decimal point; pad with zeros on either side.
    if (pointPos <= 0) {
        digits.prepend(QString(-pointPos + 1, u'0'));
        pointPos = 1;
    }
    const int total = pointPos + sec.maxDec;
    if (digits.size() < total)
        digits.append(QString(total - digits.size(), u'0'));
    intPart = digits.left(pointPos);
    fracPart = digits.mid(pointPos, sec.maxDec);
}

bool allZero(const QString& a, const QString& b)
{
    for (QChar c : QString(a + b))
        if (c != u'0')
            return false;
    return true;
}

QString render(double value, const Section& sec, const QLocale& locale)
{
    if (!sec.hasDigits)
        return sec.prefix + sec.suffix;
    QString intPart, fracPart;
    roundedDigits(value, sec, intPart, fracPart);
    while (fracPart.size() > sec.minDec && fracPart.endsWith(u'0'))
        fracPart.chop(1);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    // Without a '0' before the point, a zero integer part is dropped: "#.##" renders 0.5 as ".5".
    if (intPart == QLatin1String("0") && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    // Grouping follows padding so that the added zeros are grouped too: "0,000" renders 5 as
    // "0,005" with a comma separator.
    if (sec.group)
        intPart = groupDigits(intPart, locale.groupSeparator());
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += locale.decimalPoint() + fracPart;
    return sec.prefix + number + sec.suffix;
}

QString general(double value, const QLocale& locale)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', locale.decimalPoint());
    return s;
}

} // namespace

QString DisplayFormat::format(double value, const QLocale& locale) const
{
    return format(m_pattern, value, locale);
}

QString DisplayFormat::format(const QString& pattern, double value, const QLocale& locale)
{
    // Infinity and NaN have no exponent form for roundedDigits to take apart.
    if (pattern.isEmpty() || !std::isfinite(value))
        return general(value, locale);

    const QStringList sections = splitSections(pattern);
    const Section positive = parseSection(sections.at(0));
    // An empty section counts as absent, so "0.00;;-" sets a zero text and leaves negatives to the
    // positive section.
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();

    const bool negative = value < 0;
    const Section sec = negative && hasNegative ? parseSection(sections.at(1)) : positive;

    QString intPart, fracPart;
    roundedDigits(value, sec, intPart, fracPart);
    // Testing after rounding keeps a minus sign off a zero: -0.004 in "0.00" prints "0.00".
    if (allZero(intPart, fracPart)) {
        if (hasZero)
            return render(0.0, parseSection(sections.at(2)), locale);
        return render(0.0, positive, locale);
    }
    // The minus goes before the prefix. A negative section gets no sign added and must show it
    // itself: "0;(0)" renders -5 as "(5)".
    if (negative && !hasNegative)
        return u'-' + render(value, sec, locale);
    return render(value, sec, locale);
}

} // namespace text
