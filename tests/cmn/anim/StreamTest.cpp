// The data streams of the animation database: typed little-endian reads and
// bounded strings over a memory image, its end and position rules, and the
// file stream over the file layer with its status.
#include "cmn/anim/FileStream.h"
#include "cmn/anim/MemoryStream.h"
#include "file/cmn/FileLayerFixture.h"
#include "support/AnimDatabaseWriter.h"

namespace {

// Opens the stream on the vector's data and size, and returns it so the call can be chained.
Dravo::MemoryStream& OpenOver(Dravo::MemoryStream& stream, const animdb::Bytes& bytes)
{
    stream.Open(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return stream;
}

} // namespace

// Each read returns the bytes it consumed: 4 for each 32-bit value, 1 for a bool, 9 for the id and
// 1 plus the length for a string, so 5 for "name".
TEST(MemoryStream, TypedReadsAreLittleEndianAndReportTheirBytes)
{
    const animdb::Bytes bytes =
        animdb::Body().Int32(-2).UInt32(0xA1B2C3D4).Float(1.5f).Bool(true).Byte(0).Uid(77).String("name").bytes();
    Dravo::MemoryStream stream;
    OpenOver(stream, bytes);
    std::int32_t i = 0;
    std::uint32_t u = 0;
    float f = 0;
    bool yes = false;
    // It starts true so the check below shows the zero byte being read as false.
    bool no = true;
    std::uint32_t id = 0;
    char text[Dravo::kStringBufferSize];
    EXPECT_EQ(stream.ReadInt32(&i), 4u);
    EXPECT_EQ(stream.ReadUInt32(&u), 4u);
    EXPECT_EQ(stream.ReadFloat(&f), 4u);
    EXPECT_EQ(stream.ReadBool(&yes), 1u);
    EXPECT_EQ(stream.ReadBool(&no), 1u);
    EXPECT_EQ(stream.ReadUID(&id), 9u);
    EXPECT_EQ(stream.ReadString(text, sizeof(text)), 5u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0xA1B2C3D4u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    EXPECT_EQ(id, 77u);
    EXPECT_STREQ(text, "name");
    // IsGood is false once no data remains. The end-of-image test shows it true again after
    // Seek(0).
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(stream.Tell(), bytes.size());
}

TEST(MemoryStream, StringsAreBoundedByTheirBufferAndTheImage)
{
    // Each case gives the bytes, the capacity passed to ReadString, the expected result, the
    // position afterwards and, on success, the text.
    struct Case {
        const char* what;
        animdb::Bytes bytes;
        std::int32_t capacity;
        std::uint32_t result;
        std::uint32_t positionAfter;
        const char* text;  // when the read succeeds
    };
    // 63 characters plus the terminator exactly fill a 64-byte buffer.
    const std::string longest(63, 'a');
    // A read that fails still moves past the length byte. When the image ends early, it also moves
    // past what the image holds, which gives position 3 for the cut case. "abcdef" needs 7 bytes
    // with its terminator, so a capacity of 6 refuses it.
    const Case cases[] = {
        {"an empty string as the last byte", {0}, 64, 1, 1, ""},
        {"63 characters fill the buffer", animdb::Body().String(longest).bytes(), 64, 64, 64, longest.c_str()},
        {"a length of 64 consumes only its byte", animdb::Body().String(std::string(64, 'b')).bytes(), 64, 0, 1,
         nullptr},
        {"a text longer than the caller's capacity", animdb::Body().String("abcdef").bytes(), 6, 0, 1, nullptr},
        {"a text cut off by the end of the image", {5, 'a', 'b'}, 64, 0, 3, nullptr},
    };
    for (const Case& c : cases) {
        Dravo::MemoryStream stream;
        OpenOver(stream, c.bytes);
        // Filled first so that a failed read cannot pass by chance. Only the successful cases
        // check the text.
        char text[Dravo::kStringBufferSize] = "unchanged";
        EXPECT_EQ(stream.ReadString(text, c.capacity), c.result) << c.what;
        EXPECT_EQ(stream.Tell(), c.positionAfter) << c.what;
        if (c.text) {
            EXPECT_STREQ(text, c.text) << c.what;
        }
    }
    // A stream that was never opened reads nothing.
    Dravo::MemoryStream empty;
    char text[4];
    EXPECT_EQ(empty.ReadString(text, sizeof(text)), 0u) << "a closed stream reads no string";
}

TEST(MemoryStream, EndOfImageRules)
{
    // A 6-byte image: an int32 of 7, then an int16 of 3.
    const animdb::Bytes bytes = animdb::Body().Int32(7).Int16(3).bytes();
    Dravo::MemoryStream stream;
    OpenOver(stream, bytes);
    std::int32_t value = 0;
    // Skip reports the position it reached: 4 here, and then the size, 6, below.
    EXPECT_EQ(stream.Skip(4), 4u);
    EXPECT_TRUE(stream.IsGood());
    EXPECT_EQ(stream.Remaining(), 2u);
    // A value cut off by the end reads what remains and yields 0.
    EXPECT_EQ(stream.ReadInt32(&value), 2u);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(stream.Skip(100), 6u) << "a skip stops at the size";
    // Seeking back makes data available again, so IsGood turns true.
    stream.Seek(0);
    EXPECT_TRUE(stream.IsGood());
    EXPECT_EQ(stream.ReadInt32(&value), 4u);
    EXPECT_EQ(value, 7);
    // A value that ends exactly at the end is read, and then no data remains.
    EXPECT_EQ(stream.Read(2, &value), 2u);
    EXPECT_FALSE(stream.IsGood());
    // A position past the size is accepted. Reads then return 0 and Remaining reports 0.
    stream.Seek(1000);
    EXPECT_EQ(stream.Read(4, &value), 0u) << "a position past the size reads nothing";
    EXPECT_EQ(stream.Remaining(), 0u);
    // Closing drops the buffer and resets the position to 0.
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.GetBuffer(), nullptr);
    EXPECT_EQ(stream.Tell(), 0u);
}

TEST(MemoryStream, AnIdCutOffByTheEndReadsAsNoId)
{
    const animdb::Bytes bytes = animdb::Body().String("#UID").Int16(9).bytes();
    Dravo::MemoryStream stream;
    OpenOver(stream, bytes);
    std::uint32_t id = 5;
    // The marker is followed by only 2 bytes, so the read fails, returns 0 and overwrites the 5
    // with 0.
    EXPECT_EQ(stream.ReadUID(&id), 0u);
    EXPECT_EQ(id, 0u);
}

TEST(MemoryStream, MarkersAreMatchedOverTheirLengthAndRestoredWhenAbsent)
{
    const animdb::Bytes bytes = animdb::Body().String("#PSE").String("#PS").bytes();
    Dravo::MemoryStream stream;
    OpenOver(stream, bytes);
    // A mismatch leaves the position where it was.
    EXPECT_FALSE(stream.ExpectMarker("#PSS"));
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_TRUE(stream.ExpectMarker("#PSE"));
    // The next string, "#PS", is one character short, so it fails and the position stays at 5.
    EXPECT_FALSE(stream.ExpectMarker("#PSE")) << "a shorter string is not the marker";
    EXPECT_EQ(stream.Tell(), 5u);
    // 4 of the image's 9 bytes remain. The results fit a count-times-size check: 1 × 4 fits, 1 × 5
    // does not, and a negative count is refused.
    EXPECT_TRUE(stream.Holds(1, 4));
    EXPECT_FALSE(stream.Holds(1, 5));
    EXPECT_FALSE(stream.Holds(-1, 1));
}

class FileStream : public FileLayerTest {};

// The file is created under "c/anim/stream.zdb", and the test expects the backslash, upper-case
// path to open it.
TEST_F(FileStream, ReadsToTheEndAndStaysThereAfterSeekingBack)
{
    const animdb::Bytes bytes = animdb::Body().Int32(11).String("tail").bytes();
    MakeFile("c/anim/stream.zdb", std::string(bytes.begin(), bytes.end()));
    Dravo::FileStream stream;
    EXPECT_FALSE(stream.IsGood()) << "a stream is closed until opened";
    ASSERT_TRUE(stream.OpenRead("anim\\STREAM.zdb"));
    EXPECT_EQ(stream.Remaining(), bytes.size());
    std::int32_t value = 0;
    char text[Dravo::kStringBufferSize];
    EXPECT_EQ(stream.ReadInt32(&value), 4u);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(stream.ReadString(text, sizeof(text)), 5u);
    EXPECT_STREQ(text, "tail");
    // Once every byte has been read, the file reports the end status.
    EXPECT_EQ(stream.GetFile().GetStatus(), Dravo::File::kStatusEnd);
    stream.Seek(0);
    // Unlike the memory stream, seeking back to 0 does not restore reading. IsGood stays false and
    // the next read returns 0.
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(stream.ReadInt32(&value), 0u);
    EXPECT_TRUE(stream.Close());
    EXPECT_FALSE(stream.Close()) << "closing twice";
    // A new open starts over.
    ASSERT_TRUE(stream.OpenRead("anim/stream.zdb"));
    EXPECT_EQ(stream.Skip(4), 4u);
    EXPECT_EQ(stream.ReadString(text, sizeof(text)), 5u);
}

// Write mode creates or empties the file, and append mode opens it positioned at its end.
TEST_F(FileStream, WritesCreateAndAppendExtendFiles)
{
    Dravo::File file;
    ASSERT_TRUE(file.Open("written.bin", Dravo::File::kModeWrite));
    EXPECT_EQ(file.Write("abc", 3), 3u);
    // A write of zero bytes reports 0.
    EXPECT_EQ(file.Write("x", 0), 0u);
    EXPECT_TRUE(file.Close());
    ASSERT_TRUE(file.Open("written.bin", Dravo::File::kModeAppend));
    EXPECT_EQ(file.Position(), 3u);
    EXPECT_EQ(file.Write("de", 2), 2u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadHost("c/written.bin"), "abcde");
    // Opening in write mode again empties the file.
    ASSERT_TRUE(file.Open("written.bin", Dravo::File::kModeWrite));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadHost("c/written.bin"), "") << "writing starts a new file";
    EXPECT_TRUE(Dravo::File::Delete("written.bin"));
    // Deleting a file that is already gone returns false.
    EXPECT_FALSE(Dravo::File::Delete("written.bin"));
}

TEST_F(FileStream, AFailedOpenLeavesTheStreamClosed)
{
    Dravo::FileStream stream;
    EXPECT_FALSE(stream.OpenRead("missing.zdb"));
    // After a failed open the status is closed, reads return 0 and Close returns false.
    EXPECT_EQ(stream.GetFile().GetStatus(), Dravo::File::kStatusClosed);
    EXPECT_FALSE(stream.IsGood());
    char byte = 0;
    EXPECT_EQ(stream.Read(1, &byte), 0u);
    EXPECT_FALSE(stream.Close());
}
