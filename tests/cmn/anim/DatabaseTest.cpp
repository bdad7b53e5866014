// Loading animation databases written by the test writer: records of known
// and unknown classes, optional markers, dotted class names, deletions and
// replacement by a second file, the dictionary and its copies, the queries,
// the class registry, module libraries, parameter slots and the lifecycle.
#include "AnimDatabaseFixture.h"

#include "cmn/anim/EngineLibrary.h"
#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"

#include <cstring>

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

// The three words differ only in their low bits; the module test below expects StartEventId,
// EndEventId and PhaseEventId to return them while this module is loaded, and StartEventId to
// return 0 once a load brings no module.
constexpr std::uint32_t kStartWord = (4u << 24) | 0x1101;
constexpr std::uint32_t kEndWord = (4u << 24) | 0x1102;
constexpr std::uint32_t kPhaseWord = (4u << 24) | 0x1103;

// The library id is the hash of all 11 characters of "DravoEvents", and each of the three entries
// is a float primitive carrying one of the words above.
animdb::Bytes DravoEventsModule()
{
    return YOM::ModuleWriter(YOM::HashSegment("DravoEvents", 11), "DravoEvents")
        .Primitive("Start", kStartWord, YOM::kPrimFloat)
        .Primitive("End", kEndWord, YOM::kPrimFloat)
        .Primitive("Phase", kPhaseWord, YOM::kPrimFloat)
        .Build();
}

// Values of the probe records in load order.
std::vector<std::int32_t> ValuesOf(const Dravo::Database& database)
{
    // Walks indices 0 up to RecordCount only, so records that overflow the announced count and are
    // reachable only through handles never appear here.
    std::vector<std::int32_t> values;
    for (std::int32_t i = 0; i < database.RecordCount(); ++i)
        values.push_back(static_cast<const ProbeRecord*>(database.GetRecord(i))->value);
    return values;
}

std::vector<std::uint32_t> IdsOf(const Dravo::HandleList& list)
{
    std::vector<std::uint32_t> ids;
    // A null entry becomes id 0, so lists that hold nulls still compare as plain id vectors.
    for (const Dravo::Handle* handle : list) ids.push_back(handle ? handle->GetId() : 0);
    return ids;
}

} // namespace

// Also checks that handles reach records read later, and what a reference to a skipped class
// yields.
TEST_F(AnimDatabaseTest, KnownRecordsLoadAndAnUnknownClassIsSkipped)
{
    RegisterProbeClasses(database_);
    // The unknown body holds a '#' that does not start the end marker.
    const animdb::Bytes image = DatabaseWriter()
                                    .Add({"State", 1, ProbeBody(5, {2, 3}), 3, "Idle"})
                                    .Add({"Mystery", 2, Body().String("#RC").Int32(9).Raw({'#', 'R', 'C'})})
                                    .Add({"Animation", 3, ProbeBody(6)})
                                    .Build();
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(database_.GetLoadError(), Dravo::LoadError::None);
    // Only two values come back because the Mystery record is skipped, not created, and the loader
    // goes on with record 3.
    EXPECT_EQ(ValuesOf(database_), (std::vector<std::int32_t>{5, 6}));
    const ProbeRecord* state = RecordOf(1);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetKind(), 11);
    EXPECT_EQ(state->name, "Idle");
    ASSERT_NE(state->header, nullptr);
    EXPECT_EQ(state->header->Get(), RecordOf(3)) << "the header handle reaches a record read later";
    ASSERT_EQ(state->references.Count(), 2);
    // Id 2 still has a handle, since State 1 refers to it, but that handle yields nothing because
    // its class was never registered.
    EXPECT_EQ(state->references.Get(0)->Get(), nullptr) << "the unknown record was not created";
    EXPECT_EQ(state->references.Get(1), database_.FindHandle(3));
    EXPECT_EQ(state->references.Get(1)->GetNode(3), RecordOf(3));
    EXPECT_EQ(state->references.Get(1)->GetNode(4), nullptr);
    EXPECT_EQ(database_.FindHandle(1)->GetOfKind(11), state);
    EXPECT_EQ(database_.FindHandle(1)->Resolve(3), RecordOf(3));
}

