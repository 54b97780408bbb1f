/*
 * Gathers helpers that share little beyond the settings object: web requests, text encodings,
 * dates, dataset sorting, pictures, window controls and files. Most work alone, but a few form
 * chains. The internet checks build on HttpGetText, which raises on failure, and turn the
 * exception into false. DecodeWebText and UnescapeUnicodeText both begin with decodeEscapes, which
 * makes one quick pass and hands over to EscapeReplay when decoding has formed a new escape;
 * EscapeUnicodeText writes text with that behaviour in mind. Picture loading goes through
 * FindGraphicClass, so the bytes decide the format.
 */
#include "framework/HvxFunctions.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/net/HttpGet.h"
#include "platform/net/SntpClient.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemDataSet.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QProcess>
#include <QPainter>
#include <QImageReader>
#include <QGuiApplication>
#include <QFile>
#include <QDir>
#include <QDesktopServices>
#include <QBuffer>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>
#include <QSet>
#include <cstring>
#include <cmath>

#include <algorithm>
#include <queue>
#include <vector>


// =====================================================================================
// 1. Errors and text basics
// =====================================================================================

QString TrimText(const QString& text)
{
    // Everything up to code 0x20 is cut, control characters included, but the no-break space
    // 0x00A0 stays, which QString::trimmed would remove. A text of blanks only ends with b equal
    // to e and gives an empty text.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    if (b == 0 && e == text.size())
        return text;
    return text.mid(b, e - b);
}

// =====================================================================================
// 2. Web requests
// =====================================================================================

namespace {

int effectiveTimeout(int timeoutMs)
{
    // Zero and negative values both mean "not given": the setting is used then, or 30000 ms when
    // the setting is not positive either.
    if (timeoutMs > 0)
        return timeoutMs;
    return Settings->HttpTimeout > 0 ? Settings->HttpTimeout : 30000;
}

} // namespace

QString HttpGetText(const QString& url, int timeoutMs)
{
    const net::HttpResponse r = net::qtHttpGet(QUrl(url), effectiveTimeout(timeoutMs));
    // Only a missing reply raises. The status is not looked at here, unlike in CatalogGetReply, so
    // the caller gets the body of whatever answer came.
    if (!r.replied)
        throw EHttpError(r.error);
    return TrimText(QString::fromUtf8(r.body));
}

QString HttpGetTextWinInet(const QString& url, int timeoutMs)
{
    const QUrl target(url);
    const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    bool initFailed = false;
    net::HttpResponse r;
    if (target.isValid() && !target.scheme().isEmpty())
        r = net::curlHttpGet(target, effectiveTimeout(timeoutMs), agent, true, &initFailed);
    // Tested before the missing reply, because a failed start of the library also leaves no reply
    // and would otherwise be reported as an address that cannot be opened.
    if (initFailed)
        throw EHttpError(QCoreApplication::translate("HvxFunctions", "Unable to initialize Wininet"));
    if (!r.replied)
        throw EHttpError(QCoreApplication::translate("HvxFunctions", "Cannot open URL %1").arg(url));
    // The body is decoded once as a whole, so a character split between two reads stays whole.
    return QString::fromUtf8(r.body);
}

bool IsInternetConnection()
{
    THourglass hourglass;
    try {
        // The text of the reply does not matter; that the call returns without raising is the
        // answer. A missing server address raises while the URL is built, inside the try block,
        // and so gives false too.
        HttpGetText(CatalogUrlIsInternetConnection());
        return true;
    } catch (...) {
        return false;
    }
}

bool IsColnectServerAvailable()
{
    THourglass hourglass;
    try {
        // Only the exact lower-case word counts; any other reply, like any exception, means "not
        // available".
        return TrimText(HttpGetText(CatalogUrlIsColnectServerAvailable())) == QLatin1String("yes");
    } catch (...) {
        return false;
    }
}

// Shows the server's notice, if there is one, and tells whether the program may go on. For "Msg
// Closed today;CanProceed0" the final 0 makes the result false, the cut at the semicolon leaves
// "Msg Closed today", and the user sees "Closed today". Unlike the two checks above, it lets a
// failed request raise to the caller.
bool CheckMessageForClient()
{
    THourglass hourglass;
    bool result = true;
    QString reply = HttpGetText(CatalogUrlMessageForClient(Settings->ApplicationID, Settings->AppVersion));
    reply.replace(QLatin1String("//"), QLatin1String("\r\n"));
    if (reply.contains(QLatin1String("CanProceed"))) {
        // The last character has to be read before the cut below, which removes the part of the
        // reply it belongs to.
        if (reply.endsWith(QLatin1Char('0')))
            result = false;
        const qsizetype semicolon = reply.indexOf(QLatin1Char(';'));
        if (semicolon >= 0)
            reply = reply.left(semicolon);
    }
    // "Msg" and one separator character come before the notice.
    if (reply.contains(QLatin1String("Msg")))
        MessageDlg(reply.mid(4), TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK);
    return result;
}

// =====================================================================================
// 3. Text encodings
// =====================================================================================

QString Base64DecodeText(const QString& text)
{
    // Each decoded byte becomes the character of the same code, so the result has as many
    // characters as there were bytes; UTF-8 sequences are not put together here. Characters
    // outside the Base64 alphabet are skipped by Qt's default decoding.
    return QString::fromLatin1(QByteArray::fromBase64(text.toLatin1()));
}

namespace {

// The reverse of kText64Alphabet: the position of a character in the alphabet, or -1 for a
// character that is not in it.
struct Text64Table
{
    int value[128];
    Text64Table()
    {
        std::fill(std::begin(value), std::end(value), -1);
        for (int i = 0; i < 64; ++i)
            value[static_cast<unsigned char>(kText64Alphabet[i])] = i;
    }
};

const Text64Table& text64Table()
{
    // Built on the first call and kept for the run of the program; the language guarantees a
    // single initialisation even when two threads arrive together.
    static const Text64Table table;
    return table;
}

} // namespace

// Collects six bits per character and gives out a byte as soon as eight are there. Four characters
// give three bytes; two give 12 bits, so one byte, and the 4 bits left over are dropped. The first
// character outside the alphabet ends the decoding, and what was decoded before it is returned
// without an error.
QString DecodeText64(const QString& text)
{
    const Text64Table& table = text64Table();
    QString out;
    out.reserve(text.size() * 3 / 4 + 1);
    quint32 acc = 0;
    int bits = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const int v = u < 128 ? table.value[u] : -1;
        if (v < 0)
            break;
        acc = (acc << 6) | static_cast<quint32>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += QChar(static_cast<char16_t>((acc >> bits) & 0xFF));
            // Only the bits not yet given out are kept. At most 12 bits are ever held, so the
            // accumulator cannot overflow however long the text is.
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

// The counterpart of DecodeText64, without padding characters at the end. The single byte 0x41
// (01000001) gives position 16 for its upper six bits; the remaining 01 is filled up with four
// zero bits and gives position 16 again. DecodeText64 joins both to 12 bits, takes the upper eight
// as 0x41 and drops the filling.
QString EncodeText64(const QByteArray& bytes)
{
    QString out;
    // The exact length, eight bits per byte divided by six and rounded up: one byte needs 2
    // characters, two need 3 and three need 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    quint32 acc = 0;
    int bits = 0;
    for (char ch : bytes) {
        acc = (acc << 8) | static_cast<quint8>(ch);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QLatin1Char(kText64Alphabet[(acc >> bits) & 63]);
        }
        acc &= (1u << bits) - 1;
    }
    // Two or four bits remain when the number of bytes is not a multiple of three; they move to
    // the upper end of a last six-bit group.
    if (bits > 0)
        out += QLatin1Char(kText64Alphabet[(acc << (6 - bits)) & 63]);
    return out;
}

