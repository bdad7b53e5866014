// Whole-file loading through the file manager: loose files and archive
// entries in one terminated buffer, packed files unpacked, look-alikes of the
// packed form kept as stored, and null for what is missing or broken.
#include "file/manager/FileManagerFixture.h"

#include "cmn/core/SquonkCodec.h"
#include "cmn/core/VorMemory.h"
#include "cmn/league/wholefile/LoadWholeFile.h"
#include "file/manager/BigFileMount.h"

namespace {

class LoadWholeFileTest : public FileManagerTest {
protected:
    // The buffer's content and its terminator, or "<null>".
    static std::string Loaded(const char* path, std::uint32_t* size)
    {
        // Reading data[*size] checks that the buffer holds one terminating byte past the content.
        // An unterminated buffer yields a string that cannot match any expected content.
        auto* data = static_cast<char*>(LoadWholeFile(path, 0x100, size));
        if (!data) return "<null>";
        std::string text(data, *size);
        const bool terminated = data[*size] == 0;
        MemFree(data);
        return terminated ? text : "<unterminated>";
    }
    static Bytes Packed(const std::string& text)
    {
        const SquonkCodec codec;
        // Allocates the measured size, encodes into it, then shrinks the buffer to the bytes
        // actually written.
        Bytes packed(codec.MeasureEncoded(text.data(), text.size()));
        packed.resize(codec.Encode(text.data(), text.size(), packed.data(), packed.size()));
        return packed;
    }
};

TEST_F(LoadWholeFileTest, ReadsPlainPackedAndArchivedFilesIntoTerminatedBuffers)
{
    const std::string longText = "a rink, a rink, a rink and the puck on the ice of the rink";
    // The file lives under gamedata, yet it is found both by bare name and by its gamedata path.
    MakeFile("c/gamedata/plain.txt", "face-off");
    MakeFile("c/empty.txt", "");
    const Bytes packed = Packed(longText);
    ASSERT_TRUE(IsPackedData(packed.data(), packed.size()));
    MakeFile("c/packed.bin", std::string(packed.begin(), packed.end()));
    // The packed form's second byte, but another codec's header id.
    MakeFile("c/lookalike.bin", std::string("\x02\xFB\x00\x00\x05" "abc", 8));
    MakeArchive("c/db/tuning.bnd", {{"inside.txt", ToBytes("from the archive")}});
    // Mounting makes the archive's entries loadable by name. The archive stays mounted until the
    // unmount at the end of the test.
    Fsm::MemoryFile* archive = MountBigFile("db/tuning.bnd", true);
    ASSERT_NE(archive, nullptr);

    const struct {
        const char* path;
        std::string content;
    } cases[] = {
        {"plain.txt", "face-off"},
        {"gamedata/plain.txt", "face-off"},
        {"empty.txt", ""},
        {"packed.bin", longText},
        {"lookalike.bin", std::string("\x02\xFB\x00\x00\x05" "abc", 8)},
        {"inside.txt", "from the archive"},
    };
    for (const auto& c : cases) {
        // Starting at 99 proves the size is written for every file, including the empty one, which
        // reports 0.
        std::uint32_t size = 99;
        EXPECT_EQ(Loaded(c.path, &size), c.content) << c.path;
        EXPECT_EQ(size, c.content.size()) << c.path;
    }
    UnmountBigFile(archive, true);
}

TEST_F(LoadWholeFileTest, MissingAndBrokenFilesGiveNull)
{
    Bytes truncated = Packed(std::string(200, 'x') + "tail");
    // Dropping the last three bytes makes the packed data incomplete, so unpacking fails. The load
    // returns null and sets the size to 0.
    truncated.resize(truncated.size() - 3);
    MakeFile("c/truncated.bin", std::string(truncated.begin(), truncated.end()));
    for (const char* path : {"absent.txt", "truncated.bin"}) {
        std::uint32_t size = 99;
        EXPECT_EQ(Loaded(path, &size), "<null>") << path;
        EXPECT_EQ(size, 0u) << path;
    }
    // With the size argument left out, a missing file still gives null.
    EXPECT_EQ(LoadWholeFile("absent.txt", 0), nullptr);
}

} // namespace