TEST_F(AnimDatabaseTest, RecordMarkersAreOptional)
{
    // Each pass uses a fresh database, so the marked and unmarked images load into the same empty
    // state.
    for (const bool markers : {true, false}) {
        Dravo::Database database;
        ASSERT_TRUE(database.Initialise(nullptr));
        RegisterProbeClasses(database);
        DatabaseWriter writer;
        for (std::uint32_t id = 1; id <= 3; ++id) {
            animdb::Record record{"State", id, ProbeBody(static_cast<std::int32_t>(10 * id), {id})};
            record.startMarker = record.endMarker = markers;
            writer.Add(record);
        }
        const animdb::Bytes image = writer.Build();
        ASSERT_TRUE(database.LoadFile(image.data(), static_cast<std::uint32_t>(image.size()))) << markers;
        EXPECT_EQ(ValuesOf(database), (std::vector<std::int32_t>{10, 20, 30})) << markers;
        const auto* third = static_cast<const ProbeRecord*>(database.FindRecordById(3));
        ASSERT_NE(third, nullptr);
        // Each record refers to its own id, so record 3's only reference resolves back to itself.
        EXPECT_EQ(third->references.Get(0)->Get(), third);
        database.Clear();
    }
}

TEST_F(AnimDatabaseTest, ADottedClassNameReadsAsItsLastPart)
{
    RegisterProbeClasses(database_);
    ASSERT_TRUE(Load(
        DatabaseWriter().Add({"Editor.Graph.State", 4, ProbeBody(1)}).Add({"Graph.", 5, ProbeBody(2)}).Build()));
    ASSERT_NE(RecordOf(4), nullptr);
    EXPECT_STREQ(RecordOf(4)->GetClassName(), "State");
    // "Graph." leaves an empty last part, which matches no registered class, so id 5 gets no
    // record.
    EXPECT_EQ(RecordOf(5), nullptr) << "nothing after the dot names no class";
}

TEST_F(AnimDatabaseTest, ASecondFileDeletesAddsAndReplacesRecordsById)
{
    RegisterProbeClasses(database_);
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"State", 1, ProbeBody(1, {2, 3})})
                         .Add({"State", 2, ProbeBody(2)})
                         .Add({"State", 3, ProbeBody(3)})
                         .Build()));
    // Both handles are taken before the second load so the checks below can show that the same
    // handle objects survive deletion and replacement.
    Dravo::Handle* two = database_.FindHandle(2);
    Dravo::Handle* three = database_.FindHandle(3);
    // Id 99 never existed; the load still succeeds, so deleting an unknown id is not an error.
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Deletions({2, 99})
                         .Add({"State", 3, ProbeBody(33)})
                         .Add({"Animation", 4, ProbeBody(4)})
                         .Build()));
    // Record 2 is gone from the array, 33 is the replacement of id 3, and the new record 4 comes
    // after it.
    EXPECT_EQ(ValuesOf(database_), (std::vector<std::int32_t>{1, 33, 4}));
    // References to a deleted id stay valid and yield nothing.
    EXPECT_EQ(database_.FindHandle(2), two);
    EXPECT_EQ(two->Get(), nullptr);
    EXPECT_EQ(RecordOf(1)->references.Get(0)->Get(), nullptr);
    // The old handle of a replaced id reaches the new record.
    EXPECT_EQ(database_.FindHandle(3), three);
    EXPECT_EQ(RecordOf(1)->references.Get(1)->Get(), RecordOf(3));
    EXPECT_EQ(RecordOf(3)->value, 33);
    Dravo::HandleList nodes(4, 1);
    // Of the records left, only the Animation record is of kind 1, so the count of 1 is record 4.
    EXPECT_EQ(database_.CollectByKind(nodes, 1, nullptr), 1) << "records a second file adds are found";
}

