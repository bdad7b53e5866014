// Fuzzes the command-list reader and the generic tuning table with outside
// bytes: parsing stays inside the bytes given, every record and item reads
// back through every reader, the cursor's Tell and Seek agree, and the table
// read from the list holds at most its 16 entries.
#include "cmn/core/tuning/CommandList.h"
#include "cmn/core/tuning/TuneGenerics.h"

#include <cstdint>
#include <cstdlib>

namespace {

void CheckFuzz(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CommandList list(data, size);
    for (const char* name = list.FindNextRecord(); name; name = list.FindNextRecord()) {
        const std::int32_t start = list.Tell();
        for (int i = 0; i < list.ItemCount(); ++i) {
            char text[64];
            switch (i % 6) {
            case 0: list.NextAsText(text, sizeof text); break;
            case 1: list.NextInt(); break;
            case 2: list.NextShort(); break;
            case 3: list.NextChar(); break;
            case 4: list.NextFloat(); break;
            default: list.NextValue(); break;
            }
        }
        CheckFuzz(list.NextItem() == nullptr);
        CheckFuzz(list.Seek(start) == nullptr || list.Tell() == start);
        list.FindRecordValue(name);
        list.Seek(start);
    }
    TuneGenerics::Load(list);
    CheckFuzz(TuneGenerics::Count() >= 0 && TuneGenerics::Count() <= kTuneGenericCount);
    for (int i = 0; i < TuneGenerics::Count(); ++i) TuneGenerics::GetInt64(i);
    TuneGenerics::Free();
    return 0;
}
