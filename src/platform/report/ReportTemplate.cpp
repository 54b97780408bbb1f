/*
 * Reads a report template from XML and checks it strictly, so that mistakes come back with a
 * message instead of being ignored. parseTemplate drives TemplateReader, which goes through the
 * stream once and fills the bands; their texts go to parseText, which cuts out the bracketed
 * references and has ExpressionReader take them apart. The XML reader reports errors by throwing
 * TemplateError, caught in its read method, while the text parsers return an empty optional and a
 * message. Each method for an element must consume it up to its end tag, or the loops around it
 * lose their place.
 */
#include "platform/report/ReportTemplate.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace report {

namespace {

// ---- references inside texts

bool isNameChar(QChar c)
{
    // Letters of any script count, while a blank, a dot or a hyphen ends a name. Dataset
    // attributes are checked with the same rule, so a name accepted there can also be written in a
    // reference.
    return c.isLetterOrNumber() || c == u'_';
}

class ExpressionReader
{
public:
    explicit ExpressionReader(const QString& text) : m_text(text) {}

    std::optional<Expression> read(QString* error)
    {
        Expression expr;
        for (;;) {
            skipBlanks();
            auto term = readTerm(error);
            if (!term)
                return std::nullopt;
            expr.alternatives.push_back(*term);
            skipBlanks();
            if (m_pos >= m_text.size())
                return expr;
            if (m_text.mid(m_pos, 2) == u"??") {
                m_pos += 2;
                continue;
            }
            if (m_text.at(m_pos) == u'|') {
                ++m_pos;
                if (!readFormat(expr, error))
                    return std::nullopt;
                return expr;
            }
            return fail(error, QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos)));
        }
    }