namespace {

int hexValue(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The code of the four hexadecimal digits after the "\u" at `at`; raises when they are missing.
char16_t escapeCode(const QString& text, qsizetype at)
{
    int code = 0;
    for (qsizetype k = at + 2; k < at + 6; ++k) {
        // A position past the end counts as a missing digit, so a text cut off inside an escape
        // raises instead of being read beyond its end.
        const int h = k < text.size() ? hexValue(text[k].unicode()) : -1;
        if (h < 0)
            throw EConvertError(QCoreApplication::translate("HvxFunctions", "'%1' is not a valid \\u escape").arg(text.mid(at, 6)));
        code = code * 16 + h;
    }
    // Four digits give at most 0xFFFF, so the value always fits into one UTF-16 unit. A character
    // beyond that range arrives as two escapes, one for each surrogate.
    return static_cast<char16_t>(code);
}

bool isLowerNbspEscape(const QString& text, qsizetype at)
{
    return QStringView(text).mid(at + 2, 4) == QLatin1String("00a0");
}

// The place of a hexadecimal digit among the 22 ways to write one: 0-9, a-f, A-F.
int spellingDigit(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 16;
    return -1;
}

// The four hexadecimal digits of an escape, exactly as written (upper and lower case differ), as
// a number below kEscapeSpellings.
constexpr int kEscapeSpellings = 22 * 22 * 22 * 22;

int escapeSpelling(char16_t a, char16_t b, char16_t c, char16_t d)
{
    // The digits are read as a number in base 22. "00a0" gives 10 * 22 = 220 and "00A0" gives 16 *
    // 22 = 352, although both name the same character. All four arguments must be hexadecimal
    // digits, since spellingDigit answers -1 for anything else and the result is used as an index.
    return ((spellingDigit(a) * 22 + spellingDigit(b)) * 22 + spellingDigit(c)) * 22 + spellingDigit(d);
}

// The characters an escape is made of; every other character keeps escapes from forming across it.
bool partOfEscapes(char16_t u)
{
    return u == u'\\' || u == u'u' || hexValue(u) >= 0;
}

// The result of replacing, for every escape of the input in the order of the input, each of its
// occurrences throughout the text being built (the lower-case "\u00a0" removed) - exact also
// where a decoded character forms a new escape with its neighbours ("\u005Cu0041"). Each
// replacement of a step sees the text as it stood before that step; an escape formed by one is
// replaced only by a later step of the same spelling.
//
// Kept in linear time (up to a logarithm). An escape of the input is replaced at the first step of
// its spelling, and an escape formed at step t at the next step of its spelling after t. Escapes
// form only from backslashes, "u" and hexadecimal digits, so any other character - written or
// decoded from an escape - splits the text into stretches that never act on each other; a stretch
// without a backslash (written or escaped) decodes as it reads. Only the stretches that may form
// escapes are replayed, each as a linked list of its characters with its replacements in the
// order of their steps.
class EscapeReplay
{
public:
    // Finds the escapes of the input from left to right; the position of an escape in escapes_ is
    // its step number. Only a pointer to the characters is kept, so the input must outlive the
    // object.
    explicit EscapeReplay(const QString& input) : in_(input.constData()), n_(input.size())
    {
        // An escape takes six characters, so there can be no more than n_ / 6 of them.
        escapes_.reserve(size_t(n_ / 6 + 1));
        for (qsizetype i = 0; i + 1 < n_; ++i) {
            if (in_[i] != QLatin1Char('\\') || in_[i + 1] != QLatin1Char('u'))
                continue;
            const char16_t code = escapeCode(input, i); // raises for a "\u" without four hexadecimal digits
            escapes_.push_back({i, escapeSpelling(in_[i + 2].unicode(), in_[i + 3].unicode(), in_[i + 4].unicode(),
                                                  in_[i + 5].unicode()),
                                code});
            // Together with the loop's own increment this passes all six characters, so escapes of
            // the input never overlap.
            i += 5;
        }
        // The steps ordered by spelling, and by step within a spelling (two stable counting
        // passes over two digits each).
        const size_t count = escapes_.size();
        constexpr int kHalf = 22 * 22;
        spellings_.resize(count);
        for (size_t t = 0; t < count; ++t)
            spellings_[t] = escapes_[t].spelling;
        // One bucket more than there are digit values, because counts are entered one place higher
        // than their digit; the sums then turn each entry into a start position.
        std::vector<int> byLow(count), buckets(size_t(kHalf) + 1);
        auto pass = [&](const std::vector<int>* from, std::vector<int>& to, bool high) {
            std::fill(buckets.begin(), buckets.end(), 0);
            auto digit = [&](size_t j) {
                const int sp = spellings_[size_t(from ? (*from)[j] : int(j))];
                return size_t(high ? sp / kHalf : sp % kHalf);
            };
            for (size_t j = 0; j < count; ++j)
                ++buckets[digit(j) + 1];
            // After this, buckets[d] is the first output place for digit d. With digit 3 occurring
            // twice, digit 5 once and nothing else, buckets[3] is 0 and buckets[5] is 2. Each
            // placement below moves its entry on by one, which keeps equal digits in their
            // incoming order.
            for (size_t b = 0; b < size_t(kHalf); ++b)
                buckets[b + 1] += buckets[b];
            for (size_t j = 0; j < count; ++j)
                to[size_t(buckets[digit(j)]++)] = from ? (*from)[j] : int(j);
        };
        stepsOf_.resize(count);
        // The low half must be sorted first. The second pass orders by the high half and, being
        // stable, keeps the low order, and with it the step order, among equals.
        pass(nullptr, byLow, false);
        pass(&byLow, stepsOf_, true);
    }

    QString result()
    {
        // The result is never longer than the input.
        out_ = QString(n_, Qt::Uninitialized);
        // The write position shared by takeToken and replay. Both only move it forward, so the
        // stretches of the input must be handled from left to right.
        p_ = out_.data();
        qsizetype i = 0;
        size_t e = 0;
        while (i < n_) {
            // A token that cannot take part in an escape is final at once and separates the
            // stretches on either side of it.
            if (!formsEscapes(i, e)) {
                takeToken(i, e, true);
                continue;
            }
            const qsizetype from = i;
            const size_t firstEscape = e;
            bool backslash = false;
            while (i < n_ && formsEscapes(i, e)) {
                const bool escape = e < escapes_.size() && escapes_[e].at == i;
                // A backslash counts whether it is written plainly or comes out of an escape,
                // since either may begin a new escape once its neighbours are decoded.
                backslash = backslash || (escape ? escapes_[e].code == u'\\' : in_[i] == QLatin1Char('\\'));
                takeToken(i, e, false);
            }
            if (!backslash) {
                // The first walk over the stretch only measured it. Without a backslash no new
                // escape can form, so a second walk from its start writes the decoded tokens
                // directly.
                qsizetype k = from;
                size_t x = firstEscape;
                while (k < i)
                    takeToken(k, x, true);
            } else {
                replay(from, i, firstEscape, e);
            }
        }
        // Escapes shrink from six characters to one or none, so the text usually ends before the
        // space reserved for it.
        out_.truncate(p_ - out_.constData());
        return out_;
    }

private:
    // One escape of the input: the index of its backslash, the number of its exact spelling and
    // the unit it decodes to.
    struct Escape {
        qsizetype at;
        int spelling;
        char16_t code;
    };

    static constexpr int kLowerNbsp = ((0 * 22 + 0) * 22 + 10) * 22 + 0; // "00a0"

    // Whether the token at `i` (the escape `e` when it starts there) may take part in forming an escape.
    bool formsEscapes(qsizetype i, size_t e) const
    {
        if (e < escapes_.size() && escapes_[e].at == i)
            return escapes_[e].spelling == kLowerNbsp || partOfEscapes(escapes_[e].code);
        return partOfEscapes(in_[i].unicode());
    }

    // Steps over the token at `i`, writing what it decodes to when `write` is set.
    void takeToken(qsizetype& i, size_t& e, bool write)
    {
        // `e` must be the first escape not yet passed. It moves on together with `i`; if the two
        // got out of step, later escapes would be taken for plain characters.
        if (e < escapes_.size() && escapes_[e].at == i) {
            if (write && escapes_[e].spelling != kLowerNbsp)
                *p_++ = QChar(escapes_[e].code);
            ++e;
            i += 6;
        } else {
            if (write)
                *p_++ = in_[i];
            ++i;
        }
    }

    // The first step of `spelling` after step `t`, or -1.
    int nextStep(int spelling, int t) const
    {
        // stepsOf_ is ordered by spelling and then by step, so a binary search for the pair finds
        // the first entry beyond it. With t = -1 that is the very first step of the spelling.
        const auto found = std::upper_bound(stepsOf_.begin(), stepsOf_.end(), std::make_pair(spelling, t),
                                            [&](const std::pair<int, int>& key, int step) {
                                                return key < std::make_pair(spellings_[size_t(step)], step);
                                            });
        // The search may end in the block of the next spelling, which means that this spelling has
        // no step after `t`.
        return found != stepsOf_.end() && spellings_[size_t(*found)] == spelling ? *found : -1;
    }

    // The spelling of the escape starting at node `s`, or -1.
    int spellingAt(qsizetype s) const
    {
        // Reads along the links and not along the input, so it sees the text as it stands after
        // the replacements made so far. A list that ends within the six characters gives -1.
        if (s < 0 || ch_[size_t(s)] != u'\\')
            return -1;
        char16_t d[5];
        qsizetype k = next_[size_t(s)];
        for (int j = 0; j < 5; ++j) {
            if (k < 0)
                return -1;
            d[j] = ch_[size_t(k)];
            k = next_[size_t(k)];
        }
        if (d[0] != u'u')
            return -1;
        for (int j = 1; j < 5; ++j)
            if (hexValue(d[j]) < 0)
                return -1;
        return escapeSpelling(d[1], d[2], d[3], d[4]);
    }

    // Replays the stretch [from, to) of the input holding the escapes [firstEscape, endEscape).
    void replay(qsizetype from, qsizetype to, size_t firstEscape, size_t endEscape)
    {
        // Nodes are numbered by their offset in the stretch, and decoded characters get new
        // numbers after them. The arrays are cleared but keep their memory for the next stretch.
        const qsizetype n = to - from;
        ch_.clear();
        next_.clear();
        prev_.clear();
        alive_.clear();
        for (qsizetype k = 0; k < n; ++k) {
            ch_.push_back(in_[from + k].unicode());
            next_.push_back(k + 1 < n ? k + 1 : -1);
            prev_.push_back(k - 1);
            alive_.push_back(1);
        }
        qsizetype head = n > 0 ? 0 : -1;

        // Pending replacements by step, the earliest first.
        using Due = std::pair<int, qsizetype>;
        std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due;
        for (size_t e = firstEscape; e < endEscape; ++e)
            due.push({nextStep(escapes_[e].spelling, -1), escapes_[e].at - from});

        // Schedules every escape that now starts in the five characters before `at` or at it.
        auto noteFormed = [&](qsizetype at, int step) {
            qsizetype s = at;
            // An escape has six characters, so one that includes the changed place starts there or
            // at most five nodes earlier.
            for (int back = 0; back < 6 && s >= 0; ++back, s = prev_[size_t(s)]) {
                const int spelling = spellingAt(s);
                if (spelling < 0)
                    continue;
                // Without a later step of the same spelling nothing will replace this escape, and
                // it stays in the result as written text.
                const int later = nextStep(spelling, step);
                if (later >= 0)
                    due.push({later, s});
            }
        };

        std::vector<qsizetype> joins;
        while (!due.empty()) {
            const int step = due.top().first;
            const int spelling = escapes_[size_t(step)].spelling;
            const char16_t code = escapes_[size_t(step)].code;
            joins.clear();
            // All replacements of one step are carried out before newly formed escapes are looked
            // for; otherwise a replacement could see text that its own step has just produced.
            while (!due.empty() && due.top().first == step) {
                const qsizetype s = due.top().second;
                due.pop();
                // Entries can be outdated. The same place may have been scheduled twice, or its
                // characters may have been used up or changed by an earlier replacement.
                if (!alive_[size_t(s)] || spellingAt(s) != spelling)
                    continue;
                const qsizetype before = prev_[size_t(s)];
                qsizetype after = s;
                // Takes the six nodes out of the text. Their own links stay readable, and `after`
                // ends on the node behind the last digit, or at -1 at the end of the stretch.
                for (int j = 0; j < 6; ++j) {
                    alive_[size_t(after)] = 0;
                    after = next_[size_t(after)];
                }
                qsizetype joint = after; // the first node after the join, or the new character
                if (spelling != kLowerNbsp) {
                    joint = qsizetype(ch_.size());
                    ch_.push_back(code);
                    next_.push_back(after);
                    prev_.push_back(before);
                    alive_.push_back(1);
                    if (after >= 0)
                        prev_[size_t(after)] = joint;
                } else if (after >= 0) {
                    prev_[size_t(after)] = before;
                }
                if (before >= 0)
                    next_[size_t(before)] = joint;
                else
                    head = joint;
                // Escapes formed across the new character or the join start at most five before it.
                joins.push_back(joint >= 0 ? joint : before);
            }
            // Runs once all links of this step are final. A joint that was itself used up later in
            // the same step does no harm: an entry scheduled for it fails the alive_ test when its
            // turn comes.
            for (const qsizetype at : joins)
                if (at >= 0)
                    noteFormed(at, step);
        }

        // Follows the links from the first remaining node. When everything was removed, head is -1
        // and nothing is written.
        for (qsizetype k = head; k >= 0; k = next_[size_t(k)])
            *p_++ = QChar(ch_[size_t(k)]);
    }

    // Points into the caller's text, which this class does not own.
    const QChar* in_;
    qsizetype n_;
    std::vector<Escape> escapes_;
    std::vector<int> spellings_; // of every step
    // The step numbers ordered by spelling and then by step, the order nextStep searches in.
    std::vector<int> stepsOf_;
    // One entry per node, with the same index in next_, prev_ and alive_; a node added to one must
    // be added to all four.
    std::vector<char16_t> ch_;
    // Indices of the neighbouring nodes, -1 where the stretch ends.
    std::vector<qsizetype> next_, prev_;
    // 1 while the node is part of the text, 0 once an escape it belonged to was replaced.
    std::vector<char> alive_;
    QString out_;
    QChar* p_ = nullptr;
};

QString decodeEscapesByReplacing(const QString& input)
{
    return EscapeReplay(input).result();
}

// Step one of the web-text decoding: each "\u" + four hexadecimal digits becomes the UTF-16 unit
// they name, except the lower-case "\u00a0", which is dropped; a "\u" without four hexadecimal
// digits raises EConvertError.
QString decodeEscapes(const QString& input)
{
    const qsizetype n = input.size();
    // Decoding never lengthens the text, so the input's length is enough space and no check is
    // needed while writing.
    QString out(n, Qt::Uninitialized);
    const QChar* in = input.constData();
    QChar* p = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == QLatin1Char('\\') && i + 1 < n && in[i + 1] == QLatin1Char('u')) {
            const char16_t code = escapeCode(input, i);
            if (!isLowerNbspEscape(input, i))
                *p++ = QChar(code);
            // Passes the rest of the escape; the loop's increment adds the sixth character.
            i += 5;
        } else {
            *p++ = c;
        }
    }
    out.truncate(p - out.constData());
    // A "\u" left in the result was formed by a decoded character; only replacing escape by escape
    // through the whole text gives the right answer then.
    if (out.contains(QLatin1String("\\u")))
        return decodeEscapesByReplacing(input);
    return out;
}

} // namespace

