/*
 * Checks the host's notion of time: converting Unix seconds to civil time, converting milliseconds
 * to 1/60 s ticks, and the two clock kinds behind one interface. The conversion functions are
 * tested alone against fixed tables. VirtualClock is then driven by hand, so its results are
 * exact, while SystemClock is held to lower bounds for its running time and to exact values for
 * zone conversion. The last test swaps the process-wide clock and restores it. Time zone and
 * installed clock are both process state, so the tests that change them put them back before they
 * end.
 */
#include "host/base/HostClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace HostClockTestFile {

namespace {

// Compares field by field with EXPECT, so one wrong conversion reports each differing field at
// once. A failure points into this helper, which is why callers set SCOPED_TRACE first to name the
// case. Weekdays count from Sunday as 0, so a Thursday is 4.
void ExpectLocal(const HostLocalTime& got, const HostLocalTime& want)
{
    EXPECT_EQ(got.year, want.year);
    EXPECT_EQ(got.month, want.month);
    EXPECT_EQ(got.day, want.day);
    EXPECT_EQ(got.hour, want.hour);
    EXPECT_EQ(got.minute, want.minute);
    EXPECT_EQ(got.second, want.second);
    EXPECT_EQ(got.weekday, want.weekday);
}

// Sets the process's time zone for the life of the object and puts the previous one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) fOld = old;
        setenv("TZ", tz, 1);
        // The C library keeps its own zone data, and localtime_r need not reread TZ by itself, so
        // tzset follows each change of the variable.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (fOld)
            setenv("TZ", fOld->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Holds no value when TZ was not set at construction; the destructor then removes the variable
    // instead of setting it.
    std::optional<std::string> fOld;
};

}  // namespace

TEST(HostClock, CivilTimeFromUnixSecondsFollowsTheGregorianCalendar)
{
    // Expected values from `date -u -d @<seconds> "+%Y %m %d %H %M %S %w"` (GNU coreutils).
    struct Case { const char* why; int64_t seconds; HostLocalTime want; };
    // Negative seconds must round toward the earlier day: -1 is 23:59:59 on 31 December 1969, not
    // a negative time on 1 January. The two entries for 29 February 2000 are 86399 seconds apart
    // and must give the same date.
    const Case kCases[] = {
        {"the epoch was a Thursday", 0, {1970, 1, 1, 0, 0, 0, 4}},
        {"one second before the epoch", -1, {1969, 12, 31, 23, 59, 59, 3}},
        {"leap day of a 400-year leap year", 951782400, {2000, 2, 29, 0, 0, 0, 2}},
        {"last second of that leap day", 951868799, {2000, 2, 29, 23, 59, 59, 2}},
        {"an ordinary moment", 1234567890, {2009, 2, 13, 23, 31, 30, 5}},
        {"leap day of 2024", 1709164800, {2024, 2, 29, 0, 0, 0, 4}},
        {"2100 is not a leap year, so 1 January follows 28 February", 4102444800, {2100, 1, 1, 0, 0, 0, 5}},
        {"first day of year 1", -62135596800, {1, 1, 1, 0, 0, 0, 1}},
        {"last second of year 9999", 253402300799, {9999, 12, 31, 23, 59, 59, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ExpectLocal(CivilTimeFromUnixSeconds(c.seconds), c.want);
    }
}

TEST(HostClock, MillisecondsToTicksRoundsDownAndWraps)
{
    // A tick is 1/60 s: seconds * 60 + (milliseconds % 1000) * 60 / 1000, rounded down.
    struct Case { const char* why; int64_t milliseconds; uint32_t want; };
    // Rounding is toward minus infinity, not toward zero: -1 ms counts as second -1 plus 999 ms,
    // so -60 + 59 = -1, which is 0xFFFFFFFF as uint32_t. Truncation would give 0. At the wrap,
    // 71582788 s * 60 = 4294967280, and the remaining 267 ms add 16, which makes exactly 2^32 and
    // so 0.
    const Case kCases[] = {
        {"zero", 0, 0},
        {"16 ms is less than a tick (16.67 ms)", 16, 0},
        {"17 ms is one tick", 17, 1},
        {"999 ms is 59 ticks", 999, 59},
        {"one second is 60 ticks", 1000, 60},
        {"1017 ms is 61 ticks", 1017, 61},
        {"a day", 86400000, 5184000},
        {"one millisecond before zero wraps to the last tick value", -1, 0xFFFFFFFFu},
        // 71582788267 ms * 60 / 1000 = 4294967296.02, which is 2^32 ticks.
        {"at 2^32 ticks the count starts again", 71582788267, 0},
        {"a second after the wrap", 71582788267 + 1000, 60},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MillisecondsToTicks(c.milliseconds), c.want);
    }
}

TEST(HostClock, VirtualClockMovesOnlyWhenTold)
{
    // The first argument is the wall time in milliseconds and the second the offset from UTC in
    // seconds. The monotonic count starts at 0 whatever the wall time is.
    VirtualClock clock(1234567890123, 0);
    EXPECT_EQ(clock.UnixMilliseconds(), 1234567890123);
    // Whole seconds drop the 123 ms.
    EXPECT_EQ(clock.UnixSeconds(), 1234567890);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 0);
    EXPECT_EQ(clock.Ticks(), 0u);

    // Advance moves wall and monotonic time together: 1500 ms is 1 * 60 + 500 * 60 / 1000 = 90
    // ticks, counted from the monotonic start and not from the wall time.
    clock.Advance(1500);
    EXPECT_EQ(clock.UnixMilliseconds(), 1234567891623);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1500);
    EXPECT_EQ(clock.Ticks(), 90u);

    clock.Advance(-200);  // time never goes back
    clock.Advance(0);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1500);

    // Sleep returns with the time already moved on, and also adds to a separate total. That total
    // reads 250 and not 1750, because time passed through Advance is not sleep.
    clock.Sleep(250);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1750);
    EXPECT_EQ(clock.UnixMilliseconds(), 1234567891873);
    EXPECT_EQ(clock.SleptMilliseconds(), 250);
    // A negative sleep is ignored, as a negative advance is, so the total does not shrink.
    clock.Sleep(-5);
    EXPECT_EQ(clock.SleptMilliseconds(), 250);

    // Setting the wall time, as a person setting the machine's clock, leaves the monotonic count alone.
    clock.SetUnixMilliseconds(0);
    EXPECT_EQ(clock.UnixMilliseconds(), 0);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1750);
}

