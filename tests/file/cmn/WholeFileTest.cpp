// Whole-file reads and writes in one call.
#include "FileLayerFixture.h"

#include "file/cmn/WholeFile.h"

#include <cstring>

using WholeFileHelpers = CountedFileLayerTest;

TEST_F(WholeFileHelpers, ReadsWholeFilesOfEverySize)
{
    // Covers an empty file, a single byte, and the sizes on both sides of 8192 and well above it.
    for (std::size_t size : {0u, 1u, 8191u, 8192u, 20000u}) {
        const std::string data = Pattern(size);
        MakeFile("c/data/f.bin", data);
        // read starts out non-zero, so the check proves that FileReadWhole wrote it.
        std::uint32_t read = 12345;
        // The upper-case folder and file names find the lower-case file that MakeFile wrote.
        void* block = FileReadWhole("C:\\DATA\\F.BIN", &read, 0);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(read, size);
        EXPECT_EQ(std::string(static_cast<char*>(block), read), data);
        FileFree(block);
        // A path with no drive letter reaches the same file.
        EXPECT_EQ(GetFileSizeByPath("data\\f.bin"), size);
    }
}

TEST_F(WholeFileHelpers, AllocatesUnderThePathWithTheFlagsOptions)
{
    MakeFile("c/a.bin", "abc");
    struct Case {
        int flags;
        std::intptr_t alignment;
        bool top;
    };
    // Flag 0x400 asks for 128-byte alignment, 0x100 for a block from the top, and 0x500 for both.
    const Case cases[] = {{0, 0, false}, {0x400, 128, false}, {0x100, 0, true}, {0x500, 128, true}};
    for (const Case& c : cases) {
        // A null size pointer is accepted.
        void* block = FileReadWhole("C:\\a.bin", nullptr, c.flags);
        ASSERT_NE(block, nullptr);
        FileFree(block);
        // The last request the counting allocator saw belongs to this read's block. It is named by
        // the path and attributed to a line of WholeFile.cpp.
        const CountingAllocator::Request request = allocator_.Requests().back();
        EXPECT_EQ(request.name, "C:\\a.bin") << c.flags;
        EXPECT_EQ(request.alignment, c.alignment) << c.flags;
        EXPECT_EQ(request.top, c.top) << c.flags;
        EXPECT_NE(request.sourceFile.find("WholeFile.cpp"), std::string::npos);
        EXPECT_GT(request.sourceLine, 0);
    }
}

TEST_F(WholeFileHelpers, FailuresGiveNothingAndLeaveNothingOpen)
{
    std::uint32_t size = 7;
    EXPECT_EQ(FileReadWhole("C:\\missing.bin", &size, 0), nullptr);
    // A failed read still writes 0 through the size pointer.
    EXPECT_EQ(size, 0u);
    // An unknown drive letter fails as well.
    EXPECT_EQ(FileReadWhole("q:\\a.bin", &size, 0), nullptr);
    EXPECT_EQ(GetFileSizeByPath("C:\\missing.bin"), 0u);

    MakeFile("c/a.bin", "abc");
    // Refusing the allocation for this name makes the read fail after the file has been opened.
    allocator_.refused = "C:\\a.bin";
    size = 7;
    EXPECT_EQ(FileReadWhole("C:\\a.bin", &size, 0), nullptr);
    EXPECT_EQ(size, 0u);
    allocator_.refused.clear();
    // The failed read closed the file, so it can be deleted.
    EXPECT_TRUE(FileDelete("C:\\a.bin", 100));

    char buffer[4] = {};
    // The deleted file yields 0 bytes.
    EXPECT_EQ(FileReadInto("C:\\a.bin", buffer, 4), 0u);
    EXPECT_FALSE(FileWriteWhole("q:\\a.bin", "x", 1));
}

TEST_F(WholeFileHelpers, ReadsIntoACallersBufferAtMostItsSize)
{
    const std::string data = Pattern(20000);
    MakeFile("c/a.bin", data);
    std::string buffer(30000, '\0');
    // A buffer larger than the file gets the whole file and its size back. A smaller buffer gets
    // only its own size in bytes.
    EXPECT_EQ(FileReadInto("C:\\a.bin", buffer.data(), 30000), 20000u);
    EXPECT_EQ(buffer.substr(0, 20000), data);
    std::string small(100, '\0');
    EXPECT_EQ(FileReadInto("C:\\a.bin", small.data(), 100), 100u);
    EXPECT_EQ(small, data.substr(0, 100));
}

TEST_F(WholeFileHelpers, ReadsManyAndSaysWhetherAllWereRead)
{
    MakeFile("c/one.bin", "1");
    MakeFile("d/two.bin", "22");
    const char* paths[] = {"C:\\one.bin", "D:\\two.bin", "C:\\missing.bin"};
    void* blocks[3];
    std::uint32_t sizes[3];
    // A count of 2 reads only the first two paths, so the missing third is never tried.
    EXPECT_TRUE(FileReadMany(2, paths, blocks, sizes, 0));
    EXPECT_EQ(std::string(static_cast<char*>(blocks[1]), sizes[1]), "22");
    for (int i = 0; i < 2; ++i) FileFree(blocks[i]);

    // With three paths, the missing file makes the result false, but the files that were read are
    // kept and must be freed. A null sizes array is accepted.
    EXPECT_FALSE(FileReadMany(3, paths, blocks, nullptr, 0));
    EXPECT_EQ(std::string(static_cast<char*>(blocks[0]), 1), "1");
    EXPECT_EQ(blocks[2], nullptr);
    for (int i = 0; i < 2; ++i) FileFree(blocks[i]);

    // A count of zero also gives false.
    EXPECT_FALSE(FileReadMany(0, paths, blocks, sizes, 0));
    const char* unknown[] = {"q:\\x.bin"};
    // A non-null dummy in blocks[0] shows that a failed entry is set to null.
    blocks[0] = &blocks;
    EXPECT_FALSE(FileReadMany(1, unknown, blocks, sizes, 0));
    EXPECT_EQ(blocks[0], nullptr);
}

TEST_F(WholeFileHelpers, WritesCreateOrReplaceTheFile)
{
    const std::string data = Pattern(20000);
    // The ".." step is resolved, so the file lands in c/out.bin.
    EXPECT_TRUE(FileWriteWhole("C:\\saves\\..\\out.bin", data.data(), 20000));
    EXPECT_EQ(ReadHost("c/out.bin"), data);
    // A shorter write replaces the file instead of overlaying its start, and the name matches
    // regardless of case.
    EXPECT_TRUE(FileWriteWhole("C:\\OUT.BIN", "short", 5));
    EXPECT_EQ(ReadHost("c/out.bin"), "short");
    // Null data with size 0 creates an empty file.
    EXPECT_TRUE(FileWriteWhole("C:\\empty.bin", nullptr, 0));
    EXPECT_EQ(GetFileSizeByPath("C:\\empty.bin"), 0u);
    // Missing folders are not created.
    EXPECT_FALSE(FileWriteWhole("C:\\nofolder\\out.bin", "x", 1));
}
