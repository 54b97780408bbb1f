/*
 * Moves the collection page's settings between a struct and one ini section, and converts picture
 * size steps to pixels or line counts and back. Reading and writing name the same keys separately,
 * so a new or renamed key has to be changed in both functions. The size functions share pick() for
 * the forward direction, while the two reverse functions repeat the numbers and must follow any
 * change to them.
 */
#include "collection/ZentaroCollectionViewSettings.h"

#include "platform/ini/IniFile.h"

namespace {

// Blanks around a name and empty parts are dropped, so "NAME; ;YEAR" gives NAME and YEAR, and an
// empty text gives an empty list.
QStringList splitList(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            out << part.trimmed();
    return out;
}

// Selects the value for size step 0, 1 or 2. Any other step gives 0, since sizes are read from the
// ini file without a range check.
int pick(int ASize, int a, int b, int c)
{
    switch (ASize) {
    case 0:
        return a;
    case 1:
        return b;
    case 2:
        return c;
    default:
        return 0;
    }
}

} // namespace

QString CollectionViewSection()
{
    return QStringLiteral("Collection");
}

TCollectionViewSettings ReadCollectionViewSettings(const IniFile& AIni)
{
    const QString s = CollectionViewSection();
    TCollectionViewSettings v;
    v.details = AIni.readBool(s, QStringLiteral("DETAILS"), true);
    v.detailsBottom = AIni.readBool(s, QStringLiteral("DETAILS_BOTTOM"), true);
    v.card1AutoWidth = AIni.readBool(s, QStringLiteral("CARD1_AUTO_WIDTH"), false);
    v.card2AutoWidth = AIni.readBool(s, QStringLiteral("CARD2_AUTO_WIDTH"), false);
    // Key numbers start at 1 and array positions at 0: gridLines[0] comes from
    // DETAIL1_SHOW_GRID_LINES and gridLines[3] from DETAIL4_SHOW_GRID_LINES.
    for (int i = 0; i < 4; ++i)
        v.gridLines[i] = AIni.readBool(s, QStringLiteral("DETAIL%1_SHOW_GRID_LINES").arg(i + 1), true);
    for (int i = 0; i < 2; ++i)
        v.indicator[i] = AIni.readBool(s, QStringLiteral("DETAIL%1_SHOW_INDICATOR").arg(i + 1), false);
    v.sortFields = splitList(AIni.readString(s, QStringLiteral("MAIN_DATASET_SORT_FIELDS"), QStringLiteral("NAME")));
    v.sortAscFields = splitList(AIni.readString(s, QStringLiteral("MAIN_DATASET_SORT_ASC_FIELDS"), QStringLiteral("NAME")));
    v.sortDescFields = splitList(AIni.readString(s, QStringLiteral("MAIN_DATASET_SORT_DESC_FIELDS"), QString()));
    // The numbers from here on are taken unclamped; a VIEW of 7 stays 7 and is written back as 7.
    v.view = AIni.readInteger(s, QStringLiteral("VIEW"), 1);
    v.picture1Size = AIni.readInteger(s, QStringLiteral("PICTURE1_SIZE"), 0);
    v.picture2Size = AIni.readInteger(s, QStringLiteral("PICTURE2_SIZE"), 0);
    v.picture3Size = AIni.readInteger(s, QStringLiteral("PICTURE3_SIZE"), 0);
    v.pictureQuality = AIni.readInteger(s, QStringLiteral("PICTURE_QUALITY"), 1);
    v.quantitiesHideEmptyRecords = AIni.readBool(s, QStringLiteral("QUANTITIES_HIDE_EMPTY_RECORDS"), false);
    v.quantitiesChangeStatuses = AIni.readBool(s, QStringLiteral("QUANTITIES_CHANGE_STATUSES"), false);
    return v;
}

// Values equal to their defaults are written as well, so the section afterwards holds a complete
// set.
void WriteCollectionViewSettings(IniFile& AIni, const TCollectionViewSettings& v)
{
    const QString s = CollectionViewSection();
    AIni.writeBool(s, QStringLiteral("DETAILS"), v.details);
    AIni.writeBool(s, QStringLiteral("DETAILS_BOTTOM"), v.detailsBottom);
    AIni.writeBool(s, QStringLiteral("CARD1_AUTO_WIDTH"), v.card1AutoWidth);
    AIni.writeBool(s, QStringLiteral("CARD2_AUTO_WIDTH"), v.card2AutoWidth);
    for (int i = 0; i < 4; ++i)
        AIni.writeBool(s, QStringLiteral("DETAIL%1_SHOW_GRID_LINES").arg(i + 1), v.gridLines[i]);
    for (int i = 0; i < 2; ++i)
        AIni.writeBool(s, QStringLiteral("DETAIL%1_SHOW_INDICATOR").arg(i + 1), v.indicator[i]);
    // The semicolon must match the one in splitList(); an empty list becomes an empty text and
    // reads back as an empty list.
    AIni.writeString(s, QStringLiteral("MAIN_DATASET_SORT_FIELDS"), v.sortFields.join(QLatin1Char(';')));
    AIni.writeString(s, QStringLiteral("MAIN_DATASET_SORT_ASC_FIELDS"), v.sortAscFields.join(QLatin1Char(';')));
    AIni.writeString(s, QStringLiteral("MAIN_DATASET_SORT_DESC_FIELDS"), v.sortDescFields.join(QLatin1Char(';')));
    AIni.writeInteger(s, QStringLiteral("VIEW"), v.view);
    AIni.writeInteger(s, QStringLiteral("PICTURE1_SIZE"), v.picture1Size);
    AIni.writeInteger(s, QStringLiteral("PICTURE2_SIZE"), v.picture2Size);
    AIni.writeInteger(s, QStringLiteral("PICTURE3_SIZE"), v.picture3Size);
    AIni.writeInteger(s, QStringLiteral("PICTURE_QUALITY"), v.pictureQuality);
    AIni.writeBool(s, QStringLiteral("QUANTITIES_HIDE_EMPTY_RECORDS"), v.quantitiesHideEmptyRecords);
    AIni.writeBool(s, QStringLiteral("QUANTITIES_CHANGE_STATUSES"), v.quantitiesChangeStatuses);
}

int CollectionPictureRowHeight(int ASize)
{
    return pick(ASize, 80, 100, 130);
}

int CollectionCardDetailsPictureLines(int ASize)
{
    return pick(ASize, 5, 6, 8);
}

int CollectionCardPicturePictureLines(int ASize)
{
    return pick(ASize, 4, 6, 8);
}

int CollectionCardPictureWidth(int ASize)
{
    return pick(ASize, 100, 120, 160);
}

// 100 gives 1 and 130 gives 2. Both 80 and an unknown height give 0, so the result cannot tell the
// smallest size from a foreign value.
int CollectionPictureSizeOfRowHeight(int AHeight)
{
    return AHeight == 100 ? 1 : AHeight == 130 ? 2 : 0;
}

// Serves both line tables, which differ only in the smallest size: 5 and 4 lines both fall through
// to 0, while 6 gives 1 and 8 gives 2.
int CollectionPictureSizeOfLines(int ALines)
{
    return ALines == 6 ? 1 : ALines == 8 ? 2 : 0;
}
