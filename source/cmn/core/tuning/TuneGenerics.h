// TuneGenerics: the table of the 16 generic tuning values that the statistics
// and league code read by index, loaded from "tuneGenerics.bin" in the
// archive "db/tuning.bnd". The file's first record gives the entry count;
// each following record names its entry (see kTuneGenericNames) and holds
// one item, its value.
#pragma once

#include <cstdint>

class CommandList;

constexpr int kTuneGenericCount = 16;
// The entry index of a record is the position of its name here (compared
// without regard to case).
extern const char* const kTuneGenericNames[kTuneGenericCount];

class TuneGenerics {
public:
    // Mounts "db/tuning.bnd" (registered with the file manager), reads the
    // table from "tuneGenerics.bin" and unmounts the archive. A table loaded
    // before is freed first.
    static void       Load();
    // Reads the table from a list: at most 16 entries, however many the file
    // announces. A record whose name is not in the list, or whose entry lies
    // beyond the announced count, is skipped (reported); entries no record
    // fills read as 0.
    static void       Load(CommandList& list);
    // Frees the table; the front-end session's end does.
    static void       Free();

    // Entries the table holds; 0 while there is none.
    static int        Count();
    // Null (or 0) for an entry the table does not hold.
    static const void* GetValue(int i);
    // The item type of the entry's value, 0 when it holds none.
    static std::int32_t GetType(int i);
    static std::int64_t GetInt64(int i);
    static std::int16_t GetShort(int i);
    static char       GetChar(int i);
    static float      GetFloat(int i);
};
