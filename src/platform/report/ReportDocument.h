#pragma once

// The page model of a prepared report: pages of positioned primitives in millimetres from the
// page's top left corner. Pictures are referenced (dataset, row, field) and read when painted,
// never copied into the model.

#include "platform/report/ReportTemplate.h"

#include <QCache>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class DataSet;

namespace report {

struct FontSpec
{
    QString family;
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec&) const = default;
};

struct Primitive
{
    ObjectKind kind = ObjectKind::Text;
    QRectF box;             // a line runs from box.topLeft() to box.bottomRight()
    QString text;           // Text
    int font = 0;           // Text: index into ReportDocument::fonts
    int align = 0;          // Text: Qt::Alignment flags
    bool wrap = true;
    bool frame = false;
    double lineWidth = 0.2; // Line, Rect, frames
    int picture = -1;       // Picture: index into ReportDocument::pictures
};

struct PictureRef
{
    const DataSet* dataSet = nullptr;
    int row = -1;     // view row of the dataset
    int field = -1;   // field index
};

struct Page
{
    std::vector<Primitive> items;
};

class ReportDocument
{
public:
    PageSetup page;
    std::vector<Page> pages;
    std::vector<FontSpec> fonts;
    std::vector<PictureRef> pictures;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
    void clear();

    // The font index of a spec, added when new.
    int fontIndex(const FontSpec& spec);
    // The picture of a reference, read from its dataset and decoded (kept in a small cache);
    // a null image when the field is empty or does not hold a picture.
    QImage picture(int index) const;

    // Every text of a page in reading order (top to bottom, then left to right).
    std::vector<const Primitive*> textsInReadingOrder(int page) const;

private:
    // Decoded pictures, cost in kilobytes; made on first use.
    mutable std::unique_ptr<QCache<int, QImage>> m_pictureCache;
};

} // namespace report