private:
    // Returning nullopt lets methods with an optional result write return fail(...). The methods
    // that return bool call it and then return false themselves.
    std::nullopt_t fail(QString* error, const QString& message)
    {
        if (error)
            *error = message;
        return std::nullopt;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Gives an empty string, without moving, when no name starts here; the callers have to test
    // for it.
    QString readName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos)))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    std::optional<QString> readQuoted(QString* error)
    {
        if (m_pos >= m_text.size() || m_text.at(m_pos) != u'"')
            return fail(error, QStringLiteral("a quoted name or text is expected"));
        QString out;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"') {
                // A doubled quote stands for one quote inside the text: "say ""hi""" reads as say
                // "hi". A single one ends it.
                if (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
                    out += c;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
        return fail(error, QStringLiteral("a closing quote is missing"));
    }

    // DataSet."FIELD"
    bool readFieldRef(Term& term, const QString& dataSet, QString* error)
    {
        term.dataSet = dataSet;
        // The dot must follow the name directly and the quote the dot, as no blanks are skipped
        // between them.
        if (m_pos >= m_text.size() || m_text.at(m_pos) != u'.') {
            fail(error, QStringLiteral("\"%1\" must be followed by .\"FIELD\"").arg(dataSet));
            return false;
        }
        ++m_pos;
        auto field = readQuoted(error);
        if (!field)
            return false;
        // A field name of blanks is refused, whereas a literal may be empty because readTerm takes
        // it as it comes.
        if (field->trimmed().isEmpty()) {
            fail(error, QStringLiteral("the field name of \"%1\" is empty").arg(dataSet));
            return false;
        }
        term.field = *field;
        return true;
    }

    std::optional<Term> readTerm(QString* error)
    {
        Term term;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
            auto literal = readQuoted(error);
            if (!literal)
                return std::nullopt;
            term.kind = Term::Kind::Literal;
            term.literal = *literal;
            return term;
        }
        const QString name = readName();
        if (name.isEmpty())
            return fail(error, QStringLiteral("a reference is expected"));
        // These three words are taken before dataset names, so Page."X" is not read as a field:
        // read stops at the dot with an error.
        if (name == u"Page" || name == u"TotalPages" || name == u"Date") {
            term.kind = name == u"Page" ? Term::Kind::Page
                      : name == u"TotalPages" ? Term::Kind::TotalPages : Term::Kind::Date;
            return term;
        }
        // SUM and COUNT are functions just when a parenthesis follows directly. Without one the
        // name is treated as a dataset, so SUM."X" is a field reference.
        if ((name == u"SUM" || name == u"COUNT") && m_pos < m_text.size() && m_text.at(m_pos) == u'(') {
            ++m_pos;
            skipBlanks();
            const QString dataSet = readName();
            if (dataSet.isEmpty())
                return fail(error, QStringLiteral("%1 needs a field: %1(DataSet.\"FIELD\")").arg(name));
            if (!readFieldRef(term, dataSet, error))
                return std::nullopt;
            skipBlanks();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != u')')
                return fail(error, QStringLiteral("%1 lacks its closing parenthesis").arg(name));
            ++m_pos;
            term.kind = name == u"SUM" ? Term::Kind::Sum : Term::Kind::Count;
            return term;
        }
        term.kind = Term::Kind::Field;
        if (!readFieldRef(term, name, error))
            return std::nullopt;
        return term;
    }

    bool readFormat(Expression& expr, QString* error)
    {
        skipBlanks();
        const QString kind = readName();
        // The format names are matched in lower case.
        if (kind == u"number")
            expr.format = Expression::Format::Number;
        else if (kind == u"date")
            expr.format = Expression::Format::Date;
        else if (kind == u"money")
            expr.format = Expression::Format::Money;
        else {
            fail(error, QStringLiteral("unknown format \"%1\" (number, date or money)").arg(kind));
            return false;
        }
        skipBlanks();
        // Everything after the first colon belongs to the pattern, further colons and bars
        // included, so date:HH:mm gives HH:mm. Money is refused a pattern because the renderer
        // takes it from ReportData.
        if (m_pos < m_text.size() && m_text.at(m_pos) == u':') {
            if (expr.format == Expression::Format::Money) {
                fail(error, QStringLiteral("the money format takes no pattern"));
                return false;
            }
            expr.pattern = m_text.mid(m_pos + 1).trimmed();
            m_pos = m_text.size();
        }
        skipBlanks();
        if (m_pos < m_text.size()) {
            fail(error, QStringLiteral("unexpected \"%1\" after the format").arg(m_text.mid(m_pos)));
            return false;
        }
        return true;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// ---- the XML

constexpr int kMaxObjects = 100000;

struct Paper
{
    const char16_t* name;
    double width, height;
};

// All sizes are upright, in millimetres; readPage turns them for landscape.
constexpr Paper kPapers[] = {
    {u"A3", 297, 420}, {u"A4", 210, 297}, {u"A5", 148, 210},
    {u"Letter", 215.9, 279.4}, {u"Legal", 215.9, 355.6},
};

// Walks the XML with one forward-only stream. Attributes can be read just while the stream stands
// on the start tag, so each method takes them before it moves to children or text.
class TemplateReader
{
public:
    explicit TemplateReader(const QByteArray& xml) : m_xml(xml) {}

    std::optional<ReportTemplate> read(TemplateError* error)
    {
        try {
            // A failure leaves the template half filled; it is dropped with the reader, and the
            // caller gets the error alone.
            readDocument();
        } catch (const TemplateError& e) {
            if (error)
                *error = e;
            return std::nullopt;
        }
        return m_template;
    }

private:
    // The line is where the stream stands at the moment of the call. Being noreturn, it lets flag
    // end without a return value.
    [[noreturn]] void fail(const QString& message)
    {
        throw TemplateError{int(m_xml.lineNumber()), message};
    }

    QString element() const { return m_xml.name().toString(); }

    // An unknown attribute is an error, so a misspelt one is reported instead of silently falling
    // back to a default.
    void checkAttributes(const QStringList& allowed)
    {
        for (const auto& attribute : m_xml.attributes()) {
            const QString name = attribute.name().toString();
            if (!allowed.contains(name))
                fail(QStringLiteral("<%1> has no attribute \"%2\"").arg(element(), name));
        }
    }

    // A missing and an empty attribute look the same here; hasAttribute tells them apart where
    // that matters.
    QString attribute(const QString& name) const
    {
        return m_xml.attributes().value(name).toString();
    }

    bool hasAttribute(const QString& name) const { return m_xml.attributes().hasAttribute(name); }

    // The result is in millimetres. Negative values pass, since positions may be negative; callers
    // refuse them for sizes and margins. The fallback is returned unchecked.
    double length(const QString& name, double fallback, bool required = false)
    {
        if (!hasAttribute(name)) {
            if (required)
                fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(element(), name));
            return fallback;
        }
        auto value = parseLength(attribute(name));
        if (!value)
            fail(QStringLiteral("\"%1\" of <%2> is not a length: \"%3\"").arg(name, element(), attribute(name)));
        if (*value < -10000 || *value > 10000)
            fail(QStringLiteral("\"%1\" of <%2> is out of range: \"%3\"").arg(name, element(), attribute(name)));
        return *value;
    }

    bool flag(const QString& name, bool fallback)
    {
        if (!hasAttribute(name))
            return fallback;
        const QString value = attribute(name);
        if (value == u"true" || value == u"1" || value == u"yes")
            return true;
        if (value == u"false" || value == u"0" || value == u"no")
            return false;
        fail(QStringLiteral("\"%1\" of <%2> must be true or false, not \"%3\"").arg(name, element(), value));
    }

    // The result is in points: 13px gives 13 * 72 / 96 = 9.75, and a bare number is taken as
    // points. The range applies to written values, so a fallback of 0 can pass through to mean
    // that no size is set.
    double fontSize(const QString& name, double fallback)
    {
        if (!hasAttribute(name))
            return fallback;
        const QString value = attribute(name).trimmed();
        bool ok = false;
        double points = 0;
        if (value.endsWith(u"px"))
            points = value.chopped(2).trimmed().toDouble(&ok) * 72.0 / 96.0;
        else if (value.endsWith(u"pt"))
            points = value.chopped(2).trimmed().toDouble(&ok);
        else
            points = value.toDouble(&ok);
        if (!ok || points < 1 || points > 400)
            fail(QStringLiteral("\"%1\" of <%2> is not a font size: \"%3\"").arg(name, element(), value));
        return points;
    }

    QString dataSetName(const QString& name, bool required)
    {
        const QString value = attribute(name);
        if (value.isEmpty()) {
            if (required)
                fail(QStringLiteral("<%1> needs the attribute \"%2\"").arg(element(), name));
            return value;
        }
        // Other characters could not be written in a reference, as ExpressionReader would end the
        // name at the first of them.
        for (QChar c : value)
            if (!isNameChar(c))
                fail(QStringLiteral("\"%1\" is not a dataset name").arg(value));
        return value;
    }

    void readDocument()
    {
        if (!m_xml.readNextStartElement()) {
            if (m_xml.hasError())
                fail(m_xml.errorString());
            fail(QStringLiteral("the file holds no report"));
        }
        if (element() != u"report")
            fail(QStringLiteral("the file starts with <%1>, not <report>").arg(element()));
        checkAttributes({QStringLiteral("version")});
        if (hasAttribute(QStringLiteral("version")) && attribute(QStringLiteral("version")) != u"1")
            fail(QStringLiteral("version %1 of the format is not known").arg(attribute(QStringLiteral("version"))));
        QSet<QString> seen;
        while (m_xml.readNextStartElement()) {
            const QString name = element();
            // Each band may appear once, because a second one would add its objects to the first.
            if (name != u"page" && seen.contains(name))
                fail(QStringLiteral("<%1> appears twice").arg(name));
            seen.insert(name);
            if (name == u"page")
                readPage();
            else if (name == u"title")
                readBand(m_template.title);
            else if (name == u"pageHeader")
                readBand(m_template.pageHeader);
            else if (name == u"masterData")
                readMaster();
            else if (name == u"masterFooter")
                readBand(m_template.masterFooter);
            else if (name == u"pageFooter")
                readBand(m_template.pageFooter);
            else if (name == u"summary")
                readBand(m_template.summary);
            else
                fail(QStringLiteral("<%1> is not a band (title, pageHeader, masterData, masterFooter, pageFooter, summary) or <page>").arg(name));
        }
        // The loop ends in the same way at the closing tag and at broken XML; just the error state
        // tells them apart.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Waits until everything is read, since <page> and the bands may come in any order.
        checkFits();
    }

    void readPage()
    {
        checkAttributes({QStringLiteral("paper"), QStringLiteral("width"), QStringLiteral("height"),
                         QStringLiteral("orientation"), QStringLiteral("margins"), QStringLiteral("marginLeft"),
                         QStringLiteral("marginTop"), QStringLiteral("marginRight"), QStringLiteral("marginBottom"),
                         QStringLiteral("font"), QStringLiteral("fontSize")});
        PageSetup& page = m_template.page;
        if (hasAttribute(QStringLiteral("paper"))) {
            const QString paper = attribute(QStringLiteral("paper"));
            bool found = false;
            for (const auto& p : kPapers)
                if (paper.compare(QString::fromUtf16(p.name), Qt::CaseInsensitive) == 0) {
                    page.width = p.width;
                    page.height = p.height;
                    found = true;
                }
            if (!found)
                fail(QStringLiteral("paper \"%1\" is not known (A3, A4, A5, Letter, Legal)").arg(paper));
        }
        // Width and height override the paper one by one, so paper A4 with height 200 keeps the
        // width of 210.
        page.width = length(QStringLiteral("width"), page.width);
        page.height = length(QStringLiteral("height"), page.height);
        const QString orientation = attribute(QStringLiteral("orientation"));
        if (!orientation.isEmpty() && orientation != u"portrait" && orientation != u"landscape")
            fail(QStringLiteral("orientation must be portrait or landscape, not \"%1\"").arg(orientation));
        page.landscape = orientation == u"landscape";
        // Orientation decides which side is longer, whatever order the sizes came in: A4 landscape
        // swaps 210 x 297 to 297 x 210, and 297 x 210 without an orientation becomes upright.
        if (page.landscape != (page.width > page.height))
            std::swap(page.width, page.height);
        // margins, or 10 mm without it, is the default for each side that has no attribute of its
        // own: margins 15 with marginLeft 25 gives 25 on the left and 15 elsewhere.
        const double margins = length(QStringLiteral("margins"), 10);
        page.marginLeft = length(QStringLiteral("marginLeft"), margins);
        page.marginTop = length(QStringLiteral("marginTop"), margins);
        page.marginRight = length(QStringLiteral("marginRight"), margins);
        page.marginBottom = length(QStringLiteral("marginBottom"), margins);
        if (hasAttribute(QStringLiteral("font")))
            page.fontFamily = attribute(QStringLiteral("font"));
        page.fontSize = fontSize(QStringLiteral("fontSize"), page.fontSize);
        if (page.width < 20 || page.height < 20 || page.width > 2000 || page.height > 2000)
            fail(QStringLiteral("the page must be between 20 and 2000 mm wide and high"));
        // At least 10 mm must remain in each direction, so on a width of 210 the left and right
        // margins may add up to 200. Checked after the swap, against the final sides.
        if (page.marginLeft < 0 || page.marginRight < 0 || page.marginTop < 0 || page.marginBottom < 0
            || page.marginLeft + page.marginRight > page.width - 10
            || page.marginTop + page.marginBottom > page.height - 10)
            fail(QStringLiteral("the margins leave no room on the page"));
        // Moves to the end tag of <page>, past any children, so that the loop in readDocument goes
        // on with the next sibling.
        m_xml.skipCurrentElement();
    }

    void readBandAttributes(Band& band, const QStringList& extra = {})
    {
        checkAttributes(QStringList{QStringLiteral("height"), QStringLiteral("grow"),
                                    QStringLiteral("keepTogether"), QStringLiteral("newPage")} + extra);
        // The flag tells a band that is in the file from a missing one: the renderer skips bands
        // without it, and readDetail uses it to find duplicates.
        band.present = true;
        band.height = length(QStringLiteral("height"), 0, true);
        if (band.height < 0)
            fail(QStringLiteral("the height of <%1> is negative").arg(element()));
        band.grow = flag(QStringLiteral("grow"), false);
        band.keepTogether = flag(QStringLiteral("keepTogether"), false);
        band.newPage = flag(QStringLiteral("newPage"), false);
    }

    void readBand(Band& band)
    {
        readBandAttributes(band);
        while (m_xml.readNextStartElement())
            readObject(band);
    }

    void readMaster()
    {
        // Both attribute reads must come before the loop. Details and objects may be mixed inside;
        // the details print in the order they are written.
        m_template.masterDataSet = dataSetName(QStringLiteral("dataset"), true);
        readBandAttributes(m_template.masterData, {QStringLiteral("dataset")});
        while (m_xml.readNextStartElement()) {
            if (element() == u"detail")
                readDetail();
            else
                readObject(m_template.masterData);
        }
    }

    void readDetail()
    {
        checkAttributes({QStringLiteral("dataset"), QStringLiteral("masterKey"), QStringLiteral("detailKey")});
        DetailBand detail;
        detail.dataSet = dataSetName(QStringLiteral("dataset"), true);
        // Without an attribute the key keeps the value DetailBand starts with.
        if (hasAttribute(QStringLiteral("masterKey")))
            detail.masterKey = attribute(QStringLiteral("masterKey"));
        if (hasAttribute(QStringLiteral("detailKey")))
            detail.detailKey = attribute(QStringLiteral("detailKey"));
        while (m_xml.readNextStartElement()) {
            const QString name = element();
            // The chosen pointer leads into the local detail, which is moved into the template
            // after its bands are complete.
            Band* band = name == u"header" ? &detail.header
                       : name == u"data" ? &detail.data
                       : name == u"footer" ? &detail.footer : nullptr;
            if (!band)
                fail(QStringLiteral("<detail> holds <header>, <data> and <footer>, not <%1>").arg(name));
            if (band->present)
                fail(QStringLiteral("<%1> appears twice in one <detail>").arg(name));
            readBand(*band);
        }
        // Header and footer are optional, but the renderer places the data band for each matching
        // row without testing whether it is there.
        if (!detail.data.present)
            fail(QStringLiteral("<detail> of \"%1\" has no <data> band").arg(detail.dataSet));
        m_template.details.push_back(std::move(detail));
    }

    void readBox(ReportObject& object)
    {
        object.x = length(QStringLiteral("x"), 0, true);
        object.y = length(QStringLiteral("y"), 0, true);
        object.w = length(QStringLiteral("width"), 0, true);
        object.h = length(QStringLiteral("height"), 0, true);
        if (object.w < 0 || object.h < 0)
            fail(QStringLiteral("<%1> has a negative size").arg(element()));
    }

    void readObject(Band& band)
    {
        // Counts over the whole template and not per band, before the object is read.
        if (++m_objects > kMaxObjects)
            fail(QStringLiteral("the template holds too many objects"));
        const QString name = element();
        ReportObject object;
        if (name == u"text") {
            object.kind = ObjectKind::Text;
            checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"), QStringLiteral("height"),
                             QStringLiteral("font"), QStringLiteral("fontSize"), QStringLiteral("bold"),
                             QStringLiteral("italic"), QStringLiteral("align"), QStringLiteral("valign"),
                             QStringLiteral("wrap"), QStringLiteral("grow"), QStringLiteral("frame")});
            readBox(object);
            object.fontFamily = attribute(QStringLiteral("font"));
            // 0 means that no size was given; the renderer then uses the page's.
            object.fontSize = fontSize(QStringLiteral("fontSize"), 0);
            object.bold = flag(QStringLiteral("bold"), false);
            object.italic = flag(QStringLiteral("italic"), false);
            object.wrap = flag(QStringLiteral("wrap"), true);
            object.grow = flag(QStringLiteral("grow"), false);
            object.frame = flag(QStringLiteral("frame"), false);
            const QString align = attribute(QStringLiteral("align"));
            const QString valign = attribute(QStringLiteral("valign"));
            // Stored as plain Qt alignment flags, one horizontal and one vertical, so that the
            // painter can combine them with the wrap flag and hand them to drawText.
            int flags = 0;
            if (align.isEmpty() || align == u"left")
                flags |= Qt::AlignLeft;
            else if (align == u"center")
                flags |= Qt::AlignHCenter;
            else if (align == u"right")
                flags |= Qt::AlignRight;
            else
                fail(QStringLiteral("align must be left, center or right, not \"%1\"").arg(align));
            if (valign.isEmpty() || valign == u"top")
                flags |= Qt::AlignTop;
            else if (valign == u"middle")
                flags |= Qt::AlignVCenter;
            else if (valign == u"bottom")
                flags |= Qt::AlignBottom;
            else
                fail(QStringLiteral("valign must be top, middle or bottom, not \"%1\"").arg(valign));
            object.align = flags;
            // Noted before the text is read, because reading moves the stream on to the end tag
            // and a long text would be reported at its last line.
            const int line = int(m_xml.lineNumber());
            // Stops at the end tag, so no skipCurrentElement is needed here; a child element
            // raises an error.
            object.text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (m_xml.hasError())
                fail(QStringLiteral("<text> holds text only: %1").arg(m_xml.errorString()));
            QString message;
            auto parts = parseText(object.text, &message);
            if (!parts)
                throw TemplateError{line, QStringLiteral("text \"%1\": %2").arg(object.text, message)};
            object.parts = std::move(*parts);
        } else if (name == u"picture") {
            object.kind = ObjectKind::Picture;
            checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                             QStringLiteral("height"), QStringLiteral("field")});
            readBox(object);
            const QString ref = attribute(QStringLiteral("field"));
            QString message;
            auto parts = parseText(QLatin1Char('[') + ref + QLatin1Char(']'), &message);
            if (!parts || parts->size() != 1 || parts->front().expression.alternatives.size() != 1
                || parts->front().expression.alternatives.front().kind != Term::Kind::Field)
                fail(QStringLiteral("the field of <picture> must read DataSet.\"FIELD\", not \"%1\"").arg(ref));
            object.dataSet = parts->front().expression.alternatives.front().dataSet;
            object.field = parts->front().expression.alternatives.front().field;
            m_xml.skipCurrentElement();
        } else if (name == u"line") {
            object.kind = ObjectKind::Line;
            checkAttributes({QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                             QStringLiteral("y2"), QStringLiteral("lineWidth")});
            object.x = length(QStringLiteral("x1"), 0, true);
            object.y = length(QStringLiteral("y1"), 0, true);
            // The end point is kept as an offset and may be negative: x1 = 50 and x2 = 10 give a
            // width of -40, and the painter gets back to 10 by adding it to x.
            object.w = length(QStringLiteral("x2"), 0, true) - object.x;
            object.h = length(QStringLiteral("y2"), 0, true) - object.y;
            object.lineWidth = length(QStringLiteral("lineWidth"), 0.2);
            m_xml.skipCurrentElement();
        } else if (name == u"rect") {
            object.kind = ObjectKind::Rect;
            checkAttributes({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                             QStringLiteral("height"), QStringLiteral("lineWidth")});
            readBox(object);
            object.lineWidth = length(QStringLiteral("lineWidth"), 0.2);
            m_xml.skipCurrentElement();
        } else {
            fail(QStringLiteral("<%1> is not an object (text, picture, line, rect)").arg(name));
        }
        band.objects.push_back(std::move(object));
    }

    // Every band must fit on an empty page between the page header and footer.
    void checkFits()
    {
        // On A4 with 10 mm margins, a 15 mm header and a 10 mm footer the room is 297 - 20 - 25 =
        // 252. Declared heights are compared; a band that grows beyond the room at run time is cut
        // by the renderer.
        const PageSetup& page = m_template.page;
        const double room = page.height - page.marginTop - page.marginBottom
                          - m_template.pageHeader.height - m_template.pageFooter.height;
        auto check = [&](const Band& band, const QString& what) {
            if (band.present && band.height > room)
                throw TemplateError{0, QStringLiteral("the band <%1> (%2 mm) is higher than the room on a page (%3 mm)")
                                           .arg(what).arg(band.height).arg(room)};
        };
        if (room <= 0)
            throw TemplateError{0, QStringLiteral("the page header and footer leave no room on a page")};
        check(m_template.title, QStringLiteral("title"));
        check(m_template.masterData, QStringLiteral("masterData"));
        check(m_template.masterFooter, QStringLiteral("masterFooter"));
        check(m_template.summary, QStringLiteral("summary"));
        for (const auto& detail : m_template.details) {
            check(detail.header, QStringLiteral("header"));
            check(detail.data, QStringLiteral("data"));
            check(detail.footer, QStringLiteral("footer"));
        }
    }

    QXmlStreamReader m_xml;
    ReportTemplate m_template;
    int m_objects = 0;
};

} // namespace

