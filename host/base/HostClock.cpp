/*
 * Supplies the time from either the machine or a virtual clock, behind one replaceable pointer.
 * Ticks and whole seconds are derived here from the millisecond counts of whichever clock is
 * asked. The calendar conversion is pure arithmetic, which the virtual clock uses after adding its
 * offset, while the system clock leaves the time zone to the C library.
 */
#include "host/base/HostClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Floor division and its remainder, so that moments before 1970 fall on the right day.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division rounds toward zero, so an inexact quotient of operands with different signs is
    // one too high: -1 / 1000 is 0, the floor -1.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

SystemClock gSystemClock;

SystemClock& TheSystemClock() { return gSystemClock; }

// Null means that the system clock is in force.
HostClock* gHostClock = nullptr;

}  // namespace

uint32_t MillisecondsToTicks(int64_t milliseconds)
{
    // Splitting off whole seconds keeps the multiplication by 60 away from the full count. 1500 ms
    // gives 60 + 30 = 90 ticks; -1 ms gives second -1 and rest 999, so -60 + 59 = -1 before the
    // wrap.
    const int64_t seconds = FloorDiv(milliseconds, 1000);
    const int64_t rest = milliseconds - seconds * 1000;
    // Unsigned arithmetic: the tick count wraps around modulo 2^32 like any tick counter.
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 60u + static_cast<uint64_t>(rest * 60 / 1000));
}

uint32_t HostClock::Ticks() const
{
    return MillisecondsToTicks(MonotonicMilliseconds());
}

int64_t HostClock::UnixSeconds() const
{
    return FloorDiv(UnixMilliseconds(), 1000);
}

HostLocalTime CivilTimeFromUnixSeconds(int64_t seconds)
{
    HostLocalTime t;
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t secondOfDay = seconds - days * 86400;
    t.hour = static_cast<int32_t>(secondOfDay / 3600);
    t.minute = static_cast<int32_t>(secondOfDay % 3600 / 60);
    t.second = static_cast<int32_t>(secondOfDay % 60);
    // 1970-01-01 was a Thursday.
    t.weekday = static_cast<int32_t>(days + 4 - FloorDiv(days + 4, 7) * 7);

    // Count in 400-year eras of 146097 days that begin on 1 March, so that the leap day ends a year.
    const int64_t z = days + 719468;  // days from 0000-03-01 to 1970-01-01
    // Day 0 has z = 719468, which gives era 4, day 135080 of the era, year 369, day 306 of the
    // year and month 10 from March: 1 January 1970.
    const int64_t era = FloorDiv(z, 146097);
    const int64_t dayOfEra = z - era * 146097;                                                   // 0 to 146096
    // Taking out the leap days passed so far leaves years of 365 days: one in four years, none at
    // a century's end, one again at the era's end.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // 0 to 399
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);    // 0 to 365
    // From March on, month lengths repeat in runs of five months with 153 days (31, 30, 31, 30,
    // 31).
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;                                    // 0 to 11
    t.day = static_cast<int32_t>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    t.month = static_cast<int32_t>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February close a year that began the March before, so they belong to the next
    // calendar year.
    t.year = static_cast<int32_t>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    return t;
}

int64_t SystemClock::UnixMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::MonotonicMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SystemClock::ToLocalTime(int64_t unixSeconds, HostLocalTime& local) const
{
    const auto seconds = static_cast<std::time_t>(unixSeconds);
    // A time_t narrower than 64 bits would change the moment, so such a value is refused.
    if (static_cast<int64_t>(seconds) != unixSeconds) return false;
    std::tm parts{};
    if (localtime_r(&seconds, &parts) == nullptr) return false;
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec;
    local.weekday = parts.tm_wday;
    return true;
}

void SystemClock::Sleep(int64_t milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

VirtualClock::VirtualClock(int64_t unixMilliseconds, int32_t utcOffsetSeconds)
    : fUnixMilliseconds(unixMilliseconds), fUTCOffsetSeconds(utcOffsetSeconds)
{
}

bool VirtualClock::ToLocalTime(int64_t unixSeconds, HostLocalTime& local) const
{
    local = CivilTimeFromUnixSeconds(unixSeconds + fUTCOffsetSeconds);
    return true;
}

void VirtualClock::Sleep(int64_t milliseconds)
{
    if (milliseconds <= 0) return;
    // Counted here and not in Advance, so that time moved by a test does not look like a wait.
    fSleptMilliseconds += milliseconds;
    Advance(milliseconds);
}

void VirtualClock::Advance(int64_t milliseconds)
{
    if (milliseconds <= 0) return;
    fUnixMilliseconds += milliseconds;
    fMonotonicMilliseconds += milliseconds;
}

HostClock& GetHostClock()
{
    return gHostClock != nullptr ? *gHostClock : TheSystemClock();
}

HostClock* SetHostClock(HostClock* clock)
{
    // Read before the pointer changes. The answer is never null: with no clock installed it is the
    // system clock, which can be passed back in to restore it.
    HostClock* previous = &GetHostClock();
    gHostClock = clock;
    return previous;
}
