/*
 * Writes collection items as text records that the sample-data import can read back.
 * WriteSampleData reopens one parameterised item query per id and sends the values through small
 * lambdas that turn a column into bytes and a field into a line. Keywords and statuses come from
 * joinedColumn, which runs a query of its own for each list. The format carries no field names, so
 * the order of the line calls is the format itself.
 */
#include "data/ZentaroSampleDataExport.h"

#include "framework/HvxFunctions.h"
#include "platform/data/Query.h"

#include <QIODevice>

namespace {

// The position in this array is the field number in the record, 0 to 29. The null entry at 2 keeps
// the place of the country number, which comes from the joined table.
const char* const kTextColumns[] = {
    "NAME", "NAME_SORT", nullptr /* country */, "SERIES", "SERIES_SORT", "ISSUED_YEAR", "DENOMINATION", "CURRENCY",
    "MINTAGE", "MINT", "DISTRIBUTION", "WORLD_COINS_NUMBER", "CATALOG_NUMBER", "COLNECT_CATALOG_NUMBER",
    "FIRST_ISSUED_YEAR", "FIRST_ISSUED_DATE", "LAST_ISSUED_YEAR", "LAST_ISSUED_DATE", "COMPOSITION",
    "COMPOSITION_DETAILS", "WEIGHT", "DIAMETER", "EDGE", "RIM", "SHAPE", "ORIENTATION", "MOTIF_OBVERSE",
    "MOTIF_REVERSE", "UNIQUE_NUMBER", "UNIQUE_GUID"};

QString joinedColumn(Connection& AConnection, const QString& ASql, qint64 AId, const QString& AColumn)
{
    Query q;
    q.setConnection(&AConnection);
    q.setSQL(ASql);
    q.setParams({AId});
    q.open();
    QString joined;
    for (q.first(); !q.eof(); q.next()) {
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += q.fieldByName(AColumn).asString();
    }
    return joined;
}

} // namespace

QString SampleDataExportFileName()
{
    return QStringLiteral("SampleData.dat");
}

QByteArray SampleDataBase64Lines(const QByteArray& ABytes)
{
    const QByteArray encoded = ABytes.toBase64();
    QByteArray out;
    // A CR LF pair per 76 characters is one extra byte per 38: for 152 characters this reserves
    // 152 + 4 + 2 = 158, and 154 are used.
    out.reserve(encoded.size() + encoded.size() / 38 + 2);
    // 100 encoded characters give a line of 76, CR LF and a line of 24; empty input never enters
    // the loop and stays empty.
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        if (at > 0)
            out += "\r\n";
        out += encoded.mid(at, 76);
    }
    return out;
}

void WriteSampleData(Connection& AConnection, const QList<qint64>& AIds, QIODevice& AOut)
{
    Query item;
    item.setConnection(&AConnection);
    // The LEFT JOIN keeps an item without a country; an inner join would return no row and the
    // item would be skipped. The alias is needed because COL.* brings a UNIQUE_NUMBER of its own.
    item.setSQL(QStringLiteral(
        "SELECT COL.*, COU.UNIQUE_NUMBER AS COU_UNIQUE_NUMBER FROM CON_COLLECTION COL "
        "LEFT JOIN CON_COUNTRY COU ON (COU.ID = COL.COU_ID) WHERE COL.ID = ?"));
    item.setLazyBlobs(false);
    const QString keywords = QStringLiteral(
        "SELECT KEYW.UNIQUE_NUMBER AS KEY_UNIQUE_NUMBER FROM CON_KEYWORDS KEYW "
        "INNER JOIN CON_COL_KEY_LINK K_LINK ON (KEYW.ID = K_LINK.KEY_ID) WHERE K_LINK.COL_ID = ? ORDER BY K_LINK.ID");
    const QString statuses = QStringLiteral("SELECT STA_ID FROM CON_COL_STA_LINK WHERE COL_ID = ? ORDER BY ID");

    auto line = [&AOut](const QByteArray& AValue, bool ALast) {
        AOut.write(AValue);
        if (!ALast)
            AOut.write(";");
        AOut.write("\r\n");
    };
    auto text = [&item](const char* AColumn) -> QByteArray {
        const Field& f = item.fieldByName(QLatin1String(AColumn));
        if (f.isNull())
            return {};
        const QString column = QLatin1String(AColumn);
        // Only the two _DATE columns take the ISO form; FIRST_ISSUED_YEAR and LAST_ISSUED_YEAR go
        // out as plain text.
        if (column.endsWith(QLatin1String("_DATE")))
            return DateToTextISO(f.asDate()).toUtf8();
        return f.asString().toUtf8();
    };
    auto picture = [&item](const char* AColumn) {
        return SampleDataBase64Lines(item.fieldByName(QLatin1String(AColumn)).asBytes());
    };

    for (qint64 id : AIds) {
        item.close();
        item.setParams({id});
        item.open();
        // Tested before the first line is written, so a missing item leaves no partial record.
        if (item.eof())
            continue;
        for (const char* column : kTextColumns)
            line(column ? text(column) : text("COU_UNIQUE_NUMBER"), false);
        line(joinedColumn(AConnection, keywords, id, QStringLiteral("KEY_UNIQUE_NUMBER")).toUtf8(), false);
        line(joinedColumn(AConnection, statuses, id, QStringLiteral("STA_ID")).toUtf8(), false);
        line(text("COLNECT_IMAGE_FRONT_URL"), false);
        line(picture("IMAGE_FRONT_SMALL"), false);
        line(picture("IMAGE_FRONT_LARGE"), false);
        line(text("COLNECT_IMAGE_BACK_URL"), false);
        line(picture("IMAGE_BACK_SMALL"), false);
        // Field 37, after 30 columns, 2 lists and 5 image fields; it alone ends without a
        // semicolon.
        line(picture("IMAGE_BACK_LARGE"), true);
        AOut.write("-----\r\n");
    }
}
