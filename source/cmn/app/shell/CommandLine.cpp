// Splitting and joining of the command line.
#include "cmn/app/shell/CommandLine.h"

#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"

#include <cstring>

namespace {

constexpr const char* kProgramSlot = "qor2005";
constexpr int kSlotLength = kCommandSlotSize - 1;

} // namespace

void SplitCommandLine(const char* commandLine, CommandLineSlots* slots)
{
    // Zeroing leaves every slot terminated, since MemCopy below copies at most 19 bytes into 20
    // and adds no terminator.
    MemZero(slots->text, sizeof slots->text);
    for (int i = 0; i < kCommandSlotCount; ++i)
        slots->args[i] = slots->text[i];
    std::strcpy(slots->text[0], kProgramSlot);
    slots->count = 1;

    const char* p = commandLine ? commandLine : "";
    while (*p) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* start = p;
        while (*p && *p != ' ')
            ++p;
        const int length = static_cast<int>(p - start);
        // p is already past the word, so continue goes on scanning and reports each further word;
        // with slots 1 to 9 full, a tenth word is dropped.
        if (slots->count == kCommandSlotCount) {
            PrintDebug("Ignoring command %.*s: no more than %d are read\n", length, start, kCommandSlotCount - 1);
            continue;
        }
        if (length > kSlotLength)
            PrintDebug("Command %.*s is cut to %d characters\n", length, start, kSlotLength);
        // A 25-character word keeps its first 19.
        MemCopy(slots->text[slots->count], start, length > kSlotLength ? kSlotLength : length);
        ++slots->count;
    }
}

bool HasArgument(const CommandLineSlots& slots, const char* argument)
{
    for (int i = 0; i < slots.count; ++i) {
        if (std::strcmp(slots.text[i], argument) == 0)
            return true;
    }
    return false;
}

std::string JoinArguments(int argc, const char* const* argv)
{
    std::string text;
    // Starts at 1 to skip the program name; an argument holding blanks is not quoted, so splitting
    // the result separates it, e.g. {"qor", "-w", "a b"} gives "-w a b".
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}
