#pragma once

// The pictures of the items (the picture columns of CON_COLLECTION), read without a dataset:
// the newest items with their small pictures (Home), the large pair of one item, and one
// picture column of many items (the picture cache of the list views).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class Connection;
namespace fb {
class Attachment;
class Transaction;
}

// One of the newest items: NAME_YEAR is "name  (first - last)" (the years empty when unknown).
struct TLatestItem
{
    QVariant id;
    QVariant uniqueNumber;
    QString nameYear;
    QByteArray frontSmall;
    QByteArray backSmall;
};

// The ACount newest items (highest ID first) that have a small front picture, read on
// AConnection. The newest are looked for among the highest IDs first, the window growing
// tenfold until it holds ACount items or reaches the first ID.
QList<TLatestItem> ReadLatestAddedItems(Connection& AConnection, int ACount);

// The large front and back pictures of an item; nullopt when there is no such item.
struct TItemLargePictures
{
    QByteArray front;
    QByteArray back;
};
std::optional<TItemLargePictures> ReadLargePictures(Connection& AConnection, qint64 AItemId);

// The pictures of the picture pane: each side large when stored, else small, else empty (the
// caller shows its placeholder); nullopt when there is no such item. One statement, read on
// demand (the page's rows carry no picture bytes).
struct TItemPanePictures
{
    QByteArray front;
    QByteArray back;
};
std::optional<TItemPanePictures> ReadPanePictures(Connection& AConnection, qint64 AItemId);

// Whether AField is one of the four picture columns IMAGE_FRONT_SMALL, IMAGE_BACK_SMALL,
// IMAGE_FRONT_LARGE, IMAGE_BACK_LARGE.
bool IsItemPictureField(const QString& AField);

// The non-empty pictures of column AField of the items AIds, by item ID, read on AAttachment
// inside ATransaction, a few dozen items per statement. Nothing for a field that is no
// picture column.
QHash<qint64, QByteArray> ReadPictureColumn(fb::Attachment& AAttachment, fb::Transaction& ATransaction,
                                            const QString& AField, const QList<qint64>& AIds);
