/*
 * Answers the framework's catalog, picture and update requests from records and replies held in
 * memory. A FakeCatalogRecord keeps its fields in the form in which they are sent: its builders
 * encode on setting, and value() decodes again when the server has to compare. The constructor
 * registers handlers by path; those for the search, count, records and pictures split the query
 * with queryKeys and choose from m_records at the time of the request, so setRecords may be called
 * later. finishReply then applies the fault set for the path. The address in Settings is shared by
 * the whole process, so servers whose lifetimes overlap must be destroyed in reverse order of
 * creation.
 */
#include "fakes/FakeCatalogServer.h"

#include "framework/HvxFunctions.h"
#include "framework/HvxQAPI.h"
#include "framework/HvxSettings.h"
#include "framework/ZentaroHighQualityPictures.h"

#include <QImage>
#include <QUrl>

namespace {

// Every character that is not ASCII as "\u" and four hexadecimal digits, as the server writes
// its texts.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        if (c.unicode() < 128)
            out += static_cast<char>(c.unicode());
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    return out;
}

} // namespace

FakeCatalogRecord FakeCatalogRecord::coin(int number)
{
    const QString n = QString::number(number);
    FakeCatalogRecord r;
    // The positions matter to the server too: matching() reads 2, 6 and 18, and pictures() sends
    // 0, 21, 22, 25 and 26. Fields 27, 28, 34 and 35 are not set and go out empty.
    r.text(0, n)
        .text(1, QStringLiteral("Coin ") + n)
        .text(2, QStringLiteral("40"))
        .text(3, QStringLiteral("Circulation coins"))
        .text(4, QStringLiteral("Km:") + n + QStringLiteral(",Sch:") + n)
        .text(5, QStringLiteral("KM# ") + n)
        .text(6, QStringLiteral("1959"))
        .text(7, QStringLiteral("1959-03-01"))
        .text(8, QStringLiteral("2001"))
        .text(9, QStringLiteral("2001-12-31"))
        .text(10, QStringLiteral("1000000"))
        .text(11, QStringLiteral("Schilling"))
        .text(12, QStringLiteral("1"))
        .text(13, QStringLiteral("Circulation"))
        .text(14, QStringLiteral("Vienna"))
        .text(15, QStringLiteral("Aluminium"))
        .text(16, QStringLiteral("1.4 g"))
        .text(17, QStringLiteral("22.5 mm"))
        .text(18, QStringLiteral("7|8"))
        .text(19, QStringLiteral("1"))
        .text(20, QStringLiteral("https://pictures.test/") + n + QStringLiteral("-front.jpg"))
        .picture(21, FakeTinyJpeg(Qt::red))
        .picture(22, FakeTinyJpeg(Qt::red, 16, 16))
        .text(23, QStringLiteral("1"))
        .text(24, QStringLiteral("https://pictures.test/") + n + QStringLiteral("-back.jpg"))
        .picture(25, FakeTinyJpeg(Qt::blue))
        .picture(26, FakeTinyJpeg(Qt::blue, 16, 16))
        .text(29, QStringLiteral("Reeded"))
        .text(30, QStringLiteral("Raised"))
        .text(31, QStringLiteral("Round"))
        .text(32, QStringLiteral("Coin alignment"))
        .text(33, QStringLiteral("0"));
    return r;
}

FakeCatalogRecord& FakeCatalogRecord::text(int field, const QString& value)
{
    // The index must lie within the list, which has 36 entries unless shortRow has cut it;
    // operator[] does not grow it. Set fields first and shorten last.
    fields[field] = escaped(value).toBase64();
    return *this;
}

FakeCatalogRecord& FakeCatalogRecord::picture(int field, const QByteArray& jpeg)
{
    fields[field] = jpeg.toBase64();
    return *this;
}

FakeCatalogRecord& FakeCatalogRecord::sent(int field, const QByteArray& asSent)
{
    fields[field] = asSent;
    return *this;
}

FakeCatalogRecord& FakeCatalogRecord::shortRow(int fieldCount)
{
    fields = fields.mid(0, fieldCount);
    return *this;
}

FakeCatalogRecord& FakeCatalogRecord::additionalBracket()
{
    // Field 35 goes through sent() because text() would hide the bracket inside Base64. The row
    // then ends in ",]", which puts a second "]" right before the list's own closing or separator.
    return text(33, QStringLiteral("1")).text(34, QStringLiteral("https://pictures.test/add.jpg")).sent(35, "]");
}

