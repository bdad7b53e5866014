// Calendar dates: day numbers, weekdays, the civil calendar from March 1900,
// splitting back into year, month and day, and the edges of the range.
#include "cmn/core/CalendarDate.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Months and days are zero-based: {1900, 0, 0} is 1 January.
struct SetCase {
    const char* what;
    int year, month, day;
    std::int32_t expected;
};

// Each call uses a fresh date, so the day number depends only on the arguments given here.
std::int32_t DayOf(int year, int month, int day)
{
    CalendarDate date;
    return date.Set(year, month, day);
}

TEST(CalendarDate, SetGivesTheDayNumberAndClampsOutOfRangeArguments)
{
    // Day 0 is 2 January 1900, and 1900 counts as a leap year. So 1 January 2000 is 100·365 + 25
    // leap days − 1 = 36524. Years clamp to the range 1900 to 2077, a month outside 0 to 11
    // becomes December, and a day outside the month becomes its last day.
    const SetCase cases[] = {
        {"1 January 1900, leap 1900", 1900, 0, 0, -1},
        {"day 0 is 2 January 1900", 1900, 0, 1, 0},
        {"1 January 1901", 1901, 0, 0, 365},
        {"1 January 2000", 2000, 0, 0, 36524},
        {"1 January 2006", 2006, 0, 0, 38716},
        {"31 December 2077", 2077, 11, 30, 65013},
        {"30 February 2006 is the 28th", 2006, 1, 30, DayOf(2006, 1, 27)},
        {"30 February 2004 is the 29th", 2004, 1, 30, DayOf(2004, 2, 0) - 1},
        {"29 February 1900 exists", 1900, 1, 28, DayOf(1900, 2, 0) - 1},
        {"1850 is 1900", 1850, 5, 3, DayOf(1900, 5, 3)},
        {"2100 is 2077", 2100, 5, 3, DayOf(2077, 5, 3)},
        {"month 12 is December", 2010, 12, 4, DayOf(2010, 11, 4)},
        {"month 400 is December", 2010, 400, 4, DayOf(2010, 11, 4)},
        {"a negative month is December", 2010, -1, 4, DayOf(2010, 11, 4)},
        {"a negative day is the month's last", 2010, 3, -1, DayOf(2010, 3, 29)},
        {"day 40 is the month's last", 2010, 0, 40, DayOf(2010, 0, 30)},
    };
    for (const SetCase& c : cases) {
        CalendarDate date;
        // Set's return value and the stored DayNumber must agree.
        EXPECT_EQ(date.Set(c.year, c.month, c.day), c.expected) << c.what;
        EXPECT_EQ(date.DayNumber(), c.expected) << c.what;
    }
}

TEST(CalendarDate, WeekdayCountsFromSunday)
{
    EXPECT_EQ(CalendarDate(DayOf(2006, 0, 0)).Weekday(), 0);
    EXPECT_EQ(CalendarDate(DayOf(2000, 0, 0)).Weekday(), 6);
    EXPECT_EQ(CalendarDate(DayOf(2006, 0, 6)).Weekday(), 6);
    EXPECT_EQ(CalendarDate(DayOf(2006, 0, 7)).Weekday(), 0);
    // Day −1, which is 1 January 1900, counts as a Sunday.
    EXPECT_EQ(CalendarDate(-1).Weekday(), 0);
}

// From 1 March 1900 on the calendar is the real one: day differences and
// weekdays agree with the standard library's civil calendar.
TEST(CalendarDate, AgreesWithTheCivilCalendarFromMarch1900)
{
    using namespace std::chrono;
    const sys_days first = sys_days{year{1900} / March / 1};
    const sys_days last = sys_days{year{2077} / December / 31};
    // Only differences from 1 March 1900 are compared, because the library's numbering does not
    // start at the standard library's epoch.
    const std::int32_t firstNumber = DayOf(1900, 2, 0);
    for (sys_days d = first; d <= last; d += days{1}) {
        const year_month_day ymd{d};
        const int y = static_cast<int>(ymd.year());
        // The standard library's months and days are one-based and the library's are zero-based,
        // hence the −1.
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
        const int md = static_cast<int>(static_cast<unsigned>(ymd.day())) - 1;
        const CalendarDate date(DayOf(y, m, md));
        ASSERT_EQ(date.DayNumber() - firstNumber, (d - first).count()) << y << "-" << m << "-" << md;
        // c_encoding numbers Sunday as 0, the same as Weekday.
        ASSERT_EQ(date.Weekday(), static_cast<int>(weekday{d}.c_encoding())) << y << "-" << m << "-" << md;
    }
}

