/*
 * Turns a change of the omitted-word list into UPDATE statements on CON_COLLECTION and runs them.
 * OmitWordChanges compares the two lists, SortKeyRewriteStatements writes the text for the
 * difference, and RewriteSortKeys executes that text in list order inside one transaction. Words
 * without a blank share set-based statements, while words that hold a blank get statements of
 * their own. Nothing is remembered between calls, so the caller supplies the old list each time.
 */
#include "data/ZentaroSortKeys.h"

#include "data/ZentaroSave.h"

#include <QSet>

namespace {

// The words trimmed, blanks dropped, each spelling once (letter case ignored), in list order.
QStringList distinctWords(const QStringList& words)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& word : words) {
        const QString w = word.trimmed();
        if (w.isEmpty())
            continue;
        const QString key = w.toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result << w;
    }
    return result;
}

// Only the folded spelling is compared, so changing "The" to "THE" is no difference. What is
// returned keeps the order and spelling of the first list.
QStringList missingFrom(const QStringList& words, const QStringList& others)
{
    QSet<QString> present;
    for (const QString& w : others)
        present.insert(w.toCaseFolded());
    QStringList result;
    for (const QString& w : words)
        if (!present.contains(w.toCaseFolded()))
            result << w;
    return result;
}

QString quoted(const QString& text)
{
    // Doubling the quotes keeps the word inside its literal: L' becomes 'L'''.
    QString inner = text;
    inner.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QStringLiteral("'") + inner + QStringLiteral("'");
}

// The statements for a group of words without blanks: the first word of a name (up to its
// first blank) is compared with the list, so one scan of the items serves every word.
QStringList statementsForWords(const QStringList& words, bool added)
{
    QStringList result;
    // The engine takes at most 1500 values in one IN list.
    for (qsizetype from = 0; from < words.size(); from += 1000) {
        // With 2500 words the slices hold 1000, 1000 and 500, which gives six statements, a NAME
        // and a SERIES one per slice.
        QStringList literals;
        for (const QString& w : words.mid(from, 1000))
            literals << quoted(w);
        const QString list = literals.join(QStringLiteral(", "));
        for (const auto& [column, key] : {std::pair{QStringLiteral("NAME"), QStringLiteral("NAME_SORT")},
                                          std::pair{QStringLiteral("SERIES"), QStringLiteral("SERIES_SORT")}}) {
            const QString blank = QStringLiteral("POSITION(' ' IN %1)").arg(column);
            // POSITION counts from 1 and gives 0 without a blank, so "> 1" leaves out one-word
            // names and names that start with a blank. "The Crown" has its blank at 4, and the
            // first 3 characters are looked up. All three values are filled in one pass, so a
            // percent sign with a digit inside a word is not taken for a place marker.
            const QString head = QStringLiteral("%1 > 1 AND SUBSTRING(%2 FROM 1 FOR %1 - 1) IN (%3)").arg(blank, column, list);
            if (added) {
                const QString tail = QStringLiteral("TRIM(SUBSTRING(%1 FROM %2 + 1 FOR 200))").arg(column, blank);
                // The test on the tail skips a name such as "The " with nothing behind the word;
                // its key stays untouched instead of becoming empty.
                result << QStringLiteral("UPDATE CON_COLLECTION SET %1 = %2 WHERE %3 AND %2 <> ''").arg(key, tail, head);
            } else {
                result << QStringLiteral("UPDATE CON_COLLECTION SET %1 = TRIM(%2) WHERE %3").arg(key, column, head);
            }
        }
    }
    return result;
}

// The two statements of one word that holds a blank itself: the name begins with the word and
// one blank, n its length.
QStringList statementsFor(const QString& word, bool added)
{
    // The closing blank stops "De La" from matching "De Lay". For "De La" the prefix has 6
    // characters and the rest starts at character 7.
    const QString prefix = word + u' ';
    const QString n = QString::number(prefix.size());
    const QString rest = QString::number(prefix.size() + 1);
    QStringList result;
    for (const auto& [column, key] : {std::pair{QStringLiteral("NAME"), QStringLiteral("NAME_SORT")},
                                      std::pair{QStringLiteral("SERIES"), QStringLiteral("SERIES_SORT")}}) {
        const QString head = QStringLiteral("SUBSTRING(%1 FROM 1 FOR %2) = %3").arg(column, n, quoted(prefix));
        if (added) {
            const QString tail = QStringLiteral("TRIM(SUBSTRING(%1 FROM %2 FOR 200))").arg(column, rest);
            result << QStringLiteral("UPDATE CON_COLLECTION SET %1 = %2 WHERE %3 AND %2 <> ''").arg(key, tail, head);
        } else {
            result << QStringLiteral("UPDATE CON_COLLECTION SET %1 = TRIM(%2) WHERE %3").arg(key, column, head);
        }
    }
    return result;
}

QStringList statementsForAll(const QStringList& words, bool added)
{
    QStringList plain;
    QStringList result;
    for (const QString& word : distinctWords(words)) {
        if (word.contains(u' '))
            result << statementsFor(word, added);
        else
            plain << word;
    }
    // The single words must run before the words with blanks, so that the longer match has the
    // last say. With "De" and "De La" added, "De La Rue" first gets the key "La Rue" and then
    // "Rue".
    if (!plain.isEmpty())
        result = statementsForWords(plain, added) + result;
    return result;
}

} // namespace

TOmitWordChanges OmitWordChanges(const QStringList& oldWords, const QStringList& newWords)
{
    // Both lists are normalised first, so extra blanks, empty entries or repeated words cause no
    // rewrite.
    const QStringList before = distinctWords(oldWords);
    const QStringList after = distinctWords(newWords);
    return {missingFrom(after, before), missingFrom(before, after)};
}

QStringList SortKeyRewriteStatements(const TOmitWordChanges& changes)
{
    return statementsForAll(changes.added, true) + statementsForAll(changes.removed, false);
}

void RewriteSortKeys(Connection& AConnection, const TOmitWordChanges& AChanges,
                     const std::function<void(int, int)>& AProgress)
{
    const QStringList statements = SortKeyRewriteStatements(AChanges);
    if (statements.isEmpty())
        return;
    // An exception from a statement or from the progress callback leaves the function before the
    // commit below is reached.
    TZentaroTransaction tx(AConnection);
    const int count = int(statements.size());
    for (int i = 0; i < count; ++i) {
        if (AProgress)
            AProgress(i, count);
        tx.exec(statements.at(i));
    }
    if (AProgress)
        AProgress(count, count);
    // The last progress call, with both numbers equal, comes before this commit, so a full
    // progress bar does not yet mean that the keys are stored.
    tx.commitAndAnnounce();
}
