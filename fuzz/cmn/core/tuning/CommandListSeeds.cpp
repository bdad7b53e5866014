// Writes the seed corpus of the command-list fuzzer: files of every item
// type made by the test writer, the generic tuning table, and a file with
// records of the same name.
#include "support/BigFileWriter.h"
#include "support/CommandListWriter.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    using Item = CommandListItem;
    std::vector<CommandListRecord> generics;
    const char* names[] = {"HERO_BASE_LOW:", "HERO_OT_VALUE:", "SUSPENSION_CHANCE:", "SUSPENSION_DURATION_MAX:"};
    for (const char* name : names) generics.push_back({name, {Item::Int(7)}});
    const struct {
        const char* name;
        CommandListImage image;
    } seeds[] = {
        {"types", WriteCommandList({{"values", {Item::Text("Skater"), Item::Int64(0x123456789LL), Item::Int(-1),
                                                Item::Char('Q'), Item::Float(1.5f), {9, {1, 2}}}}})},
        {"generics", WriteTuneGenerics(generics, 16)},
        {"repeated", WriteCommandList({{"rink", {Item::Int(1)}}, {"RINK", {Item::Int(2), Item::Int(3)}}})},
    };
    bool ok = true;
    for (const auto& seed : seeds) ok = SaveBytes(folder + "/" + seed.name + ".bin", seed.image.bytes) && ok;
    return ok ? 0 : 1;
}