// Makes readable text out of a piece of web data: escapes first, then the two-character backslash
// sequences, then the quotation marks. The order matters, since a decoded escape may itself yield
// a backslash or a quotation mark that the later steps treat.
QString DecodeWebText(const QString& text)
{
    QString s = decodeEscapes(text);
    if (TrimText(s).isEmpty())
        return QString();
    // Has to come before the removal of doubled backslashes: in "\\/" the second backslash belongs
    // to the slash here, and the other order would take both away.
    s.replace(QLatin1String("\\/"), QLatin1String("/"));
    s.replace(QChar(0x201C), QLatin1Char('"'));
    // This is the written sequence of a backslash and "t", not a tab character. Real tabs stay,
    // except at the ends, where the final trim cuts them.
    s.remove(QLatin1String("\\t"));
    s.remove(QLatin1String("\\\\"));
    s.replace(QChar(0x201E), QLatin1Char('"'));
    s.replace(QChar(0x00BB), QLatin1Char('"'));
    s.replace(QChar(0x00AB), QLatin1Char('"'));
    // Only a text that begins with an apostrophe uses it as a quotation mark, and then every one
    // is changed: 'Crown' becomes "Crown". A text with an apostrophe further in, such as King's,
    // is left as it is.
    if (s.startsWith(QLatin1Char('\'')))
        s.replace(QLatin1Char('\''), QLatin1Char('"'));
    if (s.startsWith(QLatin1Char('~')))
        s.replace(QLatin1Char('~'), QLatin1Char('"'));
    return TrimText(s);
}

