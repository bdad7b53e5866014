// Writes the seed corpus of the animation database fuzzer with the test
// writer: an empty database, one with every optional section, and one with
// records of every record class the program reads, their handle lists,
// variable bindings and trajectories of each kind, and one of the state
// graph's records.
#include "support/AnimDatabaseWriter.h"
#include "support/AnimGraphBodies.h"
#include "support/BigFileWriter.h"
#include "support/ScriptBodies.h"

#include <cstdio>
#include <string>

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

// Shared base of the sections, records and graph and script seeds, so every one of them carries
// the same parameter sets, deletions and dictionary. The writer is returned by value, and each
// caller chains its own additions onto that copy.
DatabaseWriter Sections()
{
    // Each setter returns the writer, so the calls chain. The two handles passed to Deletions, 7
    // and 8, are exactly the ones that Records leaves out of its run of handles from 1 to 11.
    return DatabaseWriter()
        .ParameterSets({{"character", {{"handedness", animdb::kFloatType}, {"lean", animdb::kFloatType}}},
                        {"motion", {{"speed", animdb::kFloatType}, {"gait", animdb::kIntType}}},
                        {"constants", {{"one", animdb::kFloatType}, {"intOne", animdb::kIntType}}}})
        .Deletions({7, 8})
        .Dictionary({{1, "Idle"}, {2, "glide"}, {3, "bank0"}});
}

// One record of each plain record class. The handles inside the bodies point back into this set:
// the bank lists raw animations 2 and 4, and the preview record names handles 1 and 2. Each of the
// four RawAnimation records carries a different kind of trajectory.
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

// Nodes, raw tracks, events, every chooser, both warpers and the state
// graph's records.
DatabaseWriter GraphRecords()
{
    using animdb::FloatInputBody;
    using animdb::IntInputBody;
    // ParameterSets is called a second time here, declaring "motion" with the float "value" and
    // the int "key". The chooser, warper and transition bodies read their inputs through those
    // names. Chooser, track, conductor, state and connection bodies pass handles of records added
    // in this same chain, for example conductor 9 naming choosers 10, warpers 20 and 21, and
    // animations 4, 5 and 7.
    return Sections()
        .ParameterSets({{"motion", {{"value", animdb::kFloatType}, {"key", animdb::kIntType}}}})
        .Add({"RawAnimation", 2, animdb::RawAnimationBody(30, 60, {{0, 0, 0}, {1, 2, 0.5f}})})
        .Add({"Event", 3, animdb::EventBody(0.5f, animdb::kFloatType)})
        .Add({"Animation", 4, animdb::AnimationBody(2, 0, 1, 1, {3})})
        .Add({"Animation", 5, animdb::AnimationBody(2, 0.5f, 1, 2, {}, true)})
        .Add({"RawTrackRecord", 6, animdb::RawTrackBody(1, {{4, 0, 0.6f}, {5, 0.4f, 1}}, 3)})
        .Add({"TrackRecord", 7, animdb::TrackBody(6)})
        .Add({"EventTrackRecord", 8, animdb::NodeBody(false, 0, 1, 1, {3})})
        .Add({"Conductor", 9, animdb::ConductorBody(10, {20, 21}, {4, 5, 7})})
        .Add({"LinearChooserRecord", 10, animdb::LinearChooserBody(1, true, "motion:value", {{4, 0, 5}, {5, 10, 15}})})
        .Add({"AngleChooserRecord", 11, animdb::LinearChooserBody(1, false, "motion:value", {{4, 0, 1}})})
        .Add({"BiLinearChooserRecord", 12,
              animdb::BilinearChooserBody(1, true, {{4, 0, 0}, {5, 1, 0}, {7, 0, 1}}, {{0, 1, 2}}, {{0, 1}, {1, 2}})})
        .Add({"IDChooserRecord", 13, animdb::IdChooserBody(1, {IntInputBody("motion:key")}, 4, {{1, 5}})})
        .Add({"BranchChooserRecord", 14, animdb::IdChooserBody(1, {}, 4, {{2, 7}})})
        .Add({"IndexChooserRecord", 15,
              animdb::ChooserBody(1, 0, true, {IntInputBody("motion:key"), FloatInputBody("motion:value")}), 9})
        .Add({"GroupChooser", 16,
              animdb::ChooserBody(0, 0, true, {}).Handle(9).Int32(1).Handle(4).Int32(0).Append(
                  FloatInputBody("motion:value"))})
        .Add({"CheckChooserRecord", 17,
              animdb::ChooserBody(0, 0, true, {FloatInputBody("motion:value")}).Float(0.5f).Float(2).Handle(9).Int32(1)
                  .Float(1).Float(0).Float(0)})
        .Add({"TimeWarperRecord", 20, animdb::TimeWarperBody("motion:value", animdb::kFloatType, animdb::kIntType)})
        .Add({"FaceMoveWarperRecord", 21, animdb::FaceMoveWarperBody("motion:value", "motion:value", 5, 10)})
        .Add({"State", 30, animdb::StateBody(true, 9, {32})})
        .Add({"State", 31, animdb::StateBody(false, 7, {33})})
        .Add({"Connection", 32, animdb::ConnectionBody(31, {34}, {30})})
        .Add({"Connection", 33, animdb::ConnectionBody(30, {35})})
        .Add({"Transition", 34, animdb::TransitionBody(2, 0.25f, 1, animdb::kFloatType, animdb::kIntType)})
        .Add({"Transition", 35, animdb::TransitionBody(0, 0, 0, animdb::kFloatType, animdb::kFloatType)})
        .Add({"EventType", 36, Body().String("NoComment")})
        .Add({"Constant", 37, Body().String("name").String("value")})
        .Add({"BoneEventRecord", 38, Body().EulerTrajectory(0, 1, 1, {{0, 0, 0, 0, 0, 0}})});
}

