/*
 * Builds the shared look of the program in memory: grid styles from fixed and palette colours, and
 * status pictures painted at start. The constructor prepares the translation dispatcher, styles
 * and pictures, then loads the language file, and publishes the global pointer last. The pictures
 * are found by position alone, so the order in which fillStatusPictures adds them is a contract
 * with the code that computes an index. Palette, fonts and pixmaps need a running QGuiApplication.
 */
#include "framework/DataModuleHalvard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

// Taken by the first instance built while it is null. A further instance leaves it alone, and the
// destructor clears it only for the instance it points to.
TDMHalvard* DMHalvard = nullptr;

namespace {

TGridStyle style(QColor background, QColor text = QColor(), bool bold = false)
{
    TGridStyle s;
    s.background = background;
    s.textColor = text;
    s.bold = bold;
    return s;
}

QPixmap swatch(const QColor& colour, QSize size)
{
    QPixmap p(size);
    p.fill(colour);
    return p;
}

// Have, Wish, Trade, Sell per language block of ImageListStatus32, short enough for a tile.
const char* const kStatusLabels[13][4] = {
    {"Have", "Wish", "Trade", "Sell"},
    {"Ho", "Cerco", "Scambio", "Vendo"},
    {"Imam", "Želim", "Menjam", "Prodam"},
    {"J'ai", "Désir", "Échange", "Vente"},
    {"Habe", "Suche", "Tausch", "Verkauf"},
    {"擁有", "想要", "交換", "出售"},
    {"Tenho", "Desejo", "Troca", "Venda"},
    {"Tengo", "Deseo", "Cambio", "Vendo"},
    {"لدي", "أرغب", "مبادلة", "بيع"},
    {"Heb", "Wens", "Ruil", "Verkoop"},
    {"Mam", "Szukam", "Wymiana", "Sprzedam"},
    {"Есть", "Хочу", "Обмен", "Продам"},
    {"Имам", "Искам", "Размяна", "Продавам"},
};

// Have, Wish, Trade, Sell.
const QColor kSystemStatusColours[4] = {QColor(0x2E9E44), QColor(0xE8811A), QColor(0x2A7FD4), QColor(0xD6363A)};

} // namespace

QString TIsoDateFormat::toText(const QDate& date) const
{
    return date.isValid() ? date.toString(shortDateFormat) : QString();
}

QDate TIsoDateFormat::toDate(const QString& text) const
{
    // Blanks around the text are ignored. A day that does not exist, such as 2023-02-30, gives an
    // invalid date just as unreadable text does.
    return QDate::fromString(text.trimmed(), shortDateFormat);
}

QFont TGridStyle::font() const
{
    QFont f;
    // The second family stands in on systems that lack the first.
    f.setFamilies({fontFamily, QStringLiteral("DejaVu Sans")});
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

TDMHalvard::TDMHalvard(QObject* parent, const QString& languageFile) : QObject(parent)
{
    setObjectName(QStringLiteral("DMHalvard"));
    siLangDispatcher = new text::LanguageDispatcher(this);
    siLangDispatcher->setObjectName(QStringLiteral("siLangDispatcher"));
    // The languages are registered before DataModuleCreate loads their texts.
    siLangDispatcher->setLanguages(programLanguages());
    createStyles();
    createStatusPictures();
    DataModuleCreate(languageFile);
    if (!DMHalvard)
        DMHalvard = this;
}

TDMHalvard::~TDMHalvard()
{
    DataModuleDestroy();
    if (DMHalvard == this)
        DMHalvard = nullptr;
}

QString TDMHalvard::defaultLanguageFile()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Only the last extension is dropped: prog.1.exe gives prog.1.sil.
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".sil"));
}

