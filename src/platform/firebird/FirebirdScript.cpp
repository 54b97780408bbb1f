/*
 * Cuts a script into single statements and runs them one after another on an attachment. The
 * splitter scans once from left to right, stepping over comments and quoted text as whole units,
 * and cuts wherever the current terminator appears outside them. SET TERM statements are consumed
 * during that scan, because they decide where the following cuts fall. The runner then skips isql
 * commands, gives each remaining statement its own transaction and collects engine errors instead
 * of throwing them.
 */
#include "platform/firebird/FirebirdPrivate.h"

#include <QRegularExpression>

namespace fb {

namespace {

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The position after the comment, quoted text or q-string that starts at i; i itself when
// none starts there.
qsizetype skipLexeme(const QString& s, qsizetype i)
{
    // The caller guarantees i < size. At the last character next is a null QChar, so no
    // two-character opening matches there.
    const qsizetype n = s.size();
    const QChar c = s[i];
    const QChar next = i + 1 < n ? s[i + 1] : QChar();
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i + 2);
        return end < 0 ? n : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        // Quoted text or identifier; a doubled quote stands for itself.
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // Unclosed text swallows the rest of the script, so no later terminator is seen; unclosed
        // comments and q-strings do the same.
        return n;
    }
    // The preceding character is checked so that a q ending a longer name does not open a
    // q-string.
    if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') && i + 2 < n
        && (i == 0 || !isIdentifierChar(s[i - 1]))) {
        // q'{...}': the text ends at the closing partner of its delimiter and a quote.
        QChar close = s[i + 2];
        switch (close.unicode()) {
        case '(': close = QLatin1Char(')'); break;
        case '[': close = QLatin1Char(']'); break;
        case '{': close = QLatin1Char('}'); break;
        case '<': close = QLatin1Char('>'); break;
        default: break;
        }
        // For q'{it's}' the search is for }' and begins after the opening brace, so the inner
        // quote does not end the text.
        const QString closing = QString(close) + QLatin1Char('\'');
        const qsizetype end = s.indexOf(closing, i + 3);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// Removes only comments before the first word, so the patterns anchored at the start can match; a
// piece holding nothing but comments becomes empty and is dropped.
QString stripLeadingComments(const QString& statement)
{
    qsizetype i = 0;
    const qsizetype n = statement.size();
    for (;;) {
        while (i < n && statement[i].isSpace())
            ++i;
        if (i + 1 < n && ((statement[i] == QLatin1Char('-') && statement[i + 1] == QLatin1Char('-'))
                          || (statement[i] == QLatin1Char('/') && statement[i + 1] == QLatin1Char('*')))) {
            i = skipLexeme(statement, i);
            continue;
        }
        break;
    }
    return statement.mid(i).trimmed();
}

// isql's own commands, which the engine does not know; a script made for isql may hold them.
bool isClientCommand(const QString& statement)
{
    // COMMIT must be the whole statement, while a listed SET option may have anything after it,
    // line breaks included. Others, such as SET GENERATOR, go to the engine.
    static const QRegularExpression re(
        QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT|ECHO|BAIL|LIST|COUNT|PLAN|PLANONLY|STATS|TIME|"
                       "HEADING|WARNINGS|BLOB|BLOBDISPLAY|WIDTH|ROWCOUNT|SQLDA_DISPLAY)\\b.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(statement).hasMatch();
}

} // namespace

QStringList splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();

    auto finish = [&](qsizetype end) {
        const QString statement = stripLeadingComments(script.mid(start, end - start));
        if (statement.isEmpty())
            return;
        const auto m = setTerm.match(statement);
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            statements.append(statement);
    };

    while (i < n) {
        const qsizetype after = skipLexeme(script, i);
        if (after != i) {
            i = after;
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            // Measured before finish(), which may replace the terminator: "SET TERM ^^ ;" ends
            // with one character, though the new terminator has two.
            const qsizetype length = terminator.size();
            finish(i);
            i += length;
            start = i;
            continue;
        }
        ++i;
    }
    // The last statement needs no terminator.
    finish(n);
    return statements;
}

ScriptResult runScript(Attachment& att, const QString& script, bool stopOnFirstFailure)
{
    ScriptResult result;
    const QStringList statements = splitScript(script);
    for (int i = 0; i < statements.size(); ++i) {
        const QString& sql = statements[i];
        // Skipped commands count neither as executed nor as failed, but still take up an index.
        if (isClientCommand(sql))
            continue;
        try {
            // Declared before the statement, so on an error the statement is destroyed first and
            // the transaction then rolls back.
            auto tx = att.startTransaction(TxMode::ReadWrite);
            Statement stmt(att, sql, tx.get());
            if (stmt.isSelect())
                stmt.fetchAll(*tx);
            else
                stmt.execute(*tx);
            tx->commit();
            ++result.executed;
        } catch (const Error& e) {
            result.failures.append(ScriptFailure{i, sql, e.message()});
            if (stopOnFirstFailure)
                break;
        }
    }
    return result;
}

} // namespace fb