namespace {

bool isHexDigitText(QStringView text)
{
    // The length has to be tested because the view is shorter than four near the end of the text,
    // and all_of alone would accept it.
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [](QChar c) { return hexValue(c.unicode()) >= 0; });
}

// Writes the escape of `u` at `p` and moves `p` past it.
void appendEscape(QChar*& p, char16_t u, bool lowerCase)
{
    static const char16_t upper[] = u"0123456789ABCDEF";
    static const char16_t lower[] = u"0123456789abcdef";
    const char16_t* digits = lowerCase ? lower : upper;
    *p++ = QLatin1Char('\\');
    *p++ = QLatin1Char('u');
    // Shifts of 12, 8, 4 and 0 take the four digits from the highest down, so 0x00E9 is written as
    // 00E9 with its leading zeros.
    for (int shift = 12; shift >= 0; shift -= 4)
        *p++ = QChar(digits[(u >> shift) & 0xF]);
}

// A text that itself holds "\u" + four hexadecimal digits. The decoder replaces every escape of
// its input throughout the text, so a sequence that forms again once its backslash is decoded
// would be decoded a second time by any later escape of the same spelling. Such a text is written
// so that no escape is spelt like one of its own sequences: its backslash before "u" as "\u005C"
// (or "\u005c" where the text holds "\u005C") followed by the rest literally, and any other unit
// whose escape would be spelt like one of them in the other case of its letters, or literally.
// A text holding both "\u005C" and "\u005c" and more than one backslash before "u" has no
// such form; it comes back with those sequences decoded.
QString escapeTextWithEscapes(const QString& text)
{
    // One flag for each of the 22 * 22 * 22 * 22 = 234256 spellings, set when the text itself
    // holds that sequence. An escape written below must not use a marked spelling, or decoding it
    // would also replace the sequence.
    std::vector<bool> spelt(size_t(kEscapeSpellings), false);
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == QLatin1Char('\\') && text[i + 1] == QLatin1Char('u') && isHexDigitText(QStringView(text).mid(i + 2, 4)))
            spelt[size_t(escapeSpelling(text[i + 2].unicode(), text[i + 3].unicode(), text[i + 4].unicode(),
                                        text[i + 5].unicode()))] = true;
    auto spelling = [](char16_t u, bool lowerCase) {
        const char16_t* digits = lowerCase ? u"0123456789abcdef" : u"0123456789ABCDEF";
        return escapeSpelling(digits[(u >> 12) & 0xF], digits[(u >> 8) & 0xF], digits[(u >> 4) & 0xF], digits[u & 0xF]);
    };
    // Six characters at most for every unit.
    QString out(text.size() * 6, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == 0)
            continue;
        if (u == u'\\' && i + 1 < text.size() && text[i + 1] == QLatin1Char('u')) {
            appendEscape(p, u, spelt[size_t(escapeSpelling(u'0', u'0', u'5', u'C'))]);
            // The "u" and up to four hexadecimal digits after it, literally.
            *p++ = QLatin1Char('u');
            qsizetype k = i + 2;
            // Stops after four digits, or earlier when the sequence is not a complete escape. The
            // units after that go through the normal choice below.
            while (k < text.size() && k < i + 6 && hexValue(text[k].unicode()) >= 0)
                *p++ = text[k++];
            // Set to the last unit already written, since the loop's increment moves on from
            // there.
            i = k - 1;
            continue;
        }
        if (!spelt[size_t(spelling(u, false))])
            appendEscape(p, u, false);
        else if (u != 0x00A0 && spelling(u, true) != spelling(u, false) && !spelt[size_t(spelling(u, true))])
            appendEscape(p, u, true);
        else
            *p++ = QChar(u);
    }
    out.truncate(p - out.constData());
    return out;
}

} // namespace

// Writes every character as an escape of six characters with upper-case digits, so a no-break
// space survives decoding. A text of blanks only gives an empty text. UnescapeUnicodeText reverses
// this but trims, so blanks at the ends do not come back.
QString EscapeUnicodeText(const QString& text)
{
    if (TrimText(text).isEmpty())
        return QString();
    // Code 0 is left out; without it, "\\", code 0, "u0041" is a text holding "\\u0041".
    if (text.contains(QChar(0)))
        return EscapeUnicodeText(QString(text).remove(QChar(0)));
    if (text.contains(QLatin1String("\\u")))
        return escapeTextWithEscapes(text);
    static const char16_t digits[] = u"0123456789ABCDEF";
    QString out(text.size() * 6, Qt::Uninitialized);
    QChar* p = out.data();
    qsizetype written = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            continue;
        p[0] = QLatin1Char('\\');
        p[1] = QLatin1Char('u');
        p[2] = QChar(digits[(u >> 12) & 0xF]);
        p[3] = QChar(digits[(u >> 8) & 0xF]);
        p[4] = QChar(digits[(u >> 4) & 0xF]);
        p[5] = QChar(digits[u & 0xF]);
        p += 6;
        written += 6;
    }
    out.truncate(written);
    return out;
}

QString UnescapeUnicodeText(const QString& text)
{
    // Unlike DecodeWebText this only decodes the escapes and trims; quotation marks and other
    // backslash sequences stay. A malformed escape raises EConvertError.
    return TrimText(decodeEscapes(text));
}

