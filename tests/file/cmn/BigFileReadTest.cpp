// Reading an archive's header from disk: small and large headers, missing and
// foreign files, and broken archives refused with a message.
#include "file/cmn/BigFileFormat.h"
#include "file/cmn/FileLayer.h"
#include "file/cmn/FileServices.h"

#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"
#include "platform/fs/FsDrives.h"
#include "support/BigFileWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Text written by Capture. SetUp clears it, and so does each refusal case. The tests compare it
// with the exact message expected, or with "" where nothing may be printed.
std::string g_printed;

// Registered as print device 7, so everything the file layer prints lands in g_printed. The int
// argument is ignored, and it always reports 0.
int Capture(int, const char* text)
{
    g_printed += text;
    return 0;
}

class BigFileRead : public ::testing::Test {
protected:
    // The install folder and drive reset come before FileSystemInit, so paths such as "rms\\x.bnd"
    // resolve under the temporary folder. Print channels are reset before device 7 is registered.
    // The console device is switched off, so printed text only reaches the capture.
    void SetUp() override
    {
        platform::FsSetInstallFolder(install_.Path().string());
        platform::FsResetDrives();
        ResetPrintChannels();
        EnablePrintDevice(kPrintDevConsole, false);
        RegisterPrintDevice(7, "bigfile_capture", Capture);
        EnablePrintDevice(7, true);
        g_printed.clear();
        ASSERT_TRUE(FileSystemInit(nullptr, 0));
    }
    // Undoes SetUp in reverse: the file system is shut down first, then the print devices and the
    // install folder are cleared.
    void TearDown() override
    {
        FileSystemShutdown();
        ResetPrintChannels();
        platform::FsSetInstallFolder("");
        platform::FsResetDrives();
    }

    // Saves the bytes under the installation folder as "rms/<name>".
    void Save(const std::string& name, const Bytes& bytes)
    {
        std::filesystem::create_directories(install_.Path() / "rms");
        ASSERT_TRUE(SaveBytes(install_.File("rms/" + name), bytes));
    }

    // ReadBigFileHeader's block as bytes (freed), with its status.
    Bytes Read(const char* path, BigFileStatus& status)
    {
        // The failure cases expect an empty copy, so held has to stay 0 whenever no block comes
        // back.
        std::uint32_t held = 0;
        void* block = ReadBigFileHeader(path, 0, &held, &status);
        const auto* bytes = static_cast<const unsigned char*>(block);
        Bytes copy(bytes, bytes + held);
        // A null block and a non-Ok status must go together, in both directions.
        EXPECT_EQ(block == nullptr, status != BigFileStatus::Ok);
        // The block is freed here, so the returned copy is all that outlives the call.
        FileFree(block);
        return copy;
    }

    TempDir install_;
};

// Each name embeds its index, and each data size is i % 7 bytes of 0x30. For example, entry 9
// holds 2 bytes and entry 7 holds none, so some entries are empty.
std::vector<BigFileWriterEntry> ManyEntries(int count)
{
    std::vector<BigFileWriterEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"gamedata\\textures\\entry" + std::to_string(i) + ".tpx", Bytes(static_cast<std::size_t>(i % 7), 0x30)});
    return entries;
}

} // namespace

TEST_F(BigFileRead, ReadsTheHeaderOnlyAtAnySize)
{
    // One header inside the first read, one spread over it and the rest.
    for (const int count : {3, 200}) {
        SCOPED_TRACE(count);
        BigFileWriterOptions options;
        options.kind = BigFileWriterKind::Big;
        options.widthDigit = '6';
        options.trailer = true;
        options.version = 42;
        const BigFileImage image = WriteBigFile(ManyEntries(count), options);
        // Guards the premise of the loop: only the 200-entry header exceeds 2048 bytes.
        ASSERT_EQ(image.headerSize > 2048, count == 200);
        // The file is saved as rms/Big.bnd but read as "RMS\\big.BND". The test expects the reader
        // to find it despite the different case and separators.
        Save("Big.bnd", image.bytes);

        // Starts at a failing status, so an Ok result must be written by the call.
        BigFileStatus status = BigFileStatus::NotArchive;
        const Bytes header = Read("RMS\\big.BND", status);
        EXPECT_EQ(status, BigFileStatus::Ok);
        // Only the header's bytes come back, none of the entry data behind it.
        EXPECT_EQ(header, Bytes(image.bytes.begin(), image.bytes.begin() + static_cast<std::ptrdiff_t>(image.headerSize)));
        EXPECT_EQ(BigFileVersion(header.data(), header.size()), 42);
        const std::string last = "GAMEDATA\\TEXTURES\\ENTRY" + std::to_string(count - 1) + ".TPX";
        // The name is looked up in upper case, and the answer must be the last entry's data
        // offset. This checks that the directory was read through to its end.
        EXPECT_EQ(BigFileEntryOffset(header.data(), header.size(), last.c_str()), image.dataOffsets.back());
    }
    EXPECT_EQ(g_printed, "");
}

