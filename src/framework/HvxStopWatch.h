#pragma once

// A stopwatch over the system's monotonic high-resolution clock, for timing diagnostics.
// The elapsed values compare the last Stop with the last Start: read them after Stop.

#include <QString>
#include <QtGlobal>

class TStopWatch
{
public:
    explicit TStopWatch(bool startOnCreate = false);
    virtual ~TStopWatch() = default;

    void Start();
    void Stop();

    bool IsHighResolution() const { return fIsHighResolution; }
    bool IsRunning() const { return fIsRunning; }
    qint64 ElapsedTicks() const { return fStopCount - fStartCount; }
    // Elapsed ticks x 1000 div ticks per second.
    qint64 ElapsedMilliseconds() const;
    // "<days> days, hh:nn:ss.z" (z: the milliseconds without leading zeros).
    QString Elapsed() const;

    // The text of Elapsed for a number of milliseconds.
    static QString ElapsedText(qint64 milliseconds);

protected:
    // The clock's current tick (fFrequency ticks per second).
    virtual qint64 CurrentTick() const;

    qint64 fFrequency = 0;
    bool fIsRunning = false;
    bool fIsHighResolution = false;
    qint64 fStartCount = 0;
    qint64 fStopCount = 0;
};
