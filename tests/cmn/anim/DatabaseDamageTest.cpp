// Damaged animation databases: counts, sizes and offsets outside the image are
// refused with their reason, a body that stops inside its record is
// resynchronised at the next end marker, and no truncation or damaged byte
// makes the loader read past the image.
#include "AnimDatabaseFixture.h"

#include "cmn/behaviour/ModuleWriter.h"
#include "cmn/behaviour/StdTypes.h"

namespace {

using animdb::Body;
using animdb::DatabaseWriter;

// The 22-byte header; a section marker and count after it leave the stream
// at offset 31, so a dictionary's pairs follow one padding byte.
Body Header() { return Body().String("DravoDatabase").Int32(14).Int32(0); }

Body RecordStream(std::int32_t records, std::uint32_t highestId)
{
    return Body().Int32(records).UInt32(highestId);
}

// A file with every section and a few records of the probe classes.
DatabaseWriter RichFile()
{
    animdb::Bytes module = YOM::ModuleWriter(4242, "damaged").Primitive("Thing", (4u << 24) | 0x2001, 7).Build();
    return DatabaseWriter()
        .ParameterSets({{"character", {{"handedness", YOM::kTypeFloat}, {"lean", YOM::kTypeInt}}}})
        .Modules({module})
        .Deletions({3})
        .Dictionary({{1, "Idle"}, {2, "Skate"}})
        .Add({"State", 1, ProbeBody(1, {2, 3}), 2, "one"})
        .Add({"Unknown", 2, Body().Int32(5)})
        .Add({"Conductor", 3, ProbeBody(3, {1})})
        .Add({"Animation", 4, ProbeBody(4, {0, 1, 2})});
}

} // namespace

TEST_F(AnimDatabaseTest, ImpossibleCountsAndOffsetsAreRefusedWithTheirReason)
{
    using Dravo::LoadError;
    struct Case {
        const char* what;
        Body file;
        LoadError error;
    };
    const Case cases[] = {
        {"a parameter set count beyond the image", Header().String("#PSS").Int32(1000000), LoadError::BadParameterSets},
        {"a negative parameter count", Header().String("#PSS").Int32(1).String("set").Int32(-5),
         LoadError::BadParameterSets},
        {"a parameter cut off", Header().String("#PSS").Int32(1).String("set").Int32(1).String("p").Int16(1),
         LoadError::BadParameterSets},
        {"a module count beyond the image", Header().String("#TLS").Int32(100000), LoadError::BadModules},
        {"a module size beyond the image", Header().String("#TLS").Int32(1).Int32(1000).Int32(0),
         LoadError::BadModules},
        {"a module too small for its library id", Header().String("#TLS").Int32(1).Int32(8).Int32(0).Int32(0),
         LoadError::BadModules},
        {"a deletion count beyond the image", Header().Raw({'#', 'D', 'E', 'L'}).Int32(1000000),
         LoadError::BadDeletions},
        {"a deleted id cut off", Header().Raw({'#', 'D', 'E', 'L'}).Int32(1).String("#UID").Int16(1),
         LoadError::BadDeletions},
        {"a dictionary count beyond the image", Header().String("#DiS").Int32(100000).Byte(0),
         LoadError::BadDictionary},
        {"a negative dictionary count", Header().String("#DiS").Int32(-1).Byte(0), LoadError::BadDictionary},
        {"a name offset beyond the image",
         Header().String("#DiS").Int32(1).Byte(0).UInt32(1).Int32(100).Raw({'a', 0}), LoadError::BadDictionary},
        {"a negative name offset", Header().String("#DiS").Int32(1).Byte(0).UInt32(1).Int32(-1).Raw({'a', 0}),
         LoadError::BadDictionary},
        {"a last name without its terminator",
         Header().String("#DiS").Int32(1).Byte(0).UInt32(1).Int32(0).Raw({'a', 'b', 'c'}), LoadError::BadDictionary},
        {"a name after the last pair's name",
         Header().String("#DiS").Int32(2).Byte(0).UInt32(1).Int32(2).UInt32(2).Int32(0).Raw({'x', 0, 'y', 0}),
         LoadError::BadDictionary},
        {"no record stream", Header(), LoadError::BadRecordStream},
        {"a record stream without its id count", Header().Int32(0).Int16(0), LoadError::BadRecordStream},
        {"a negative record count", Header().Append(RecordStream(-1, 0)), LoadError::BadRecordStream},
        {"a record count beyond the image", Header().Append(RecordStream(1000, 1)), LoadError::BadRecordStream},
        {"an id beyond any handle table", Header().Append(RecordStream(0, 0xFFFFFFFF)), LoadError::BadRecordStream},
        {"a record id cut off", Header().Append(RecordStream(1, 1)).String("State").String("#UID").Int16(1),
         LoadError::BadRecordHeader},
        {"a record without its name", Header().Append(RecordStream(1, 1)).String("State").Uid(1).Handle(0),
         LoadError::BadRecordHeader},
        {"a class name longer than a string", Header().Append(RecordStream(1, 1)).String(std::string(64, 'S')),
         LoadError::BadRecordHeader},
    };
    RegisterProbeClasses(database_);
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(c.file.bytes())) << c.what;
        EXPECT_EQ(database_.GetLoadError(), c.error) << c.what;
    }
}

