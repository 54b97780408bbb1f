#pragma once

// Scanners and cameras through SANE: the list of devices, a few options of one device and the
// acquisition of one picture.
//
//   if (!capture::Scanner::start()) ... SANE cannot be used
//   for (const capture::ScannerDevice& d : capture::Scanner::devices()) ... d.displayName()
//   capture::ScannerSession session(device.name);
//   session.setOption("resolution", 150.0);
//   capture::ScanResult r = session.scanFirstPicture(progress);   // on a worker thread
//   session.cancel();                                             // from any thread
//
// SANE is started once per run and ended when the application ends. Apart from cancel(), a
// session is used from one thread at a time.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>

namespace capture {

struct ScannerDevice
{
    QByteArray name;  // SANE's device name ("test:0"), used to open it
    QString vendor;
    QString model;
    QString type;
    // "vendor model", as the device list shows it.
    QString displayName() const;
};

enum class ScannerOptionKind { Bool, Int, Fixed, Text };
enum class ScannerOptionUnit { None, Pixel, Bit, Millimetre, Dpi, Percent, Microsecond };

// One settable, active option of a device with a single value.
struct ScannerOption
{
    QByteArray name;
    QString title;
    ScannerOptionKind kind = ScannerOptionKind::Int;
    ScannerOptionUnit unit = ScannerOptionUnit::None;
    // A range (hasRange), or a list of numbers or texts to choose from, or neither.
    bool hasRange = false;
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    QList<double> numberChoices;
    QStringList textChoices;
    // bool, int, double (Fixed) or QString (Text).
    QVariant value;
};

struct ScanResult
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    QImage image;
    QString error;
    // The frames read: one for a picture in one pass, three for a three-pass colour picture.
    int frames = 0;
};

class Scanner
{
public:
    // Starts SANE once for the run; false when it cannot be started (later calls answer the
    // same without trying again).
    static bool start();
    static bool started();
    // The devices in SANE's order; empty when SANE is not started.
    static QList<ScannerDevice> devices();
};

class ScannerSession
{
public:
    explicit ScannerSession(const QByteArray& deviceName);
    ~ScannerSession();
    ScannerSession(const ScannerSession&) = delete;
    ScannerSession& operator=(const ScannerSession&) = delete;

    bool isOpen() const { return m_handle != nullptr; }
    QString errorText() const { return m_error; }

    // The named options that are active and settable now, in the order given (the others are
    // left out).
    QList<ScannerOption> options(const QList<QByteArray>& names) const;
    // Sets one option; false with errorText() when the device refuses it or has no such option.
    // A text value must be one of its choices; numbers are clipped to the range by the device.
    bool setOption(const QByteArray& name, const QVariant& value);

    // Acquires the first picture the device delivers and cancels the rest of the batch, so a
    // document feeder gives only its first page. progress(bytesRead, bytesExpected) is called on
    // the calling thread; bytesExpected is 0 when the device does not know the length.
    ScanResult scanFirstPicture(const std::function<void(qint64, qint64)>& progress = {});
    // Stops a running scan, or the one about to start (it then ends as Cancelled); safe from any
    // thread.
    void cancel();

private:
    int optionIndex(const QByteArray& name) const;

    void* m_handle = nullptr;
    QString m_error;
    std::atomic_bool m_cancelled{false};
};

} // namespace capture
