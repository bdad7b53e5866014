// The debugger channel: text for an attached debugger (stderr here) and the
// breakpoint that stops in a debugger or ends the program without one.
#pragma once

namespace platform {

// True when a tracer (a debugger) is attached to this process.
bool IsDebuggerPresent();

// Writes the text to the debugger output channel, stderr.
void OutputDebugString(const char* text);

// With a debugger attached, raises SIGTRAP and returns when the debugger lets
// the program go on; without one, ends the program (abort).
void DebugBreak();

} // namespace platform
