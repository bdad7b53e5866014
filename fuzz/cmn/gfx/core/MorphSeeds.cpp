// Writes the seed corpus of the morph fuzzer: blocks compiled by the morph
// builder, unlinked: two targets of plain floats, a 16-bit quantised stream
// beside a colour, and a flat stream whose values are run-length coded.
#include "cmn/gfx/core/MorphBuilder.h"
#include "cmn/gfx/core/QfmBuilder.h"
#include "cmn/gfx/core/Runtime.h"

#include "support/GfxRecordDeclarations.h"

#include "BlockSeed.h"

#include <string>
#include <vector>

namespace {

using ZkglCore::AssetName;
using ZkglRend::MorphBuilder;

// One stream of a target. quantisation is null when the values are stored as plain floats.
struct SeedStream {
    const char* name;
    const char* format;
    std::vector<float> values;
    const MorphBuilder::Quantisation* quantisation;
};

// Each inner vector is one target, added unnamed, of a morph named "seed". False when the compile
// does not return 1 or the save fails.
bool WriteMorphSeed(const std::string& path, const std::vector<std::vector<SeedStream>>& targets)
{
    MorphBuilder builder;
    AssetName name;
    AssetName::SetText(name, "seed");
    builder.SetName(name);
    AssetName::Release(name);
    for (const std::vector<SeedStream>& target : targets) {
        builder.BeginTarget(AssetName());
        for (const SeedStream& s : target) {
            // The byte size is four per value, for example 6 values give 24 bytes.
            builder.AddStream(s.name, s.values.data(), static_cast<std::uint32_t>(s.values.size() * 4), s.format,
                              s.quantisation);
        }
        builder.EndTarget();
    }
    ZkglCore::QfmBuilder qfm(ZkglCore::GetTypeRegistry());
    if (builder.Compile(qfm) != 1) return false;
    return SaveBlockSeed(qfm, path);
}

} // namespace

int main(int argc, char** argv)
{
    // The quantised stream keeps a pointer to this, so it must outlive the writers that
    // WriteBlockSeeds runs.
    static const MorphBuilder::Quantisation sixteen{2.0f, 1.0f, ZkglRend::kMorph16Bit};
    const auto seed = [](std::vector<std::vector<SeedStream>> targets) {
        // The writer holds its own copy of the targets, so it does not depend on the temporaries
        // passed to seed.
        return [targets](const std::string& path) { return WriteMorphSeed(path, targets); };
    };
    return WriteBlockSeeds(
        argc, argv, {kGfxMorphDeclarations},
        {{"plain.qfm", seed({{{"coord", "fff", {1, 2, 3, 4, 5, 6}, nullptr}}, {{"coord", "fff", {6, 5, 4, 3, 2, 1}, nullptr}}})},
         {"quantised.qfm",
          seed({{{"normal", "fff", {0.5f, -0.5f, 1, 0, 0.25f, -1}, &sixteen}, {"colour", "c", {1, 2}, nullptr}}})},
         {"coded.qfm", seed({{{"coord", "f", std::vector<float>(600, 0.75f), nullptr}}})}});
}
