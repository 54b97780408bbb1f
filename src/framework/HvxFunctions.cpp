#include "framework/HvxFunctions.h"

#include "framework/HvxCatalogServer.h"
#include "framework/HvxInteraction.h"
#include "framework/HvxSettings.h"
#include "platform/net/HttpGet.h"
#include "platform/net/SntpClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("HvxFunctions", text);
}

} // namespace

// =====================================================================================
// 1. Errors and text basics
// =====================================================================================

QString TrimText(const QString& text)
{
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
    if (timeoutMs > 0)
        return timeoutMs;
    return Settings->HttpTimeout > 0 ? Settings->HttpTimeout : 30000;
}

} // namespace

QString HttpGetText(const QString& url, int timeoutMs)
{
    const net::HttpResponse r = net::qtHttpGet(QUrl(url), effectiveTimeout(timeoutMs));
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
    if (initFailed)
        throw EHttpError(tr("Unable to initialize Wininet"));
    if (!r.replied)
        throw EHttpError(tr("Cannot open URL %1").arg(url));
    // The body is decoded once as a whole, so a character split between two reads stays whole.
    return QString::fromUtf8(r.body);
}

bool IsInternetConnection()
{
    THourglass hourglass;
    try {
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
        return TrimText(HttpGetText(CatalogUrlIsColnectServerAvailable())) == QLatin1String("yes");
    } catch (...) {
        return false;
    }
}

bool CheckMessageForClient()
{
    THourglass hourglass;
    bool result = true;
    QString reply = HttpGetText(CatalogUrlMessageForClient(Settings->ApplicationID, Settings->AppVersion));
    reply.replace(QLatin1String("//"), QLatin1String("\r\n"));
    if (reply.contains(QLatin1String("CanProceed"))) {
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
    return QString::fromLatin1(QByteArray::fromBase64(text.toLatin1()));
}

namespace {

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
    static const Text64Table table;
    return table;
}

} // namespace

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
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

QString EncodeText64(const QByteArray& bytes)
{
    QString out;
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
        const int h = k < text.size() ? hexValue(text[k].unicode()) : -1;
        if (h < 0)
            throw EConvertError(tr("'%1' is not a valid \\u escape").arg(text.mid(at, 6)));
        code = code * 16 + h;
    }
    return static_cast<char16_t>(code);
}

bool isLowerNbspEscape(const QString& text, qsizetype at)
{
    return QStringView(text).mid(at + 2, 4) == QLatin1String("00a0");
}

// Every escape of the input, in the order of its first appearance, replaced throughout the text
// being built. Slow, but exact also where a decoded character forms a new escape with its
// neighbours ("\u005Cu0041").
QString decodeEscapesByReplacing(const QString& input)
{
    QString work = input;
    for (qsizetype i = 0; i + 1 < input.size(); ++i) {
        if (input[i] != QLatin1Char('\\') || input[i + 1] != QLatin1Char('u'))
            continue;
        const char16_t code = escapeCode(input, i);
        const QString escape = input.mid(i, 6);
        if (isLowerNbspEscape(input, i))
            work.remove(escape, Qt::CaseSensitive);
        else
            work.replace(escape, QString(QChar(code)), Qt::CaseSensitive);
    }
    return work;
}

// Step one of the web-text decoding: each "\u" + four hexadecimal digits becomes the UTF-16 unit
// they name, except the lower-case "\u00a0", which is dropped; a "\u" without four hexadecimal
// digits raises EConvertError.
QString decodeEscapes(const QString& input)
{
    const qsizetype n = input.size();
    QString out(n, Qt::Uninitialized);
    const QChar* in = input.constData();
    QChar* p = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == QLatin1Char('\\') && i + 1 < n && in[i + 1] == QLatin1Char('u')) {
            const char16_t code = escapeCode(input, i);
            if (!isLowerNbspEscape(input, i))
                *p++ = QChar(code);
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

QString DecodeWebText(const QString& text)
{
    QString s = decodeEscapes(text);
    if (TrimText(s).isEmpty())
        return QString();
    s.replace(QLatin1String("\\/"), QLatin1String("/"));
    s.replace(QChar(0x201C), QLatin1Char('"'));
    s.remove(QLatin1String("\\t"));
    s.remove(QLatin1String("\\\\"));
    s.replace(QChar(0x201E), QLatin1Char('"'));
    s.replace(QChar(0x00BB), QLatin1Char('"'));
    s.replace(QChar(0x00AB), QLatin1Char('"'));
    if (s.startsWith(QLatin1Char('\'')))
        s.replace(QLatin1Char('\''), QLatin1Char('"'));
    if (s.startsWith(QLatin1Char('~')))
        s.replace(QLatin1Char('~'), QLatin1Char('"'));
    return TrimText(s);
}

QString EscapeUnicodeText(const QString& text)
{
    if (TrimText(text).isEmpty())
        return QString();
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
    return TrimText(decodeEscapes(text));
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// =====================================================================================
// 4. Numbers, dates and time stamps
// =====================================================================================

QString IntToStrZero(qint64 value, int AWidth)
{
    const QString s = QString::number(value);
    if (s.size() >= AWidth)
        return s;
    return QString(AWidth - s.size(), QLatin1Char('0')) + s;
}

QDateTime ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool IsZeroDateTime(const QDateTime& value)
{
    return !value.isValid() || (value.date() == QDate(1899, 12, 30) && value.time() == QTime(0, 0));
}

QDate DateValueOne()
{
    return QDate(1899, 12, 31);
}

namespace {

// The decimal number of text[from, from + length), or -1 when that is not all digits.
int digitsAt(const QString& text, qsizetype from, qsizetype length)
{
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
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 1 || month < 0 || day < 0)
        return DateValueOne();
    const QDate d(year, month, day);
    return d.isValid() ? d : DateValueOne();
}

QString DateTimeToCompactText(const QDateTime& value)
{
    const QDateTime v = value.isValid() ? value : ZeroDateTime();
    const QDate d = v.date();
    const QTime t = v.time();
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
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return ZeroDateTime();
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid())
        return ZeroDateTime();
    const QDateTime result(d, t);
    return result.isValid() ? result : ZeroDateTime();
}

QDateTime GetInternetTime()
{
    try {
        const QString host = TrimText(Settings->TimeServerHost);
        const int port = Settings->TimeServerPort;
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
        minor = qMax(0, os.minorVersion());
        build = qMax(0, os.microVersion());
    } else {
        // Elsewhere the kernel's version stands for the system's: "6.1.0-18-amd64" gives 6.1.0.
        static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
        const QRegularExpressionMatch m = numbers.match(QSysInfo::kernelVersion());
        if (m.hasMatch()) {
            major = m.captured(1).toInt();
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