TEST_F(AnimDatabaseTest, TheDictionaryNamesRecordsWithTheFirstPairOfAnId)
{
    RegisterProbeClasses(database_);
    // Parameter set names of 1 to 4 characters put the dictionary at every
    // alignment, so each padding of 0 to 3 bytes is met.
    for (const std::string setName : {"a", "ab", "abc", "abcd"}) {
        Dravo::Database database;
        ASSERT_TRUE(database.Initialise(nullptr));
        RegisterProbeClasses(database);
        // Id 1 has two pairs and id 3 has none, which covers both the first-pair rule and the
        // missing-name case.
        const animdb::Bytes image = DatabaseWriter()
                                        .ParameterSets({{setName, {}}})
                                        .Dictionary({{1, "Idle"}, {2, "Skate"}, {1, "Spare"}})
                                        .Add({"State", 1, ProbeBody(1)})
                                        .Add({"State", 2, ProbeBody(2)})
                                        .Add({"State", 3, ProbeBody(3)})
                                        .Build();
        ASSERT_TRUE(database.LoadFile(image.data(), static_cast<std::uint32_t>(image.size()))) << setName;
        EXPECT_EQ(database.RecordCount(), 3) << "the stream goes on at \"#DiE\"";
        EXPECT_STREQ(database.FindRecord(database.FindRecordById(1)), "Idle") << setName;
        EXPECT_STREQ(database.FindRecord(database.FindRecordById(2)), "Skate");
        // Id 3 has no pair in the dictionary, so it has no name.
        EXPECT_EQ(database.FindRecord(database.FindRecordById(3)), nullptr);
        const char* name = database.FindRecord(database.FindRecordById(2));
        EXPECT_TRUE(name > reinterpret_cast<const char*>(image.data()) &&
                    name < reinterpret_cast<const char*>(image.data() + image.size()))
            << "names are read in place";
        Dravo::HandleList found(4, 1);
        EXPECT_EQ(database.CollectByName(found, "Skate", nullptr), 1);
        // "Spare" is the second pair of id 1; since "Idle" already names id 1, no record answers
        // to "Spare".
        EXPECT_EQ(database.CollectByName(found, "Spare", nullptr), 0) << "only the first pair of an id names it";
        // The failed "Spare" query adds nothing, so the list still holds just the "Skate" match.
        EXPECT_EQ(IdsOf(found), (std::vector<std::uint32_t>{2}));
        EXPECT_EQ(database.CollectByKindAndName(found, "Idle", 11, nullptr), 1);
        // State records are of kind 11, so asking for "Idle" among kind 1 finds nothing.
        EXPECT_EQ(database.CollectByKindAndName(found, "Idle", 1, nullptr), 0);
        database.Clear();
    }
}

TEST_F(AnimDatabaseTest, CopiedNamesOutliveTheImage)
{
    RegisterProbeClasses(database_);
    // With copying on, names are copied instead of pointing into the image, as the previous test
    // shows them doing by default.
    database_.SetCopyNames(true);
    animdb::Bytes image =
        DatabaseWriter().Dictionary({{7, "Glide"}}).Add({"State", 7, ProbeBody(1)}).Build();
    ASSERT_TRUE(Load(image));
    // Zeroing the whole image proves the name no longer lives in the caller's bytes.
    std::fill(image.begin(), image.end(), 0);
    EXPECT_STREQ(database_.FindRecord(RecordOf(7)), "Glide");
    // A second dictionary replaces the first.
    ASSERT_TRUE(Load(DatabaseWriter().Dictionary({{7, "Coast"}}).Counts(0, 0).Build()));
    EXPECT_STREQ(database_.FindRecord(RecordOf(7)), "Coast");
}

