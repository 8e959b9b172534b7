#include "common/foundation/TimeUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "host/base/HostClock.h"

namespace TimeUtilsTestFile {

namespace {

constexpr int64_t k2026 = 1767225600;  // 2026-01-01 00:00:00 UTC, a Thursday (date -u -d @1767225600)

// Runs each test on a virtual clock.
class TimeUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { fPrevious = SetHostClock(&fClock); }
    void TearDown() override { SetHostClock(fPrevious); }

    VirtualClock fClock{k2026 * 1000};
    HostClock* fPrevious = nullptr;
};

std::string PStringText(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Wakes after half the time asked for (at least 1 ms), as a system sleep interrupted early would.
class EarlyWakingClock final : public HostClock {
public:
    int64_t UnixMilliseconds() const override { return fNow; }
    int64_t MonotonicMilliseconds() const override { return fNow; }
    bool ToLocalTime(int64_t, HostLocalTime&) const override { return false; }
    void Sleep(int64_t milliseconds) override
    {
        ++sleeps;
        fNow += milliseconds / 2 > 0 ? milliseconds / 2 : 1;
    }
    int sleeps = 0;

private:
    int64_t fNow = 0;
};

}  // namespace

TEST_F(TimeUtilsTest, SecondsToDateTimeRecGivesTheLocalDate)
{
    struct Case { const char* why; int32_t seconds; int32_t offset; DateTimeRec want; };
    const Case kCases[] = {
        {"the epoch in a zone at UTC", 0, 0, {1970, 1, 1, 0, 0, 0, 4}},
        {"the epoch one hour east", 0, 3600, {1970, 1, 1, 1, 0, 0, 4}},
        // 1234567890 is 2009-02-13 23:31:30 UTC, a Friday (date -u).
        {"five hours west", 1234567890, -5 * 3600, {2009, 2, 13, 18, 31, 30, 5}},
        {"east across midnight into Saturday", 1234567890, 3600, {2009, 2, 14, 0, 31, 30, 6}},
        {"the last 32-bit second", 2147483647, 0, {2038, 1, 19, 3, 14, 7, 2}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fClock.SetUTCOffsetSeconds(c.offset);
        DateTimeRec got{};
        SecondsToDateTimeRec(c.seconds, &got);
        EXPECT_EQ(got.year, c.want.year);
        EXPECT_EQ(got.month, c.want.month);
        EXPECT_EQ(got.day, c.want.day);
        EXPECT_EQ(got.hour, c.want.hour);
        EXPECT_EQ(got.minute, c.want.minute);
        EXPECT_EQ(got.second, c.want.second);
        EXPECT_EQ(got.weekday, c.want.weekday);
    }

    // A negative time cannot be converted: the record keeps what it held. A null record is ignored.
    DateTimeRec kept{1, 2, 3, 4, 5, 6, 0};
    SecondsToDateTimeRec(-1, &kept);
    EXPECT_EQ(kept.year, 1);
    EXPECT_EQ(kept.second, 6);
    SecondsToDateTimeRec(0, nullptr);
}

TEST_F(TimeUtilsTest, FormatCurrentTime12h)
{
    struct Case { const char* why; int32_t utcSecondsIntoDay; int32_t offset; const char* want; };
    const Case kCases[] = {
        {"midnight hour is 12 AM", 0 * 3600 + 5 * 60, 0, "12:05 AM"},
        {"morning hours have no leading zero", 9 * 3600 + 7 * 60, 0, "9:07 AM"},
        {"noon hour is 12 PM", 12 * 3600 + 30 * 60, 0, "12:30 PM"},
        {"last minute of the day", 23 * 3600 + 59 * 60, 0, "11:59 PM"},
        {"two-digit morning hour", 10 * 3600 + 10 * 60, 0, "10:10 AM"},
        {"last minute before noon", 11 * 3600 + 59 * 60 + 59, 0, "11:59 AM"},
        {"one in the afternoon", 13 * 3600, 0, "1:00 PM"},
        {"local time, not UTC: 23:05 UTC one hour east", 23 * 3600 + 5 * 60, 3600, "12:05 AM"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fClock.SetUnixMilliseconds((k2026 + c.utcSecondsIntoDay) * 1000);
        fClock.SetUTCOffsetSeconds(c.offset);
        unsigned char buffer[256];
        FormatCurrentTime12h(buffer, 0, 0);
        EXPECT_EQ(PStringText(buffer), c.want);
    }
}

TEST_F(TimeUtilsTest, CurrentTimeInSecondsAndMicroseconds)
{
    fClock.SetUnixMilliseconds(1234567890123);
    uint32_t stored = 0;
    EXPECT_EQ(GetCurrentTimeSeconds(&stored), 1234567890u);
    EXPECT_EQ(stored, 1234567890u);
    EXPECT_EQ(GetCurrentTimeSeconds(nullptr), 1234567890u);

    TimeOfDayRecord record{};
    EXPECT_EQ(GetTimeOfDay(&record), 0);
    EXPECT_EQ(record.seconds, 1234567890);
    EXPECT_EQ(record.microseconds, 123000);
    // The merge's millisecond stamp: seconds times 1000 plus microseconds divided by 1000.
    EXPECT_EQ(int64_t{record.seconds} * 1000 + record.microseconds / 1000, 1234567890123);
}

TEST_F(TimeUtilsTest, DelayTicksWaitsOnTheHostClock)
{
    // Ticks are monotonic milliseconds * 60 / 1000, rounded down; the wait sleeps for the remaining ticks
    // rounded up to whole milliseconds, so a virtual clock ends the wait in one sleep.
    struct Case { const char* why; int64_t startMs; uint32_t ticks; int64_t wantSlept; uint32_t wantFinal; };
    const Case kCases[] = {
        {"no ticks: no wait", 0, 0, 0, 0},
        {"one tick is 17 ms", 0, 1, 17, 1},
        {"half a second", 0, 30, 500, 30},
        {"from inside a tick", 990, 30, 500, 89},  // 990 ms is tick 59; 1490 ms is tick 89
        // 71582788167 ms is tick 4294967290; 500 ms later the count has wrapped to 24.
        {"across the wrap of the tick count", 71582788167, 30, 500, 24},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        VirtualClock clock(0);
        clock.Advance(c.startMs);
        SetHostClock(&clock);
        uint32_t final = 0xDEADBEEF;
        DelayTicks(c.ticks, &final);
        SetHostClock(&fClock);
        EXPECT_EQ(clock.SleptMilliseconds(), c.wantSlept);
        EXPECT_EQ(final, c.wantFinal);
        EXPECT_EQ(final, clock.Ticks());
    }
}

TEST_F(TimeUtilsTest, DelayTicksWaitsAgainWhenWokenEarly)
{
    EarlyWakingClock clock;
    SetHostClock(&clock);
    DelayTicks(60, nullptr);
    SetHostClock(&fClock);
    EXPECT_GT(clock.sleeps, 1);
    EXPECT_GE(clock.Ticks(), 60u);
    // It stops once the 60 ticks (1000 ms) have passed, within a tick.
    EXPECT_LE(clock.MonotonicMilliseconds(), 1017);
}

}  // namespace TimeUtilsTestFile
