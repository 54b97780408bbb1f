#pragma once

// Status marks of the main list's four views: which picture shows a mark, where it is drawn,
// which mark lies under the mouse, and the pictures themselves.
//
// Every item shows two rows of marks: the four system statuses (Have, Wish, Trade, Sell: the
// digits 1 to 4 of STATUS_ID, for example "1,3") and one coloured mark per row of the
// coloured-status list (tabStatusListCustom, in its order; on when the item's STATUS_CUSTOM,
// for example "2,5", holds the row's COLOR_INDEX).
//
// Mark pictures are 32 x 32 with the mark in the upper 32 x 16 (W = 32):
//   ImageListStatus32()        104 pictures, 13 language blocks of 8: Have, Wish, Trade, Sell
//                              off (a framed tile with the label in the block's language),
//                              then the same on (a filled tile);
//   ImageListStatusCustom32()  34 pictures: 2c colour c off (a 3-pixel frame), 2c + 1 on (filled).
//
// Geometry (L, T: the left and top of the status cell; for a card the cell is the card row):
//   system marks, mark k from 1:
//     table               X = L + 1 + (k - 1) 33,                 Y = T + 1
//     card with details   X = L + CaptionWidth + 1 + (k - 1) 33,  Y = T + 1
//     card with picture   X = L + A + 1 + (k - 1) 33,             Y = T + 1,
//                         A = trunc((CardWidth - 128) / 2) - 4
//     table with picture  X = L + 1,  Y = T + 17 (k - 1) + 1      (stacked)
//   coloured marks, n from 0, N marks in all:
//     table / card with details: as above with n for k - 1
//     card with picture   X = L + A + 1 + 33 n, A = CustomStatusCardOffset(N, CardWidth)
//     table with picture  columns of four: X = L + 33 (n / 4) + 1, Y = T + 17 (n mod 4) + 1
// Hit positions use a pitch of 33 across and 17 down; the gap pixel between marks hits none.

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

class TImageList;

// The four views of the main list, numbered as the "VIEW" setting stores them.
enum TZentaroListView { lvListDetails = 0, lvListDetailsPicture = 1, lvListCardDetails = 2, lvListCardPicture = 3 };

constexpr int StatusMarkWidth = 32;   // W
constexpr int StatusMarkHeight = 16;  // the drawn part of a mark picture
constexpr int StatusMarkPitchX = 33;  // mark and gap pixel, across
constexpr int StatusMarkPitchY = 17;  // the same, down

// First picture of a language's block in ImageListStatus32 (the language numbers of the
// program's language list: 10 German gives 32, 11 Arabic 64; English, Croatian, Serbian and any
// unknown number 0).
int StatusLanguageBase(int ALanguage);
// The picture of system mark AMark ('1' to '4') in ImageListStatus32: base + mark - 1, + 4 when
// on. Any other AMark gives 0.
int StatusMarkImageIndex(QChar AMark, bool AOn, int ALanguage);
// The same for the active interface language (English without a translation dispatcher).
int StatusMarkImageIndex(QChar AMark, bool AOn);
// The labels Have, Wish, Trade, Sell of block ABlock (0 to 12) as the tiles show them.
QStringList StatusMarkLabels(int ABlock);

// Mark k (1 to 4) is on: STATUS_ID holds the digit k.
bool SystemStatusOn(const QString& AStatusId, int AMark);
// Colour AColorIndex is among the comma-separated indexes of STATUS_CUSTOM.
bool CustomStatusOn(const QString& AStatusCustom, int AColorIndex);

// The 1-based position under an offset D > 0 from the start of marks of pitch P; 0 for none
// (D <= 0, or D on a gap pixel: an exact multiple of P).
int StatusMarkPosition(int D, int P);

// What the geometry of a view needs besides the cell's corner.
struct TStatusMarkGeometry
{
    TZentaroListView view = lvListDetails;
    int captionWidth = 0;  // card with details: the width of the row captions
    int cardWidth = 0;     // card with picture: the card's width
};

// Offset of the system marks in the card with picture: trunc((CardWidth - 128) / 2) - 4.
int SystemStatusCardOffset(int ACardWidth);
// Offset A of ACount coloured marks in the card with picture (0 when they do not fit).
int CustomStatusCardOffset(int ACount, int ACardWidth);

// Top-left corner of system mark k (1 to 4) in the cell whose corner is LT.
QPoint SystemMarkOrigin(const TStatusMarkGeometry& g, const QPoint& LT, int k);
// Top-left corner of coloured mark n (from 0) of ACount.
QPoint CustomMarkOrigin(const TStatusMarkGeometry& g, const QPoint& LT, int n, int ACount);

// The system mark (1 to 4) a click at XY hits, 0 for none.
int SystemMarkAt(const TStatusMarkGeometry& g, const QPoint& LT, const QPoint& XY);
// Whether XY is over the area of the four system marks (the hand cursor shows there).
bool OverSystemMarks(const TStatusMarkGeometry& g, const QPoint& LT, const QPoint& XY);
// The coloured-status position (from 1) at XY, 0 for none; it may exceed ACount (beyond the
// list, which the caller treats as none).
int CustomMarkAt(const TStatusMarkGeometry& g, const QPoint& LT, const QPoint& XY, int ACount);

// A card with pictures narrower than its row of marks (four 32-pixel marks do not fit a card
// 100 pixels wide) shows the marks smaller, from the cell's left, instead of cutting them off:
// the factor (below 1) for ACount marks in a cell ACellWidth wide, or 1 when they fit or for
// any other view. Scaled marks follow the table's geometry in the scaled coordinates.
double StatusMarkScale(const TStatusMarkGeometry& g, int ACount, int ACellWidth);

// The text of a status cell: while exporting, the names with every "," replaced by "/ ", in the
// card with details after ACaption and ":               "; otherwise empty (the marks show).
QString StatusDisplayText(const QVariant& ANames, bool AExporting, bool ACardDetails, const QString& ACaption);

// The colour of a COLOR_INDEX (0 to 16); invalid for any other.
QColor StatusColor(int AColorIndex);

// The mark pictures: those of TDMHalvard, or (without it) the same made once.
const TImageList& ImageListStatus32();
const TImageList& ImageListStatusCustom32();
// One system tile and one coloured mark, 32 x 32 with the mark in the upper half.
QPixmap StatusTilePicture(int AMark, const QString& ALabel, bool AOn);
QPixmap StatusCustomPicture(const QColor& AColor, bool AOn);
