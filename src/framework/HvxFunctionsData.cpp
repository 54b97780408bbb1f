/*
 * Gathers helper functions for a desktop program: dataset sorting and change detection, picture
 * loading, conversion of texts to sortable numbers, control states and tooltips, and file and
 * process calls. The groups are mostly independent and meet only in small local helpers. Sorting
 * replaces the dataset's current index while a guard object holds the views still and the row in
 * place. Picture bytes are classified by signature, that class selects the Qt decoder, and input
 * that cannot be read raises EInvalidGraphic. Elsewhere failures come back as values such as -1,
 * false or an empty text. The free functions keep nothing between calls except constant tables.
 */
#include "framework/HvxFunctionsData.h"

#include "platform/data/DataSet.h"
#include "platform/data/MemDataSet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QString tr(const char* text)
{
    // The context string is part of the lookup key: translations are found only if they were made
    // under this same name.
    return QCoreApplication::translate("HvxFunctions", text);
}

// The readers assemble values byte by byte, so they work at unaligned addresses and give the same
// result on hosts of either byte order.
quint16 le16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint16 be16(const uchar* p) { return quint16((p[0] << 8) | p[1]); }
// Each byte is widened to unsigned before shifting; as an int, a top byte of 0x80 or more would
// overflow the signed range when shifted by 24.
quint32 le32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

const char* qtFormat(GraphicClass c)
{
    switch (c) {
    case GraphicClass::Tiff: return "TIFF";
    case GraphicClass::Jpeg: return "JPEG";
    case GraphicClass::Png: return "PNG";
    case GraphicClass::Gif: return "GIF";
    case GraphicClass::Icon: return "ICO";
    // Metafile and None have no decoder here. The null return is what makes LoadPictureFromStream
    // reject them.
    default: return nullptr;
    }
}

// Transparent parts on white, as a picture without alpha.
QImage flattened(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so the fill must come before the drawing, or
    // transparent areas would show random content.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

// ASCII digits only. QChar::isDigit would also accept digits of other scripts, which the callers
// do not expect.
bool isPlainDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Replaces the trailing fraction sign as the denomination rules give it; empty when the rule
// does not apply.
QString fractionSign(const QString& text, QChar sign, const QString& alone, const QString& noPoint,
                     const QString& afterPoint)
{
    const int pos = text.indexOf(sign);
    if (pos < 0)
        return QString();
    if (text.size() == 1)
        return alone;
    if (pos == text.size() - 1) {
        QString r = text;
        // With the half sign, "5½" has no point and becomes "5.49", while "5.½" already has one
        // and becomes "5.5". A sign followed by further text does not get here and yields an empty
        // result.
        r.replace(sign, text.contains(u'.') ? afterPoint : noPoint);
        return r;
    }
    return QString();
}

// Touches only the direct child widgets; Qt passes a disabled state on to their descendants.
// Setting it as a property avoids the need for the widget classes here. A null parent is ignored.
void setEnabledOfChildren(QObject* parent, bool enabled)
{
    if (!parent)
        return;
    for (QObject* child : parent->children())
        if (child->isWidgetType())
            child->setProperty("enabled", enabled);
}

// A caption as the user reads it: "&" accelerator marks removed, "&&" kept as "&".
QString displayCaption(const QString& caption)
{
    // "&Save && Close" becomes "Save & Close". The doubled mark has to be consumed as a pair,
    // otherwise its second half would be read as the start of a new accelerator.
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

// Visits the children before the node itself, and the starting node last. The visitor must not
// add, remove or reparent children, because the loop runs directly over the live child list.
template <typename F>
void walkDepthFirst(QObject* node, F&& visit)
{
    if (!node)
        return;
    for (QObject* child : node->children())
        walkDepthFirst(child, visit);
    visit(node);
}

} // namespace

// ---- Datasets ---------------------------------------------------------------------------

namespace {

// Replaces the country key by the country name, so that rows are ordered by what the user reads: "
// cou_id " becomes "COU_NAME". Blank entries are dropped, so a list of blanks counts as empty for
// SortDataSet.
QStringList countriesByName(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields) {
        const QString name = f.trimmed();
        if (!name.isEmpty())
            out << (name.compare(QLatin1String("COU_ID"), Qt::CaseInsensitive) == 0 ? QStringLiteral("COU_NAME") : name);
    }
    return out;
}

// Disables the views and keeps the current row while the order changes.
class KeepPlace
{
public:
    explicit KeepPlace(DataSet& ds) : m_ds(ds)
    {
        m_ds.disableControls();
        // -1 marks a closed dataset, which has no row to return to; the destructor tests for it.
        m_mark = m_ds.active() ? m_ds.bookmark() : -1;
    }
    ~KeepPlace()
    {
        // The row is restored before the views are enabled again, so they do not show the position
        // the index change left behind. The bookmark is tested first because it may no longer be
        // valid under the new order.
        if (m_mark >= 0 && m_ds.bookmarkValid(m_mark))
            m_ds.gotoBookmark(m_mark);
        m_ds.enableControls();
    }

private:
    DataSet& m_ds;
    DataSet::Bookmark m_mark;
};

// One fixed index name serves both kinds of dataset, which is why SortDataSet deletes the current
// index before adding the next one.
const QString kSortFields = QStringLiteral("SortFields");

} // namespace

