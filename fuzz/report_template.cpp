// Report templates: any bytes read as a template give a template or a message, never a crash;
// a template read holds what the reader promises (lengths in range, every band fitting on an
// empty page, texts whose parts read again the same, pictures naming a dataset and a field).

#include "FuzzCheck.h"
#include "platform/report/ReportTemplate.h"

#include <cmath>
#include <cstdint>

namespace {

void checkBand(const report::Band& band, double room)
{
    FUZZ_CHECK(std::isfinite(band.height) && band.height >= 0, "a band height out of range");
    FUZZ_CHECK(!band.present || band.height <= room, "a band higher than the room on a page");
    for (const auto& object : band.objects) {
        for (double v : {object.x, object.y, object.w, object.h})
            FUZZ_CHECK(std::isfinite(v), "an object length is not a number");
        if (object.kind == report::ObjectKind::Picture)
            FUZZ_CHECK(!object.dataSet.isEmpty() && !object.field.isEmpty(), "a picture without a field");
        if (object.kind == report::ObjectKind::Text) {
            const auto again = report::parseText(object.text);
            FUZZ_CHECK(again.has_value(), "a text read once does not read again");
            FUZZ_CHECK(again->size() == object.parts.size(), "a text reads into other parts the second time");
            for (const auto& part : object.parts)
                FUZZ_CHECK(!part.isExpression || !part.expression.alternatives.empty(), "a reference without a term");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    report::TemplateError error;
    const auto tmpl = report::parseTemplate(xml, &error);
    if (!tmpl) {
        FUZZ_CHECK(!error.message.isEmpty(), "a refused template without a message");
        return 0;
    }
    const report::PageSetup& page = tmpl->page;
    FUZZ_CHECK(page.width >= 20 && page.height >= 20, "a page too small");
    const double room = page.height - page.marginTop - page.marginBottom - tmpl->pageHeader.height - tmpl->pageFooter.height;
    FUZZ_CHECK(room > 0, "no room on a page");
    for (const report::Band* band : {&tmpl->title, &tmpl->pageHeader, &tmpl->masterData, &tmpl->masterFooter,
                                     &tmpl->pageFooter, &tmpl->summary})
        checkBand(*band, band == &tmpl->pageHeader || band == &tmpl->pageFooter ? page.height : room);
    for (const auto& detail : tmpl->details) {
        FUZZ_CHECK(!detail.dataSet.isEmpty() && detail.data.present, "a detail without dataset or data band");
        checkBand(detail.header, room);
        checkBand(detail.data, room);
        checkBand(detail.footer, room);
    }
    // The text reader alone, on the input as a text.
    const auto parts = report::parseText(QString::fromUtf8(xml));
    if (parts)
        for (const auto& part : *parts)
            FUZZ_CHECK(part.isExpression || !part.literal.isEmpty(), "an empty literal part");
    return 0;
}
