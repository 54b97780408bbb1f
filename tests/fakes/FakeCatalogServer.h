#pragma once

// The catalog server as the framework sees it, on 127.0.0.1: a FakeHttpServer with the framework
// requests answered and the setting CatalogServerAddress pointing at it while it lives (the
// address before comes back when it is destroyed).
//
// Canned answers: "/Common/IsInternetConnection.php" -> "OK",
// "/QAPI/IsColnectServerAvailable.php" -> "yes", "/Common/MessageForClient.php" -> "CanProceed=1".
// Tests change them with setReply and the fault switches of FakeHttpServer.
//
// The update check: setLatestVersion and setCheckUpdate give the replies of its two requests
// (none by default: a 404), setInstaller the installer of a version group, paced or cut short
// with the reply builders of FakeHttpServer; an installer not set is a 404.
//
// The catalog requests under "/QAPI/": setRecords gives the server a catalogue of records
// (FakeCatalogRecord); the search count, the result pages, the records by item number and the
// pictures are then answered from it, chosen by the query (country p11, keyword p12, years p13,
// page p14 of the search; the numbers of p11 or p10). The JSON list, Base64 ";" list and
// two-list replies of the other requests are set with setReply and the builders below.
//
//   FakeCatalogServer server;
//   server.setRecords({FakeCatalogRecord::coin(1), FakeCatalogRecord::coin(2)}, 50);
//   server.setCatalogFault(FakeCatalogServer::CatalogFault::HtmlPage, kPathQAPIMainSearch);
//
// The request log (requests(), requestedTargets()) keeps each raw target, query included.

#include "fakes/FakeHttpServer.h"

#include <QColor>
#include <QSet>

// One catalog record as the server sends it: 36 fields, each the Base64 of its value (texts with
// "\u" escapes for every character that is not ASCII, pictures as JPEG bytes).
struct FakeCatalogRecord
{
    QList<QByteArray> fields = QList<QByteArray>(36);   // as sent

    // A complete record: item number n, name "Coin n", country 40, series, catalogue codes,
    // years 1959 to 2001 with dates, mintage, currency, denomination, keywords 7|8, front and
    // back pictures (flags, addresses, small and large forms), edge to orientation, no
    // additional picture.
    static FakeCatalogRecord coin(int number);

    FakeCatalogRecord& text(int field, const QString& value);      // Base64 of the escaped text
    FakeCatalogRecord& picture(int field, const QByteArray& jpeg);
    FakeCatalogRecord& sent(int field, const QByteArray& asSent);  // the field exactly as sent
    FakeCatalogRecord& shortRow(int fieldCount);                   // only the first fields
    // Faults of one record: a mintage that is no whole number ("12a"), an additional picture
    // whose field 35 is "]".
    FakeCatalogRecord& badMintage() { return text(10, QStringLiteral("12a")); }
    FakeCatalogRecord& additionalBracket();

    // The plain value of a text or identifier field.
    QString value(int field) const;
    QByteArray row() const { return fields.join(','); }
};

// A tiny real JPEG picture (a few hundred bytes) of one colour.
QByteArray FakeTinyJpeg(const QColor& colour, int width = 8, int height = 8);
// "[[" rows joined by "];[" "]]"; empty for no rows.
QByteArray FakeQAPIList(const QList<QByteArray>& rows);
// Two lists: the first closed by "];]", then "|", then the second.
QByteArray FakeQAPITwoLists(const QList<QByteArray>& first, const QList<QByteArray>& second);
// A row of fields, each the Base64 of its escaped text.
QByteArray FakeQAPIRow(const QStringList& values);
// Base64 of a JSON array of arrays of strings; a null QString is written as null.
QByteArray FakeQAPIJsonList(const QList<QStringList>& rows);
// Base64 of the texts joined by ";" (the list of changed item numbers).
QByteArray FakeQAPIBase64List(const QStringList& values);

class FakeCatalogServer : public FakeHttpServer
{
    Q_OBJECT

public:
    explicit FakeCatalogServer(QObject* parent = nullptr);
    ~FakeCatalogServer() override;

    // The reply of "/Common/MessageForClient.php".
    void setMessageForClient(const QByteArray& reply) { setReply(QStringLiteral("/Common/MessageForClient.php"), reply); }

    // The reply of "/Common/CheckUpdate_GetLatestVersion.php" (the latest build number).
    void setLatestVersion(const QByteArray& reply) { setLatestVersion(plain(reply)); }
    void setLatestVersion(const Reply& reply);
    // The reply of "/Common/CheckUpdate.php": "Error", or up to two entries
    // "name|build|group|file" separated by ";".
    void setCheckUpdate(const QByteArray& reply) { setCheckUpdate(plain(reply)); }
    void setCheckUpdate(const Reply& reply);
    // The installer file of a version group ("/Get/product/zentaro_" + group).
    void setInstaller(const QString& group, const QByteArray& body);
    void setInstaller(const QString& group, const Reply& reply);
    // The reachability and update requests answered only after delayMs, with the replies set
    // so far: a server that keeps the caller waiting.
    void delayUpdateReplies(int delayMs);

    static QString installerPath(const QString& group);

    // ---- "/QAPI/" requests
    // The catalogue the search, count, record and picture requests are answered from, and the
    // number of records per result page.
    void setRecords(const QList<FakeCatalogRecord>& records, int pageSize);
    // The result pages end after `records` records, with the list left open (as a server whose
    // script stopped half-way): -1 sends whole pages.
    void cutPagesAfter(int records) { m_cutAfter = records; }

    // Faults of the catalog requests that read their reply as data (the lookup lists too), by
    // path, on top of any reply set there.
    enum class CatalogFault {
        None,
        DropMidBody,   // the reply announces its length and closes half-way
        Stall,         // the request is read and never answered
        ServerError,   // HTTP 500, with the body the request would have had
        HtmlPage,      // an HTML error page with status 200
    };
    void setCatalogFault(CatalogFault fault, const QString& path);

    // "/QAPI/QAPICoinReturnImageHQ.php": the high-quality picture of an item number and letter
    // (F, B or A), sent as given; a number or letter without one is a 404. A failing letter
    // answers 500 for every number. A stalling server: setCatalogFault(CatalogFault::Stall,
    // kPathQAPIReturnImageHQ), or setFault(Fault::Stall, "/Common/IsInternetConnection.php")
    // for its reachability request.
    void setHighQualityPicture(const QString& number, QChar letter, const QByteArray& bytes);
    void failHighQualityPicture(QChar letter) { m_hqFailing.insert(letter); }

    // The query keys of a request's raw query ("&p1=12&p2" gives p1 "12" and p2 empty),
    // values percent-decoded.
    static QMap<QString, QString> queryKeys(const QString& query);

protected:
    void finishReply(const Request& request, Reply& reply) override;

private:
    Reply searchPage(const Request& request) const;
    QList<FakeCatalogRecord> matching(const QMap<QString, QString>& keys, const char* country, const char* keyword,
                                      const char* years) const;
    Reply recordsByNumber(const Request& request) const;
    Reply pictures(const Request& request) const;

    QList<FakeCatalogRecord> m_records;
    int m_pageSize = 50;
    int m_cutAfter = -1;
    QHash<QString, CatalogFault> m_catalogFaults;
    QHash<QString, QByteArray> m_hqPictures;   // by number + "|" + letter
    QSet<QChar> m_hqFailing;

    static Reply plain(const QByteArray& body);

    QString m_previousAddress;
};
