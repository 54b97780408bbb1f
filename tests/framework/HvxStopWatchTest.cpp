/*
 * Checks a stopwatch's tick arithmetic and elapsed-time text with a clock the test sets by hand,
 * then once with the real clock. A subclass overrides the tick source, so Start and Stop store
 * known numbers and the results are exact. The elapsed value is the stored stop minus the stored
 * start.
 */
#include "framework/HvxStopWatch.h"

#include <gtest/gtest.h>

namespace {

// A stopwatch whose clock the test moves.
class ScriptedStopWatch : public TStopWatch
{
public:
    qint64 now = 0;
    // Multiplying before dividing keeps parts of a second: 5 / 1000 taken first would give 0
    // ticks.
    void advanceMs(qint64 ms) { now += ms * fFrequency / 1000; }

protected:
    qint64 CurrentTick() const override { return now; }
};

} // namespace

TEST(TStopWatch, ElapsedTimesAndTheirText)
{
    struct Case { qint64 ms; const char* text; };
    const Case cases[] = {
        {1500, "0 days, 00:00:01.500"},
        {25LL * 3600 * 1000, "1 days, 01:00:00.0"},
        {5, "0 days, 00:00:00.5"},
        {50, "0 days, 00:00:00.50"},
        {3LL * 86400000 + 23 * 3600000 + 59 * 60000 + 59000 + 999, "3 days, 23:59:59.999"},
    };
    for (const Case& c : cases) {
        ScriptedStopWatch w;
        w.now = 123456;
        w.Start();
        EXPECT_TRUE(w.IsRunning());
        w.advanceMs(c.ms);
        w.Stop();
        EXPECT_FALSE(w.IsRunning());
        EXPECT_EQ(w.ElapsedMilliseconds(), c.ms);
        EXPECT_EQ(w.Elapsed(), QString::fromLatin1(c.text));
    }
}

TEST(TStopWatch, ReadingWhileRunningUsesThePreviousStop)
{
    ScriptedStopWatch w;
    w.now = 100;
    w.Start();
    w.now = 400;
    w.Stop();
    EXPECT_EQ(w.ElapsedTicks(), 300);
    w.now = 1000;
    w.Start();
    w.now = 5000;
    // The second Start stored 1000 while the stop is still 400, so the result is -600 and the
    // clock's 5000 plays no part.
    EXPECT_EQ(w.ElapsedTicks(), 400 - 1000);
}

TEST(TStopWatch, RealClockRuns)
{
    TStopWatch w(true);
    EXPECT_TRUE(w.IsRunning());
    w.Stop();
    EXPECT_FALSE(w.IsRunning());
    EXPECT_GE(w.ElapsedTicks(), 0);
    EXPECT_GE(w.ElapsedMilliseconds(), 0);
}
