// Conversions between day numbers and calendar dates.
#include "cmn/core/CalendarDate.h"

#include <algorithm>

namespace {

// Normal year, then leap year.
constexpr int kMonthLength[24] = {
    31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
    31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31,
};

// The index is leap times 12 plus the month, so the month must be 0 to 11 and the leap value 0 or
// 1; every caller in this file bounds both first.
int MonthLength(unsigned month, unsigned leap) { return kMonthLength[leap * 12 + month]; }

// Year 0 (1900) counts as a leap year here, so it has a 29 February.
unsigned IsLeap(unsigned yearsSince1900) { return yearsSince1900 % 4 == 0 ? 1 : 0; }

} // namespace

int CalendarDate::DaysBeforeMonth(int month, int leap)
{
    // A negative month becomes a huge unsigned value and is cut to 12, the whole year; for example
    // month 2 in a leap year gives 31 + 29 = 60.
    const unsigned months = std::min(static_cast<unsigned>(month), 12u);
    const unsigned row = leap != 0 ? 1 : 0;
    int days = 0;
    for (unsigned m = 0; m < months; ++m) days += MonthLength(m, row);
    return days;
}

std::int32_t CalendarDate::Set(int year, int month, int day)
{
    // A negative year becomes a huge unsigned value and therefore ends up as 2077, not 1900.
    unsigned y = static_cast<unsigned>(year);
    if (y < kFirstYear) y = kFirstYear;
    if (y > kLastYear) y = kLastYear;
    const unsigned m = std::min(static_cast<unsigned>(month), 11u);
    const unsigned k = y - kFirstYear;
    const unsigned leap = IsLeap(k);
    // This is the day number of 1 January of year k. For example, 1904 (k 4, leap) gives 1460 + 1
    // - 1 = 1460, and 1900 gives -1, which is why 2 January 1900 is day 0.
    const int base = static_cast<int>(365 * k + k / 4) - static_cast<int>(leap);
    const unsigned lastDay = static_cast<unsigned>(MonthLength(m, leap)) - 1;
    day_ = base + DaysBeforeMonth(static_cast<int>(m), static_cast<int>(leap)) +
           static_cast<int>(std::min(static_cast<unsigned>(day), lastDay));
    return day_;
}

void CalendarDate::Split(int* year, int* month, int* day, int* dayOfYear) const
{
    // 1 January 1900 is day -1, which the unsigned arithmetic below cannot
    // take; nothing earlier exists in this calendar.
    unsigned k = 0;
    // The defaults give 1 January of the leap year 1900 for any negative day number.
    unsigned leap = 1;
    unsigned yday = 0;
    if (day_ >= 0) {
        // 64-bit, so that 4 d cannot wrap for any day number.
        const std::uint64_t d = static_cast<std::uint64_t>(day_);
        // 1461 is the number of days in four years, so this is a first estimate of the year; it
        // can be one year too low. For day 1460 it gives k 3 and yday 365, and the step below
        // corrects that to 1904, day 0 of the year.
        k = static_cast<unsigned>(4 * d / 1461);
        leap = IsLeap(k);
        yday = static_cast<unsigned>(d - 365ull * k - k / 4) + leap;
        if (yday >= 365 + leap) {
            yday -= 365 + leap;
            ++k;
            leap = IsLeap(k);
        }
    }
    unsigned m = 0;
    unsigned mday = yday;
    // This walks whole months off the day of the year; the test m < 12 stops at December.
    while (m < 12 && mday >= static_cast<unsigned>(MonthLength(m, leap))) {
        mday -= static_cast<unsigned>(MonthLength(m, leap));
        ++m;
    }
    if (year) *year = static_cast<int>(k) + kFirstYear;
    if (month) *month = static_cast<int>(m);
    if (day) *day = static_cast<int>(mday);
    if (dayOfYear) *dayOfYear = static_cast<int>(yday);
}

// For day numbers from 0 up, the result runs 0 to 6; day 0 gives 1 (Monday) and day 5 gives 6.
int CalendarDate::Weekday() const { return (day_ % 7 + 1) % 7; }

int CalendarDate::DayOfYear() const
{
    int dayOfYear = 0;
    Split(nullptr, nullptr, nullptr, &dayOfYear);
    return dayOfYear;
}

int CalendarDate::DaysInYear() const
{
    int year = 0;
    Split(&year, nullptr, nullptr, nullptr);
    // The year starts at 1900, which is divisible by 4, so this agrees with IsLeap.
    return year % 4 == 0 ? 366 : 365;
}

int CalendarDate::DaysInMonth() const
{
    int year = 0;
    int month = 0;
    Split(&year, &month, nullptr, nullptr);
    return MonthLength(static_cast<unsigned>(month), year % 4 == 0 ? 1 : 0);
}
