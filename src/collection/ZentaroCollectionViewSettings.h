#pragma once

// The collection page's own settings in section "Collection" of General.ini: the detail
// panels, the list view, picture sizes and quality, grid lines, indicators, card widths, the
// main sort lists and the two quantity options. Missing keys take their defaults; a view or
// size value outside its range is kept as read, and the page then leaves its designed state.

#include <QString>
#include <QStringList>

class IniFile;

struct TCollectionViewSettings
{
    bool details = true;          // "DETAILS": right detail panel
    bool detailsBottom = true;    // "DETAILS_BOTTOM": bottom detail panel
    bool card1AutoWidth = false;  // "CARD1_AUTO_WIDTH": cards with details
    bool card2AutoWidth = false;  // "CARD2_AUTO_WIDTH": cards with pictures
    // "DETAIL1_SHOW_GRID_LINES" .. "DETAIL4_SHOW_GRID_LINES": table, table with pictures
    // (grid lines), cards with details, cards with pictures (card borders).
    bool gridLines[4] = {true, true, true, true};
    bool indicator[2] = {false, false};  // "DETAIL1_SHOW_INDICATOR", "DETAIL2_SHOW_INDICATOR"
    QStringList sortFields{QStringLiteral("NAME")};     // "MAIN_DATASET_SORT_FIELDS"
    QStringList sortAscFields{QStringLiteral("NAME")};  // "MAIN_DATASET_SORT_ASC_FIELDS"
    QStringList sortDescFields;                         // "MAIN_DATASET_SORT_DESC_FIELDS"
    int view = 1;            // "VIEW": 0 table, 1 table with pictures, 2 cards with details, 3 cards with pictures
    int picture1Size = 0;    // "PICTURE1_SIZE": 0 .. 2
    int picture2Size = 0;    // "PICTURE2_SIZE"
    int picture3Size = 0;    // "PICTURE3_SIZE"
    int pictureQuality = 1;  // "PICTURE_QUALITY": 0 small pictures, 1 large ones
    bool quantitiesHideEmptyRecords = false;  // "QUANTITIES_HIDE_EMPTY_RECORDS"
    bool quantitiesChangeStatuses = false;    // "QUANTITIES_CHANGE_STATUSES"
};

// The section's name.
QString CollectionViewSection();
// Reads the section (defaults for missing keys).
TCollectionViewSettings ReadCollectionViewSettings(const IniFile& AIni);
// Writes every key of the section.
void WriteCollectionViewSettings(IniFile& AIni, const TCollectionViewSettings& ASettings);

// Picture sizes of the views: the row height of the table with pictures (80, 100, 130), the
// picture rows' lines of the cards with details (5, 6, 8) and of the cards with pictures
// (4, 6, 8), the card width of the cards with pictures (100, 120, 160); 0 for a size outside
// 0 .. 2.
int CollectionPictureRowHeight(int ASize);
int CollectionCardDetailsPictureLines(int ASize);
int CollectionCardPicturePictureLines(int ASize);
int CollectionCardPictureWidth(int ASize);
// The size of a row height or a number of lines back (0 when it is none of the table's).
int CollectionPictureSizeOfRowHeight(int AHeight);
int CollectionPictureSizeOfLines(int ALines);
