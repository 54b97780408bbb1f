#pragma once

// A report template: the page, the bands and the objects in them, as read from a ".zrt" file
// (an XML file; docs/ReportTemplates.md describes the format). Lengths are millimetres.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace report {

enum class ObjectKind { Text, Picture, Line, Rect };

// One alternative of a [reference] in a text.
struct Term
{
    enum class Kind { Field, Literal, Page, TotalPages, Date, Sum, Count };
    Kind kind = Kind::Literal;
    QString dataSet;   // Field, Sum, Count
    QString field;
    QString literal;   // Literal
};

// A [reference]: the first alternative that is not empty, in an optional format.
struct Expression
{
    enum class Format { None, Number, Date, Money };
    std::vector<Term> alternatives;
    Format format = Format::None;
    QString pattern;   // number: a display pattern; date: a date pattern
    bool usesPageCount() const;
};

// A text is literal runs and references, in order.
struct TextPart
{
    bool isExpression = false;
    QString literal;
    Expression expression;
};

// Splits a text into its parts. "[[" is a literal "[". On failure returns nothing and fills
// error with what is wrong.
std::optional<std::vector<TextPart>> parseText(const QString& text, QString* error = nullptr);

struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    double x = 0, y = 0, w = 0, h = 0;  // a line runs from (x, y) to (x + w, y + h)
    // Text
    QString text;                       // literal text with [references]
    std::vector<TextPart> parts;        // the text, parsed
    QString fontFamily;                 // empty: the page's font
    double fontSize = 0;                // points; 0: the page's size
    bool bold = false, italic = false;
    int align = 0;                      // Qt::Alignment flags
    bool wrap = true;
    bool grow = false;                  // the object's height grows to hold its text
    bool frame = false;                 // a frame round the box
    // Picture: the dataset and field holding the picture's bytes
    QString dataSet;
    QString field;
    // Line and rectangle
    double lineWidth = 0.2;
};

struct Band
{
    double height = 0;
    bool grow = false;          // the band grows to hold its growing objects
    bool keepTogether = false;  // master data: the row and its details stay on one page when they fit
    bool newPage = false;       // starts on a new page (not the first band of the report)
    std::vector<ReportObject> objects;
    bool present = false;       // the template holds this band
};

struct DetailBand
{
    QString dataSet;
    QString masterKey = QStringLiteral("ID");
    QString detailKey = QStringLiteral("COL_ID");
    Band header;
    Band data;
    Band footer;
};

struct PageSetup
{
    double width = 210, height = 297;   // millimetres, after the orientation
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    bool landscape = false;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 9.75;             // points (13 pixels at 96 dots per inch)
};

struct ReportTemplate
{
    PageSetup page;
    Band title;
    Band pageHeader;
    QString masterDataSet;              // empty: no master data band
    Band masterData;
    std::vector<DetailBand> details;    // in the order they print under each master row
    Band masterFooter;
    Band pageFooter;
    Band summary;
};

// A failure to read a template: the message names the line and what is wrong.
struct TemplateError
{
    int line = 0;
    QString message;
    QString text() const;  // "Line 3: ..."
};

// Reads a template from its XML text. On failure returns nothing and fills error.
std::optional<ReportTemplate> parseTemplate(const QByteArray& xml, TemplateError* error = nullptr);

// The XML of a new, empty template: A4 portrait, 10 mm margins, Arial 13 pixels.
QByteArray newTemplateXml();

// A millimetre length from a template attribute: "12.5", "12.5mm", "1cm", "0.5in", "13px"
// (96 per inch) or "10pt". Nothing for anything else.
std::optional<double> parseLength(const QString& text);

} // namespace report
