#include "framework/DataModuleHalvard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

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

QPixmap mark(const QColor& colour, bool marked)
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(130), 2));
    painter.setBrush(marked ? QBrush(colour) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRectF(5, 5, 22, 22));
    return p;
}

QPixmap statusTile(const QColor& colour, const QString& letter, bool marked)
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = marked ? colour : QColor(235, 235, 235);
    painter.setPen(QPen(marked ? colour.darker(140) : QColor(190, 190, 190), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 5, 5);
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(marked ? QColor(Qt::white) : QColor(170, 170, 170));
    painter.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, letter);
    return p;
}

} // namespace

QString TIsoDateFormat::toText(const QDate& date) const
{
    return date.isValid() ? date.toString(shortDateFormat) : QString();
}

QDate TIsoDateFormat::toDate(const QString& text) const
{
    return QDate::fromString(text.trimmed(), shortDateFormat);
}

QFont TGridStyle::font() const
{
    QFont f;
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
    return program.absoluteDir().filePath(program.completeBaseName() + QStringLiteral(".sil"));
}

QVector<text::LanguageInfo> TDMHalvard::programLanguages()
{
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
    const QPalette pal = QGuiApplication::palette();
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

void TDMHalvard::createStatusPictures()
{
    for (const QColor& c : statusColors()) {
        ImageListStatusCustomColors.add(swatch(c, ImageListStatusCustomColors.size()));
        ImageListStatusCustom32.add(mark(c, false));
        ImageListStatusCustom32.add(mark(c, true));
    }
    // Have, Wish, Trade and Sell in the quantity colours of the grids.
    const QColor colours[4] = {QColor(76, 175, 80), QColor(255, 128, 64), QColor(0, 128, 255), QColor(229, 57, 53)};
    const QString letters[4] = {QStringLiteral("H"), QStringLiteral("W"), QStringLiteral("T"), QStringLiteral("S")};
    for (int block = 0; block < 13; ++block)
        for (bool marked : {true, false})
            for (int i = 0; i < 4; ++i)
                ImageListStatus32.add(statusTile(colours[i], letters[i], marked));
}