TEST_F(AnimDatabaseTest, QueriesCountEveryMatchAndKeepWhatFits)
{
    RegisterProbeClasses(database_);
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"State", 1, ProbeBody(0)})
                         .Add({"Conductor", 2, ProbeBody(0)})
                         .Add({"State", 3, ProbeBody(0)})
                         .Add({"Animation", 4, ProbeBody(0)})
                         .Add({"Conductor", 5, ProbeBody(0)})
                         .Add({"State", 6, ProbeBody(0)})
                         .Add({"Event", 7, ProbeBody(0)})
                         .Add({"TrackRecord", 8, ProbeBody(0)})
                         .Build()));
    EXPECT_EQ(database_.CountByKind(11, nullptr), 3);
    Dravo::HandleList two(2, 1);
    // The list has room for two, yet the return counts all three State records; only ids 1 and 3
    // are kept.
    EXPECT_EQ(database_.CollectByKind(two, 11, nullptr), 3);
    EXPECT_EQ(IdsOf(two), (std::vector<std::uint32_t>{1, 3}));

    Dravo::HandleList nodes(8, 1);
    // Kind 1 covers the two Conductors, the Animation and the Track record; State is kind 11 and
    // Event is neither.
    EXPECT_EQ(database_.CollectByKind(nodes, 1, nullptr), 4);
    Dravo::HandleList conductors(8, 1);
    EXPECT_EQ(database_.CollectByKindAndSubkind(conductors, 1, 4, nullptr), 2);
    EXPECT_EQ(IdsOf(conductors), (std::vector<std::uint32_t>{2, 5}));
    Dravo::HandleList filtered(8, 1);
    // Filtering by the kind-1 list leaves the Conductors, since they are in it.
    EXPECT_EQ(database_.CollectByKindAndSubkind(filtered, 1, 4, &nodes), 2);
    EXPECT_EQ(IdsOf(filtered), IdsOf(conductors));
    // The filter list holds no State records, so no kind-11 record passes it.
    EXPECT_EQ(database_.CountByKind(11, &nodes), 0);

    Dravo::HandleList tracks(8, 1);
    EXPECT_EQ(database_.CollectByKindAndSubkind(tracks, 1, 21, nullptr), 1);
    EXPECT_EQ(database_.CollectByClassName(tracks, "Track", nullptr), 1);
    EXPECT_EQ(database_.CollectByClassName(tracks, "TrackRecord", nullptr), 0) << "the class name, not the key";
    // Both successful queries appended id 8 to the same list and the failed one added nothing,
    // which shows collecting appends rather than resetting.
    EXPECT_EQ(IdsOf(tracks), (std::vector<std::uint32_t>{8, 8}));

    Dravo::HandleList even(8, 1);
    // The predicate counts its own calls through the user pointer; 8 calls for 8 records shows it
    // is asked once per record.
    const auto evenId = [](const Dravo::Record* record, void* user) {
        ++*static_cast<int*>(user);
        return record->GetId() % 2 == 0;
    };
    int asked = 0;
    EXPECT_EQ(database_.CollectByPredicate(even, evenId, &asked, nullptr), 4);
    EXPECT_EQ(asked, 8);
    EXPECT_EQ(IdsOf(even), (std::vector<std::uint32_t>{2, 4, 6, 8}));
    Dravo::HandleList withNull(2, 1);
    withNull.Append(nullptr);
    withNull.Append(database_.FindHandle(6));
    // Of the two entries, the null never matches and id 6 is a State record, so exactly one
    // counts.
    EXPECT_EQ(database_.CountByKind(11, &withNull), 1) << "a null filter entry never matches";
}

