#pragma once

// The user-interface resources every window shares: the ISO date format, the grid and edit
// styles, the skin facts, the image lists and the translation dispatcher with the language
// file. One instance (DMHalvard) is created at program start, right after the application and
// before the database module, and lives for the whole run.

#include "platform/report/ReportExportFilter.h"
#include "platform/text/Translation.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The user's locale with the date written as ISO "yyyy-MM-dd", whatever the user's settings:
// for dates exchanged with files and the catalog server.
struct TIsoDateFormat
{
    QLocale locale;
    QString shortDateFormat = QStringLiteral("yyyy-MM-dd");
    QChar dateSeparator = u'-';

    QString toText(const QDate& date) const;
    // An invalid date for a text that is no ISO date.
    QDate toDate(const QString& text) const;
};

// A look for grid cells, rows and captions.
struct TGridStyle
{
    QColor background;  // invalid: none (the grid's own)
    QColor textColor;   // invalid: the normal text colour
    bool bold = false;
    QString fontFamily = QStringLiteral("Segoe UI");
    int pointSize = 8;

    bool hasBackground() const { return background.isValid(); }
    QFont font() const;
};

// The look of a group box.
struct TEditStyle
{
    bool border = true;
    bool boldText = false;
};

// Pictures of one size, numbered from 0.
class TImageList
{
public:
    explicit TImageList(QSize size = QSize(16, 16)) : m_size(size) {}
    QSize size() const { return m_size; }
    int count() const { return int(m_images.size()); }
    QPixmap image(int index) const { return index >= 0 && index < count() ? m_images.at(index) : QPixmap(); }
    QIcon icon(int index) const { return QIcon(image(index)); }
    void add(const QPixmap& pixmap) { m_images.append(pixmap); }
    void clear() { m_images.clear(); }

private:
    QSize m_size;
    QVector<QPixmap> m_images;
};

// The skin the ribbon forms are drawn with.
struct TSkinController
{
    QString SkinName = QStringLiteral("Office2010Blue");
    bool NativeStyle = true;
};

class TDMHalvard : public QObject
{
    Q_OBJECT
public:
    // languageFile: the language file to load; empty takes the program's own, the program
    // file's path with the extension ".sil".
    explicit TDMHalvard(QObject* parent = nullptr, const QString& languageFile = QString());
    ~TDMHalvard() override;

    // The program's file name with the extension replaced by ".sil".
    static QString defaultLanguageFile();
    // The 15 interface languages in the numbering of the settings (1 English ... 15 Bulgarian).
    static QVector<text::LanguageInfo> programLanguages();
    // The 17 status colours, numbered 0 to 16 as COLOR_INDEX stores them.
    static const QVector<QColor>& statusColors();
    // The status mark pictures, 32 x 32 with the mark in the upper 32 x 16: a system tile
    // (mark 1 Have ... 4 Sell; off framed, on filled, with its label) and a coloured mark (off a
    // 3-pixel frame, on filled); the labels of language block 0 (English) to 12.
    static QPixmap statusTilePicture(int mark, const QString& label, bool on);
    static QPixmap statusCustomPicture(const QColor& colour, bool on);
    static QStringList statusMarkLabels(int block);
    // Fills the two lists as ImageListStatus32 and ImageListStatusCustom32 hold them.
    static void fillStatusPictures(TImageList& status32, TImageList& custom32);

    TIsoDateFormat DateFormat;

    TEditStyle escGroupBox{true, false};
    TEditStyle escGroupBoxNoLines{false, true};

    // Grid styles.
    TGridStyle scWhite, csRowSelection, csRowInactive, csRowIncSearch, csRowSortField, csRowNone, csGrey,
        scBlackBold, scCardCaptions, scCardDetails, csRed, csGreen, csBlackSmall, scVerticalGridGroup,
        scColumnQtyHave, scColumnQtyWish, scColumnQtyTrade, scColumnQtySell, scColumnValueSell,
        scColumnValuePrice, scColumnValueEstValue, scColumnValueCatalog, scColumnValueCatalog2,
        scColumnValuePurchaseSum, scColumnValueSaleSum, scBlack, scBlueLight, scRedLight,
        scGridImageAdditionalBlue, scGridImageAdditionalOrange, scGridImageAdditionalGreen,
        scGridImageAdditionalGreenLight, scGridImageAdditionalRed, scGridImageAdditionalPurple,
        scGridImageAdditionalOrangeLight, scRed, scGroupBox;

    TSkinController SkinController;

    TImageList MainImageList{QSize(32, 32)};
    TImageList ImageList16{QSize(16, 16)};
    // Status tiles: 13 language blocks of 8 (Have, Wish, Trade, Sell off, then the same on);
    // the block of a language: collection/ZentaroStatusMarks.h (StatusMarkImageIndex).
    TImageList ImageListStatus32{QSize(32, 32)};
    TImageList ImageListFlags16{QSize(16, 16)};
    // Two marks per status colour: 2 n off (a frame in the colour), 2 n + 1 on (filled).
    TImageList ImageListStatusCustom32{QSize(32, 32)};
    // The 17 status colour swatches, 32 x 16.
    TImageList ImageListStatusCustomColors{QSize(32, 16)};
    TImageList ImageListStatusMarrowind32{QSize(32, 32)};

    text::LanguageDispatcher* siLangDispatcher = nullptr;

    // The export filters of the report window with their design settings; each export action
    // works on a copy and sets what it needs (open afterwards, creator).
    report::ReportExportFilter frxPDFExport = report::DefaultExportFilter(report::ExportFormat::Pdf);
    report::ReportExportFilter frxXLSExport = report::DefaultExportFilter(report::ExportFormat::Xlsx);
    report::ReportExportFilter frxRTFExport = report::DefaultExportFilter(report::ExportFormat::Rtf);
    report::ReportExportFilter frxXMLExport = report::DefaultExportFilter(report::ExportFormat::Xml);
    report::ReportExportFilter frxHTMLExport = report::DefaultExportFilter(report::ExportFormat::Html);
    report::ReportExportFilter frxSimpleTextExport = report::DefaultExportFilter(report::ExportFormat::Text);
    report::ReportExportFilter frxCSVExport = report::DefaultExportFilter(report::ExportFormat::Csv);
    report::ReportExportFilter frxDBFExport = report::DefaultExportFilter(report::ExportFormat::Dbf);
    report::ReportExportFilter frxODTExport = report::DefaultExportFilter(report::ExportFormat::Odt);
    report::ReportExportFilter frxODSExport = report::DefaultExportFilter(report::ExportFormat::Ods);
    report::ReportExportFilter frxJPEGExport = report::DefaultExportFilter(report::ExportFormat::Jpeg);
    report::ReportExportFilter frxBMPExport = report::DefaultExportFilter(report::ExportFormat::Bmp);
    // PNG in place of GIF: Qt writes no GIF.
    report::ReportExportFilter frxGIFExport = report::DefaultExportFilter(report::ExportFormat::Png);

private:
    void DataModuleCreate(const QString& languageFile);
    void DataModuleDestroy() {}
    void createStyles();
    void createStatusPictures();
};

// The one resource module of the program (null before program start creates it).
extern TDMHalvard* DMHalvard;