// True for the page number as well as the page count, as both are filled in after the layout.
bool Expression::usesPageCount() const
{
    for (const auto& term : alternatives)
        if (term.kind == Term::Kind::TotalPages || term.kind == Term::Kind::Page)
            return true;
    return false;
}

QString TemplateError::text() const
{
    return line > 0 ? QStringLiteral("Line %1: %2").arg(line).arg(message) : message;
}

// Splits a text into literals and references in their order: Total: [SUM(D."X") | money] gives the
// literal "Total: " and one expression. An empty text gives an empty list, which is not an error,
// and a "]" outside a reference is an ordinary character.
std::optional<std::vector<TextPart>> parseText(const QString& text, QString* error)
{
    std::vector<TextPart> parts;
    QString literal;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c != u'[') {
            literal += c;
            ++pos;
            continue;
        }
        // Two opening brackets stand for one literal "[", so [[x] comes out as [x].
        if (pos + 1 < text.size() && text.at(pos + 1) == u'[') {
            literal += c;
            pos += 2;
            continue;
        }
        // The reference ends at the first "]" outside quotes.
        qsizetype end = pos + 1;
        // A "]" inside quotes does not end the reference, so D."A]B" works. A doubled quote flips
        // the state twice and leaves it as it was.
        bool quoted = false;
        while (end < text.size() && (quoted || text.at(end) != u']')) {
            if (text.at(end) == u'"')
                quoted = !quoted;
            ++end;
        }
        if (end >= text.size()) {
            if (error)
                *error = QStringLiteral("a \"[\" is not closed by \"]\"");
            return std::nullopt;
        }
        const QString inner = text.mid(pos + 1, end - pos - 1);
        ExpressionReader reader(inner);
        QString message;
        auto expr = reader.read(&message);
        if (!expr) {
            if (error)
                *error = QStringLiteral("[%1]: %2").arg(inner, message);
            return std::nullopt;
        }
        // The literal collected so far must go in ahead of the expression to keep the order, and
        // then starts afresh.
        if (!literal.isEmpty()) {
            parts.push_back(TextPart{false, literal, {}});
            literal.clear();
        }
        parts.push_back(TextPart{true, {}, std::move(*expr)});
        pos = end + 1;
    }
    if (!literal.isEmpty())
        parts.push_back(TextPart{false, literal, {}});
    return parts;
}

