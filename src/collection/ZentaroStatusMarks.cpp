/*
 * Maps status values to picture numbers and cell corners to drawing positions, and maps mouse
 * positions back to marks. For each view the origin functions and the hit functions describe the
 * same layout, so a changed offset or pitch has to be changed in both, or clicks land on a
 * neighbouring mark. The functions keep no state apart from one fallback set of pictures. The
 * active language and the shared image lists come from DMHalvard when it exists; without it the
 * language is 1 and the fallback pictures serve.
 */
#include "collection/ZentaroStatusMarks.h"

#include "framework/DataModuleHalvard.h"


namespace {

// Block of each language number (index) in ImageListStatus32; 1, 6, 7 and the rest: 0.
int blockOfLanguage(int language)
{
    // Blocks have their own order, unrelated to the language numbers, and must match the order in
    // which the pictures are filled; a changed return value shows the labels of another language.
    switch (language) {
    case 8: return 1;    // Italian
    case 2: return 2;    // Slovenian
    case 5: return 3;    // French
    case 10: return 4;   // German
    case 12: return 5;   // Chinese (Traditional)
    case 4: return 6;    // Portuguese
    case 3: return 7;    // Spanish
    case 11: return 8;   // Arabic
    case 13: return 9;   // Dutch
    case 9: return 10;   // Polish
    case 14: return 11;  // Russian
    case 15: return 12;  // Bulgarian
    default: return 0;   // English, Croatian, Serbian, anything else
    }
}

} // namespace

int StatusLanguageBase(int ALanguage) { return blockOfLanguage(ALanguage) * 8; }

// German, mark '3', on: block 4 gives base 32, plus 2 for the mark, plus 4 for on, so picture 38.
int StatusMarkImageIndex(QChar AMark, bool AOn, int ALanguage)
{
    // An unknown mark gives 0 without the language base, so it shares its number with the first
    // picture of block 0; the caller can't tell the two apart by the result.
    if (AMark < QLatin1Char('1') || AMark > QLatin1Char('4'))
        return 0;
    return StatusLanguageBase(ALanguage) + (AMark.unicode() - '1') + (AOn ? 4 : 0);
}

int StatusMarkImageIndex(QChar AMark, bool AOn)
{
    // Read at every call, so a change of language takes effect at the next lookup. Language 1
    // falls into block 0.
    const int language = DMHalvard && DMHalvard->siLangDispatcher ? DMHalvard->siLangDispatcher->activeLanguage() : 1;
    return StatusMarkImageIndex(AMark, AOn, language);
}

QStringList StatusMarkLabels(int ABlock) { return TDMHalvard::statusMarkLabels(ABlock); }

bool SystemStatusOn(const QString& AStatusId, int AMark)
{
    if (AStatusId.isEmpty() || AMark < 1 || AMark > 4)
        return false;
    // A plain search for the digit is enough because the ids are single digits; an id of two
    // digits would also match each of its digits.
    return AStatusId.contains(QChar(u'0' + AMark));
}

bool CustomStatusOn(const QString& AStatusCustom, int AColorIndex)
{
    const QString trimmed = AStatusCustom.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Commas at both ends let each member be searched with its separators: index 2 is found in
    // "2,5" but not in "12,5". Only the outer blanks are trimmed, so a blank after an inner comma
    // keeps that member from matching.
    const QString all = QLatin1Char(',') + trimmed + QLatin1Char(',');
    return all.contains(QLatin1Char(',') + QString::number(AColorIndex) + QLatin1Char(','));
}

int StatusMarkPosition(int D, int P)
{
    // With P = 33, D from 1 to 32 is position 1, D = 33 is the gap and D = 34 is position 2.
    if (D <= 0 || P <= 0 || D % P == 0)
        return 0;
    return D / P + 1;
}

// The same result as CustomStatusCardOffset for four marks that fit: a card 200 wide gives 32 in
// both.
int SystemStatusCardOffset(int ACardWidth) { return (ACardWidth - 4 * StatusMarkWidth) / 2 - 4; }