TEST_F(BigFileRead, MissingAndForeignFilesGiveNullQuietly)
{
    Save("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
    // An empty file exists, so it is reported as NotArchive rather than OpenFailed.
    Save("empty.bnd", {});
    struct {
        const char* path;
        BigFileStatus status;
    } const cases[] = {
        {"rms\\missing.bnd", BigFileStatus::OpenFailed},
        {"rms\\notes.txt", BigFileStatus::NotArchive},
        {"rms\\empty.bnd", BigFileStatus::NotArchive},
        {"rms", BigFileStatus::OpenFailed},
    };
    for (const auto& c : cases) {
        // Starts at Ok, so each failure status must be set by the call.
        BigFileStatus status = BigFileStatus::Ok;
        EXPECT_EQ(Read(c.path, status), Bytes{}) << c.path;
        EXPECT_EQ(status, c.status) << c.path;
    }
    // Missing and foreign files produce no message at all.
    EXPECT_EQ(g_printed, "");
}

TEST_F(BigFileRead, BrokenArchivesAreRefusedWithAMessage)
{
    // A 200-entry archive, cut in different places by the cases below.
    const BigFileImage good = WriteBigFile(ManyEntries(200));
    struct {
        const char* label;
        Bytes bytes;
        BigFileStatus status;
        const char* message;
    } const cases[] = {
        // The file ends before its large header does.
        {"cut inside the header", Bytes(good.bytes.begin(), good.bytes.begin() + 3000), BigFileStatus::HeaderPastFile,
         "BigFile: rms\\x.bnd refused: the header size reaches past the end of the file\n"},
        // The file ends inside the data of the last entries.
        {"cut inside the data", Bytes(good.bytes.begin(), good.bytes.end() - 4), BigFileStatus::EntryPastFile,
         "BigFile: rms\\x.bnd refused: an entry's data reaches past the end of the file (entry 198)\n"},
        {"fixed fields cut", Bytes(good.bytes.begin(), good.bytes.begin() + 10), BigFileStatus::ShortHeader,
         "BigFile: rms\\x.bnd refused: the data ends inside the fixed header fields\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared per case, so each message is compared on its own.
        g_printed.clear();
        // Each case overwrites the same file. The messages therefore name the path exactly as it
        // is passed to Read.
        Save("x.bnd", c.bytes);
        BigFileStatus status = BigFileStatus::Ok;
        EXPECT_EQ(Read("rms\\x.bnd", status), Bytes{});
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(g_printed, c.message);
    }

    // The separate header of an archive is no archive of its own.
    BigFileWriterOptions headerOnly;
    headerOnly.headerOnly = true;
    g_printed.clear();
    // A header-only image: its entries point at data held in a separate archive.
    Save("x.bh", WriteBigFile(ManyEntries(3), headerOnly).bytes);
    BigFileStatus status = BigFileStatus::Ok;
    EXPECT_EQ(Read("rms\\x.bh", status), Bytes{});
    // The entries are checked against the size of the file read. A header file holds none of the
    // data its entries describe, so they reach past it.
    EXPECT_EQ(status, BigFileStatus::EntryPastFile);
    // Only the path and the word "refused" are required of this message, not its full text.
    EXPECT_NE(g_printed.find("rms\\x.bh refused"), std::string::npos);
}