TEST_F(AnimDatabaseTest, HeaderFailuresLeaveTheDatabaseAsItWas)
{
    RegisterProbeClasses(database_);
    // This single record with value 1 is the state each refused header must leave untouched.
    ASSERT_TRUE(Load(DatabaseWriter().Add({"State", 1, ProbeBody(1)}).Build()));
    struct Case {
        const char* what;
        DatabaseWriter writer;
        Dravo::LoadError error;
    };
    const Case cases[] = {
        {"another magic", DatabaseWriter().Magic("DravoDatabasf"), Dravo::LoadError::NotADatabase},
        {"a short magic", DatabaseWriter().Magic("Dravo"), Dravo::LoadError::NotADatabase},
        {"a magic too long for its buffer", DatabaseWriter().Magic("DravoDatabase123"), Dravo::LoadError::NotADatabase},
        {"version 13", DatabaseWriter().Version(13, 0), Dravo::LoadError::WrongVersion},
        {"a second field of 1", DatabaseWriter().Version(14, 1), Dravo::LoadError::WrongVersion},
    };
    // Each case is copied because the array is const and Add changes the writer it is called on.
    for (Case c : cases) {
        c.writer.Add({"State", 1, ProbeBody(2)}).Add({"State", 2, ProbeBody(3)});
        EXPECT_FALSE(Load(c.writer.Build())) << c.what;
        EXPECT_EQ(database_.GetLoadError(), c.error) << c.what;
        EXPECT_EQ(ValuesOf(database_), std::vector<std::int32_t>{1}) << c.what;
    }
    // Two characters past the expected name still load, while three (the case above) are refused
    // as not a database.
    ASSERT_TRUE(Load(DatabaseWriter().Magic("DravoDatabase12").Add({"State", 1, ProbeBody(4)}).Build()))
        << "a longer magic that fits its buffer";
    EXPECT_EQ(ValuesOf(database_), std::vector<std::int32_t>{4});
}

TEST_F(AnimDatabaseTest, AnEmptyRecordStreamLoadsAnEmptyDatabase)
{
    ASSERT_TRUE(Load(DatabaseWriter().Build()));
    EXPECT_EQ(database_.RecordCount(), 0);
    // Asking past the end of an empty array gives null rather than failing.
    EXPECT_EQ(database_.GetRecord(0), nullptr);
}

TEST_F(AnimDatabaseTest, ClearEmptiesEverythingAndTheNextLoadNeedsInitialise)
{
    RegisterProbeClasses(database_);
    ASSERT_TRUE(Load(DatabaseWriter().Dictionary({{1, "Idle"}}).Add({"State", 1, ProbeBody(1)}).Build()));
    // Clear drops the context and the handle table, so the database must be initialised again
    // before it can load.
    database_.Clear();
    EXPECT_EQ(database_.ClassCount(), 0);
    EXPECT_EQ(database_.GetHandleTable(), nullptr);
    EXPECT_EQ(database_.RecordCount(), 0);
    EXPECT_EQ(database_.GetContext(), nullptr);
    EXPECT_FALSE(Load(DatabaseWriter().Build()));
    EXPECT_EQ(database_.GetLoadError(), Dravo::LoadError::NotInitialised);
    ASSERT_TRUE(database_.Initialise(nullptr));
    EXPECT_TRUE(Load(DatabaseWriter().Build()));
}

TEST_F(AnimDatabaseTest, RecordsBeyondTheAnnouncedCountAreReachableOnlyThroughTheirHandles)
{
    RegisterProbeClasses(database_);
    // One record announced, ids up to 2: the others overflow the array, and
    // id 9 was not announced at all.
    ASSERT_TRUE(Load(DatabaseWriter()
                         .Add({"State", 1, ProbeBody(1)})
                         .Add({"State", 2, ProbeBody(2)})
                         .Add({"State", 9, ProbeBody(9)})
                         .Counts(1, 2)
                         .Build()));
    // Counts(1, 2) announces one record and ids up to 2, so only record 1 enters the array and the
    // kind query sees only it.
    EXPECT_EQ(database_.RecordCount(), 1);
    EXPECT_EQ(database_.CountByKind(11, nullptr), 1);
    ASSERT_NE(RecordOf(2), nullptr);
    // Id 9 is above the announced highest id yet still gets a record reachable by id.
    ASSERT_NE(RecordOf(9), nullptr);
    EXPECT_EQ(RecordOf(9)->value, 9);
    // Replacing one of them destroys the old record too.
    ASSERT_TRUE(Load(DatabaseWriter().Add({"State", 2, ProbeBody(22)}).Counts(1, 2).Build()));
    EXPECT_EQ(RecordOf(2)->value, 22);
    // The teardown's allocator check proves Clear destroys them all.
}