QVector<text::LanguageInfo> TDMHalvard::programLanguages()
{
    // These numbers are not rows of kStatusLabels, which has 13 rows in another order: Spanish is
    // 3 here, but its labels are in row 7.
    return {
        {1, QStringLiteral("en"), QStringLiteral("English")},
        {2, QStringLiteral("sl"), QStringLiteral("Slovenian")},
        {3, QStringLiteral("es"), QStringLiteral("Spanish")},
        {4, QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {5, QStringLiteral("fr"), QStringLiteral("French")},
        {6, QStringLiteral("hr"), QStringLiteral("Croatian")},
        {7, QStringLiteral("sr"), QStringLiteral("Serbian")},
        {8, QStringLiteral("it"), QStringLiteral("Italian")},
        {9, QStringLiteral("pl"), QStringLiteral("Polish")},
        {10, QStringLiteral("de"), QStringLiteral("German")},
        {11, QStringLiteral("ar"), QStringLiteral("Arabic")},
        {12, QStringLiteral("zh_TW"), QStringLiteral("Chinese (Traditional)")},
        {13, QStringLiteral("nl"), QStringLiteral("Dutch")},
        {14, QStringLiteral("ru"), QStringLiteral("Russian")},
        {15, QStringLiteral("bg"), QStringLiteral("Bulgarian")},
    };
}

const QVector<QColor>& TDMHalvard::statusColors()
{
    // Built at the first call and kept, so the returned reference stays valid. A colour's position
    // is its number; inserting one in the middle would shift the meaning of stored numbers and of
    // the pictures made from them.
    static const QVector<QColor> colours = {
        QColor(0xF4AF1A), QColor(0xF2D316), QColor(0x72010A), QColor(0xBB243B), QColor(0xF5771C), QColor(0x8564AA),
        QColor(0xC74178), QColor(0x4232AB), QColor(0x2354A5), QColor(0x5DA1D1), QColor(0x249B9F), QColor(0x055134),
        QColor(0x39A22D), QColor(0xAF6741), QColor(0xA78E65), QColor(0x7D8285), QColor(0x020202)};
    return colours;
}

void TDMHalvard::DataModuleCreate(const QString& languageFile)
{
    // ISO dates, independent of the user's date settings.
    DateFormat.locale = QLocale();
    DateFormat.dateSeparator = u'-';
    DateFormat.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    // Skins are drawn by the program, not by the platform's native style.
    SkinController.NativeStyle = false;
    // Every language of the file; without the file the program stays in English.
    const QString file = languageFile.isEmpty() ? defaultLanguageFile() : languageFile;
    if (QFileInfo::exists(file))
        siLangDispatcher->loadAllFromFile(file);
}

void TDMHalvard::createStyles()
{
    // Read once: the styles keep these colours even if the palette changes later.
    const QPalette pal = QGuiApplication::palette();
    // An invalid colour, which makes hasBackground() false.
    const QColor none;
    scWhite = style(Qt::white, Qt::black);
    csRowSelection = style(pal.color(QPalette::Highlight), Qt::white);
    csRowInactive = style(QColor(242, 242, 242));
    csRowIncSearch = style(QColor(254, 177, 101));
    csRowSortField = style(QColor(242, 242, 242));
    csRowNone = style(none);
    csGrey = style(QColor(229, 229, 229), none, true);
    scBlackBold = style(Qt::white, none, true);
    scCardCaptions = style(pal.color(QPalette::Active, QPalette::Highlight).lighter(170));
    scCardDetails = style(pal.color(QPalette::Inactive, QPalette::Window).lighter(104));
    csRed = style(QColor(255, 151, 151));
    csGreen = style(QColor(187, 242, 181));
    csBlackSmall = style(none);
    csBlackSmall.pointSize = 7;
    scVerticalGridGroup = style(pal.color(QPalette::Active, QPalette::Highlight).lighter(170), none, true);
    scColumnQtyHave = style(QColor(187, 242, 181));
    scColumnQtyWish = style(QColor(255, 128, 64));
    scColumnQtyTrade = style(QColor(0, 128, 255));
    scColumnQtySell = style(QColor(255, 151, 151));
    const QColor value(128, 128, 255);
    scColumnValueSell = scColumnValuePrice = scColumnValueEstValue = scColumnValueCatalog = scColumnValueCatalog2 =
        scColumnValuePurchaseSum = scColumnValueSaleSum = style(value);
    scBlack = style(Qt::black, Qt::white);
    scBlueLight = style(QColor(217, 229, 243), Qt::black);
    scRedLight = style(QColor(255, 185, 185), Qt::black);
    scGridImageAdditionalBlue = style(QColor(79, 173, 223));
    scGridImageAdditionalOrange = style(QColor(246, 167, 52));
    scGridImageAdditionalGreen = style(QColor(155, 204, 87));
    scGridImageAdditionalGreenLight = style(QColor(206, 231, 173));
    scGridImageAdditionalRed = style(QColor(255, 140, 140));
    scGridImageAdditionalPurple = style(QColor(255, 125, 255));
    scGridImageAdditionalOrangeLight = style(QColor(252, 216, 160));
    scRed = style(QColor(255, 62, 62));
    scGroupBox = style(none, Qt::black, true);
    scGroupBox.fontFamily = QStringLiteral("Tahoma");
}

QStringList TDMHalvard::statusMarkLabels(int block)
{
    // A block outside 0 to 12 falls back to English, which keeps the table access in range.
    if (block < 0 || block >= 13)
        block = 0;
    QStringList labels;
    for (const char* label : kStatusLabels[block])
        labels << QString::fromUtf8(label);
    return labels;
}

QPixmap TDMHalvard::statusTilePicture(int mark, const QString& label, bool on)
{
    // Marks count from 1 and the table from 0; a mark of 0 is taken as 1, and one of 7 as 4.
    const QColor colour = kSystemStatusColours[qBound(1, mark, 4) - 1];
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    const QRect tile(0, 0, 32, 16);
    if (on) {
        painter.fillRect(tile, colour);
    } else {
        painter.fillRect(tile, Qt::white);
        painter.setPen(colour);
        // A one-pixel pen draws one pixel past the rectangle's width and height, so 31 x 15 is
        // what gives a frame of exactly 32 x 16.
        painter.drawRect(tile.adjusted(0, 0, -1, -1));
    }
    QFont font;
    font.setFamily(QStringLiteral("DejaVu Sans"));
    // Set before measuring, because bold text is wider.
    font.setBold(on);
    // The label shrinks until it fits the tile, then is squeezed a little.
    for (int size = 10; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(label) <= 29)
            break;
    }
    const int width = QFontMetrics(font).horizontalAdvance(label);
    // Squeezes in proportion, but never below half width: a label of 36 pixels gets a stretch of
    // 80, while one of 70 would need 41 and gets 50.
    if (width > 29)
        font.setStretch(qMax(50, 100 * 29 / qMax(1, width)));
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(on ? QColor(Qt::white) : colour.darker(115));
    painter.drawText(tile, Qt::AlignCenter, label);
    return p;
}