QString FakeCatalogRecord::value(int field) const
{
    // Undoes text() in reverse order: Base64 first, then the escapes. A field cut off by shortRow
    // gives an empty string, so such a record fails a search filter on that field instead of
    // reading past the end.
    return field < fields.size() ? TrimText(UnescapeUnicodeText(QString::fromLatin1(QByteArray::fromBase64(fields[field]))))
                                 : QString();
}

QByteArray FakeTinyJpeg(const QColor& colour, int width, int height)
{
    // QImage leaves the pixels of a new image uninitialised, so the fill is needed for a defined
    // picture.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    JpegImage jpeg;
    jpeg.assign(image, 90);
    return jpeg.data();
}

QByteArray FakeQAPIList(const QList<QByteArray>& rows)
{
    // No rows give an empty body, not "[[]]". Two rows a and b give "[[a];[b]]".
    if (rows.isEmpty())
        return QByteArray();
    return "[[" + QByteArrayList(rows).join("];[") + "]]";
}

QByteArray FakeQAPITwoLists(const QList<QByteArray>& first, const QList<QByteArray>& second)
{
    // An empty list is spelt out as "[[]]" because FakeQAPIList returns nothing for it, and the
    // chop below needs a closing "]]" to remove. With a and b as the two lists, "[[a]]" is cut to
    // "[[a" and the result is "[[a];]|[[b]]".
    QByteArray a = first.isEmpty() ? QByteArray("[[]]") : FakeQAPIList(first);
    a.chop(2);
    return a + "];]|" + (second.isEmpty() ? QByteArray("[[]]") : FakeQAPIList(second));
}

QByteArray FakeQAPIRow(const QStringList& values)
{
    // The Base64 alphabet has no comma, semicolon or bracket, so no value can be mistaken for one
    // of the list's separators.
    QByteArrayList fields;
    for (const QString& v : values)
        fields << escaped(v).toBase64();
    return fields.join(',');
}

QByteArray FakeQAPIJsonList(const QList<QStringList>& rows)
{
    QByteArrayList arrays;
    for (const QStringList& row : rows) {
        QByteArrayList values;
        for (const QString& v : row) {
            // Only a null QString becomes null; an empty one that is not null is written as "".
            if (v.isNull()) {
                values << "null";
            } else {
                QString e = v;
                e.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
                values << "\"" + escaped(e) + "\"";
            }
        }
        arrays << "[" + values.join(',') + "]";
    }
    // Here the Base64 covers the whole array, unlike the rows above, where each field is encoded
    // by itself.
    return QByteArray("[" + arrays.join(',') + "]").toBase64();
}

QByteArray FakeQAPIBase64List(const QStringList& values)
{
    return values.join(QLatin1Char(';')).toLatin1().toBase64();
}

FakeCatalogServer::FakeCatalogServer(QObject* parent)
    : FakeHttpServer(parent)
    , m_previousAddress(Settings->CatalogServerAddress)
{
    setReply(QStringLiteral("/Common/IsInternetConnection.php"), "OK");
    setReply(QStringLiteral("/QAPI/IsColnectServerAvailable.php"), "yes");
    setReply(QStringLiteral("/Common/MessageForClient.php"), "CanProceed=1");
    // The initialiser list has already saved the earlier address, which the destructor puts back.
    Settings->CatalogServerAddress = baseUrl();
    setHandler(QString::fromLatin1(kPathQAPIMainSearch), [this](const Request& r) { return searchPage(r); });
    // Replies "page size;count", for example "50;120". The same filters have other keys here, p1
    // to p3 instead of p11 to p13, but both requests go through matching(), so the count agrees
    // with the pages.
    setHandler(QString::fromLatin1(kPathQAPISearchRecCount), [this](const Request& r) {
        const auto keys = queryKeys(r.query);
        return plain(QByteArray(QByteArray::number(m_pageSize) + ';'
                                + QByteArray::number(matching(keys, "p1", "p2", "p3").size())));
    });
    setHandler(QString::fromLatin1(kPathQAPIReturnRecords), [this](const Request& r) { return recordsByNumber(r); });
    setHandler(QString::fromLatin1(kPathQAPIReturnImage), [this](const Request& r) { return pictures(r); });
    setHandler(QString::fromLatin1(kPathQAPIReturnImageHQ), [this](const Request& r) {
        const auto keys = queryKeys(r.query);
        const QString letter = keys.value(QStringLiteral("p2"));
        Reply reply;
        reply.contentType = "image/jpeg";
        // A failing letter is tested before the lookup, so it answers 500 even where a picture is
        // stored. The size check protects at(0) when p2 is missing; such a request ends as a 404.
        if (letter.size() == 1 && m_hqFailing.contains(letter.at(0))) {
            reply.status = 500;
            reply.body = "Internal Server Error";
        } else if (const auto it = m_hqPictures.constFind(keys.value(QStringLiteral("p1")) + u'|' + letter);
                   it != m_hqPictures.constEnd()) {
            reply.body = it.value();
        } else {
            reply.status = 404;
            reply.body = "Not Found";
        }
        return reply;
    });
}

