/*
 * Lays the bands of a template over dataset rows and collects the result as pages of primitives in
 * millimetres. For each master row the renderer sets the current row, adds it to the totals, lays
 * the band out relative to its own corner and then moves it to the cursor, breaking the page when
 * it does not fit. The current rows, the totals and the cursor are shared state, so counting must
 * come before placing. Page numbers are written as marks and replaced once the last page is
 * finished. The document model's font list and picture cache live here as well.
 */
#include "platform/report/ReportRenderer.h"

#include "platform/data/DataSet.h"
#include "platform/text/DisplayFormat.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMetaType>

#include <algorithm>
#include <map>

namespace report {

// ---- the page model

void ReportDocument::clear()
{
    pages.clear();
    fonts.clear();
    pictures.clear();
    // The cache is keyed by picture index, so it must go together with the list; otherwise index 0
    // of the next report would show an old image.
    m_pictureCache.reset();
}

// Equal fonts share one index, which lets the painter compare indexes instead of fonts. Entries
// are appended and not reordered, so an index stays valid until clear.
int ReportDocument::fontIndex(const FontSpec& spec)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == spec)
            return int(i);
    fonts.push_back(spec);
    return int(fonts.size() - 1);
}

QImage ReportDocument::picture(int index) const
{
    if (index < 0 || index >= int(pictures.size()))
        return {};
    // Costs are counted in kilobytes, so the limit is 64 MB of decoded images. The cache is
    // created at the first request.
    if (!m_pictureCache)
        m_pictureCache = std::make_unique<QCache<int, QImage>>(64 * 1024);
    if (const QImage* cached = m_pictureCache->object(index))
        return *cached;
    const PictureRef& ref = pictures[size_t(index)];
    if (!ref.dataSet)
        return {};
    const QByteArray bytes = ref.dataSet->valueAt(ref.row, ref.field).toByteArray();
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    // A value that is empty or cannot be decoded is stored as a null image at cost 1, so it is not
    // read again while it stays cached. The cache owns the new copy and may delete it at once if
    // it exceeds the limit, which is why the local image is returned.
    m_pictureCache->insert(index, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

// The pointers lead into the items of the page and become invalid when that list changes.
std::vector<const Primitive*> ReportDocument::textsInReadingOrder(int pageIndex) const
{
    std::vector<const Primitive*> out;
    if (pageIndex < 0 || pageIndex >= pageCount())
        return out;
    for (const auto& item : pages[size_t(pageIndex)].items)
        if (item.kind == ObjectKind::Text)
            out.push_back(&item);
    std::stable_sort(out.begin(), out.end(), [](const Primitive* a, const Primitive* b) {
        if (std::abs(a->box.top() - b->box.top()) > 0.5)
            return a->box.top() < b->box.top();
        return a->box.left() < b->box.left();
    });
    return out;
}

// ---- the renderer

namespace {

// Stand-ins for the page number and the page count until the second pass knows them.
const QChar kPageMark(0xE000);
const QChar kTotalMark(0xE001);

// Thrown by checkCancel from any depth of the layout and caught in renderReport, so the methods
// between need no return codes for it.
struct Cancelled {};

// Texts are measured at 720 dots per inch.
constexpr double kMeasureDpi = 720.0;
constexpr double kMmPerDot = 25.4 / kMeasureDpi;

struct Aggregate
{
    double sum = 0;
    qint64 count = 0;
};

// A dataset together with a row position of its own, since the dataset is const and is read by row
// number. Row -1 means that no row is current, and fieldValue then gives an invalid value.
struct Source
{
    const DataSet* dataSet = nullptr;
    int row = -1;   // the current row while a band prints
    QHash<QString, int> fieldIndexes;

    int fieldIndex(const QString& name)
    {
        auto it = fieldIndexes.find(name);
        // A name the dataset does not know is remembered as -1 too, so the lookup by name runs
        // once per name and not once per row.
        if (it == fieldIndexes.end())
            it = fieldIndexes.insert(name, dataSet ? dataSet->fieldIndex(name) : -1);
        return *it;
    }
};

// Decides when an expression moves on to its next alternative. A text of blanks counts as empty;
// the number 0 does not.
bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Runs one layout. It keeps references to the template, the data and the control, which must
// outlive it, and its totals and row positions are not reset, so each run needs a new instance.
class Renderer
{
public:
    Renderer(const ReportTemplate& tmpl, const ReportData& data, const RenderControl& control)
        : m_tmpl(tmpl), m_data(data), m_control(control)
    {
        // This one-pixel image is not drawn on; it serves as the device that gives the font
        // metrics their 720 dpi.
        m_measure = QImage(1, 1, QImage::Format_Mono);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        m_measure.setDotsPerMeterX(dpm);
        m_measure.setDotsPerMeterY(dpm);
        m_today = data.date.isValid() ? data.date : QDate::currentDate();
        for (auto it = data.dataSets.begin(); it != data.dataSets.end(); ++it) {
            Source source;
            source.dataSet = it.value();
            // A dataset outside the bands shows its first row (a row of captions, say).
            source.row = it.value() && it.value()->recordCount() > 0 ? 0 : -1;
            m_sources.insert(it.key(), source);
        }
        collectAggregates();
    }

    void run(ReportDocument& doc)
    {
        // The document must be set before startPage, because laying a band registers its fonts and
        // pictures there. The master footer and the summary follow the last row, and the marks are
        // resolved last, when the page count is final.
        doc.page = m_tmpl.page;
        m_doc = &doc;
        m_bodyTop = m_tmpl.page.marginTop;
        m_bodyBottom = m_tmpl.page.height - m_tmpl.page.marginBottom;
        startPage(true);
        if (m_tmpl.masterData.present)
            runMaster();
        if (m_tmpl.masterFooter.present)
            placeBand(m_tmpl.masterFooter, nullptr);
        if (m_tmpl.summary.present)
            placeBand(m_tmpl.summary, nullptr);
        finishPage();
        resolvePageMarks(doc);
    }

private:
    // ---- data

    Source* source(const QString& name)
    {
        // The pointer stays valid for the whole run because m_sources gets no entries after the
        // constructor; indexDetails keeps such pointers.
        auto it = m_sources.find(name);
        return it == m_sources.end() ? nullptr : &*it;
    }

    QVariant fieldValue(const QString& dataSet, const QString& field)
    {
        Source* s = source(dataSet);
        if (!s || !s->dataSet || s->row < 0)
            return {};
        return s->dataSet->valueAt(s->row, s->fieldIndex(field));
    }

    // The index access creates a zero entry for each field named in a SUM or COUNT. count later
    // walks just these entries, so fields that no total needs are not read for it.
    void collectAggregates()
    {
        auto scan = [&](const Band& band) {
            for (const auto& object : band.objects)
                for (const auto& part : object.parts)
                    for (const auto& term : part.expression.alternatives)
                        if (term.kind == Term::Kind::Sum || term.kind == Term::Kind::Count)
                            m_reportTotals[term.dataSet][term.field];
        };
        scan(m_tmpl.title); scan(m_tmpl.pageHeader); scan(m_tmpl.masterData); scan(m_tmpl.masterFooter);
        scan(m_tmpl.pageFooter); scan(m_tmpl.summary);
        for (const auto& d : m_tmpl.details) {
            scan(d.header); scan(d.data); scan(d.footer);
        }
    }

    // Adds the current row of a dataset to the report's totals of its fields.
    void count(const QString& dataSet, std::map<QString, std::map<QString, Aggregate>>& totals)
    {
        auto it = totals.find(dataSet);
        if (it == totals.end())
            return;
        for (auto& [field, aggregate] : it->second) {
            const QVariant v = fieldValue(dataSet, field);
            // Nulls are left out of both figures, while a value that is no number is counted but
            // not added: 5, null and "abc" give a count of 2 and a sum of 5.
            if (v.isNull() || !v.isValid())
                continue;
            ++aggregate.count;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (ok)
                aggregate.sum += d;
        }
    }

    QVariant termValue(const Term& term)
    {
        switch (term.kind) {
        case Term::Kind::Literal: return term.literal;
        case Term::Kind::Field: return fieldValue(term.dataSet, term.field);
        case Term::Kind::Page: return QString(kPageMark);
        case Term::Kind::TotalPages: return QString(kTotalMark);
        case Term::Kind::Date: return m_today;
        case Term::Kind::Sum:
        case Term::Kind::Count: {
            // Inside a detail's bands the totals are those of the detail under the current
            // master row; elsewhere those of every row printed so far.
            auto* totals = term.dataSet == m_detailDataSet ? &m_detailTotals : &m_reportTotals;
            const Aggregate& a = (*totals)[term.dataSet][term.field];
            return term.kind == Term::Kind::Sum ? QVariant(a.sum) : QVariant(a.count);
        }
        }
        return {};
    }

    // A literal alternative skips the format, so the "none" in a number expression prints as it
    // stands. Database texts do go through the format, and a value that cannot be converted falls
    // back to its plain text.
    QString formatted(const QVariant& v, const Expression& expr, bool literal)
    {
        if (literal || v.typeId() == QMetaType::QString) {
            if (expr.format == Expression::Format::None || literal)
                return v.toString();
        }
        switch (expr.format) {
        case Expression::Format::Money:
        case Expression::Format::Number: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                return v.toString();
            const QString pattern = expr.format == Expression::Format::Money ? m_data.moneyPattern : expr.pattern;
            return text::DisplayFormat::format(pattern, d, m_data.locale);
        }
        case Expression::Format::Date: {
            const QDate date = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
            if (!date.isValid())
                return v.toString();
            return expr.pattern.isEmpty() ? m_data.locale.toString(date, QLocale::ShortFormat)
                                          : m_data.locale.toString(date, expr.pattern);
        }
        case Expression::Format::None:
            break;
        }
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. Floating types
        // must be handled before isNumber, whose branch converts to whole numbers.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return m_data.locale.toString(v.toDouble(), 'g', 15);
        if (v.typeId() == QMetaType::QDate)
            return m_data.locale.toString(v.toDate(), QLocale::ShortFormat);
        if (v.typeId() == QMetaType::QDateTime)
            return m_data.locale.toString(v.toDateTime(), QLocale::ShortFormat);
        if (isNumber(v))
            return m_data.locale.toString(v.toLongLong());
        return v.toString();
    }

    QString evaluate(const std::vector<TextPart>& parts)
    {
        QString out;
        for (const auto& part : parts) {
            if (!part.isExpression) {
                out += part.literal;
                continue;
            }
            // The first alternative that is not empty wins. With an empty phone and a mobile
            // number the mobile number prints; when all are empty, just the literal text around
            // the reference remains.
            for (const auto& term : part.expression.alternatives) {
                const QVariant v = termValue(term);
                if (isEmptyValue(v))
                    continue;
                out += formatted(v, part.expression, term.kind == Term::Kind::Literal);
                break;
            }
        }
        return out;
    }

    // ---- layout

    FontSpec fontOf(const ReportObject& object) const
    {
        // An empty family or a size of 0 on the object means that the page's setting applies.
        FontSpec spec;
        spec.family = object.fontFamily.isEmpty() ? m_tmpl.page.fontFamily : object.fontFamily;
        spec.size = object.fontSize > 0 ? object.fontSize : m_tmpl.page.fontSize;
        spec.bold = object.bold;
        spec.italic = object.italic;
        return spec;
    }

    double textHeight(const FontSpec& spec, const QString& text, double width, bool wrap)
    {
        QFont font(spec.family);
        font.setPointSizeF(spec.size);
        font.setBold(spec.bold);
        font.setItalic(spec.italic);
        const QFontMetricsF metrics(font, &m_measure);
        // A width of 50 mm becomes about 1417 dots, and the height is large enough to count as
        // unlimited. The used height is turned back into millimetres with 0.5 mm to spare.
        const QRectF box(0, 0, width / kMmPerDot, 1e7);
        const QRectF used = metrics.boundingRect(box, (wrap ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop, text);
        return used.height() * kMmPerDot + 0.5;
    }

    // The primitives of a band at the current rows, and its height.
    struct Laid
    {
        std::vector<Primitive> items;
        double height = 0;
    };

    // Evaluates a band at the current rows without placing it. Even a band laid just for measuring
    // adds its fonts and pictures to the document, so measureMasterRow has to take the pictures
    // back.
    Laid layBand(const Band& band)
    {
        Laid laid;
        double bottom = band.height;
        for (const auto& object : band.objects) {
            Primitive p;
            p.kind = object.kind;
            p.box = QRectF(object.x, object.y, object.w, object.h);
            p.lineWidth = object.lineWidth;
            if (object.kind == ObjectKind::Text) {
                p.text = evaluate(object.parts);
                const FontSpec spec = fontOf(object);
                p.font = m_doc->fontIndex(spec);
                p.align = object.align;
                p.wrap = object.wrap;
                p.frame = object.frame;
                // Growing does not go below the template's height: a 5 mm text that needs 12.4 mm
                // gets 12.4, one that needs 3 keeps 5.
                if (object.grow && !p.text.isEmpty())
                    p.box.setHeight(std::max(object.h, textHeight(spec, p.text, object.w, object.wrap)));
            } else if (object.kind == ObjectKind::Picture) {
                Source* s = source(object.dataSet);
                if (!s || !s->dataSet || s->row < 0)
                    continue;
                const int field = s->fieldIndex(object.field);
                if (field < 0)
                    continue;
                // The picture is noted by dataset, row and field; its bytes are not read until the
                // document is asked for the image.
                p.picture = int(m_doc->pictures.size());
                m_doc->pictures.push_back(PictureRef{s->dataSet, s->row, field});
            }
            if (object.kind != ObjectKind::Line)
                bottom = std::max(bottom, p.box.bottom());
            laid.items.push_back(std::move(p));
        }
        // bottom starts at the band's own height, so a growing band can get taller but not
        // shorter. A 6 mm band with a text ending at 14.4 mm becomes 14.4 mm high; without grow it
        // stays at 6.
        laid.height = band.grow ? bottom : band.height;
        return laid;
    }

    // room is what is left below the cursor, pageRoom what this page offers to a body that starts
    // at its top. On A4 with 10 mm margins, a 15 mm header and a 10 mm footer, pageRoom is 287 -
    // 10 - 25 = 252.
    double room() const { return m_bodyBottom - m_footerHeight - m_y; }
    double pageRoom() const { return m_bodyBottom - m_footerHeight - m_bodyStart; }

    void checkCancel() const
    {
        if (m_control.cancel && m_control.cancel->load(std::memory_order_relaxed))
            throw Cancelled{};
    }

    void put(Laid& laid, double top)
    {
        Page& page = m_doc->pages.back();
        for (auto& p : laid.items) {
            // Until here the boxes are relative to the band's corner. The items are moved out, so
            // a band can be put just once.
            p.box.translate(m_tmpl.page.marginLeft, top);
            page.items.push_back(std::move(p));
        }
    }

    // The report's title opens the first page, above its page header.
    void startPage(bool first = false)
    {
        m_doc->pages.emplace_back();
        m_y = m_bodyTop;
        // The footer's height is needed before the title is laid, as the title's advance is
        // limited to the room above the footer.
        m_footerHeight = m_tmpl.pageFooter.present ? m_tmpl.pageFooter.height : 0;
        if (first && m_tmpl.title.present) {
            checkCancel();
            Laid laid = layBand(m_tmpl.title);
            put(laid, m_y);
            m_y += std::min(laid.height, m_bodyBottom - m_footerHeight - m_y);
        }
        if (m_tmpl.pageHeader.present) {
            Laid laid = layBand(m_tmpl.pageHeader);
            put(laid, m_y);
            // The cursor moves by the declared height, whatever height the band was laid with;
            // checkFits reckons with the same figure.
            m_y += m_tmpl.pageHeader.height;
        }
        // A cursor still at m_bodyStart marks a page without body bands. The page breaks test this
        // so that they do not leave an empty page behind.
        m_bodyStart = m_y;
    }

    void finishPage()
    {
        if (m_tmpl.pageFooter.present) {
            // The footer is laid when its page ends, so its fields and totals show the rows
            // current at that moment.
            Laid laid = layBand(m_tmpl.pageFooter);
            put(laid, m_bodyBottom - m_tmpl.pageFooter.height);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    // Places a band at the cursor, on a new page when it does not fit; a band higher than a
    // whole page is cut at the page's end.
    void placeBand(const Band& band, Laid* prepared)
    {
        checkCancel();
        Laid laid = prepared ? std::move(*prepared) : layBand(band);
        // A break is skipped when the page has no body band yet, which also keeps a band that is
        // too high from starting page after page. The 0.001 mm absorbs rounding in the summed
        // heights.
        if (band.newPage && m_y > m_bodyStart + 0.001)
            newPage();
        else if (laid.height > room() + 0.001 && m_y > m_bodyStart + 0.001)
            newPage();
        double height = std::min(laid.height, room());
        // Texts are cut at the height the band really takes, be it the rest of the page or the
        // fixed height of a band that does not grow. In a 6 mm band a text ending at 14 mm is cut
        // to 6; taking the maximum with its top prevents a negative height.
        for (auto& p : laid.items)
            if (p.box.bottom() > height && p.kind == ObjectKind::Text)
                p.box.setBottom(std::max(p.box.top(), height));
        put(laid, m_y);
        m_y += height;
    }

    struct DetailRows
    {
        const DetailBand* band = nullptr;
        Source* source = nullptr;
        QHash<QString, std::vector<int>> rowsByKey;
    };

    // Reads each detail dataset once and groups its row numbers by key, so a master row finds its
    // details by lookup instead of a scan. Keys are compared as text, so the number 7 matches the
    // text "7". Rows keep the dataset's order, and rows with a null key are left out.
    std::vector<DetailRows> indexDetails()
    {
        std::vector<DetailRows> out;
        for (const auto& detail : m_tmpl.details) {
            DetailRows rows;
            rows.band = &detail;
            rows.source = source(detail.dataSet);
            if (rows.source && rows.source->dataSet) {
                const DataSet& ds = *rows.source->dataSet;
                const int keyField = ds.fieldIndex(detail.detailKey);
                if (keyField >= 0)
                    for (int r = 0; r < ds.recordCount(); ++r) {
                        const QVariant key = ds.valueAt(r, keyField);
                        if (!key.isNull())
                            rows.rowsByKey[key.toString()].push_back(r);
                    }
            }
            out.push_back(std::move(rows));
        }
        return out;
    }

    // The height of a master row with its details, for keeping them together.
    double measureMasterRow(std::vector<DetailRows>& details, const QString& masterDataSet)
    {
        // Lays the bands in the order runMaster places them and keeps just their heights. The
        // pictures added on the way are dropped at the end, or they would stay in the document
        // without a primitive; fonts may stay, as fontIndex finds them again.
        const size_t pictures = m_doc->pictures.size();
        double height = layBand(m_tmpl.masterData).height;
        for (auto& d : details) {
            const auto rows = d.rowsByKey.value(fieldValue(masterDataSet, d.band->masterKey).toString());
            if (rows.empty())
                continue;
            m_detailDataSet = d.band->dataSet;
            if (d.band->header.present)
                height += layBand(d.band->header).height;
            for (int r : rows) {
                d.source->row = r;
                height += layBand(d.band->data).height;
            }
            if (d.band->footer.present)
                height += layBand(d.band->footer).height;
            m_detailDataSet.clear();
            d.source->row = -1;
        }
        m_doc->pictures.resize(pictures);
        return height;
    }

    void runMaster()
    {
        Source* master = source(m_tmpl.masterDataSet);
        const int total = master && master->dataSet ? master->dataSet->recordCount() : 0;
        auto details = indexDetails();
        // The constructor put each dataset that has rows on its first one. Detail datasets must
        // have no current row outside their own bands.
        for (auto& d : details)
            if (d.source)
                d.source->row = -1;
        for (int row = 0; row < total; ++row) {
            master->row = row;
            if (m_control.progress && (row % 100 == 0))
                m_control.progress(row, total);
            // Counted before the band is placed, so a total inside the master band already
            // includes its own row.
            count(m_tmpl.masterDataSet, m_reportTotals);
            if (m_tmpl.masterData.keepTogether && !details.empty()) {
                checkCancel();
                const double height = measureMasterRow(details, m_tmpl.masterDataSet);
                // Moves the group when it does not fit here but would fit a whole page: 90 mm with
                // 40 mm left and a page room of 252 starts a new page. A group higher than that
                // room stays and is split band by band.
                if (height > room() + 0.001 && height <= pageRoom() && m_y > m_bodyStart + 0.001)
                    newPage();
            }
            placeBand(m_tmpl.masterData, nullptr);
            for (auto& d : details) {
                if (!d.source)
                    continue;
                const auto rows = d.rowsByKey.value(fieldValue(m_tmpl.masterDataSet, d.band->masterKey).toString());
                if (rows.empty())
                    continue;
                m_detailDataSet = d.band->dataSet;
                m_detailTotals.clear();
                // The copy takes over the field names of the report totals, and the loop then sets
                // each figure to zero, so count finds the right entries for this master row.
                m_detailTotals[d.band->dataSet] = m_reportTotals[d.band->dataSet];
                for (auto& [field, aggregate] : m_detailTotals[d.band->dataSet])
                    aggregate = Aggregate{};
                if (d.band->header.present)
                    placeBand(d.band->header, nullptr);
                for (int r : rows) {
                    d.source->row = r;
                    // Both totals get the row: the report's run through to the end, the detail's
                    // start again at each master row.
                    count(d.band->dataSet, m_reportTotals);
                    count(d.band->dataSet, m_detailTotals);
                    placeBand(d.band->data, nullptr);
                }
                // The footer is placed while the last row and m_detailDataSet are still set, so
                // its SUM and COUNT are those of this master row.
                if (d.band->footer.present)
                    placeBand(d.band->footer, nullptr);
                d.source->row = -1;
                m_detailDataSet.clear();
            }
        }
        if (m_control.progress)
            m_control.progress(total, total);
        // The footer and the summary see the last master row, as a footer does.
    }

    // The second pass: the page numbers and the page count.
    static void resolvePageMarks(ReportDocument& doc)
    {
        // Replaces the marks in the finished texts: on page 3 of 12 a text with both marks reads 3
        // and 12. Boxes keep the size they were given when the text still held the marks.
        const QString total = QString::number(doc.pageCount());
        for (int i = 0; i < doc.pageCount(); ++i) {
            const QString number = QString::number(i + 1);
            for (auto& p : doc.pages[size_t(i)].items)
                if (p.kind == ObjectKind::Text && (p.text.contains(kPageMark) || p.text.contains(kTotalMark))) {
                    p.text.replace(kPageMark, number);
                    p.text.replace(kTotalMark, total);
                }
        }
    }

    const ReportTemplate& m_tmpl;
    const ReportData& m_data;
    const RenderControl& m_control;
    QImage m_measure;
    QDate m_today;
    QHash<QString, Source> m_sources;
    std::map<QString, std::map<QString, Aggregate>> m_reportTotals;
    std::map<QString, std::map<QString, Aggregate>> m_detailTotals;
    // Empty outside a detail. While it is set, termValue takes the totals of this dataset from
    // m_detailTotals.
    QString m_detailDataSet;
    ReportDocument* m_doc = nullptr;
    // Millimetres from the top edge of the page. m_bodyBottom still includes the page footer,
    // which room subtracts.
    double m_bodyTop = 0, m_bodyBottom = 0, m_bodyStart = 0, m_y = 0, m_footerHeight = 0;
};

} // namespace

RenderResult renderReport(const ReportTemplate& tmpl, const ReportData& data, ReportDocument& document,
                          const RenderControl& control)
{
    // Laying out into a separate document is what leaves the caller's untouched on cancel. On
    // success the old one is cleared first, which also drops its picture cache.
    ReportDocument fresh;
    try {
        Renderer renderer(tmpl, data, control);
        renderer.run(fresh);
    } catch (const Cancelled&) {
        return RenderResult::Cancelled;
    }
    document.clear();
    document.page = fresh.page;
    document.pages = std::move(fresh.pages);
    document.fonts = std::move(fresh.fonts);
    document.pictures = std::move(fresh.pictures);
    return RenderResult::Done;
}

} // namespace report