int CustomStatusCardOffset(int ACount, int ACardWidth)
{
    if (ACount <= 0 || ACount * StatusMarkWidth + ACount >= ACardWidth)
        return 0;
    // Half of the gap pixels, roughly, shifts the row left so that it looks centred: 2 marks take
    // 3, 4 take 4, 6 take 5. Two marks in a card 200 wide start at (200 - 64) / 2 - 3 = 65.
    int b = 4;
    if (ACount < 4)
        b = 4 - ACount / 2;
    else if (ACount > 4)
        b = 4 + (ACount - 4) / 2;
    return (ACardWidth - ACount * StatusMarkWidth) / 2 - b;
}

QPoint SystemMarkOrigin(const TStatusMarkGeometry& g, const QPoint& LT, int k)
{
    const int L = LT.x();
    const int T = LT.y();
    const int across = (k - 1) * StatusMarkPitchX;
    switch (g.view) {
    case lvListDetailsPicture:
        return {L + 1, T + (StatusMarkWidth / 2) * (k - 1) + k};
    case lvListCardDetails:
        return {L + g.captionWidth + 1 + across, T + 1};
    case lvListCardPicture:
        return {L + SystemStatusCardOffset(g.cardWidth) + 1 + across, T + 1};
    case lvListDetails:
    default:
        return {L + 1 + across, T + 1};
    }
}

QPoint CustomMarkOrigin(const TStatusMarkGeometry& g, const QPoint& LT, int n, int ACount)
{
    const int L = LT.x();
    const int T = LT.y();
    switch (g.view) {
    case lvListDetailsPicture: {
        // Columns fill from top to bottom: n = 5 is column 1, row 1, drawn at L + 34, T + 18.
        const int column = n / 4;
        const int row = n % 4;
        return {L + column * StatusMarkPitchX + 1, (StatusMarkWidth / 2) * row + T + row + 1};
    }
    case lvListCardDetails:
        return {L + g.captionWidth + n * StatusMarkPitchX + 1, T + 1};
    case lvListCardPicture:
        return {L + CustomStatusCardOffset(ACount, g.cardWidth) + n * StatusMarkPitchX + 1, T + 1};
    case lvListDetails:
    default:
        return {L + n * StatusMarkPitchX + 1, T + 1};
    }
}

int SystemMarkAt(const TStatusMarkGeometry& g, const QPoint& LT, const QPoint& XY)
{
    const int L = LT.x();
    const int T = LT.y();
    const int X = XY.x();
    const int Y = XY.y();
    if (g.view == lvListDetailsPicture) {
        // 32 is the width of one mark, as the marks are stacked here; the bands below then choose
        // by Y alone.
        if (!(L < X && X <= L + 32))
            return 0;
        if (T < Y && Y < T + 17)
            return 1;
        if (T + 17 < Y && Y < T + 34)
            return 2;
        if (T + 34 <= Y && Y <= T + 52)
            return 3;
        // The bands of marks 3 and 4 share T + 51 and T + 52; the order of the tests gives both to
        // mark 3.
        if (T + 51 <= Y && Y <= T + 70)
            return 4;
        return 0;
    }
    // In the side-by-side views only X decides. The start is the pixel before the first mark, the
    // same offset SystemMarkOrigin uses before it adds 1.
    int start = L;
    if (g.view == lvListCardDetails)
        start = L + g.captionWidth;
    else if (g.view == lvListCardPicture)
        start = (g.cardWidth - 128) / 2 + L - 4;
    // Both comparisons are strict, so the pixel between two marks belongs to neither.
    for (int k = 1; k <= 4; ++k)
        if (start + StatusMarkPitchX * (k - 1) < X && X < start + StatusMarkPitchX * k)
            return k;
    return 0;
}

bool OverSystemMarks(const TStatusMarkGeometry& g, const QPoint& LT, const QPoint& XY)
{
    const int L = LT.x();
    const int T = LT.y();
    const int X = XY.x();
    const int Y = XY.y();
    // Unlike SystemMarkAt, this takes the four marks as one area and counts the gap pixels in, so
    // the cursor doesn't change between two marks.
    switch (g.view) {
    case lvListDetailsPicture:
        return L < X && X <= L + 32 && T <= Y && Y <= T + 69;
    case lvListCardDetails:
        return L + g.captionWidth < X && X < L + g.captionWidth + 131;
    case lvListCardPicture: {
        const int E = (g.cardWidth - 128) / 2;
        return E + L - 3 < X && X < E + L + 128;
    }
    case lvListDetails:
    default:
        return L < X && X < L + 131;
    }
}