FakeCatalogServer::~FakeCatalogServer()
{
    Settings->CatalogServerAddress = m_previousAddress;
}

FakeHttpServer::Reply FakeCatalogServer::plain(const QByteArray& body)
{
    Reply r;
    r.body = body;
    return r;
}

void FakeCatalogServer::setLatestVersion(const Reply& reply)
{
    setReply(QStringLiteral("/Common/CheckUpdate_GetLatestVersion.php"), reply);
}

void FakeCatalogServer::setCheckUpdate(const Reply& reply)
{
    setReply(QStringLiteral("/Common/CheckUpdate.php"), reply);
}

QString FakeCatalogServer::installerPath(const QString& group)
{
    return QStringLiteral("/Get/product/zentaro_") + group;
}

void FakeCatalogServer::setInstaller(const QString& group, const QByteArray& body)
{
    Reply r;
    r.body = body;
    r.contentType = "application/octet-stream";
    setInstaller(group, r);
}

void FakeCatalogServer::setInstaller(const QString& group, const Reply& reply)
{
    setReply(installerPath(group), reply);
}

void FakeCatalogServer::delayUpdateReplies(int delayMs)
{
    for (const QString& path : {QStringLiteral("/Common/IsInternetConnection.php"),
                                QStringLiteral("/Common/CheckUpdate_GetLatestVersion.php"),
                                QStringLiteral("/Common/CheckUpdate.php")}) {
        // The present handler is fetched now and kept in the lambda. Looking it up during the
        // request would find this wrapper itself and call it without end. The delay is set after
        // the inner call, so it replaces any delay the inner reply carries, and a second call to
        // this method does not add up.
        setHandler(path, [delayMs, inner = handlerFor(path)](const Request& request) {
            Reply r;
            if (inner) {
                r = inner(request);
            } else {
                r.status = 404;
                r.body = "Not Found";
            }
            r.delayMs = delayMs;
            return r;
        });
    }
}

void FakeCatalogServer::setRecords(const QList<FakeCatalogRecord>& records, int pageSize)
{
    m_records = records;
    m_pageSize = pageSize;
}

QMap<QString, QString> FakeCatalogServer::queryKeys(const QString& query)
{
    QMap<QString, QString> keys;
    for (const QString& part : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // The split is at the first "=", so later ones stay in the value. If a key is repeated,
        // the last one wins. A "+" stays a plus sign, because fromPercentEncoding decodes only "%"
        // sequences.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? part : part.left(eq);
        const QString value = eq < 0 ? QString() : QUrl::fromPercentEncoding(part.mid(eq + 1).toLatin1());
        keys.insert(key, value);
    }
    return keys;
}

QList<FakeCatalogRecord> FakeCatalogServer::matching(const QMap<QString, QString>& keys, const char* country,
                                                     const char* keyword, const char* years) const
{
    // An empty or missing filter lets every record through; the filters that are given must all
    // match.
    const QString c = keys.value(QLatin1String(country));
    const QString k = keys.value(QLatin1String(keyword));
    const QStringList y = keys.value(QLatin1String(years)).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<FakeCatalogRecord> found;
    for (const FakeCatalogRecord& r : m_records) {
        if (!c.isEmpty() && r.value(2) != c)
            continue;
        // The keyword has to equal one whole entry: for "7|8" both "7" and "8" match, but "78"
        // does not.
        if (!k.isEmpty() && !r.value(18).split(QLatin1Char('|')).contains(k))
            continue;
        // One of the listed years must equal field 6, the first year. A record running from 1959
        // to 2001 is found by "1959,1960" but not by "1980".
        if (!y.isEmpty() && !y.contains(r.value(6)))
            continue;
        found << r;
    }
    return found;
}

