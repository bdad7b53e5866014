// CalendarDate: a date as one signed 32-bit day number, so that dates can be
// stored, compared and advanced as plain integers. Day 0 is 2 January 1900;
// the calendar covers 1900 to 2077 and takes every year divisible by 4 as a
// leap year, 1900 included, which is exact from 1 March 1900 on.
#pragma once

#include <cstdint>

class CalendarDate {
public:
    static constexpr int kFirstYear = 1900;
    static constexpr int kLastYear = 2077;

    explicit CalendarDate(std::int32_t dayNumber = 0) : day_(dayNumber) {}

    std::int32_t DayNumber() const { return day_; }

    // Stores and returns the day number of a year, month (0 = January) and
    // day of the month (0 = the first). Arguments are compared unsigned and
    // clamped, never refused: the year to 1900..2077, the month to at most
    // December, the day to the month's last; a negative month or day is
    // therefore taken as the last one.
    std::int32_t Set(int year, int month, int day);

    // Year, month (0-11), day of the month and day of the year (both from 0);
    // any output may be null. Day numbers before 2 January 1900 give
    // 1 January 1900.
    void Split(int* year, int* month, int* day, int* dayOfYear) const;

    // 0 = Sunday .. 6 = Saturday.
    int Weekday() const;
    int DayOfYear() const;
    int DaysInYear() const;
    int DaysInMonth() const;

    // Days in the first `month` months (at most 12, compared unsigned) of a
    // normal year (leap 0) or a leap year (any other value).
    static int DaysBeforeMonth(int month, int leap);

private:
    std::int32_t day_;
};
