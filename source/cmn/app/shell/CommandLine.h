// The program's command line as the game reads it: up to ten arguments of at
// most 19 characters, the first always "qor2005", split at blanks.
#pragma once

#include <string>

constexpr int kCommandSlotCount = 10;
constexpr int kCommandSlotSize = 20;

struct CommandLineSlots {
    char              text[kCommandSlotCount][kCommandSlotSize];
    char*             args[kCommandSlotCount];  // args[i] is text[i]
    int               count;                     // slots in use, slot 0 included
};

// Every run of blanks (spaces only) separates two arguments; there is no
// quoting. An argument beyond the tenth slot is left out, and one longer than
// 19 characters keeps its first 19; both are reported on the debug channel.
void SplitCommandLine(const char* commandLine, CommandLineSlots* slots);

// True when an argument, slot 0 included, equals the text exactly.
bool HasArgument(const CommandLineSlots& slots, const char* argument);

// The command-line text of a program started with argv: the arguments after
// the program name joined by single blanks.
std::string JoinArguments(int argc, const char* const* argv);
