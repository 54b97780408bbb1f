/*
 * Translates a LIKE pattern into a regular expression once, at construction, so that one object
 * can test many texts. There is no escape character, so "%" and "_" are always wildcards.
 */
#include "framework/ZentaroLikePattern.h"

ZentaroLikePattern::ZentaroLikePattern(const QString& APattern)
{
    QString expression;
    expression.reserve(APattern.size() * 2 + 4);
    // For example, "a%b_" becomes "a.*b.", while a typed "." is escaped and matches only a dot.
    for (const QChar c : APattern) {
        if (c == u'%')
            expression += QStringLiteral(".*");
        else if (c == u'_')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Without the anchors, a pattern "a" would also match "cat".
    m_expression.setPattern(QRegularExpression::anchoredPattern(expression));
    m_expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption
                                   | QRegularExpression::DotMatchesEverythingOption
                                   | QRegularExpression::UseUnicodePropertiesOption);
}

bool ZentaroLikePattern::matches(const QString& AText) const
{
    return m_expression.match(AText).hasMatch();
}
