// The franchise mode's reference date, set before the league code runs: year
// 2005, month index 9 (October), day index 7, as CalendarDate::Set takes
// them. Constant data: the league code makes its date from it.
#pragma once

struct FranchiseReferenceDate {
    int year;
    int month;  // 0 January
    int day;    // 0 the first
};

inline constexpr FranchiseReferenceDate kFranchiseReferenceDate = {2005, 9, 7};