TEST_F(AnimDatabaseTest, AFailedRecordHeaderKeepsTheRecordsBeforeIt)
{
    RegisterProbeClasses(database_);
    animdb::Bytes image = DatabaseWriter().Add({"State", 1, ProbeBody(1)}).Add({"State", 2, ProbeBody(2)}).Build();
    // Cut after the last record's header handle: its body and end marker
    // (21 bytes) and its empty name.
    image.resize(image.size() - 22);
    EXPECT_FALSE(Load(image));
    EXPECT_EQ(database_.GetLoadError(), Dravo::LoadError::BadRecordHeader);
    ASSERT_NE(RecordOf(1), nullptr);
    EXPECT_EQ(RecordOf(1)->value, 1);
}

TEST_F(AnimDatabaseTest, ABodyThatStopsInsideItsRecordIsResynchronisedAtTheEndMarker)
{
    RegisterProbeClasses(database_);
    // What follows the stopped body would read as a record of id 50.
    const Body rest = Body().String("State").Uid(50).Handle(0).String("").Append(ProbeBody(50));
    for (const bool markers : {true, false}) {
        animdb::Record stopped{"State", 1, Body().Int32(-1).Append(rest)};
        animdb::Record after{"State", 2, ProbeBody(2)};
        // Without markers the next end marker is the one after record 2.
        stopped.startMarker = stopped.endMarker = after.startMarker = markers;
        ASSERT_TRUE(Load(DatabaseWriter().Add(stopped).Add(after).Add({"State", 3, ProbeBody(3)}).Build()));
        EXPECT_EQ(RecordOf(50), nullptr) << markers;
        ASSERT_NE(RecordOf(1), nullptr) << "the record stays, with what it read";
        EXPECT_EQ(RecordOf(1)->value, -1);
        EXPECT_EQ(RecordOf(2) != nullptr, markers);
        ASSERT_NE(RecordOf(3), nullptr);
        EXPECT_EQ(RecordOf(3)->value, 3);
        database_.Clear();
        ASSERT_TRUE(database_.Initialise(nullptr));
        RegisterProbeClasses(database_);
    }
}

TEST_F(AnimDatabaseTest, NoTruncationReadsPastTheImage)
{
    const DatabaseWriter writer = RichFile();
    const animdb::Bytes image = writer.Build();
    const std::size_t counts = writer.RecordStreamOffset() + 8;
    for (std::size_t size = 0; size < image.size(); ++size) {
        // An exact copy, so that reading past it is caught.
        const animdb::Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        Dravo::Database database;
        ASSERT_TRUE(database.Initialise(&context_));
        RegisterProbeClasses(database);
        const bool loaded = database.LoadFile(cut.data(), static_cast<std::uint32_t>(cut.size()));
        if (size < counts) {
            EXPECT_FALSE(loaded) << size;
        }
        database.Clear();
    }
    ASSERT_TRUE(database_.Initialise(&context_));
    RegisterProbeClasses(database_);
    ASSERT_TRUE(Load(image));
    EXPECT_EQ(database_.RecordCount(), 3);
    EXPECT_EQ(database_.ModuleCount(), 1);
}

TEST_F(AnimDatabaseTest, NoDamagedByteReadsPastTheImage)
{
    // A damaged id count asks for a handle table of up to 2 GB; an arena of
    // the game's size has no block that large.
    allocator_.SetLargestBlock(std::size_t{1} << 20);
    const animdb::Bytes image = RichFile().Build();
    for (std::size_t at = 0; at < image.size(); ++at) {
        for (const std::uint8_t mask : {0x80, 0xFF}) {
            animdb::Bytes damaged = image;
            damaged[at] ^= mask;
            Dravo::Database database;
            ASSERT_TRUE(database.Initialise(&context_));
            RegisterProbeClasses(database);
            database.LoadFile(damaged.data(), static_cast<std::uint32_t>(damaged.size()));
            database.Clear();
        }
    }
}