FakeHttpServer::Reply FakeCatalogServer::searchPage(const Request& request) const
{
    const auto keys = queryKeys(request.query);
    const QList<FakeCatalogRecord> found = matching(keys, "p11", "p12", "p13");
    // Pages count from 1; a page that is missing, unreadable or below 1 is taken as the first.
    const int page = qMax(1, keys.value(QStringLiteral("p14")).toInt());
    const bool additional = keys.value(QStringLiteral("p15")) == QLatin1String("1");
    QList<QByteArray> rows;
    // With 50 records per page, page 2 covers the indexes 50 to 99. A page past the end has no
    // rows and so gives an empty body.
    for (qsizetype i = qsizetype(page - 1) * m_pageSize; i < found.size() && i < qsizetype(page) * m_pageSize; ++i) {
        FakeCatalogRecord r = found[i];
        // Unless p15 is "1", the three fields of the additional picture go out empty but keep
        // their places. A shortened record lacks these indexes and is left alone. r is a copy, so
        // the stored record does not change.
        if (!additional && r.fields.size() > 35)
            r.sent(33, QByteArray()).sent(34, QByteArray()).sent(35, QByteArray());
        rows << r.row();
    }
    // Applies only if the page holds more rows than the cut. For rows a, b, c and a cut after 1,
    // the list "[[a];[b]]" loses its end and then "b", leaving "[[a];[". For a cut after 0 no
    // separator is found, lastIndexOf gives -1, and the same sum leaves "[[".
    if (m_cutAfter >= 0 && rows.size() > m_cutAfter) {
        QByteArray body = FakeQAPIList(rows.mid(0, m_cutAfter + 1));
        body.chop(2);                               // the record after the last whole one...
        body.chop(body.size() - body.lastIndexOf("];[") - 3);   // ...only just begun
        return plain(body);
    }
    return plain(FakeQAPIList(rows));
}

FakeHttpServer::Reply FakeCatalogServer::recordsByNumber(const Request& request) const
{
    // Here p11 holds item numbers, while in the search it is the country. The rows come in
    // catalogue order, not in the order asked for, and unknown numbers are left out without an
    // error.
    const QStringList numbers = queryKeys(request.query).value(QStringLiteral("p11")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<QByteArray> rows;
    for (const FakeCatalogRecord& r : m_records)
        if (numbers.contains(r.value(0)))
            rows << r.row();
    return plain(FakeQAPIList(rows));
}

FakeHttpServer::Reply FakeCatalogServer::pictures(const Request& request) const
{
    const QStringList numbers = queryKeys(request.query).value(QStringLiteral("p10")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QList<QByteArray> rows;
    for (const FakeCatalogRecord& r : m_records)
        if (numbers.contains(r.value(0)) && r.fields.size() > 26)
            rows << QByteArrayList{r.fields[0], r.fields[21], r.fields[22], r.fields[25], r.fields[26]}.join(',');
    return plain(FakeQAPIList(rows));
}

void FakeCatalogServer::setCatalogFault(CatalogFault fault, const QString& path)
{
    // Stall is carried out by the base class and the other faults by finishReply, so a path has
    // one catalog fault at a time. Setting any other value, None included, also lifts a base class
    // fault on this path.
    setFault(fault == CatalogFault::Stall ? Fault::Stall : Fault::None, path);
    if (fault == CatalogFault::None || fault == CatalogFault::Stall)
        m_catalogFaults.remove(path);
    else
        m_catalogFaults.insert(path, fault);
}

void FakeCatalogServer::finishReply(const Request& request, Reply& reply)
{
    // Looked up by path, so the fault hits every request to it whatever the query. DropMidBody
    // rounds down: a body of 101 bytes is cut after 50. HtmlPage sets the status as well, so even
    // a reply that was an error becomes a 200.
    switch (m_catalogFaults.value(request.path, CatalogFault::None)) {
    case CatalogFault::DropMidBody:
        reply.sendOnly = reply.body.size() / 2;
        break;
    case CatalogFault::ServerError:
        reply.status = 500;
        break;
    case CatalogFault::HtmlPage:
        reply.status = 200;
        reply.body = "<html><head><title>Service unavailable</title></head>"
                     "<body><h1>Service temporarily unavailable</h1></body></html>";
        reply.contentType = "text/html; charset=utf-8";
        break;
    case CatalogFault::None:
    case CatalogFault::Stall:
        break;
    }
}

void FakeCatalogServer::setHighQualityPicture(const QString& number, QChar letter, const QByteArray& bytes)
{
    // The key must be built as in the picture handler of the constructor, for example "12|F". A
    // second picture for the same number and letter replaces the first.
    m_hqPictures.insert(number + u'|' + letter, bytes);
}