void SortDataSet(DataSet* ADataSet, const QStringList& AscFields, const QStringList& DescFields,
                 bool AAllowNoFields, bool ANewSortFirst)
{
    if (!ADataSet)
        return;
    DataSet& ds = *ADataSet;
    const QStringList asc = countriesByName(AscFields);
    const QStringList desc = countriesByName(DescFields);
    const bool inMemory = qobject_cast<MemDataSet*>(ADataSet) != nullptr;

    // Must stand before the first index change. As a local object it also restores row and views
    // on each early return below.
    KeepPlace place(ds);
    // The old order is removed before the field lists are checked, so a call without usable fields
    // leaves the dataset without its former sort. Both ways of ordering, by named index and by
    // field names, are cleared.
    if (!ds.indexName().isEmpty())
        ds.deleteIndex(ds.indexName());
    if (!ds.indexFieldNames().isEmpty())
        ds.setIndexFieldNames(QString());
    // For in-memory datasets at least one ascending-list field is required, and AAllowNoFields and
    // ANewSortFirst have no effect.
    if (inMemory) {
        if (asc.isEmpty())
            return;
        ds.addIndex(kSortFields, asc.join(u';'), desc.join(u';'), false);
        ds.setIndexName(kSortFields);
        return;
    }
    if (asc.isEmpty() && !AAllowNoFields)
        return;
    QStringList fields = asc;
    // With ascending field "A" and both flags set, the index fields are "NEW_SORT;A".
    if (AAllowNoFields && ANewSortFirst)
        fields.prepend(QStringLiteral("NEW_SORT"));
    // Tests the lists as passed in, not the extended one, so NEW_SORT by itself does not create an
    // index.
    if (asc.isEmpty() && desc.isEmpty())
        return;
    ds.addIndex(kSortFields, fields.join(u';'), desc.join(u';'), true);
    ds.setIndexName(kSortFields);
}

void ClearDataSetSort(DataSet* ADataSet)
{
    if (!ADataSet || !ADataSet->active() || ADataSet->indexName().isEmpty())
        return;
    ADataSet->deleteIndex(ADataSet->indexName());
}

// Compares the current row with its old values. Without a row to compare, because the query is
// closed or empty, only a pending insert counts as changed; a null query gives false.
bool IsRecordChanged(const DataSet* AQuery)
{
    if (!AQuery || !AQuery->active() || AQuery->isEmpty())
        return AQuery && AQuery->state() == DataSet::State::Insert;
    if (AQuery->state() == DataSet::State::Insert || AQuery->updateStatus() == DataSet::UpdateStatus::Inserted)
        return true;
    static const QStringList ignored = {QStringLiteral("RECORD_LAST_EDIT"), QStringLiteral("STATUS_NAME"),
                                        QStringLiteral("STATUS_ID")};
    for (int i = 0; i < AQuery->fieldCount(); ++i) {
        const Field& f = AQuery->field(i);
        // Fields without an origin table and column, such as computed ones, are passed over, as
        // are the listed bookkeeping fields. Blobs are not compared either, so an edit to a blob
        // alone does not make the result true.
        if (f.originTable().isEmpty() || f.originField().isEmpty() || f.isBlob()
            || ignored.contains(f.fieldName(), Qt::CaseInsensitive))
            continue;
        const QVariant now = f.value();
        const QVariant old = f.oldValue();
        const bool nowNull = now.isNull() || !now.isValid();
        const bool oldNull = old.isNull() || !old.isValid();
        // Null is settled before the values are compared, so going from null to an empty text or
        // zero counts as a change.
        if (nowNull != oldNull)
            return true;
        if (!nowNull && now != old)
            return true;
    }
    return false;
}