QString NewGuidText()
{
    // A random identifier in the form of 38 characters: 32 upper-case hexadecimal digits, four
    // hyphens and the braces.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// =====================================================================================
// 4. Numbers, dates and time stamps
// =====================================================================================

QString IntToStrZero(qint64 value, int AWidth)
{
    const QString s = QString::number(value);
    // A number that already fills the width comes back whole and is never cut: with width 2, 7
    // gives "07" and 2024 gives "2024".
    if (s.size() >= AWidth)
        return s;
    return QString(AWidth - s.size(), QLatin1Char('0')) + s;
}

QDateTime ZeroDateTime()
{
    // Stands for "no date and time" in this section: it is returned for text that cannot be read
    // and written in place of an invalid value.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool IsZeroDateTime(const QDateTime& value)
{
    // An invalid value counts as zero as well, so a caller needs one test for both kinds of
    // "nothing there".
    return !value.isValid() || (value.date() == QDate(1899, 12, 30) && value.time() == QTime(0, 0));
}

QDate DateValueOne()
{
    // One day after the zero date. TextISOToDate returns it for unreadable text, so that result
    // differs from the zero date which DateToTextISO writes for an invalid date.
    return QDate(1899, 12, 31);
}

namespace {

// The decimal number of text[from, from + length), or -1 when that is not all digits.
int digitsAt(const QString& text, qsizetype from, qsizetype length)
{
    // A text that is too short gives -1 just as a wrong character does. The callers ask for four
    // digits at most, so the number cannot overflow.
    if (from + length > text.size())
        return -1;
    int v = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return -1;
        v = v * 10 + (u - '0');
    }
    return v;
}

QDate orZeroDate(const QDate& date)
{
    return date.isValid() ? date : QDate(1899, 12, 30);
}

} // namespace

QString DateToTextISO(const QDate& date)
{
    // An invalid date is written as the zero date, "1899-12-30", and not as an empty text.
    const QDate d = orZeroDate(date);
    return QString::number(d.year()) + QLatin1Char('-') + IntToStrZero(d.month(), 2) + QLatin1Char('-')
        + IntToStrZero(d.day(), 2);
}

QString DateToTextCompact(const QDate& date)
{
    const QDate d = orZeroDate(date);
    return QString::number(d.year()) + IntToStrZero(d.month(), 2) + IntToStrZero(d.day(), 2);
}

QDate TextISOToDate(const QString& text)
{
    // Reads by position: "2024-05-17" gives 2024, 5 and 17 from places 0, 5 and 8. The two
    // separators are not examined, and anything after the tenth character, such as a time, is
    // ignored.
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0)
        return DateValueOne();
    const QDate d(year, month, day);
    // Numbers that are all digits may still name no day, such as month 13 or 30 February.
    return d.isValid() ? d : DateValueOne();
}

QString DateTimeToCompactText(const QDateTime& value)
{
    const QDateTime v = value.isValid() ? value : ZeroDateTime();
    const QDate d = v.date();
    const QTime t = v.time();
    // Always 14 digits for years up to 9999, the layout CompactTextToDateTime reads: 9:30:05 on 17
    // May 2024 is "20240517093005".
    return IntToStrZero(d.year(), 4) + IntToStrZero(d.month(), 2) + IntToStrZero(d.day(), 2) + IntToStrZero(t.hour(), 2)
        + IntToStrZero(t.minute(), 2) + IntToStrZero(t.second(), 2);
}

QDateTime CompactTextToDateTime(const QString& text)
{
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 4, 2);
    const int day = digitsAt(text, 6, 2);
    const int hour = digitsAt(text, 8, 2);
    const int minute = digitsAt(text, 10, 2);
    const int second = digitsAt(text, 12, 2);
    // All six parts must be present; a text with only the date gives the zero value and not
    // midnight of that day.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return ZeroDateTime();
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid())
        return ZeroDateTime();
    const QDateTime result(d, t);
    if (result.isValid())
        return result;
    // A wall time the clocks jumped over: the first valid local time after the gap.
    const QDateTime wall(d, QTime(t.hour(), t.minute()), Qt::UTC);
    // Counts on minute by minute in UTC, where no hour is missing, and tries each wall time as
    // local time. When the clocks jump from 2:00 to 3:00, 2:30 reaches 3:00 after 30 tries. The
    // seconds were dropped before, so the result is the exact end of the gap. One day is the limit
    // of the search.
    for (int minutes = 1; minutes <= 24 * 60; ++minutes) {
        const QDateTime later = wall.addSecs(qint64(minutes) * 60);
        const QDateTime local(later.date(), later.time());
        if (local.isValid())
            return local;
    }
    return ZeroDateTime();
}

// Asks the configured time server and returns its time as local time. Every failure, from a
// missing host to an exception, gives the zero value, so the caller has to test with
// IsZeroDateTime before using the result.
QDateTime GetInternetTime()
{
    try {
        const QString host = TrimText(Settings->TimeServerHost);
        const int port = Settings->TimeServerPort;
        // The range has to be checked before the port is narrowed to 16 bits, where 65659 would
        // silently become 123.
        if (host.isEmpty() || port <= 0 || port > 65535)
            return ZeroDateTime();
        const int timeout = Settings->TimeServerTimeout > 0 ? Settings->TimeServerTimeout : 2000;
        const std::optional<QDateTime> utc = net::sntpQuery(host, static_cast<quint16>(port), timeout);
        if (!utc)
            return ZeroDateTime();
        return utc->toLocalTime();
    } catch (...) {
        return ZeroDateTime();
    }
}

// =====================================================================================
// 5. Auction site and operating-system facts
// =====================================================================================

QString GetEbaySite()
{
    QString site = TrimText(Settings->OnlineAuctionEBay);
    if (site.isEmpty())
        return TrimText(Settings->AuctionDefaultSiteHost);
    // The setting holds the site in a coded form: "chkebay_co_uk" becomes "ebay.co.uk". The
    // default host above is returned without this conversion.
    site.replace(QLatin1String("chkebay"), QLatin1String("ebay"));
    site.replace(QLatin1Char('_'), QLatin1Char('.'));
    return site;
}

QString GetOSVersionText()
{
    int major = 0, minor = 0, build = 0;
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() != QOperatingSystemVersion::Unknown && os.majorVersion() >= 0) {
        major = os.majorVersion();
        // Qt reports -1 for a part of the version it does not know; 0 is written instead.
        minor = qMax(0, os.minorVersion());
        build = qMax(0, os.microVersion());
    } else {
        // Elsewhere the kernel's version stands for the system's: "6.1.0-18-amd64" gives 6.1.0.
        static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
        const QRegularExpressionMatch m = numbers.match(QSysInfo::kernelVersion());
        if (m.hasMatch()) {
            major = m.captured(1).toInt();
            // A part missing from the kernel's version is an empty capture, which toInt turns into
            // 0.
            minor = m.captured(2).toInt();
            build = m.captured(3).toInt();
        }
    }
    const QString arch = QSysInfo::currentCpuArchitecture();
    QString bits;
    if (arch == QLatin1String("x86_64"))
        bits = QStringLiteral("64");
    else if (arch == QLatin1String("i386"))
        bits = QStringLiteral("32");
    // Gives for example "6.1.0x64". On a processor that is neither of the two above, the text ends
    // with the bare "x".
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') + QString::number(build)
        + QLatin1Char('x') + bits;
}

QString GetOSName()
{
    return QSysInfo::prettyProductName();
}

// =====================================================================================
// 6. Data, user-interface and system helpers
// =====================================================================================

namespace {

// These readers put the number together byte by byte, so they work at any address in a buffer and
// do not depend on the byte order of the machine.
quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint16 be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }
// Each byte is widened before the shift, since a byte of 0x80 or more moved up by 24 places would
// not fit into a signed int.
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

const char* qtFormat(GraphicClass c)
{
    switch (c) {
    case GraphicClass::Tiff: return "TIFF";
    case GraphicClass::Jpeg: return "JPEG";
    case GraphicClass::Png: return "PNG";
    case GraphicClass::Gif: return "GIF";
    case GraphicClass::Icon: return "ICO";
    // Covers metafiles too: they are recognised but not loaded, and LoadPictureFromStream reports
    // them like unknown data.
    default: return nullptr;
    }
}

