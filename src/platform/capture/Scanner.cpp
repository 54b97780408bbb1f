/*
 * Finds scanners, reads and sets their options and scans one picture through SANE.
 * Scanner::start() has to succeed first; devices() then lists what is attached, and a
 * ScannerSession opens one device by name and closes it when destroyed. A session that failed to
 * open keeps a null handle and an error text, which its methods check for. scanFirstPicture()
 * gathers one or more frames into a single image, and cancel() can end it early by way of a flag
 * and sane_cancel().
 */
#include "platform/capture/Scanner.h"

#include <QCoreApplication>
#include <QMutex>

#include <sane/sane.h>

#include <cstring>

namespace capture {

namespace {

// SANE is started once a run; the state is shared by every session.
enum class LibraryState { NotTried, Started, Failed };
// Changes from NotTried once start() has run; a failed start is remembered too, so later calls do
// not try again.
LibraryState g_state = LibraryState::NotTried;
QMutex g_startMutex;

// Runs as a Qt post routine when the application object goes. Sessions must be closed by then,
// since SANE handles do not outlive sane_exit(). Going back to NotTried lets a later application
// object in the same process start SANE anew.
void endSane()
{
    if (g_state == LibraryState::Started)
        sane_exit();
    g_state = LibraryState::NotTried;
}

QString statusText(SANE_Status status)
{
    return QString::fromLocal8Bit(sane_strstatus(status));
}

ScannerOptionUnit unitOf(SANE_Unit unit)
{
    switch (unit) {
    case SANE_UNIT_PIXEL: return ScannerOptionUnit::Pixel;
    case SANE_UNIT_BIT: return ScannerOptionUnit::Bit;
    case SANE_UNIT_MM: return ScannerOptionUnit::Millimetre;
    case SANE_UNIT_DPI: return ScannerOptionUnit::Dpi;
    case SANE_UNIT_PERCENT: return ScannerOptionUnit::Percent;
    case SANE_UNIT_MICROSECOND: return ScannerOptionUnit::Microsecond;
    default: return ScannerOptionUnit::None;
    }
}

// One sample of a frame's line as 0..255.
inline int sampleAt(const uchar* line, int index, int depth)
{
    if (depth == 16) {
        // Copied with memcpy because the line buffer need not be aligned for a 16-bit read. The
        // shift keeps the high byte: 65535 gives 255 and 256 gives 1.
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2);  // SANE sends 16-bit samples in host order
        return v >> 8;
    }
    // Eight pixels share a byte, the leftmost in the highest bit: index 10 is in byte 1 under the
    // mask 0x20.
    if (depth == 1)  // line art: a set bit is black
        return (line[index / 8] & (0x80 >> (index % 8))) ? 0 : 255;
    return line[index];
}

// Puts one frame's bytes into the picture: a grey or colour frame fills it, a single colour
// band fills that channel.
void storeFrame(QImage& image, const QByteArray& data, const SANE_Parameters& p, int lines)
{
    const int width = p.pixels_per_line;
    for (int y = 0; y < lines; ++y) {
        // Rows are bytes_per_line apart, which can be more than the pixels need, so the width must
        // not be used here. The product is formed in qsizetype so that a large scan does not
        // overflow an int.
        const auto* line = reinterpret_cast<const uchar*>(data.constData()) + qsizetype(y) * p.bytes_per_line;
        // Writing whole QRgb values needs a 32-bit image, which scanFirstPicture() creates.
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (p.format) {
            case SANE_FRAME_GRAY: {
                const int g = sampleAt(line, x, p.depth);
                out[x] = qRgb(g, g, g);
                break;
            }
            case SANE_FRAME_RGB:
                // The three samples of a pixel lie side by side. The index counts samples, not
                // bytes: pixel 5 uses samples 15 to 17, which at 16 bits are bytes 30 to 35.
                out[x] = qRgb(sampleAt(line, 3 * x, p.depth), sampleAt(line, 3 * x + 1, p.depth),
                              sampleAt(line, 3 * x + 2, p.depth));
                break;
            case SANE_FRAME_RED:
                // Each band keeps the other two channels as they are, so the bands may arrive in
                // any order.
                out[x] = qRgb(sampleAt(line, x, p.depth), qGreen(out[x]), qBlue(out[x]));
                break;
            case SANE_FRAME_GREEN:
                out[x] = qRgb(qRed(out[x]), sampleAt(line, x, p.depth), qBlue(out[x]));
                break;
            case SANE_FRAME_BLUE:
                out[x] = qRgb(qRed(out[x]), qGreen(out[x]), sampleAt(line, x, p.depth));
                break;
            default:
                break;
            }
        }
    }
}

} // namespace