TEST(HostClock, VirtualClockLocalTimeUsesItsOffset)
{
    // 1234567890 is 2009-02-13 23:31:30 UTC, a Friday (date -u).
    struct Case { const char* why; int32_t offset; HostLocalTime want; };
    // The offset is in seconds east of UTC and is added before the split into fields, so the day
    // and weekday move with the hour: 23:31:30 plus 5:30 is 05:01:30 on Saturday the 14th.
    const Case kCases[] = {
        {"UTC", 0, {2009, 2, 13, 23, 31, 30, 5}},
        {"one hour east crosses midnight into Saturday", 3600, {2009, 2, 14, 0, 31, 30, 6}},
        {"five hours west", -5 * 3600, {2009, 2, 13, 18, 31, 30, 5}},
        {"half-hour zone", 5 * 3600 + 1800, {2009, 2, 14, 5, 1, 30, 6}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The clock's own wall time is 0 here, which shows that ToLocalTime converts its argument
        // and not the current time.
        VirtualClock clock(0, c.offset);
        HostLocalTime local;
        ASSERT_TRUE(clock.ToLocalTime(1234567890, local));
        ExpectLocal(local, c.want);
    }
}

TEST(HostClock, SystemClockConvertsInTheSystemTimeZone)
{
    // One clock serves both zones, so a zone remembered from construction or from the first
    // conversion would fail the second case.
    SystemClock clock;
    struct Case { const char* why; const char* tz; HostLocalTime want; };
    // POSIX zone strings count hours west of UTC as positive, so EST5 is UTC-5. Neither string
    // names a daylight saving zone, so the expected hours do not depend on the date or on
    // installed zone files.
    const Case kCases[] = {
        {"UTC", "UTC0", {2009, 2, 13, 23, 31, 30, 5}},
        {"five hours west of UTC", "EST5", {2009, 2, 13, 18, 31, 30, 5}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ScopedTimeZone zone(c.tz);
        HostLocalTime local;
        ASSERT_TRUE(clock.ToLocalTime(1234567890, local));
        ExpectLocal(local, c.want);
    }
    // The real wall clock is past 2020-01-01 00:00:00 UTC (1577836800 s).
    EXPECT_GT(clock.UnixMilliseconds(), int64_t{1577836800} * 1000);
    // The monotonic reading has an arbitrary start, so just the difference is checked. There is no
    // upper bound, since the scheduler may wake the thread late.
    const int64_t before = clock.MonotonicMilliseconds();
    clock.Sleep(1);
    EXPECT_GE(clock.MonotonicMilliseconds(), before + 1);
}

TEST(HostClock, SetHostClockInstallsAndAnswersThePrevious)
{
    // The address is kept to show at the end that the very same object comes back. The test
    // expects the system clock to be installed on entry, so a test that left its own clock behind
    // would fail here.
    HostClock* const system = &GetHostClock();
    ASSERT_NE(dynamic_cast<SystemClock*>(system), nullptr);

    // Both clocks live on the stack while the global accessor refers to them, so the null install
    // below has to happen before they go out of scope.
    VirtualClock first(1000);
    VirtualClock second(2000);
    EXPECT_EQ(SetHostClock(&first), system);
    EXPECT_EQ(GetHostClock().UnixMilliseconds(), 1000);
    EXPECT_EQ(SetHostClock(&second), &first);
    EXPECT_EQ(GetHostClock().UnixMilliseconds(), 2000);

    // Null puts the system clock back.
    EXPECT_EQ(SetHostClock(nullptr), &second);
    EXPECT_EQ(&GetHostClock(), system);
}

}  // namespace HostClockTestFile
