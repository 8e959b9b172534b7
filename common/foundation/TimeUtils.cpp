/*
 * Reads the host clock and hands its time out as seconds, calendar fields, a short 12-hour text or
 * seconds with microseconds, and waits for a number of ticks, 60 to the second. Each function
 * fetches the clock itself and writes only to the caller's memory.
 */
#include "common/foundation/TimeUtils.h"

#include "host/base/HostClock.h"

uint32_t GetCurrentTimeSeconds(uint32_t* seconds)
{
    const auto now = static_cast<uint32_t>(GetHostClock().UnixSeconds());
    if (seconds != nullptr) *seconds = now;
    return now;
}

void SecondsToDateTimeRec(int32_t seconds, DateTimeRec* record)
{
    // A negative time or a failed conversion leaves the record as it was, so the caller should
    // fill it beforehand if it must hold defined values.
    if (record == nullptr || seconds < 0) return;
    HostLocalTime local;
    if (!GetHostClock().ToLocalTime(seconds, local)) return;
    record->year = static_cast<int16_t>(local.year);
    record->month = static_cast<int16_t>(local.month);
    record->day = static_cast<int16_t>(local.day);
    record->hour = static_cast<int16_t>(local.hour);
    record->minute = static_cast<int16_t>(local.minute);
    record->second = static_cast<int16_t>(local.second);
    record->weekday = static_cast<int16_t>(local.weekday);
}

void FormatCurrentTime12h(unsigned char* buffer, int32_t, int32_t)
{
    if (buffer == nullptr) return;
    const HostClock& clock = GetHostClock();
    HostLocalTime local;
    if (!clock.ToLocalTime(clock.UnixSeconds(), local)) {
        // A zero length byte makes the result an empty length-prefixed string.
        buffer[0] = 0;
        return;
    }
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = local.hour % 12 == 0 ? 12 : local.hour % 12;
    int length = 0;
    // Text goes in from byte 1 on, and the length byte is written last, once the count is known.
    // 09:05 gives "9:05 AM" with length 7; the longest result has 8 characters and takes 9 bytes.
    auto put = [&](char c) { buffer[1 + length++] = static_cast<unsigned char>(c); };
    if (hour12 >= 10) put(static_cast<char>('0' + hour12 / 10));
    put(static_cast<char>('0' + hour12 % 10));
    put(':');
    put(static_cast<char>('0' + local.minute / 10));
    put(static_cast<char>('0' + local.minute % 10));
    put(' ');
    put(local.hour < 12 ? 'A' : 'P');
    put('M');
    buffer[0] = static_cast<unsigned char>(length);
}

int16_t GetTimeOfDay(TimeOfDayRecord* record)
{
    if (record == nullptr) return 0;
    const int64_t milliseconds = GetHostClock().UnixMilliseconds();
    const int64_t seconds = milliseconds / 1000;
    record->seconds = static_cast<int32_t>(seconds);
    // The clock counts milliseconds, so this is a multiple of 1000: 1234567 ms become 1234 seconds
    // and 567000 microseconds.
    record->microseconds = static_cast<int32_t>((milliseconds - seconds * 1000) * 1000);
    return 0;
}

void DelayTicks(uint32_t ticks, uint32_t* finalTicks)
{
    HostClock& clock = GetHostClock();
    const uint32_t start = clock.Ticks();
    uint32_t now = start;
    // Unsigned differences stay right when the tick count wraps around during the wait.
    while (now - start < ticks) {
        // 64 bits keep the multiplication by 1000 below from overflowing on long waits. One
        // remaining tick gives (1000 + 59) / 60 = 17 ms.
        const uint64_t remaining = ticks - (now - start);
        // Enough milliseconds to cover the remaining ticks, rounded up; the loop checks again in case the
        // system woke the thread early.
        clock.Sleep(static_cast<int64_t>((remaining * 1000 + 59) / 60));
        now = clock.Ticks();
    }
    if (finalTicks != nullptr) *finalTicks = now;
}
