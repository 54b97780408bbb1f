/*
 * Start and Stop each store one reading of CurrentTick, and the elapsed methods scale their
 * difference by fFrequency. The constructor fixes the tick unit once, and CurrentTick must count
 * in that same unit.
 */
#include "framework/HvxStopWatch.h"

#include <chrono>
#include <ratio>

namespace {
using Clock = std::chrono::steady_clock;
}

TStopWatch::TStopWatch(bool startOnCreate)
{
    // The steady clock counts in its own period; a period of a microsecond or finer is high
    // resolution. Without it, ticks are milliseconds.
    using Period = Clock::period;
    fIsHighResolution = std::ratio_less_equal_v<Period, std::micro>;
    fFrequency = fIsHighResolution ? static_cast<qint64>(Period::den / Period::num) : 1000;
    fIsRunning = false;
    // Comes after the flag is set, because CurrentTick reads it. A start from here uses this
    // class's CurrentTick, not an override.
    if (startOnCreate)
        Start();
}

qint64 TStopWatch::CurrentTick() const
{
    const auto now = Clock::now().time_since_epoch();
    if (fIsHighResolution)
        return static_cast<qint64>(now.count());
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

void TStopWatch::Start()
{
    fStartCount = CurrentTick();
    fIsRunning = true;
}

void TStopWatch::Stop()
{
    fStopCount = CurrentTick();
    fIsRunning = false;
}

qint64 TStopWatch::ElapsedMilliseconds() const
{
    // Split to keep ticks x 1000 within 64 bits for long runs.
    const qint64 ticks = ElapsedTicks();
    // At 1,000,000,000 ticks per second, 2,500,000,000 ticks give 2 x 1000 + 500 = 2500 ms.
    return (ticks / fFrequency) * 1000 + (ticks % fFrequency) * 1000 / fFrequency;
}

QString TStopWatch::Elapsed() const
{
    return ElapsedText(ElapsedMilliseconds());
}

QString TStopWatch::ElapsedText(qint64 ms)
{
    constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;
    // 90,061,005 ms is 1 day and a rest of 3,661,005, shown as "1 days, 01:01:01.5".
    const qint64 days = ms / msPerDay;
    qint64 rest = ms % msPerDay;
    // The remainder takes the sign of ms; the time parts need its magnitude.
    if (rest < 0)
        rest = -rest;
    const int h = static_cast<int>(rest / 3600000);
    const int n = static_cast<int>(rest / 60000 % 60);
    const int s = static_cast<int>(rest / 1000 % 60);
    const int z = static_cast<int>(rest % 1000);
    const QString time = QStringLiteral("%1:%2:%3.%4")
                             .arg(h, 2, 10, QLatin1Char('0'))
                             .arg(n, 2, 10, QLatin1Char('0'))
                             .arg(s, 2, 10, QLatin1Char('0'))
                             .arg(z);
    return QStringLiteral("%1 days, %2").arg(days).arg(time);
}