// Transparent parts on white, as a picture without alpha.
QImage flattened(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined memory, so it must be filled before the picture is painted over
    // it.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

bool isPlainDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Replaces the trailing fraction sign as the denomination rules give it; empty when the rule
// does not apply.
QString fractionSign(const QString& text, QChar sign, const QString& alone, const QString& noPoint,
                     const QString& afterPoint)
{
    const int pos = text.indexOf(sign);
    if (pos < 0)
        return QString();
    // The sign by itself has no digits before it, so it gets a form with a leading zero, "0.49"
    // for the half sign.
    if (text.size() == 1)
        return alone;
    if (pos == text.size() - 1) {
        // Only a number may stand before the sign: "A½" has no value.
        const QString before = text.left(pos);
        if (!before.isEmpty() && !IsNumericText(before))
            return QString();
        QString r = text;
        // For the half sign, "1" before it gives "1.49", while "1.2" before it already has its
        // point and gives "1.25".
        r.replace(sign, text.contains(u'.') ? afterPoint : noPoint);
        return r;
    }
    return QString();
}

void setEnabledOfChildren(QObject* parent, bool enabled)
{
    if (!parent)
        return;
    // Touches direct children only; widgets deeper down follow, because Qt treats the contents of
    // a disabled widget as disabled. The property is set by name, which needs no widget class
    // here.
    for (QObject* child : parent->children())
        if (child->isWidgetType())
            child->setProperty("enabled", enabled);
}

// A caption as the user reads it: "&" accelerator marks removed, "&&" kept as "&".
QString displayCaption(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            // "Save && &Close" becomes "Save & Close": the pair gives one character and both are
            // passed, the single mark is dropped.
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

template <typename F>
void walkDepthFirst(QObject* node, F&& visit)
{
    if (!node)
        return;
    // Children are visited before their parent, while the parent's list of children is being
    // walked. The visitor must therefore not add, remove or delete objects in the tree.
    for (QObject* child : node->children())
        walkDepthFirst(child, visit);
    visit(node);
}

} // namespace

// ---- Datasets ---------------------------------------------------------------------------

namespace {

QStringList countriesByName(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields) {
        const QString name = f.trimmed();
        if (!name.isEmpty())
            out << (name.compare(QLatin1String("COU_ID"), Qt::CaseInsensitive) == 0 ? QStringLiteral("COU_NAME") : name);
    }
    return out;
}

// Disables the views and keeps the current row while the order changes.
class KeepPlace
{
public:
    // The mark is taken before anything changes the order; -1 means that the dataset is closed and
    // there is no row to return to.
    explicit KeepPlace(DataSet& ds) : m_ds(ds), m_frozen(ds), m_mark(ds.active() ? ds.bookmark() : -1) {}
    ~KeepPlace()
    {
        // Runs before the members are destroyed, so the views are still disabled while the row is
        // sought and do not show the jump.
        if (m_mark >= 0 && m_ds.bookmarkValid(m_mark))
            m_ds.gotoBookmark(m_mark);
    }

private:
    DataSet& m_ds;
    DataSet::ControlsDisabled m_frozen;  // enabled after the row is found again
    DataSet::Bookmark m_mark;
};

// One fixed name for the sort index, which is why an earlier index has to be deleted before a new
// one is added.
const QString kSortFields = QStringLiteral("SortFields");

} // namespace

// Replaces the sort order of a dataset while keeping the current row. An in-memory dataset is
// sorted when ascending fields are given; any other may also be sorted without them if
// AAllowNoFields is set, and only then does ANewSortFirst have an effect. The old order is removed
// before these tests, so a call that ends early leaves the dataset unsorted.
void SortDataSet(DataSet* ADataSet, const QStringList& AscFields, const QStringList& DescFields,
                 bool AAllowNoFields, bool ANewSortFirst)
{
    if (!ADataSet)
        return;
    DataSet& ds = *ADataSet;
    const QStringList asc = countriesByName(AscFields);
    const QStringList desc = countriesByName(DescFields);
    const bool inMemory = qobject_cast<MemDataSet*>(ADataSet) != nullptr;

    KeepPlace place(ds);
    if (!ds.indexName().isEmpty())
        ds.deleteIndex(ds.indexName());
    if (!ds.indexFieldNames().isEmpty())
        ds.setIndexFieldNames(QString());
    if (inMemory) {
        if (asc.isEmpty())
            return;
        ds.addIndex(kSortFields, asc.join(u';'), desc.join(u';'), false);
        ds.setIndexName(kSortFields);
        return;
    }
    if (asc.isEmpty() && !AAllowNoFields)
        return;
    QStringList fields = asc;
    // NEW_SORT goes in front of the wanted fields, so it decides first and they order the rows
    // that are equal in it.
    if (AAllowNoFields && ANewSortFirst)
        fields.prepend(QStringLiteral("NEW_SORT"));
    // Looks at the caller's lists and not at `fields`, so NEW_SORT alone never makes an index.
    if (asc.isEmpty() && desc.isEmpty())
        return;
    ds.addIndex(kSortFields, fields.join(u';'), desc.join(u';'), true);
    ds.setIndexName(kSortFields);
}

void ClearDataSetSort(DataSet* ADataSet)
{
    if (!ADataSet || !ADataSet->active() || ADataSet->indexName().isEmpty())
        return;
    ADataSet->deleteIndex(ADataSet->indexName());
}

bool IsRecordChanged(const DataSet* AQuery)
{
    // Without a row there is nothing to compare; only a new record being entered counts as
    // changed. A missing dataset gives false.
    if (!AQuery || !AQuery->active() || AQuery->isEmpty())
        return AQuery && AQuery->state() == DataSet::State::Insert;
    if (AQuery->state() == DataSet::State::Insert || AQuery->updateStatus() == DataSet::UpdateStatus::Inserted)
        return true;
    // Differences in these columns alone do not make the record count as changed.
    static const QStringList ignored = {QStringLiteral("RECORD_LAST_EDIT"), QStringLiteral("STATUS_NAME"),
                                        QStringLiteral("STATUS_ID")};
    for (int i = 0; i < AQuery->fieldCount(); ++i) {
        const Field& f = AQuery->field(i);
        // A field without an origin in a table is not compared, nor are blobs, so a difference in
        // those alone is not reported.
        if (f.originTable().isEmpty() || f.originField().isEmpty() || f.isBlob()
            || ignored.contains(f.fieldName(), Qt::CaseInsensitive))
            continue;
        const QVariant now = f.value();
        const QVariant old = f.oldValue();
        const bool nowNull = now.isNull() || !now.isValid();
        const bool oldNull = old.isNull() || !old.isValid();
        // Null is compared first and separately, so that a null replaced by an empty text or by 0
        // counts as a change whatever QVariant's own comparison says.
        if (nowNull != oldNull)
            return true;
        if (!nowNull && now != old)
            return true;
    }
    return false;
}

// ---- Pictures ---------------------------------------------------------------------------

EInvalidGraphic::EInvalidGraphic(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

GraphicClass FindGraphicClass(const char* buffer, qsizetype size)
{
    // The farthest read below covers the bytes 40 to 43, so this one test of the length covers
    // every comparison that follows.
    if (!buffer || size < 44)
        return GraphicClass::None;
    const auto* b = reinterpret_cast<const uchar*>(buffer);
    // The first two letters give the byte order of the file, and the number 42 after them must be
    // read in that same order.
    if ((b[0] == 'I' && b[1] == 'I' && le16(b + 2) == 42) || (b[0] == 'M' && b[1] == 'M' && be16(b + 2) == 42))
        return GraphicClass::Tiff;
    if (b[0] == 0xFF && b[1] == 0xD8)
        return GraphicClass::Jpeg;
    static const uchar png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(b, png, 8) == 0)
        return GraphicClass::Png;
    // Two kinds of metafile: the placeable one has its own four-byte key, the enhanced one starts
    // with record type 1 and has its signature at byte 40.
    if ((b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A)
        || (le32(b) == 1 && std::memcmp(b + 40, " EMF", 4) == 0))
        return GraphicClass::Metafile;
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return GraphicClass::Gif;
    // The weakest of the tests, as it looks at two bytes only. It must stay behind the others, so
    // that longer signatures are recognised first.
    if (le16(b + 2) == 1)
        return GraphicClass::Icon;
    return GraphicClass::None;
}