QString ScannerDevice::displayName() const
{
    // Trimming removes the stray blank when the vendor or the model is empty.
    return QString(vendor + QLatin1Char(' ') + model).trimmed();
}

bool Scanner::start()
{
    // The lock keeps two threads from both finding NotTried and starting SANE twice.
    QMutexLocker lock(&g_startMutex);
    if (g_state == LibraryState::NotTried) {
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) == SANE_STATUS_GOOD) {
            g_state = LibraryState::Started;
            // Registered only after a successful start, so sane_exit() is paired with a
            // sane_init() that worked.
            qAddPostRoutine(endSane);
        } else {
            g_state = LibraryState::Failed;
        }
    }
    return g_state == LibraryState::Started;
}

bool Scanner::started()
{
    return g_state == LibraryState::Started;
}

QList<ScannerDevice> Scanner::devices()
{
    QList<ScannerDevice> result;
    if (!started())
        return result;
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return result;
    // The array ends with a null pointer. It belongs to SANE and is valid only until the next
    // query, so the texts are copied.
    for (int i = 0; list[i]; ++i) {
        ScannerDevice d;
        d.name = QByteArray(list[i]->name);
        d.vendor = QString::fromUtf8(list[i]->vendor);
        d.model = QString::fromUtf8(list[i]->model);
        d.type = QString::fromUtf8(list[i]->type);
        result << d;
    }
    return result;
}

ScannerSession::ScannerSession(const QByteArray& deviceName)
{
    if (!Scanner::started()) {
        m_error = QStringLiteral("SANE is not started");
        return;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(deviceName.constData(), &handle);
    if (status != SANE_STATUS_GOOD) {
        m_error = statusText(status);
        return;
    }
    // Stored only after a successful open; a non-null handle is what the other methods take as an
    // open session.
    m_handle = handle;
}

ScannerSession::~ScannerSession()
{
    if (m_handle)
        sane_close(static_cast<SANE_Handle>(m_handle));
}

int ScannerSession::optionIndex(const QByteArray& name) const
{
    // options() and setOption() have no check of their own and rely on this -1 when the session is
    // not open.
    if (!m_handle)
        return -1;
    auto* h = static_cast<SANE_Handle>(m_handle);
    // Option 0 holds the number of options, so the search starts at 1. It ends at the first index
    // without a descriptor. Some entries have no name, hence the null test before the comparison.
    for (int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (!d)
            return -1;
        if (d->name && name == d->name)
            return i;
    }
}

QList<ScannerOption> ScannerSession::options(const QList<QByteArray>& names) const
{
    QList<ScannerOption> result;
    auto* h = static_cast<SANE_Handle>(m_handle);
    // The result follows the order of the names asked for. A name that the device lacks, or whose
    // value cannot be read, is left out without an error.
    for (const QByteArray& name : names) {
        const int index = optionIndex(name);
        if (index < 0)
            continue;
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, index);
        // An option can be inactive because of the current value of another one, so the result may
        // differ after a setOption().
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
            continue;
        ScannerOption o;
        o.name = name;
        o.title = QString::fromUtf8(d->title ? d->title : d->name);
        o.unit = unitOf(d->unit);
        if (d->type == SANE_TYPE_STRING) {
            o.kind = ScannerOptionKind::Text;
            // One byte more than the device may write, all zero, so the text is terminated even if
            // the device fills its whole size.
            QByteArray buffer(d->size + 1, '\0');
            if (sane_control_option(h, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD)
                continue;
            o.value = QString::fromUtf8(buffer.constData());
            if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST)
                for (int i = 0; d->constraint.string_list[i]; ++i)
                    o.textChoices << QString::fromUtf8(d->constraint.string_list[i]);
        } else if (d->type == SANE_TYPE_BOOL || d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) {
            if (d->size != sizeof(SANE_Word))
                continue;  // arrays of values are not offered
            SANE_Word word = 0;
            if (sane_control_option(h, index, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD)
                continue;
            const bool fixed = d->type == SANE_TYPE_FIXED;
            // SANE fixed-point words have 16 fraction bits: 98304 / 65536 gives 1.5. The range
            // limits and list entries use the same coding as the value, so they go through this
            // function too.
            auto number = [fixed](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
            if (d->type == SANE_TYPE_BOOL) {
                o.kind = ScannerOptionKind::Bool;
                o.value = word != SANE_FALSE;
            } else {
                o.kind = fixed ? ScannerOptionKind::Fixed : ScannerOptionKind::Int;
                o.value = fixed ? QVariant(number(word)) : QVariant(int(word));
                if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
                    o.hasRange = true;
                    o.minimum = number(d->constraint.range->min);
                    o.maximum = number(d->constraint.range->max);
                    // A step of 0 means that the device names no step, so it must not be used as a
                    // divisor.
                    o.step = number(d->constraint.range->quant);
                } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
                    // The first word is the count, not a choice: {3, 100, 200, 300} gives 100, 200
                    // and 300.
                    for (int i = 1; i <= d->constraint.word_list[0]; ++i)
                        o.numberChoices << number(d->constraint.word_list[i]);
                }
            }
        } else {
            // Buttons and group headings carry no value to show.
            continue;
        }
        result << o;
    }
    return result;
}