// Every date of every year, including 29 February 1900, converts both ways,
// and consecutive dates have consecutive numbers.
TEST(CalendarDate, SplitInvertsSetOverTheWholeRange)
{
    // Starts at −1 because 1 January 1900 is day −1. It increases by one for each date in order,
    // which checks that the numbers are consecutive.
    std::int32_t expected = -1;
    for (int y = CalendarDate::kFirstYear; y <= CalendarDate::kLastYear; ++y) {
        // Every fourth year is a leap year with no century exception, matching the library's
        // treatment of 1900.
        const int leap = y % 4 == 0 ? 1 : 0;
        for (int m = 0; m < 12; ++m) {
            // A month's length is the difference of two cumulative counts. For December this needs
            // DaysBeforeMonth(12), the whole year.
            const int length = CalendarDate::DaysBeforeMonth(m + 1, leap) - CalendarDate::DaysBeforeMonth(m, leap);
            for (int d = 0; d < length; ++d, ++expected) {
                CalendarDate date;
                ASSERT_EQ(date.Set(y, m, d), expected) << y << "-" << m << "-" << d;
                int sy = 0, sm = 0, sd = 0, syd = 0;
                date.Split(&sy, &sm, &sd, &syd);
                ASSERT_EQ(sy, y);
                ASSERT_EQ(sm, m);
                ASSERT_EQ(sd, d);
                ASSERT_EQ(syd, CalendarDate::DaysBeforeMonth(m, leap) + d);
                ASSERT_EQ(date.DayOfYear(), syd);
                ASSERT_EQ(date.DaysInMonth(), length);
                ASSERT_EQ(date.DaysInYear(), 365 + leap);
            }
        }
    }
}

TEST(CalendarDate, SplitFillsOnlyTheOutputsAskedFor)
{
    const CalendarDate lastDay(DayOf(2077, 11, 30));
    int year = 0, month = -1;
    lastDay.Split(&year, nullptr, nullptr, nullptr);
    EXPECT_EQ(year, 2077);
    lastDay.Split(nullptr, &month, nullptr, nullptr);
    EXPECT_EQ(month, 11);
    // With every output null, Split must simply write nothing.
    lastDay.Split(nullptr, nullptr, nullptr, nullptr);
}

TEST(CalendarDate, DayNumbersBeforeTheFirstSplitAsTheFirstDay)
{
    // Numbers before the range, down to INT32_MIN, all split to 1900, month 0, day 0, day of year
    // 0, even though only −1 is a real date.
    for (const std::int32_t number : {-1, -2, -400, INT32_MIN}) {
        int y = 0, m = -1, d = -1, yd = -1;
        CalendarDate(number).Split(&y, &m, &d, &yd);
        EXPECT_EQ(y, 1900) << number;
        EXPECT_EQ(m, 0) << number;
        EXPECT_EQ(d, 0) << number;
        EXPECT_EQ(yd, 0) << number;
    }
}

TEST(CalendarDate, DayNumbersPastTheLastYearKeepCounting)
{
    int y = 0, m = 0, d = 0;
    // One day past 31 December 2077 splits as 1 January 2078, even though Set clamps years to
    // 2077.
    CalendarDate(DayOf(2077, 11, 30) + 1).Split(&y, &m, &d, nullptr);
    EXPECT_EQ(y, 2078);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(d, 0);
    // Even the largest number gives a month within the year.
    CalendarDate(INT32_MAX).Split(nullptr, &m, nullptr, nullptr);
    EXPECT_LT(m, 12);
    EXPECT_GE(CalendarDate(INT32_MAX).DaysInMonth(), 28);
}

TEST(CalendarDate, DaysBeforeMonthCountsAtMostTwelveMonths)
{
    struct Case { int month, leap, expected; };
    const Case cases[] = {
        {0, 0, 0}, {1, 0, 31}, {2, 0, 59}, {2, 1, 60}, {2, 7, 60},
        {11, 0, 334}, {12, 0, 365}, {12, 1, 366}, {13, 1, 366}, {-1, 0, 365},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarDate::DaysBeforeMonth(c.month, c.leap), c.expected) << c.month << " " << c.leap;
}

TEST(CalendarDate, EveryDayOf1900IsInALeapYear)
{
    // Numbers −1 to 364 are the 366 days of 1900, and 365 is the first day of 1901.
    for (std::int32_t number = -1; number < 365; ++number)
        ASSERT_EQ(CalendarDate(number).DaysInYear(), 366) << number;
    EXPECT_EQ(CalendarDate(365).DaysInYear(), 365);
    EXPECT_EQ(CalendarDate(DayOf(1900, 1, 3)).DaysInMonth(), 29);
    EXPECT_EQ(CalendarDate(DayOf(2001, 1, 3)).DaysInMonth(), 28);
}

} // namespace