// ---- Pictures ---------------------------------------------------------------------------

EInvalidGraphic::EInvalidGraphic(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// Judges by leading bytes alone and does not prove that the rest can be decoded. Formats not
// tested here, BMP among them, normally end as None.
GraphicClass FindGraphicClass(const char* buffer, qsizetype size)
{
    // The EMF test reads bytes 40 to 43, so 44 bytes is the least that all tests can read without
    // running past the buffer.
    if (!buffer || size < 44)
        return GraphicClass::None;
    const auto* b = reinterpret_cast<const uchar*>(buffer);
    if ((b[0] == 'I' && b[1] == 'I' && le16(b + 2) == 42) || (b[0] == 'M' && b[1] == 'M' && be16(b + 2) == 42))
        return GraphicClass::Tiff;
    if (b[0] == 0xFF && b[1] == 0xD8)
        return GraphicClass::Jpeg;
    static const uchar png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(b, png, 8) == 0)
        return GraphicClass::Png;
    if ((b[0] == 0xD7 && b[1] == 0xCD && b[2] == 0xC6 && b[3] == 0x9A)
        || (le32(b) == 1 && std::memcmp(b + 40, " EMF", 4) == 0))
        return GraphicClass::Metafile;
    if (b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
        return GraphicClass::Gif;
    // The weakest test, since it ignores the first two bytes. It has to stay last, or it could
    // claim data that a more specific signature identifies.
    if (le16(b + 2) == 1)
        return GraphicClass::Icon;
    return GraphicClass::None;
}

// Empty input clears the picture and is not an error. On an exception the caller's picture is
// unchanged, because it is assigned only after decoding succeeded.
void LoadPictureFromStream(const QByteArray& stream, QImage& picture)
{
    if (stream.isEmpty()) {
        picture = QImage();
        return;
    }
    const char* format = qtFormat(FindGraphicClass(stream));
    if (!format)
        throw EInvalidGraphic(tr("Invalid image"));
    QImage image;
    if (!image.loadFromData(stream, format))
        throw EInvalidGraphic(tr("Invalid image"));
    picture = image;
}

void LoadPictureFromBlob(const QVariant& blob, QImage& picture)
{
    // A database null is turned into empty bytes and so clears the picture.
    LoadPictureFromStream(blob.isNull() ? QByteArray() : blob.toByteArray(), picture);
}

// Decodes the stored bytes anew on each call, so callers that need the pixels repeatedly should
// keep the result. Without data the image is null.
QImage JpegImage::toImage() const
{
    QImage image;
    image.loadFromData(m_data, "JPEG");
    return image;
}

void JpegImage::assign(const QImage& image, int quality)
{
    if (image.isNull()) {
        clear();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha channel, so transparent parts are first painted onto white.
    const QImage plain = image.hasAlphaChannel() ? flattened(image) : image;
    if (!plain.save(&buffer, "JPEG", quality))
        throw EInvalidGraphic(tr("Invalid image"));
    // Bytes and size change together and only after encoding succeeded, so a failed call keeps the
    // previous picture.
    m_data = bytes;
    m_size = plain.size();
}

void JpegImage::loadFromData(const QByteArray& jpegBytes)
{
    QBuffer buffer;
    buffer.setData(jpegBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // The size comes from the header, without decoding the pixels. The bytes are then stored as
    // they are, so no quality is lost by encoding again.
    const QSize size = reader.size();
    if (FindGraphicClass(jpegBytes) != GraphicClass::Jpeg || !size.isValid())
        throw EInvalidGraphic(tr("Invalid image"));
    m_data = jpegBytes;
    m_size = size;
}

void JpegImage::clear()
{
    m_data.clear();
    m_size = QSize();
}

// The extension, in any letter case, chooses the format. With an unlisted extension the function
// returns without an error and leaves jpeg as it was, so callers cannot take a normal return as
// proof of a load.
void LoadImageFileAsJpeg(const QString& fileName, JpegImage& jpeg)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    const char* format = nullptr;
    if (ext == QLatin1String("BMP"))
        format = "BMP";
    else if (ext == QLatin1String("PNG"))
        format = "PNG";
    else if (ext == QLatin1String("GIF"))
        format = "GIF";
    else if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        format = "JPEG";
    else
        return;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(tr("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const QByteArray bytes = file.readAll();
    // JPEG files keep their original bytes; the other formats are decoded and encoded again by
    // assign.
    if (qstrcmp(format, "JPEG") == 0) {
        jpeg.loadFromData(bytes);
        return;
    }
    QImage image;
    if (!image.loadFromData(bytes, format))
        throw EInvalidGraphic(tr("Invalid image"));
    jpeg.assign(image.hasAlphaChannel() ? flattened(image) : image);
}

// ---- Numbers and texts ------------------------------------------------------------------

QString ExtractDigits(const QString& text, bool firstRunOnly)
{
    QString out;
    for (QChar c : text) {
        // "a12b34" gives "1234", or "12" with firstRunOnly. Characters before the first digit do
        // not end the run, since out is still empty then.
        if (isPlainDigit(c))
            out += c;
        else if (firstRunOnly && !out.isEmpty())
            break;
    }
    return out;
}

bool IsIntegerText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isPlainDigit(c) && !(i == 0 && c == u'-'))
            return false;
    }
    return true;
}

bool IsNumericText(const QString& text)
{
    if (text.isEmpty())
        return false;
    static const QString allowed = QStringLiteral("0123456789,.-");
    // Tests characters, not syntax: "1-2,3" passes, so a true result does not promise that the
    // text converts to a number.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return allowed.contains(c); });
}

// Turns fraction texts into sortable numbers: "1½" becomes "1.49" and "3/4" becomes "0.75". Text
// that is already numeric comes back unchanged, including surrounding blanks. What fits no rule,
// such as "1 1/2" with its inner blank, gives an empty text.
QString FractionTextToNumber(const QString& text)
{
    if (IsNumericText(text.trimmed()))
        return text;

    QString result = fractionSign(text, QChar(0x00BD), QStringLiteral("0.49"), QStringLiteral(".49"), QStringLiteral("5"));
    const QString quarter = fractionSign(text, QChar(0x00BC), QStringLiteral("0.24"), QStringLiteral(".24"), QStringLiteral("25"));
    if (!quarter.isEmpty())
        result = quarter;

    const int slash = text.indexOf(u'/');
    if (slash >= 0) {
        const QString numerator = text.left(slash);
        const QString denominator = text.mid(slash + 1).remove(u'/');
        if (IsNumericText(numerator) && IsNumericText(denominator)) {
            // Whole numbers only, and no division by zero: anything else has no sort value.
            result.clear();
            // The conversion flags catch what the character test lets through, such as a lone "-"
            // or a number beyond 64 bits. "1.5/2" fails the integer test, so its flag stays false
            // and the result remains empty.
            bool okN = false, okD = false;
            const qlonglong n = IsIntegerText(numerator) ? numerator.toLongLong(&okN) : 0;
            const qlonglong d = IsIntegerText(denominator) ? denominator.toLongLong(&okD) : 0;
            // QString::number writes a decimal point whatever the locale, so "1/2" is "0.5"
            // everywhere.
            if (okN && okD && d != 0)
                result = QString::number(double(n) / double(d), 'g', 15);
        }
    }
    return result;
}

// Rewrites the other decimal mark to the given one: "1,5" with "." becomes "1.5". Empty text stays
// empty, while a separator other than point or comma gives "0" whatever the text holds.
QString NormalizeDecimalText(const QString& text, const QString& decimalSeparator)
{
    if (text.isEmpty())
        return QString();
    QString r = text;
    if (decimalSeparator == QLatin1String("."))
        return r.replace(u',', u'.').trimmed();
    if (decimalSeparator == QLatin1String(","))
        return r.replace(u'.', u',').trimmed();
    return QStringLiteral("0");
}

QString NormalizeDecimalText(const QString& text)
{
    return NormalizeDecimalText(text, QLocale().decimalPoint());
}

QString TrimAndCut(const QString& text, int maxLength)
{
    if (maxLength < 0)
        return text.trimmed();
    // Cuts first and trims afterwards, so leading blanks use up part of the length: "  abc" with 3
    // gives "a". A negative length means no limit.
    return text.left(maxLength).trimmed();
}

// Moves past one leading word from the list, ignoring case: "The Queen" with "the" listed sorts as
// "Queen". A name made of that single word is kept, so the result is not emptied.
QString GetSortName(const QString& text, const QStringList& omitWords)
{
    const QString name = text.trimmed();
    const int blank = name.indexOf(u' ');
    if (blank > 0) {
        const QString first = name.left(blank);
        if (omitWords.contains(first, Qt::CaseInsensitive))
            return name.mid(blank + 1).trimmed();
    }
    return name;
}

double MaxOf3(double a, double b, double c) { return std::max({a, b, c}); }
double MinOf3(double a, double b, double c) { return std::min({a, b, c}); }

bool IsLightColor(const QColor& color)
{
    const double r = color.red() / 256.0, g = color.green() / 256.0, b = color.blue() / 256.0;
    // This is HSL lightness, the mean of the largest and smallest channel. Pure red gives 127.5,
    // which rounds to 128 and is not above the limit, so it counts as dark; a grey of 129 counts
    // as light.
    const double lightness = (MaxOf3(r, g, b) + MinOf3(r, g, b)) / 2.0;
    return std::lround(lightness * 256.0) > 128;
}

// ---- Keyboard, debugger -----------------------------------------------------------------

bool IsCtrlPressed()
{
    // Asks for the key state at the moment of the call, not the state recorded with the last event
    // the application handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool IsShiftPressed()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool IsDebuggerHooked()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

// ---- Controls of a window ---------------------------------------------------------------

void DisableFormControls(QObject* ribbonForm, QObject* form)
{
    setEnabledOfChildren(ribbonForm, false);
    setEnabledOfChildren(form, false);
}

void EnableFormControls(QObject* ribbonForm, QObject* form)
{
    // Enabling is unconditional: direct child widgets that were disabled before the matching
    // disable call are enabled too.
    setEnabledOfChildren(ribbonForm, true);
    setEnabledOfChildren(form, true);
}

FormControlsDisabled::FormControlsDisabled(QObject* ribbonForm, QObject* form)
    : m_ribbonForm(ribbonForm), m_form(form)
{
    // Ties the disabled state to the object's lifetime, so the controls come back on an early
    // return or exception as well. Both forms have to outlive the object, unless they are null.
    DisableFormControls(m_ribbonForm, m_form);
}

FormControlsDisabled::~FormControlsDisabled()
{
    EnableFormControls(m_ribbonForm, m_form);
}

void SetLabelHints(QObject* control)
{
    walkDepthFirst(control, [](QObject* o) {
        // The class name must match exactly, so subclasses of QLabel are left alone.
        if (qstrcmp(o->metaObject()->className(), "QLabel") != 0)
            return;
        const QString caption = displayCaption(o->property("text").toString());
        // Captions of 50 characters or more get an empty tooltip, which also removes an earlier
        // one.
        o->setProperty("toolTip", caption.size() >= 50 ? QString() : caption);
    });
}

void SetControlHints(QObject* control)
{
    walkDepthFirst(control, [](QObject* o) {
        const char* cls = o->metaObject()->className();
        const bool pushButton = qstrcmp(cls, "QPushButton") == 0;
        const bool dropDownButton = qstrcmp(cls, "QToolButton") == 0;
        const bool choice = qstrcmp(cls, "QRadioButton") == 0 || qstrcmp(cls, "QCheckBox") == 0;
        if (!pushButton && !dropDownButton && !choice)
            return;
        const QString caption = displayCaption(o->property("text").toString()).trimmed();
        o->setProperty("toolTip", caption);
        // Push buttons alone also stop taking focus; tool buttons, radio buttons and check boxes
        // keep their focus policy.
        if (pushButton)
            o->setProperty("focusPolicy", static_cast<int>(Qt::NoFocus));
    });
}

// ---- Files and system -------------------------------------------------------------------

qint64 GetFileSize64(const QString& fileName)
{
    const QFileInfo info(fileName);
    // -1 separates a missing file or a directory from an existing file of 0 bytes.
    if (!info.exists() || !info.isFile())
        return -1;
    return info.size();
}

QString FormatByteSize(qint64 bytes, const QLocale& locale)
{
    static const char* const units[] = {" bytes", " kb", " MB", " GB", " TB"};
    double value = double(bytes);
    int divisions = 0;
    // The step to the next unit comes above 1000, but the divisor is 1024: 1000 stays "1000.00
    // bytes", while 1001 becomes "0.98 kb" with a point as decimal mark. Negative values are never
    // divided.
    while (value > 1000) {
        value /= 1024;
        ++divisions;
    }
    // Five or more divisions go past the last unit. This return keeps the index inside the table
    // and gives an empty text for such sizes.
    if (divisions > 4)
        return QString();
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 2) + QLatin1String(units[divisions]);
}

QString FormatByteSize(qint64 bytes)
{
    return FormatByteSize(bytes, QLocale());
}

QString GetMyDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Callers can append a separator without doubling it. The length test keeps a bare root "/"
    // intact.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

bool IsDarkColorScheme(const QString& colorSchemeName)
{
    static const QStringList dark = {QStringLiteral("Office2010Black"), QStringLiteral("Office2007Black"),
                                     QStringLiteral("Office2013DarkGray")};
    return dark.contains(colorSchemeName);
}

// Names are compared exactly, including case; an unknown skin gives 0.
int GetSkinStyleIndex(const QString& skinName)
{
    static const QStringList three = {
        QStringLiteral("Office2007Blue"), QStringLiteral("Office2007Silver"), QStringLiteral("Office2007Green"),
        QStringLiteral("Office2007Pink"), QStringLiteral("Office2007Black"), QStringLiteral("Silver"),
        QStringLiteral("Caramel"),        QStringLiteral("Foggy"),           QStringLiteral("Sharp"),
        QStringLiteral("Springtime"),     QStringLiteral("Valentine"),       QStringLiteral("Summer2008"),
        QStringLiteral("Xmas2008Blue")};
    if (three.contains(skinName))
        return 3;
    if (skinName == QLatin1String("Lilian") || skinName == QLatin1String("iMaginary"))
        return 5;
    return 0;
}

// With seWait the result is the program's exit code; without it, 0 says only that the start
// succeeded. -1 stands for an empty file name, a failed start or a crash.
int ShellExecuteWait(QObject* /*window*/, const QString& file, const QString& parameters, int flags)
{
    if (file.isEmpty())
        return -1;
    const QFileInfo info(file);
    QString program = file;
    QStringList arguments = QProcess::splitCommand(parameters);
    // An existing file that is not executable is treated as a document, and parameters are not
    // used for it. A name that does not exist as a path falls through, so a bare command can still
    // be found through the search path.
    if (info.exists() && !info.isExecutable()) {
        // A document: the desktop's application for it.
        if (!(flags & seWait))
            return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? 0 : -1;
        program = QStringLiteral("xdg-open");
        arguments = QStringList{info.absoluteFilePath()};
    }
    if (!(flags & seWait))
        return QProcess::startDetached(program, arguments) ? 0 : -1;

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    // Waiting in slices of 50 ms lets the loop notice application shutdown. waitForFinished also
    // returns false when the process is already gone, so the state test is needed to end the loop.
    // The calling thread is blocked throughout.
    while (!process.waitForFinished(50)) {
        if (process.state() == QProcess::NotRunning)
            break;
        // Leaving here destroys the QProcess, which kills a program that is still running.
        if (QCoreApplication::closingDown())
            return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Removes a file, or a directory with all its contents. Results are ignored, so callers that
// depend on the removal must check for themselves.
void DeleteFileSilently(const QString& path)
{
    if (path.trimmed().isEmpty())
        return;
    const QFileInfo info(path);
    // Cleaning resolves "." and ".." first, so a path such as the home directory's "sub/.." is
    // also recognised by the test below and refused.
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (absolute == QDir::rootPath() || absolute == QDir::cleanPath(QDir::homePath()))
        return;
    // A link to a directory must not take this branch: the link itself is removed and its target
    // kept. The link test in the next branch also covers broken links, for which exists() is
    // false.
    if (info.isDir() && !info.isSymLink())
        QDir(absolute).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(absolute);
}

ui::ScrollbarMode GetScrollbarMode(int settingValue)
{
    switch (settingValue) {
    case 2: return ui::ScrollbarMode::Touch;
    case 3: return ui::ScrollbarMode::Hybrid;
    // Values other than 2 and 3, including ones out of range, fall back to Classic.
    default: return ui::ScrollbarMode::Classic;
    }
}