bool ScannerSession::setOption(const QByteArray& name, const QVariant& value)
{
    const int index = optionIndex(name);
    if (index < 0) {
        m_error = QStringLiteral("no option %1").arg(QString::fromLatin1(name));
        return false;
    }
    auto* h = static_cast<SANE_Handle>(m_handle);
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, index);
    // Stays in force for an option that is neither text nor a single word, such as an array of
    // values; it is refused without asking the device.
    SANE_Status status = SANE_STATUS_INVAL;
    if (d->type == SANE_TYPE_STRING) {
        QByteArray text = value.toString().toUtf8();
        // The size includes the closing zero byte, so an option of size 8 takes at most 7 bytes.
        // The count is in UTF-8 bytes, not characters.
        if (text.size() >= d->size) {
            m_error = statusText(SANE_STATUS_INVAL);
            return false;
        }
        // Padded to the full size, because the device may read or write back that many bytes.
        text.resize(d->size, '\0');
        status = sane_control_option(h, index, SANE_ACTION_SET_VALUE, text.data(), nullptr);
    } else if (d->size == sizeof(SANE_Word)) {
        SANE_Word word = 0;
        if (d->type == SANE_TYPE_BOOL)
            word = value.toBool() ? SANE_TRUE : SANE_FALSE;
        else if (d->type == SANE_TYPE_FIXED)
            word = SANE_FIX(value.toDouble());
        else if (d->type == SANE_TYPE_INT)
            word = SANE_Word(value.toInt());
        status = sane_control_option(h, index, SANE_ACTION_SET_VALUE, &word, nullptr);
    }
    if (status != SANE_STATUS_GOOD) {
        m_error = statusText(status);
        return false;
    }
    return true;
}

