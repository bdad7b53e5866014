// Printing on numbered channels to registered output devices, alerts and the
// fatal stop.
#pragma once

enum PrintChannel {
    PRINT_CH_REAL = 0,
    PRINT_CH_ALERT = 1,
    PRINT_CH_DEBUG = 2,
    PRINT_CH_STD = 3,
    PRINT_CH_SYSTEM = 4,
    PRINT_CH_CODEC = 5,
    PRINT_CH_MATH = 6,
    PRINT_CH_MEMORY = 7,
    PRINT_CH_FILE = 8,
    PRINT_CH_STREAM = 9,
    PRINT_CH_INPUT = 10,
    PRINT_CH_ZKGLCORE = 11,
    PRINT_CH_ZKGLANIM = 12,
    PRINT_CH_ZKGLREND = 13,
};

void PrintToChannel(int channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "ERROR: " and the text on the debug channel, then stops.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void FatalStop();
