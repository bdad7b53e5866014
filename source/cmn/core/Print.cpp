// Print channels: a minimal form (debug channel to the console) until the
// channel and device tables exist.
#include "cmn/core/Print.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void PrintToChannel(int channel, const char* format, ...)
{
    if (channel != PRINT_CH_DEBUG) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void PrintDebug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

void FatalError(const char* format, ...)
{
    std::fputs("ERROR: ", stdout);
    if (format) {
        va_list args;
        va_start(args, format);
        std::vfprintf(stdout, format, args);
        va_end(args);
    }
    std::fflush(stdout);
    FatalStop();
}

void FatalStop()
{
    std::abort();
}