TEST_F(AnimDatabaseTest, TheClassRegistryHoldsSixtyFourClasses)
{
    std::vector<ProbeClass> classes;
    std::vector<std::string> names;
    // All names are built before any class is made, so the c_str pointers the classes keep are not
    // moved by the vector growing.
    for (int i = 0; i < 70; ++i) names.push_back("Class" + std::to_string(i));
    for (int i = 0; i < 70; ++i) classes.emplace_back(names[i].c_str(), 30, 0, "Numbered");
    // Registration starts only after every class is in place, so growing the classes vector cannot
    // move an object already registered.
    for (const ProbeClass& probe : classes) database_.RegisterClass(&probe);
    EXPECT_EQ(database_.ClassCount(), Dravo::Database::kClassCapacity);
    // Class63 is the 64th registration and fits; Class64 is the 65th, so it was never registered
    // and loads as unknown.
    ASSERT_TRUE(Load(DatabaseWriter().Add({"Class63", 1, ProbeBody(1)}).Add({"Class64", 2, ProbeBody(2)}).Build()));
    EXPECT_NE(RecordOf(1), nullptr);
    EXPECT_EQ(RecordOf(2), nullptr) << "a class beyond the registry's room is unknown";
    database_.UnregisterClass(&classes[0]);
    // The second unregister of the same class removes nothing more, leaving 63.
    database_.UnregisterClass(&classes[0]);
    EXPECT_EQ(database_.ClassCount(), 63);
    // Cleared here, while the classes vector is still alive and the registry still points into it.
    database_.Clear();
}

TEST_F(AnimDatabaseTest, ModulesRegisterOnceAndLeaveWithTheDatabaseThatRegisteredThem)
{
    const animdb::Bytes image = DatabaseWriter().Modules({DravoEventsModule()}).Build();
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(database_.ModuleCount(), 1);
    EXPECT_TRUE(Dravo::GetLibraryByName("DravoEvents"));
    EXPECT_EQ(Dravo::StartEventId(), kStartWord);
    EXPECT_EQ(Dravo::EndEventId(), kEndWord);
    EXPECT_EQ(Dravo::PhaseEventId(), kPhaseWord);
    // Neither a prefix of an entry name nor a misspelled library name matches; both give 0.
    EXPECT_EQ(Dravo::LookupLibraryEntry("DravoEvents", "Star"), 0u);
    EXPECT_EQ(Dravo::LookupLibraryEntry("DravoEventz", "Start"), 0u);
    {
        // A second database finds the library there and keeps no copy.
        Dravo::Database second;
        ASSERT_TRUE(second.Initialise(nullptr));
        ASSERT_TRUE(second.LoadFile(image.data(), static_cast<std::uint32_t>(image.size())));
        // The library is already registered by the first database, so the second one registers
        // none of its own.
        EXPECT_EQ(second.ModuleCount(), 0);
    }
    EXPECT_TRUE(Dravo::GetLibraryByName("DravoEvents")) << "the second database did not take it away";
    // Loading the module again replaces this database's own copy.
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(database_.ModuleCount(), 1);
    database_.Clear();
    // Clearing the database that registered the module takes the library away.
    EXPECT_FALSE(Dravo::GetLibraryByName("DravoEvents"));
    ASSERT_TRUE(database_.Initialise(nullptr));
    ASSERT_TRUE(Load(DatabaseWriter().Build()));
    // This load brought no module, so the start event id reads 0 again.
    EXPECT_EQ(Dravo::StartEventId(), 0u) << "the last load wins";
}