// Converts to millimetres; a number without a unit is already in them. 2cm gives 20, 1in gives
// 25.4 and 96px gives 25.4 too. Units are matched in lower case, and blanks between number and
// unit are allowed.
std::optional<double> parseLength(const QString& text)
{
    static const std::pair<const char16_t*, double> units[] = {
        {u"mm", 1.0}, {u"cm", 10.0}, {u"in", 25.4}, {u"px", 25.4 / 96.0}, {u"pt", 25.4 / 72.0}};
    QString value = text.trimmed();
    double factor = 1.0;
    for (const auto& [unit, f] : units) {
        const QString u = QString::fromUtf16(unit);
        if (value.endsWith(u)) {
            value.chop(u.size());
            factor = f;
            break;
        }
    }
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number * factor;
}

// error is written just on failure and may be null.
std::optional<ReportTemplate> parseTemplate(const QByteArray& xml, TemplateError* error)
{
    TemplateReader reader(xml);
    return reader.read(error);
}

// A page setup without bands, in the form parseTemplate reads; the 13px become 9.75 points.
QByteArray newTemplateXml()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<report version=\"1\">\n"
        "  <page paper=\"A4\" orientation=\"portrait\" margins=\"10\" font=\"Arial\" fontSize=\"13px\"/>\n"
        "</report>\n");
}

} // namespace report
