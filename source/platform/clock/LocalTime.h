// The local date and time of the wall clock.
#pragma once

namespace platform {

struct LocalDateTime {
    int year;
    int month;   // 1 to 12
    int day;     // 1 to 31
    int hour;
    int minute;
    int second;
};

LocalDateTime LocalTimeNow();

} // namespace platform