int CustomMarkAt(const TStatusMarkGeometry& g, const QPoint& LT, const QPoint& XY, int ACount)
{
    int D = XY.x() - LT.x();
    if (g.view == lvListDetailsPicture) {
        const int column = StatusMarkPosition(D, StatusMarkPitchX);
        const int row = StatusMarkPosition(XY.y() - LT.y(), StatusMarkPitchY);
        // Rows end at 4 because a fifth would be counted as the first mark of the next column.
        if (column == 0 || row == 0 || row > 4)
            return 0;
        // An offset of 40 across and 20 down is column 2, row 2, so position 6: the mark that
        // CustomMarkOrigin draws for n = 5.
        return row + 4 * (column - 1);
    }
    if (g.view == lvListCardDetails)
        D -= g.captionWidth;
    else if (g.view == lvListCardPicture)
        D -= CustomStatusCardOffset(ACount, g.cardWidth);
    return StatusMarkPosition(D, StatusMarkPitchX);
}

double StatusMarkScale(const TStatusMarkGeometry& g, int ACount, int ACellWidth)
{
    if (g.view != lvListCardPicture || ACount <= 0 || ACellWidth <= 0)
        return 1.0;
    // The pitch includes a gap pixel per mark, and one more pixel stands before the first. Four
    // marks need 133, so a cell 100 wide gives 100 / 133, about 0.75.
    const int needed = ACount * StatusMarkPitchX + 1;
    if (needed <= ACellWidth)
        return 1.0;
    return double(ACellWidth) / needed;
}

QString StatusDisplayText(const QVariant& ANames, bool AExporting, bool ACardDetails, const QString& ACaption)
{
    if (!AExporting)
        return {};
    const QString prefix = ACardDetails ? ACaption + QStringLiteral(":               ") : QString();
    // Null names leave the bare caption and colon, without the padding; an empty but not null text
    // still gets the full prefix.
    if (ANames.isNull())
        return ACardDetails ? ACaption + QLatin1Char(':') : QString();
    QString names = ANames.toString();
    names.replace(QLatin1Char(','), QStringLiteral("/ "));
    return prefix + names;
}

QColor StatusColor(int AColorIndex)
{
    const QVector<QColor>& colours = TDMHalvard::statusColors();
    // The bounds are tested first because QVector::at must not be called with an index out of
    // range.
    return AColorIndex >= 0 && AColorIndex < colours.size() ? colours.at(AColorIndex) : QColor();
}

QPixmap StatusTilePicture(int AMark, const QString& ALabel, bool AOn)
{
    return TDMHalvard::statusTilePicture(AMark, ALabel, AOn);
}

QPixmap StatusCustomPicture(const QColor& AColor, bool AOn) { return TDMHalvard::statusCustomPicture(AColor, AOn); }

namespace {

struct StatusPictures
{
    TImageList status32{QSize(StatusMarkWidth, StatusMarkWidth)};
    TImageList custom32{QSize(StatusMarkWidth, StatusMarkWidth)};
    // Members are initialised before the constructor body runs, so both lists have their picture
    // size when they are filled.
    StatusPictures() { TDMHalvard::fillStatusPictures(status32, custom32); }
};

const StatusPictures& ownPictures()
{
    // Made at the first call and kept until the program ends, so references into it stay valid.
    static const StatusPictures pictures;
    return pictures;
}

} // namespace

const TImageList& ImageListStatus32()
{
    // Decided at every call: a reference taken while DMHalvard exists belongs to that module and
    // must not be kept beyond its life.
    return DMHalvard ? DMHalvard->ImageListStatus32 : ownPictures().status32;
}

const TImageList& ImageListStatusCustom32()
{
    return DMHalvard ? DMHalvard->ImageListStatusCustom32 : ownPictures().custom32;
}