void ScannerSession::cancel()
{
    // The flag is set before sane_cancel(), so a scan that the call interrupts already finds it.
    // It also covers the moments when no frame is running and sane_cancel() alone would have no
    // lasting effect.
    m_cancelled = true;
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

ScanResult ScannerSession::scanFirstPicture(const std::function<void(qint64, qint64)>& progress)
{
    ScanResult result;
    if (!m_handle) {
        result.error = m_error;
        return result;
    }
    auto* h = static_cast<SANE_Handle>(m_handle);
    // A cancel() that came before this point (the worker only just started) counts: the flag is
    // cleared when the scan ends, not here.
    QImage image;
    for (;;) {
        // Tested before each frame, because a cancel between two frames would otherwise be
        // followed by a new sane_start().
        if (m_cancelled) {
            result.status = ScanResult::Status::Cancelled;
            break;
        }
        SANE_Status status = sane_start(h);
        if (status != SANE_STATUS_GOOD) {
            if (status == SANE_STATUS_CANCELLED || m_cancelled) {
                result.status = ScanResult::Status::Cancelled;
            } else {
                result.error = statusText(status);
            }
            break;
        }
        SANE_Parameters p{};
        // Asked after sane_start(), when the values are exact for this frame, and again for each
        // frame because the format changes from band to band.
        status = sane_get_parameters(h, &p);
        const bool known = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB || p.format == SANE_FRAME_RED
                           || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
        if (status != SANE_STATUS_GOOD || !known || p.pixels_per_line <= 0 || p.bytes_per_line <= 0
            || (p.depth != 1 && p.depth != 8 && p.depth != 16)) {
            result.error = status != SANE_STATUS_GOOD ? statusText(status)
                                                      : QStringLiteral("unsupported picture format");
            break;
        }
        // A device that cannot tell the height in advance reports -1 lines. The total is then 0,
        // and the progress callback has to take that as unknown.
        const qint64 expected = p.lines > 0 ? qint64(p.bytes_per_line) * p.lines : 0;
        QByteArray data;
        if (expected > 0)
            data.reserve(expected);
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (;;) {
            SANE_Int length = 0;
            // One call may deliver less than the buffer holds, so only `length` bytes are
            // appended. The loop ends on any status but GOOD, and the end of a frame is itself
            // such a status.
            status = sane_read(h, reinterpret_cast<SANE_Byte*>(chunk.data()), SANE_Int(chunk.size()), &length);
            if (status != SANE_STATUS_GOOD)
                break;
            data.append(chunk.constData(), length);
            if (progress)
                progress(data.size(), expected);
        }
        // Only EOF marks a complete frame; after any other end the bytes read so far are not used.
        if (status != SANE_STATUS_EOF) {
            if (status == SANE_STATUS_CANCELLED || m_cancelled)
                result.status = ScanResult::Status::Cancelled;
            else
                result.error = statusText(status);
            break;
        }
        // The height comes from the bytes received, not from the announced lines. An incomplete
        // last line is dropped: 2500 bytes at 1000 a line give 2 lines.
        const int lines = int(data.size() / p.bytes_per_line);
        if (lines <= 0) {
            result.error = QStringLiteral("the device delivered no picture");
            break;
        }
        // The first frame creates the image. Later bands are written into the same pixels, so a
        // frame of another size ends the scan with an error.
        if (image.isNull() || image.width() != p.pixels_per_line || image.height() != lines) {
            if (!image.isNull() && result.frames > 0) {
                result.error = QStringLiteral("the frames of the picture differ in size");
                break;
            }
            image = QImage(p.pixels_per_line, lines, QImage::Format_RGB32);
            if (image.isNull()) {
                result.error = QStringLiteral("not enough memory for the picture");
                break;
            }
            // Single bands read the existing pixel back, so the channels not yet delivered must
            // start at zero.
            image.fill(Qt::black);
        }
        storeFrame(image, data, p, lines);
        ++result.frames;
        // Without this mark the loop starts the next frame of the same picture, as with a scanner
        // that sends red, green and blue separately.
        if (p.last_frame) {
            result.status = ScanResult::Status::Done;
            result.image = image;
            break;
        }
    }
    // Ends the batch: a document feeder stops after the first page.
    sane_cancel(h);
    // After a cancel whatever the device answered last (an early end of the data, an error, even
    // the whole picture) is a cancelled scan.
    if (m_cancelled.exchange(false)) {
        // The exchange above reads and clears the flag in one step, so the session can scan again
        // afterwards.
        result.status = ScanResult::Status::Cancelled;
        result.image = QImage();
        result.error.clear();
    }
    return result;
}

} // namespace capture