void LoadPictureFromStream(const QByteArray& stream, QImage& picture)
{
    if (stream.isEmpty()) {
        // No data means no picture, which is not an error: the result is a null image.
        picture = QImage();
        return;
    }
    const char* format = qtFormat(FindGraphicClass(stream));
    if (!format)
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Invalid image"));
    // Loaded into a local image first, so that the caller's picture keeps its old content when the
    // data is damaged and the call raises.
    QImage image;
    if (!image.loadFromData(stream, format))
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Invalid image"));
    picture = image;
}

void LoadPictureFromBlob(const QVariant& blob, QImage& picture)
{
    // A null blob becomes an empty stream, which clears the picture instead of raising.
    LoadPictureFromStream(blob.isNull() ? QByteArray() : blob.toByteArray(), picture);
}

void LoadPictureFromBlob(const Field& blob, QImage& picture)
{
    LoadPictureFromStream(blob.isNull() ? QByteArray() : blob.asBytes(), picture);
}

QImage JpegImage::toImage() const
{
    QImage image;
    // Decoded anew on every call, as only the compressed bytes are kept. The result is a null
    // image when there is no data or when the data cannot be decoded, which loadFromData does not
    // find out.
    image.loadFromData(m_data, "JPEG");
    return image;
}

void JpegImage::assign(const QImage& image, int quality)
{
    if (image.isNull()) {
        clear();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency, so transparent parts are put on white before encoding.
    const QImage plain = image.hasAlphaChannel() ? flattened(image) : image;
    if (!plain.save(&buffer, "JPEG", quality))
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Invalid image"));
    // Bytes and size are set together and only after the encoding has succeeded; a failure leaves
    // the former picture in place.
    m_data = bytes;
    m_size = plain.size();
}

void JpegImage::loadFromData(const QByteArray& jpegBytes)
{
    QBuffer buffer;
    buffer.setData(jpegBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // Reads the size from the header without decoding the picture. Damage further on in the data
    // is therefore not noticed here.
    const QSize size = reader.size();
    if (FindGraphicClass(jpegBytes) != GraphicClass::Jpeg || !size.isValid())
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Invalid image"));
    // The bytes are kept exactly as they came, so storing a JPEG does not compress it a second
    // time and costs no quality.
    m_data = jpegBytes;
    m_size = size;
}

void JpegImage::clear()
{
    m_data.clear();
    m_size = QSize();
}

void LoadImageFileAsJpeg(const QString& fileName, JpegImage& jpeg)
{
    // The suffix chooses the format, in any case of its letters. With another suffix the function
    // returns without an error and leaves `jpeg` as it was.
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    const char* format = nullptr;
    if (ext == QLatin1String("BMP"))
        format = "BMP";
    else if (ext == QLatin1String("PNG"))
        format = "PNG";
    else if (ext == QLatin1String("GIF"))
        format = "GIF";
    else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        format = "JPEG";
    else
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QByteArray bytes = file.readAll();
    // A JPEG file is taken over byte for byte; the other formats have to be decoded and
    // compressed.
    if (qstrcmp(format, "JPEG") == 0) {
        jpeg.loadFromData(bytes);
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes, format))
        throw EInvalidGraphic(QCoreApplication::translate("HvxFunctions", "Invalid image"));
    jpeg.assign(image.hasAlphaChannel() ? flattened(image) : image);
}

// ---- Numbers and texts ------------------------------------------------------------------

QString ExtractDigits(const QString& text, bool firstRunOnly)
{
    QString out;
    for (QChar c : text) {
        if (isPlainDigit(c))
            out += c;
        else if (firstRunOnly && !out.isEmpty())
            break;
    }
    return out;
}

bool IsIntegerText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone "-" passes this test, and so does a number too long for 64 bits.
        // FractionTextToNumber therefore also looks at the result of the conversion.
        if (!isPlainDigit(c) && !(i == 0 && c == u'-'))
            return false;
    }
    return true;
}

bool IsNumericText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only the characters are tested, not their arrangement, so "1-2" passes as well. A blank is
    // not among them, which is why FractionTextToNumber trims first.
    static const QString allowed = QStringLiteral("0123456789,.-");
    return std::all_of(text.begin(), text.end(), [](QChar c) { return allowed.contains(c); });
}

// Turns a denomination into a number text for sorting. Numeric text comes back unchanged, a
// trailing fraction sign is replaced, and a quotient such as "3/4" is calculated to "0.75".
// Anything else, for instance "1 1/2" with its blank in the numerator, gives an empty text.
QString FractionTextToNumber(const QString& text)
{
    if (IsNumericText(TrimText(text)))
        return text;

    QString result = fractionSign(text, QChar(0x00BD), QStringLiteral("0.49"), QStringLiteral(".49"), QStringLiteral("5"));
    const QString quarter = fractionSign(text, QChar(0x00BC), QStringLiteral("0.24"), QStringLiteral(".24"), QStringLiteral("25"));
    if (!quarter.isEmpty())
        result = quarter;

    const int slash = text.indexOf(u'/');
    if (slash >= 0) {
        const QString numerator = text.left(slash);
        const QString denominator = text.mid(slash + 1).remove(u'/');
        if (IsNumericText(numerator) && IsNumericText(denominator)) {
            // Whole numbers only, and no division by zero: anything else has no sort value.
            result.clear();
            bool okN = false, okD = false;
            const qlonglong n = IsIntegerText(numerator) ? numerator.toLongLong(&okN) : 0;
            const qlonglong d = IsIntegerText(denominator) ? denominator.toLongLong(&okD) : 0;
            // The flags also catch numbers beyond 64 bits. Fifteen significant digits are written,
            // always with a point: "1/3" gives "0.333333333333333".
            if (okN && okD && d != 0)
                result = QString::number(double(n) / double(d), 'g', 15);
        }
    }
    return result;
}

QString NormalizeDecimalText(const QString& text, const QString& decimalSeparator)
{
    if (text.isEmpty())
        return QString();
    QString r = text;
    if (decimalSeparator == QLatin1String("."))
        return TrimText(r.replace(u',', u'.'));
    if (decimalSeparator == QLatin1String(","))
        return TrimText(r.replace(u'.', u','));
    // A separator that is neither a point nor a comma has no rule here, and the text is given up
    // for "0".
    return QStringLiteral("0");
}

QString NormalizeDecimalText(const QString& text)
{
    return NormalizeDecimalText(text, QLocale().decimalPoint());
}

QString TrimAndCut(const QString& text, int maxLength)
{
    if (maxLength < 0)
        return TrimText(text);
    // Cut first and trimmed afterwards, so blanks at the start use up part of the length: two
    // blanks and "abcdef" cut to 4 give "ab".
    return TrimText(text.left(maxLength));
}

QString GetSortName(const QString& text, const QStringList& omitWords)
{
    const QString name = TrimText(text);
    const int blank = name.indexOf(u' ');
    // A name of one word is never reduced, even when that word is in the list; otherwise nothing
    // would be left to sort by. "The Netherlands" with "The" in the list gives "Netherlands".
    if (blank > 0) {
        const QString first = name.left(blank);
        if (omitWords.contains(first, Qt::CaseInsensitive))
            return TrimText(name.mid(blank + 1));
    }
    return name;
}

