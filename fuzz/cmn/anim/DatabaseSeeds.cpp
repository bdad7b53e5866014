// Writes the seed corpus of the animation database fuzzer with the test
// writer: an empty database, one with every optional section, and one with
// records of every record class the program reads, their handle lists,
// variable bindings and trajectories of each kind.
#include "support/AnimDatabaseWriter.h"
#include "support/BigFileWriter.h"

#include <cstdio>
#include <string>

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

DatabaseWriter Sections()
{
    return DatabaseWriter()
        .ParameterSets({{"character", {{"handedness", animdb::kFloatType}, {"lean", animdb::kFloatType}}},
                        {"motion", {{"speed", animdb::kFloatType}, {"gait", animdb::kIntType}}},
                        {"constants", {{"one", animdb::kFloatType}, {"intOne", animdb::kIntType}}}})
        .Deletions({7, 8})
        .Dictionary({{1, "Idle"}, {2, "glide"}, {3, "bank0"}});
}

DatabaseWriter Records()
{
    return Sections()
        .Add({"Project", 1, Body().Float(1.0f).Float(0.5f)})
        .Add({"RawAnimation", 2,
              Body().Float(30).Float(60).Quantised2DTrajectory(0, 1, 0.25f, 100, 50,
                                                               {{0, 0, 0}, {10, 5, 1}, {20, 10, 2}, {30, 15, 3}})})
        .Add({"AnimationBank", 3, Body().Bool(true).HandleList({2, 4}).String("bank0.qfm")})
        .Add({"RawAnimation", 4,
              Body().Float(10).Float(60).EulerTrajectory(0, 1, 0.5f,
                                                         {{0, 0, 0, 0, 0, 0}, {1, 2, 3, 0.1f, 0.2f, 0.3f}})})
        .Add({"RawAnimation", 5,
              Body().Float(10).Float(60).QuaternionTrajectory(0, 1, 1, {{0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0}})})
        .Add({"RawAnimation", 6,
              Body().Float(10).Float(60).Keyed2DTrajectory(0.01f, 0.01f, 12, {{0, 0, 0, 0}, {32767, 100, 200, 300}})})
        .Add({"VariableScriptRecord", 9, Body().String("curves").Int32(2).Int32(3).Float(0).Float(1).Float(2)
                                             .Float(3).Float(4).Float(5)})
        .Add({"StatePreviewRecord", 10, Body().Int32(1).Float(1).Int32(2).Float(2).Int32(3).Float(3).Bool(true)
                                            .Int32(2).Handle(1).Float(0.5f).HandleList({2}).Handle(0).Float(1)
                                            .HandleList({})})
        .Add({"Editor.Project", 11, Body().Float(0).Float(3.1415927f)});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = SaveBytes(folder + "/empty.zdb", DatabaseWriter().Build());
    ok = SaveBytes(folder + "/sections.zdb", Sections().Build()) && ok;
    ok = SaveBytes(folder + "/records.zdb", Records().Build()) && ok;
    // An even and an odd size, so that names are read in place and copied.
    animdb::Bytes padded = Records().Build();
    padded.push_back(0);
    ok = SaveBytes(folder + "/records-odd.zdb", padded) && ok;
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
