// The host clock: wall time, a monotonic millisecond count, ticks and local time. Everything in the host and
// the plug-ins that asks for the time or waits goes through the clock in force, so that tests can install a
// virtual clock that starts at a chosen moment, moves only when told (or when someone sleeps on it) and
// converts to local time with a fixed offset from UTC.
#pragma once

#include <cstdint>

// A moment as a local calendar date and time.
struct HostLocalTime {
    int32_t year = 1970;   // four digits
    int32_t month = 1;     // 1 to 12
    int32_t day = 1;       // 1 to 31
    int32_t hour = 0;      // 0 to 23
    int32_t minute = 0;    // 0 to 59
    int32_t second = 0;    // 0 to 60 (a leap second where the system reports one)
    int32_t weekday = 4;   // 0 to 6, Sunday 0
};

class HostClock {
public:
    virtual ~HostClock() = default;

    // Wall time: milliseconds since 1 January 1970 UTC.
    virtual int64_t UnixMilliseconds() const = 0;
    // Milliseconds from a fixed point in the past; never goes back, whatever happens to the wall time.
    virtual int64_t MonotonicMilliseconds() const = 0;
    // The local date and time of a moment given in seconds since 1970 UTC; false when it cannot be converted.
    virtual bool ToLocalTime(int64_t unixSeconds, HostLocalTime& local) const = 0;
    // Blocks the calling thread for the given milliseconds (nothing for 0 or less).
    virtual void Sleep(int64_t milliseconds) = 0;

    // The monotonic count in ticks, sixtieths of a second (rounded down). Wraps around after 2^32 ticks,
    // so compare tick values by their unsigned difference.
    uint32_t Ticks() const;
    // Wall time in whole seconds since 1970 UTC.
    int64_t UnixSeconds() const;
};

// Milliseconds as ticks, rounded down: seconds times 60 plus the rest of milliseconds times 60 / 1000.
uint32_t MillisecondsToTicks(int64_t milliseconds);

// The calendar date and time of a moment counted in seconds from 1970-01-01 00:00:00 (proleptic Gregorian
// calendar, any sign). Shared by the virtual clock and by code that needs UTC dates.
HostLocalTime CivilTimeFromUnixSeconds(int64_t seconds);

// The machine's clock: the system's real-time and monotonic clocks, the system's time zone.
class SystemClock final : public HostClock {
public:
    int64_t UnixMilliseconds() const override;
    int64_t MonotonicMilliseconds() const override;
    bool ToLocalTime(int64_t unixSeconds, HostLocalTime& local) const override;
    void Sleep(int64_t milliseconds) override;
};

// A clock for tests. Time stands still until Advance or Sleep moves it; both move the wall time and the
// monotonic count together. Local time is the wall time plus a fixed offset from UTC.
class VirtualClock final : public HostClock {
public:
    explicit VirtualClock(int64_t unixMilliseconds = 0, int32_t utcOffsetSeconds = 0);

    int64_t UnixMilliseconds() const override { return fUnixMilliseconds; }
    int64_t MonotonicMilliseconds() const override { return fMonotonicMilliseconds; }
    bool ToLocalTime(int64_t unixSeconds, HostLocalTime& local) const override;
    // Does not block: moves the clock on by the time asked for.
    void Sleep(int64_t milliseconds) override;

    // Moves both the wall time and the monotonic count on (nothing for 0 or less).
    void Advance(int64_t milliseconds);
    // Sets the wall time, as a person setting the machine's clock would; the monotonic count stays.
    void SetUnixMilliseconds(int64_t unixMilliseconds) { fUnixMilliseconds = unixMilliseconds; }
    void SetUTCOffsetSeconds(int32_t seconds) { fUTCOffsetSeconds = seconds; }
    int32_t GetUTCOffsetSeconds() const { return fUTCOffsetSeconds; }
    // Total milliseconds slept on this clock, so tests can see that a wait happened.
    int64_t SleptMilliseconds() const { return fSleptMilliseconds; }

private:
    int64_t fUnixMilliseconds;
    int64_t fMonotonicMilliseconds = 0;
    int64_t fSleptMilliseconds = 0;
    int32_t fUTCOffsetSeconds;
};

// The clock in force; the host starts with the system clock.
HostClock& GetHostClock();
// Installs a clock (null puts the system clock back) and answers the one that was in force. The caller keeps
// ownership and must put the previous clock back before the installed one goes away.
HostClock* SetHostClock(HostClock* clock);
