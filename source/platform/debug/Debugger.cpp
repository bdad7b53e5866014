/*
 * Finds an attached tracer through /proc/self/status, sends debugger text to stderr, and breaks
 * with SIGTRAP when traced, or flushes and aborts otherwise.
 */
#include "platform/debug/Debugger.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

bool IsDebuggerPresent()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return false;
    char line[256];
    int tracer = 0;
    while (std::fgets(line, sizeof line, status)) {
        // The field holds the tracing process's id, or 0 when none; an unreadable file counts as
        // no debugger.
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            tracer = std::atoi(line + 10);
            break;
        }
    }
    std::fclose(status);
    return tracer != 0;
}

void OutputDebugString(const char* text)
{
    std::fputs(text, stderr);
}

void DebugBreak()
{
    if (IsDebuggerPresent()) {
        std::raise(SIGTRAP);
        return;
    }
    // abort does not flush stdio buffers, so pending output is written first.
    std::fflush(nullptr);
    std::abort();
}

} // namespace platform