double MaxOf3(double a, double b, double c) { return std::max({a, b, c}); }
double MinOf3(double a, double b, double c) { return std::min({a, b, c}); }

bool IsLightColor(const QColor& color)
{
    const double r = color.red() / 256.0, g = color.green() / 256.0, b = color.blue() / 256.0;
    // The mean of the strongest and the weakest part. Grey 129 is light and grey 128 is not; pure
    // red gives 127.5, rounded to 128, and is not light either.
    const double lightness = (MaxOf3(r, g, b) + MinOf3(r, g, b)) / 2.0;
    return std::lround(lightness * 256.0) > 128;
}

// ---- Keyboard, debugger -----------------------------------------------------------------

bool IsCtrlPressed()
{
    // Asks for the state of the keys at this moment, not the state at the last event the program
    // has handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool IsShiftPressed()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsDebuggerHooked()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

// ---- Controls of a window ---------------------------------------------------------------

void DisableFormControls(QObject* ribbonForm, QObject* form)
{
    setEnabledOfChildren(ribbonForm, false);
    setEnabledOfChildren(form, false);
}

void EnableFormControls(QObject* ribbonForm, QObject* form)
{
    setEnabledOfChildren(ribbonForm, true);
    setEnabledOfChildren(form, true);
}

FormControlsDisabled::FormControlsDisabled(QObject* ribbonForm, QObject* form)
    : m_ribbonForm(ribbonForm), m_form(form)
{
    // The guard keeps both pointers and uses them again at its end, so the two objects must live
    // at least as long as it does. Either may be null.
    DisableFormControls(m_ribbonForm, m_form);
}

FormControlsDisabled::~FormControlsDisabled()
{
    // Runs on every way out of the scope, exceptions included. All direct child widgets are
    // enabled, whatever their state was before the guard.
    EnableFormControls(m_ribbonForm, m_form);
}

void SetLabelHints(QObject* control)
{
    walkDepthFirst(control, [](QObject* o) {
        // Compares the exact class name, so classes derived from QLabel are left alone.
        if (qstrcmp(o->metaObject()->className(), "QLabel") != 0)
            return;
        const QString caption = displayCaption(o->property("text").toString());
        // Captions of 50 characters or more get an empty hint, which also removes one set earlier.
        o->setProperty("toolTip", caption.size() >= 50 ? QString() : caption);
    });
}

void SetControlHints(QObject* control)
{
    walkDepthFirst(control, [](QObject* o) {
        const char* cls = o->metaObject()->className();
        const bool pushButton = qstrcmp(cls, "QPushButton") == 0;
        const bool dropDownButton = qstrcmp(cls, "QToolButton") == 0;
        const bool choice = qstrcmp(cls, "QRadioButton") == 0 || qstrcmp(cls, "QCheckBox") == 0;
        if (!pushButton && !dropDownButton && !choice)
            return;
        const QString caption = displayCaption(o->property("text").toString()).trimmed();
        o->setProperty("toolTip", caption);
        // Push buttons alone lose the keyboard focus, so a click on one leaves the focus in the
        // field being edited.
        if (pushButton)
            o->setProperty("focusPolicy", static_cast<int>(Qt::NoFocus));
    });
}

// ---- Files and system -------------------------------------------------------------------

qint64 GetFileSize64(const QString& fileName)
{
    const QFileInfo info(fileName);
    // A folder counts as missing too. The -1 keeps this apart from an empty file, whose size is 0.
    if (!info.exists() || !info.isFile())
        return -1;
    return info.size();
}

QString FormatByteSize(qint64 bytes, const QLocale& locale)
{
    static const char* const units[] = {" bytes", " kb", " MB", " GB", " TB"};
    double value = double(bytes);
    int divisions = 0;
    // Moves on to the next unit above 1000 although a unit has 1024 parts, so no more than four
    // digits stand before the decimals: 1000 gives "1000.00 bytes" and 1001 gives "0.98 kb".
    while (value > 1000) {
        value /= 1024;
        ++divisions;
    }
    // There is no unit after the last one; the test also keeps the index inside the table.
    if (divisions > 4)
        return QString();
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 2) + QLatin1String(units[divisions]);
}

QString FormatByteSize(qint64 bytes)
{
    return FormatByteSize(bytes, QLocale());
}

QString GetMyDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Lets callers add a separator themselves. The root folder "/" keeps its only character.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

bool IsDarkColorScheme(const QString& colorSchemeName)
{
    static const QStringList dark = {QStringLiteral("Office2010Black"), QStringLiteral("Office2007Black"),
                                     QStringLiteral("Office2013DarkGray")};
    return dark.contains(colorSchemeName);
}

int GetSkinStyleIndex(const QString& skinName)
{
    static const QStringList three = {
        QStringLiteral("Office2007Blue"), QStringLiteral("Office2007Silver"), QStringLiteral("Office2007Green"),
        QStringLiteral("Office2007Pink"), QStringLiteral("Office2007Black"), QStringLiteral("Silver"),
        QStringLiteral("Caramel"),        QStringLiteral("Foggy"),           QStringLiteral("Sharp"),
        QStringLiteral("Springtime"),     QStringLiteral("Valentine"),       QStringLiteral("Summer2008"),
        QStringLiteral("Xmas2008Blue")};
    if (three.contains(skinName))
        return 3;
    if (skinName == QLatin1String("Lilian") || skinName == QLatin1String("iMaginary"))
        return 5;
    return 0;
}

// Starts a program, or opens a document with the desktop's application for it. Without seWait the
// result is 0 once the start has succeeded; with it, the result is the program's exit code. In
// both cases -1 stands for failure.
int ShellExecuteWait(QObject* /*window*/, const QString& file, const QString& parameters, int flags)
{
    if (file.isEmpty())
        return -1;
    const QFileInfo info(file);
    QString program = file;
    QStringList arguments = QProcess::splitCommand(parameters);
    // A name that is no existing file goes on as a program, so that a bare command can be found
    // through the search path.
    if (info.exists() && !info.isExecutable()) {
        // A document: the desktop's application for it.
        if (!(flags & seWait))
            return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 0 : -1;
        // Waiting needs a process to wait for, which openUrl does not provide. The wait lasts as
        // long as xdg-open itself runs, and the caller's parameters are not passed on.
        program = QStringLiteral("xdg-open");
        arguments = QStringList{info.absoluteFilePath()};
    }
    if (!(flags & seWait))
        return QProcess::startDetached(program, arguments) ? 0 : -1;

    QProcess process;
    // The program writes straight to this program's output, so no pipe has to be emptied while
    // waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    // Waits in steps of 50 ms so that the closing of the application is noticed in between. A
    // false result can also mean that the process has already ended, hence the look at its state.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QCoreApplication::closingDown())
            return -1;
    }
    // A crashed program has no meaningful exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Removes a file, a link or a whole folder with its contents, and reports neither success nor
// failure.
void DeleteFileSilently(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    const QFileInfo info(path);
    // The cleaned absolute path makes different spellings comparable, so "/tmp/.." is recognised
    // as the root folder and refused below.
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (absolute == QDir::rootPath() || absolute == QDir::cleanPath(QDir::homePath()))
        return;
    // isDir follows links, so a link to a folder must be told apart here; it is then removed as a
    // link, and the folder it points to keeps its contents.
    if (info.isDir() && !info.isSymLink())
        QDir(absolute).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(absolute);
}

QString GetSortName(const QString& text)
{
    // With no words configured the list is empty and the name is only trimmed.
    return GetSortName(text, Settings->SortOmitWord.value_or(QStringList()));
}
