// The clock in the forms the engine needs: seconds since 1970, local date records, the time of day as a
// 12-hour text, seconds and microseconds for millisecond stamps, and waiting a number of ticks (sixtieths of
// a second). Every reading comes from the host clock.
#pragma once

#include <cstdint>

// A local date and time; seven int16 fields in this order.
struct DateTimeRec {
    int16_t year;     // four digits
    int16_t month;    // 1 to 12
    int16_t day;      // 1 to 31
    int16_t hour;     // 0 to 23
    int16_t minute;
    int16_t second;
    int16_t weekday;  // 0 to 6, Sunday 0
};
static_assert(sizeof(DateTimeRec) == 14);

// The current time as seconds since 1 January 1970 UTC and the microseconds within that second (whole
// milliseconds times 1000).
struct TimeOfDayRecord {
    int32_t seconds;
    int32_t microseconds;
};

// Seconds since 1 January 1970 UTC as a 32-bit value; also stored through `seconds` when it is not null.
uint32_t GetCurrentTimeSeconds(uint32_t* seconds);

// The local date and time of a moment given in seconds since 1970. Nothing is written for a null record or
// a negative time.
void SecondsToDateTimeRec(int32_t seconds, DateTimeRec* record);

// The current local time as a length-prefixed "h:mm AM" / "h:mm PM" text ("12:05 AM", "9:07 AM",
// "11:59 PM") in a buffer of at least 9 bytes. The two further arguments are not looked at.
void FormatCurrentTime12h(unsigned char* buffer, int32_t unused1, int32_t unused2);

// Fills the record with the current time; answers 0.
int16_t GetTimeOfDay(TimeOfDayRecord* record);

// Waits until the given number of ticks has passed on the host clock and stores the clock's tick count at
// the end through `finalTicks` when it is not null. The wait sleeps on the host clock rather than spinning,
// so a virtual clock moves on by the time asked for.
void DelayTicks(uint32_t ticks, uint32_t* finalTicks);