TEST_F(AnimDatabaseTest, AModuleTheEngineRefusesFailsTheLoad)
{
    animdb::Bytes module = DravoEventsModule();
    // Overwriting the first byte of the module makes the engine refuse it, and the whole load
    // fails with no module kept.
    module[0] = 'X';
    EXPECT_FALSE(Load(DatabaseWriter().Modules({module}).Build()));
    EXPECT_EQ(database_.GetLoadError(), Dravo::LoadError::BadModules);
    EXPECT_EQ(database_.ModuleCount(), 0);
}

TEST_F(AnimDatabaseTest, ParametersTakeTheSlotsOfTheContextsDeclarationsOrFreshOnes)
{
    // The context's own variables take slots 0 to 9, so built-in slots start at 10.
    ASSERT_TRUE(context_.CreateVariables(10));
    ASSERT_TRUE(Dravo::VariableContext::DefineVariable("motion:speed", YOM::kTypeFloat, 2));
    for (int builtin = 0; builtin < Dravo::VariableContext::kBuiltinCount; ++builtin)
        EXPECT_EQ(Dravo::VariableContext::BuiltinSlot(builtin), 10 + builtin);
    ASSERT_TRUE(Load(DatabaseWriter()
                         .ParameterSets({{"Character", {{"handedness", YOM::kTypeFloat}, {"lean", YOM::kTypeFloat}}},
                                         {"motion", {{"SPEED", YOM::kTypeFloat}, {"turn", YOM::kTypeInt}}}})
                         .Build()));
    const Dravo::ParameterTable& parameters = database_.GetParameters();
    // Lookups ignore case: "Character:Lean" and "MOTION" below match names written in other cases.
    EXPECT_EQ(parameters.LookupParameter("character:handedness"), 10);
    // Unbound parameters get slots after the built-ins, from 15 upward in load order, so turn
    // follows with 16.
    EXPECT_EQ(parameters.LookupParameter("Character:Lean"), 15) << "the first unbound parameter";
    // Declared in the context at slot 2, motion:speed takes that slot even though the file writes
    // it as "SPEED".
    EXPECT_EQ(parameters.LookupParameter("motion:speed"), 2);
    EXPECT_EQ(parameters.LookupParameter("motion:turn"), 16);
    EXPECT_EQ(parameters.LookupParameter("motion:jump"), -1);
    EXPECT_EQ(parameters.LookupParameter("nothing"), -1);
    EXPECT_EQ(parameters.TotalCount(), 4);
    // Only handedness and speed find existing slots; lean and turn are the two unbound ones.
    EXPECT_EQ(parameters.BoundCount(), 2);
    EXPECT_EQ(database_.UnboundParameterCount(), 2);
    EXPECT_EQ(parameters.FindParameterSet("MOTION"), 1);
    // The set is found by the hash of its 6-character name as well as by the name itself.
    EXPECT_EQ(parameters.FindParameterSetByHash(YOM::HashSegment("motion", 6)), 1);

    // Without a context every parameter is numbered from 0.
    Dravo::Database bare;
    ASSERT_TRUE(bare.Initialise(nullptr));
    const animdb::Bytes image =
        DatabaseWriter().ParameterSets({{"character", {{"handedness", YOM::kTypeFloat}}}}).Build();
    ASSERT_TRUE(bare.LoadFile(image.data(), static_cast<std::uint32_t>(image.size())));
    // With no context there are no built-in or declared slots, so the only parameter gets slot 0
    // and counts as unbound.
    EXPECT_EQ(bare.GetParameters().LookupParameter("character:handedness"), 0);
    EXPECT_EQ(bare.UnboundParameterCount(), 1);
}
