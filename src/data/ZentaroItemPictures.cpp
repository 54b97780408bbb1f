#include "data/ZentaroItemPictures.h"

#include "data/ZentaroSqlIdList.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/firebird/Firebird.h"

namespace {

const char* const kPictureFields[] = {"IMAGE_FRONT_SMALL", "IMAGE_BACK_SMALL", "IMAGE_FRONT_LARGE", "IMAGE_BACK_LARGE"};

// Pictures are large: a statement reads a screenful of them, not a thousand.
constexpr int kPicturesPerStatement = 50;

// The large pictures are read for the one item the user opens, not for all.
// The condition and the order are written on the expression of IDX_CON_COLLECTION15 (the item
// number when the item has a front picture, NULL otherwise): the engine walks that index down
// from the newest item with a picture and stops at the last one asked for. The lower bound,
// which every item number meets, is what lets the engine end the walk at the first NULL; an
// IS NOT NULL test would read every item without a picture.
const char* const kLatestAddedSQL =
    "SELECT FIRST %1 COL.ID, COL.UNIQUE_NUMBER, COL.IMAGE_FRONT_SMALL, COL.IMAGE_BACK_SMALL, "
    "COALESCE(COL.NAME, '') || '  (' || COALESCE(CAST(COL.FIRST_ISSUED_YEAR AS VARCHAR(4)), '') || ' - ' "
    "|| COALESCE(CAST(COL.LAST_ISSUED_YEAR AS VARCHAR(4)), '') || ')' AS NAME_YEAR "
    "FROM CON_COLLECTION COL WHERE IIF(COL.IMAGE_FRONT_SMALL IS NULL, NULL, COL.ID) >= -2147483648 "
    "ORDER BY IIF(COL.IMAGE_FRONT_SMALL IS NULL, NULL, COL.ID) DESC";

} // namespace

QList<TLatestItem> ReadLatestAddedItems(Connection& AConnection, int ACount)
{
    // The descending index of the items with a picture lets the engine walk from the newest one
    // down and stop at the ACount-th, instead of reading the items without one.
    Query q;
    q.setConnection(&AConnection);
    q.setLazyBlobs(false);
    q.setSQL(QString::fromLatin1(kLatestAddedSQL).arg(qMax(ACount, 1)));
    q.open();
    QList<TLatestItem> items;
    for (q.first(); !q.eof(); q.next())
        items.append({q.fieldByName(QStringLiteral("ID")).asVariant(),
                      q.fieldByName(QStringLiteral("UNIQUE_NUMBER")).asVariant(),
                      q.fieldByName(QStringLiteral("NAME_YEAR")).asString(),
                      q.fieldByName(QStringLiteral("IMAGE_FRONT_SMALL")).asBytes(),
                      q.fieldByName(QStringLiteral("IMAGE_BACK_SMALL")).asBytes()});
    return items;
}

std::optional<TItemLargePictures> ReadLargePictures(Connection& AConnection, qint64 AItemId)
{
    Query q;
    q.setConnection(&AConnection);
    q.setSQL(QStringLiteral("SELECT IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE FROM CON_COLLECTION WHERE ID = ?"));
    q.setParams({AItemId});
    q.setLazyBlobs(false);
    q.open();
    if (q.eof())
        return std::nullopt;
    return TItemLargePictures{q.fieldByName(QStringLiteral("IMAGE_FRONT_LARGE")).asBytes(),
                              q.fieldByName(QStringLiteral("IMAGE_BACK_LARGE")).asBytes()};
}

std::optional<TItemPanePictures> ReadPanePictures(Connection& AConnection, qint64 AItemId)
{
    Query q;
    q.setConnection(&AConnection);
    q.setSQL(QStringLiteral("SELECT COALESCE(IMAGE_FRONT_LARGE, IMAGE_FRONT_SMALL) AS FRONT, "
                            "COALESCE(IMAGE_BACK_LARGE, IMAGE_BACK_SMALL) AS BACK FROM CON_COLLECTION WHERE ID = ?"));
    q.setParams({AItemId});
    q.setLazyBlobs(false);
    q.open();
    if (q.eof())
        return std::nullopt;
    return TItemPanePictures{q.fieldByName(QStringLiteral("FRONT")).asBytes(), q.fieldByName(QStringLiteral("BACK")).asBytes()};
}

bool IsItemPictureField(const QString& AField)
{
    for (const char* f : kPictureFields)
        if (AField == QLatin1String(f))
            return true;
    return false;
}

QHash<qint64, QByteArray> ReadPictureColumn(fb::Attachment& AAttachment, fb::Transaction& ATransaction,
                                            const QString& AField, const QList<qint64>& AIds)
{
    QHash<qint64, QByteArray> pictures;
    // The field name enters the statement: only the fixed ones.
    if (!IsItemPictureField(AField))
        return pictures;
    for (const QString& ids : SqlIdList::Groups(AIds, kPicturesPerStatement)) {
        const QVector<QVariantList> rows = AAttachment.queryRows(
            QStringLiteral("SELECT ID, %1 FROM CON_COLLECTION WHERE ID IN (%2)").arg(AField, ids), {}, &ATransaction);
        for (const QVariantList& row : rows) {
            const QByteArray bytes = row.value(1).toByteArray();
            if (!bytes.isEmpty())
                pictures.insert(row.value(0).toLongLong(), bytes);
        }
    }
    return pictures;
}