QPixmap TDMHalvard::statusCustomPicture(const QColor& colour, bool on)
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    if (on) {
        painter.fillRect(QRect(0, 0, 32, 16), colour);
    } else {
        // White first, then four bars of 3 pixels over its edges; 13 + 3 and 29 + 3 reach the
        // tile's lower and right ends.
        painter.fillRect(QRect(0, 0, 32, 16), Qt::white);
        painter.fillRect(QRect(0, 0, 32, 3), colour);
        painter.fillRect(QRect(0, 13, 32, 3), colour);
        painter.fillRect(QRect(0, 0, 3, 16), colour);
        painter.fillRect(QRect(29, 0, 3, 16), colour);
    }
    return p;
}

void TDMHalvard::fillStatusPictures(TImageList& status32, TImageList& custom32)
{
    // Emptied first, so that a repeated call numbers the pictures from 0 again.
    status32.clear();
    custom32.clear();
    for (int block = 0; block < 13; ++block) {
        const QStringList labels = statusMarkLabels(block);
        // The index is block * 8, plus 4 when on, plus mark - 1: Trade on in block 3 is 24 + 4 + 2
        // = 30. The 13 blocks give 104 pictures.
        for (bool on : {false, true})
            for (int k = 1; k <= 4; ++k)
                status32.add(statusTilePicture(k, labels.at(k - 1), on));
    }
    // Colour 5 lands at 10 (off) and 11 (on); the 17 colours give 34 pictures.
    for (const QColor& c : statusColors()) {
        custom32.add(statusCustomPicture(c, false));
        custom32.add(statusCustomPicture(c, true));
    }
}

void TDMHalvard::createStatusPictures()
{
    // The swatch takes its size from the list itself, so the two cannot differ.
    for (const QColor& c : statusColors())
        ImageListStatusCustomColors.add(swatch(c, ImageListStatusCustomColors.size()));
    fillStatusPictures(ImageListStatus32, ImageListStatusCustom32);
}