// A script with an object of every class, curves of every segment type, a
// constraint on an actor and a mirrored camera.
DatabaseWriter ScriptRecords()
{
    using animdb::ScriptObjectFields;
    // Fields shared by the camera, 3D object and constraint records. The curve list holds eight
    // entries, and its first curve has two segments.
    ScriptObjectFields curved;
    curved.start = 2;
    curved.end = 40;
    curved.target = 3;
    curved.curves = {{animdb::LinearSegment(0, 0, 10, 5), {1, 10, 5, 12, 5, 20, 9, 18, 9}},
                     {{2, 0, 1, 5, 3, 40, 2, 0, 0}},
                     animdb::RampCurve(0, 0, 40, 90),
                     animdb::ConstantCurve(1),
                     animdb::ConstantCurve(30),
                     animdb::ConstantCurve(0),
                     animdb::ConstantCurve(45),
                     animdb::ConstantCurve(0)};
    // A copy of curved that differs only in the property type and the four property bytes. The
    // actor and plain object records use it, so they are the only ones carrying typed properties.
    ScriptObjectFields typed = curved;
    typed.propertiesType = static_cast<std::int32_t>(animdb::kIntType);
    typed.properties = animdb::Bytes(4, 1);
    // ScriptRecord 10 lists handles 11 to 15, and each of those records passes 10 as the trailing
    // argument of Add. Animation 3 refers to raw animation 2 and event 4, which are added before
    // it.
    return Sections()
        .Add({"RawAnimation", 2, animdb::RawAnimationBody(30, 60, {{0, 0, 0}, {1, 2, 0.5f}})})
        .Add({"Event", 4, animdb::EventBody(0.5f, animdb::kIntType, 1)})
        .Add({"Animation", 3, animdb::AnimationBody(2, 0, 1, 1, {4})})
        .Add({"ScriptRecord", 10, animdb::ScriptBody({11, 12, 13, 14, 15})})
        .Add({"ScriptActorRecord", 11, animdb::ScriptActorBody(typed, true, 3), 10})
        .Add({"ScriptCameraRecord", 12, animdb::ScriptObjectBody(curved), 10})
        .Add({"Script3DObjectRecord", 13, animdb::ScriptObjectBody(curved), 10})
        .Add({"ScriptConstraintRecord", 14, animdb::ScriptConstraintBody(curved, 11, 13, 0, 1), 10})
        .Add({"ScriptObjectRecord", 15, animdb::ScriptObjectBody(typed), 10})
        .Add({"ActorsInfo", 16, animdb::ActorsInfoBody({{true, {{1, 2, 3}}}})})
        .Add({"ScriptCurveRecord", 17, Body()});
}

} // namespace

// Exit status is 2 on wrong usage, 1 if any seed could not be written and 0 otherwise.
int main(int argc, char** argv)
{
    // Exactly one argument, the output folder, is accepted.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Each later save is written as SaveBytes(...) && ok, never ok && SaveBytes(...). With that
    // order every seed is still attempted after an earlier one fails, because short-circuiting
    // never skips the save.
    bool ok = SaveBytes(folder + "/empty.zdb", DatabaseWriter().Build());
    ok = SaveBytes(folder + "/sections.zdb", Sections().Build()) && ok;
    ok = SaveBytes(folder + "/records.zdb", Records().Build()) && ok;
    ok = SaveBytes(folder + "/graph.zdb", GraphRecords().Build()) && ok;
    ok = SaveBytes(folder + "/script.zdb", ScriptRecords().Build()) && ok;
    // An even and an odd size, so that names are read in place and copied.
    animdb::Bytes padded = Records().Build();
    // Records() builds the same bytes again, so this file equals records.zdb except for one
    // trailing zero byte.
    padded.push_back(0);
    ok = SaveBytes(folder + "/records-odd.zdb", padded) && ok;
    // A single message covers any number of failed saves; the individual paths are not reported.
    if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
