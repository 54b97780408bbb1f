#pragma once

// The status colours: COLOR_INDEX of CON_STATUS is -1 for no colour or 0 to 16 for one of
// these 17 colours. Every window that shows a status colour (the status editor and its
// dialog, the coloured status marks of the collection grids) takes it from here.
//
//   index  colour    index  colour    index  colour
//     0    #F4AF1A     6    #C74178    12    #39A22D
//     1    #F2D316     7    #4232AB    13    #AF6741
//     2    #72010A     8    #2354A5    14    #A78E65
//     3    #BB243B     9    #5DA1D1    15    #7D8285
//     4    #F5771C    10    #249B9F    16    #020202
//     5    #8564AA    11    #055134    -1    none
//
// The table itself is TDMHalvard::statusColors() (the image list ImageListStatusCustomColors
// is painted from it); these functions are the windows' way to it.
//
//   QIcon icon(StatusColors::swatch(row.colorIndex));   // a null pixmap for -1
//   painter.fillRect(r, StatusColors::color(index));     // check isColor(index) first

#include <QColor>
#include <QPixmap>
#include <QSize>

namespace StatusColors {

constexpr int Count = 17;
constexpr int None = -1;
// The size of a swatch in the editors' lists and combo boxes.
constexpr QSize SwatchSize{32, 16};

// Whether AIndex names one of the 17 colours (0 to 16).
bool isColor(int AIndex);
// The colour of AIndex; an invalid QColor for -1 and every other index outside 0 to 16.
QColor color(int AIndex);
// A solid swatch of the colour with a thin darker edge (so light colours show on white); a
// null pixmap for an index that names no colour.
QPixmap swatch(int AIndex, QSize ASize = SwatchSize);

} // namespace StatusColors
