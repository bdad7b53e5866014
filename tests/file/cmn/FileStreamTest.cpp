// File streams: routing of test-written chunk files and memory blocks through
// their channels, the read sizes, a full ring that blocks and resumes,
// cancelling and flushing at any point, bad chunks, and the sources' states.
#include "FileLayerFixture.h"

#include "cmn/core/ByteOrder.h"
#include "file/cmn/FileStream.h"
#include "support/StreamChunkWriter.h"
#include "support/WaitFor.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Four-character tags packed by StreamTag. TagText reads character i from byte i counting from the
// least significant, and the logs read back "VIDf" and the others, so the first character sits in
// the low byte. Channel masks such as 0xFF below rely on that.
constexpr std::uint32_t kVideo = StreamTag("VIDf");
constexpr std::uint32_t kAudio = StreamTag("AUDf");
constexpr std::uint32_t kEnd = StreamTag("ENDf");
constexpr std::uint32_t kOther = StreamTag("XTRa");
constexpr std::uint32_t kStop = StreamTag("STOP"); // carries a size word above 0xFFFFFF

// Reverses StreamTag one byte at a time, lowest byte first: the low byte of kVideo becomes 'V' and
// the high byte becomes 'f'.
std::string TagText(std::uint32_t tag)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(tag >> (8 * i));
    return text;
}

// Copies the bytes one to one into a string so that MakeFile can write them as a file's contents.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The chunks of a writer's data as a reader should see them: "TAGS size".
std::vector<std::string> ChunksOf(const std::vector<std::uint8_t>& data, std::size_t count)
{
    std::vector<std::string> chunks;
    std::size_t at = 0;
    // count must not exceed the chunks in data, because nothing here checks the reads against
    // data.size().
    for (std::size_t i = 0; i < count; ++i) {
        // Each chunk starts with a little-endian tag word and a size word. The size includes the 8
        // header bytes, so adding it to at lands on the next chunk: a payload of 100 gives a size
        // of 108.
        const std::uint32_t size = LoadLE32(data.data() + at + 4);
        chunks.push_back(TagText(LoadLE32(data.data() + at)) + " " + std::to_string(size));
        at += size;
    }
    return chunks;
}

// Owns the stream's memory and the stream in reader_. readers_ tells Take and Drain how many
// readers to expect.
class FileStreams : public CountedFileLayerTest {
protected:
    void SetUp() override
    {
        CountedFileLayerTest::SetUp();
        // Adds the recording drive whose reads appear as events in log_. ExpectRead inspects those
        // events.
        ASSERT_GE(AddRecordingDrive(), 0);
    }
    void TearDown() override
    {
        // Closing here lets a test end while a source is still loading or the ring is full. Tests
        // that close a stream themselves set reader_ to null so that it is not closed twice.
        if (reader_) StreamClose(reader_);
        CountedFileLayerTest::TearDown();
    }

    // A stream with `beyond` bytes of memory behind its fixed part.
    FileStreamReader* Create(int sources, int channels, int readers, std::size_t beyond)
    {
        // The fixed part grows with each of the three counts, so the block is sized from the same
        // counts passed to StreamCreate. beyond is the room left over. Reassigning drops the
        // memory of any earlier stream, so that stream must be closed first, as
        // ReadsAreAsLargeAsTheMemoryAllows does.
        memory_.assign(StreamFixedSize(sources, channels, readers) + beyond, 0);
        reader_ = StreamCreate(sources, channels, readers, memory_.data(), memory_.size());
        return reader_;
    }

    // Takes one chunk of the reader and logs "TAGS size" (with "r<n> " in
    // front for a stream of several readers); a payload that is not the
    // writer's is logged as damaged. End chunks are not checked: their
    // length is extended. False when no chunk is buffered.
    bool Take(FileStreamReader* reader, std::vector<std::string>* log, bool release = true)
    {
        std::uint8_t* chunk = StreamNextChunk(reader);
        if (!chunk) return false;
        const std::uint32_t tag = LoadLE32(chunk);
        const std::uint32_t word = LoadLE32(chunk + 4);
        // The top byte of the size word must be zero in what the reader is given, so the logged
        // size is the plain chunk length.
        EXPECT_EQ(word >> 24, 0u) << "the reader byte is cleared";
        std::string entry = TagText(tag) + " " + std::to_string(word);
        bool intact = true;
        // Compares payload bytes 8 up to the size word with the writer's pattern at offset i - 8.
        // For "VIDf 108" that is ring bytes 8 to 107 against payload offsets 0 to 99. End and STOP
        // chunks are skipped because their lengths were stretched.
        for (std::uint32_t i = 8; tag != kEnd && tag != kStop && i < word; ++i)
            intact = intact && chunk[i] == StreamChunkWriter::PayloadByte(tag, word, i - 8);
        if (!intact) entry += " damaged";
        // The "r<n> " prefix is only added when readers_ is above 1, which keeps the logs of
        // single-reader tests plain.
        log->push_back((readers_ > 1 ? "r" + std::to_string(StreamReaderNumber(reader)) + " " : "") + entry);
        // With release false the chunk keeps its room in the ring until the caller releases it.
        if (release) StreamReleaseChunk(reader, chunk);
        return true;
    }

    // Takes and releases every chunk of every reader until the stream reads
    // nothing more.
    std::vector<std::string> Drain()
    {
        std::vector<std::string> log;
        // WaitFor repeats the lambda until it returns true or gives up, and the expectation fails
        // if it gives up. Each pass empties every reader. The stream counts as idle only when all
        // readers report idle after their last chunk, so chunks loaded during a pass are picked up
        // on a later one.
        EXPECT_TRUE(WaitFor([&] {
            bool idle = true;
            for (int n = 1; n <= readers_; ++n) {
                // Reader numbers start at 1, and reader_ itself is reader 1.
                FileStreamReader* reader = StreamGetReader(reader_, n);
                while (Take(reader, &log)) {
                }
                idle = idle && StreamIsIdle(reader);
            }
            return idle;
        }));
        return log;
    }

    // A small memory source of one chunk and an end chunk, drained.
    std::vector<std::string> SmallSourceArrives(std::uint32_t tag, std::size_t payload)
    {
        StreamChunkWriter writer;
        writer.Chunk(tag, payload).Chunk(kEnd, 0);
        // A size of 0 lets the memory source run until its end chunk, so the writer's byte count
        // need not be given. An id of 0 would mean the source was refused.
        EXPECT_NE(StreamQueueMemory(reader_, writer.Bytes().data(), 0, kEnd), 0u);
        return Drain();
    }

    // The first read the recording drive saw after `before` events.
    void ExpectRead(std::size_t before, const std::string& read)
    {
        const std::vector<std::string> events = log_.Events();
        // before is the event count taken just before the source was queued, so events[before] is
        // that source's first read.
        ASSERT_GT(events.size(), before);
        EXPECT_EQ(events[before], read);
    }

    // Must outlive the stream that lives inside it. The member is released only after TearDown has
    // closed reader_.
    std::vector<std::uint8_t> memory_;
    FileStreamReader* reader_ = nullptr;
    // Tests with several readers set this after Create, so that Drain visits every reader and Take
    // adds the prefix.
    int readers_ = 1;
};

} // namespace

TEST_F(FileStreams, CreationChecksItsCountsAndMemory)
{
    // Exactly the fixed part of a two-source stream plus the smallest ring, so "one byte short" is
    // one byte below the least size accepted.
    std::vector<std::uint8_t> memory(StreamFixedSize(2, 1, 1) + kStreamMinRingMemory);
    EXPECT_GT(StreamFixedSize(3, 1, 1), StreamFixedSize(2, 1, 1));
    EXPECT_GT(StreamFixedSize(2, 2, 1), StreamFixedSize(2, 1, 1));
    EXPECT_GT(StreamFixedSize(2, 1, 2), StreamFixedSize(2, 1, 1));
    // Each case gets a fresh block of its own size. The extra memory given for 257 sources and 17
    // channels shows those are refused for their counts, not for a lack of memory.
    const struct {
        const char* name;
        int sources, channels, readers;
        std::size_t size;
    } refused[] = {
        {"1 source", 1, 1, 1, memory.size()},
        {"257 sources", 257, 1, 1, memory.size() + 300 * StreamFixedSize(2, 1, 1)},
        {"no channel", 2, 0, 1, memory.size()},
        {"17 channels", 2, 17, 1, memory.size() + 4096},
        {"3 readers and 2 channels", 2, 2, 3, memory.size() + 4096},
        {"no reader", 2, 1, 0, memory.size()},
        {"one byte short", 2, 1, 1, memory.size() - 1},
    };
    for (const auto& c : refused) {
        std::vector<std::uint8_t> block(c.size);
        EXPECT_EQ(StreamCreate(c.sources, c.channels, c.readers, block.data(), block.size()), nullptr) << c.name;
    }
    FileStreamReader* reader = StreamCreate(2, 1, 1, memory.data(), memory.size());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(StreamReaderNumber(reader), 1);
    EXPECT_EQ(StreamGetReader(reader, 2), nullptr);
    EXPECT_EQ(StreamState(reader), kStreamStateIdle);
    // The ring is a multiple of 64 and may fall up to 64 bytes below the memory given beyond the
    // fixed part.
    EXPECT_GE(StreamRingSize(reader), kStreamMinRingMemory - 64);
    EXPECT_EQ(StreamRingSize(reader) % 64, 0u);
    StreamClose(reader);
    // The handle is still queried after StreamClose: it reports idle and refuses a new source with
    // id 0.
    EXPECT_EQ(StreamState(reader), kStreamStateIdle) << "a closed stream does nothing";
    EXPECT_EQ(StreamQueueMemory(reader, memory.data(), 8, 0), 0u);
}

TEST_F(FileStreams, OneChannelDeliversEveryChunkOfAFileInOrder)
{
    StreamChunkWriter writer;
    // i mod 3 gives an audio chunk then two video chunks. 37 * i mod 900 gives a payload of 0 for
    // i = 0 and scattered lengths below 900 for the rest.
    for (int i = 0; i < 30; ++i) writer.Chunk(i % 3 ? kVideo : kAudio, 37 * i % 900);
    writer.Chunk(kEnd, 0);
    MakeFile("r/movie.bin", AsText(writer.Bytes()));
    Create(4, 1, 1, 20000);
    // Offset 0 starts at the file's first byte, and kEnd names the tag that ends the source. An id
    // of 0 would mean a refusal.
    const std::uint32_t id = StreamQueueFile(reader_, "R:\\movie.bin", 0, kEnd);
    ASSERT_NE(id, 0u);
    std::vector<std::string> expected = ChunksOf(writer.Bytes(), writer.Count());
    const std::vector<std::string> received = Drain();
    // The end chunk is extended so that the next source starts on a 64-byte
    // boundary of the ring.
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.end() - 1),
              std::vector<std::string>(expected.begin(), expected.end() - 1));
    EXPECT_EQ(received.back().substr(0, 5), "ENDf ");
    // The file's bytes plus the stretch (the received end size minus its 8 written bytes) is a
    // multiple of 64. A 5000-byte file would need 56 more bytes, giving an end chunk of 64.
    EXPECT_EQ((writer.Bytes().size() + std::stoul(received.back().substr(5)) - 8) % 64, 0u);
    // With 20000 bytes beyond the fixed part, the first read is 4096 bytes, in line with the next
    // test's table.
    ExpectRead(0, "read 4096");
    EXPECT_EQ(StreamBuffered(reader_), 0u);
    EXPECT_EQ(StreamSourceState(reader_, id), kStreamSourceFree) << "freed once its chunks are released";
}

TEST_F(FileStreams, ReadsAreAsLargeAsTheMemoryAllows)
{
    StreamChunkWriter writer;
    writer.Chunk(kVideo, 100);
    MakeFile("r/small.bin", AsText(writer.Bytes()));
    const struct {
        std::size_t beyond;
        const char* read;
    } cases[] = {{10000, "read 2048"}, {20000, "read 4096"}, {40000, "read 8192"}};
    for (const auto& c : cases) {
        // A new stream for each case. reader_ is cleared after each close so that TearDown does
        // not close it again.
        FileStreamReader* reader = Create(2, 1, 1, c.beyond);
        // Counting the events first lets ExpectRead find this stream's first read among the reads
        // of earlier cases.
        const std::size_t before = log_.Events().size();
        ASSERT_NE(StreamQueueFile(reader, "R:\\small.bin", 0, kEnd), 0u);
        // The file holds no end chunk, yet the stream still delivers the one chunk with its 8-byte
        // header and then goes idle.
        EXPECT_EQ(Drain(), std::vector<std::string>{"VIDf 108"});
        ExpectRead(before, c.read);
        StreamClose(reader);
        reader_ = nullptr;
    }
}

TEST_F(FileStreams, ChannelsRouteByTagAndTheLastCatchesTheRest)
{
    StreamChunkWriter writer;
    // Audio falls at i = 0, 3, 6, 9 (sizes 58, 61, 64, 67 with the header), video at 1, 4, 7, 10
    // (59 to 68), and the extra tag at 2, 5, 8, 11.
    for (int i = 0; i < 12; ++i) writer.Chunk(i % 3 == 0 ? kAudio : i % 3 == 1 ? kVideo : kOther, 50 + i);
    Create(4, 3, 2, 8000);
    readers_ = 2;
    // "AUD" to reader 2, "XTR" thrown away, everything else to reader 1.
    StreamSetChannel(reader_, 1, 0x00FFFFFF, StreamTag("AUD\0") & 0x00FFFFFF, 2);
    // Only the low byte, the tag's first character, is compared, so every tag starting with 'X' is
    // dropped.
    StreamSetChannel(reader_, 2, 0x000000FF, 'X', kStreamDiscard);
    StreamSetChannel(reader_, 3, 0xFF, 0, 2); // refused: the last channel keeps mask and value 0
    // No end chunk was written, so the whole byte count is given instead of 0.
    ASSERT_NE(StreamQueueMemory(reader_, writer.Bytes().data(), writer.Bytes().size(), kEnd), 0u);
    std::vector<std::string> received = Drain();
    // Drain empties the two readers in turn on every pass, so the order of their entries depends
    // on timing. Sorting removes that dependence.
    std::stable_sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{"r1 VIDf 59", "r1 VIDf 62", "r1 VIDf 65", "r1 VIDf 68", "r2 AUDf 58",
                                                  "r2 AUDf 61", "r2 AUDf 64", "r2 AUDf 67"}));
}

TEST_F(FileStreams, AFullRingBlocksReadingUntilAChunkIsReleased)
{
    StreamChunkWriter writer;
    // Sixty chunks of 500 bytes each, 30000 in all, far more than a ring made from 6144 extra
    // bytes can hold.
    for (int i = 0; i < 60; ++i) writer.Chunk(kVideo, 492);
    writer.Chunk(kEnd, 0);
    MakeFile("r/long.bin", AsText(writer.Bytes()));
    Create(2, 1, 1, 6144);
    ASSERT_NE(StreamQueueFile(reader_, "R:\\long.bin", 0, kEnd), 0u);
    // Nothing is taken yet, so loading stops once the ring is full.
    ASSERT_TRUE(WaitFor([&] { return StreamState(reader_) == kStreamStateBlocked; }));
    // While blocked, the bytes ready to take lie between 1 and the ring size.
    const std::uint32_t held = StreamAvailable(reader_);
    EXPECT_LE(held, StreamRingSize(reader_));
    EXPECT_GT(held, 0u);
    // A taken chunk keeps its room until it is released.
    std::uint8_t* first = StreamNextChunk(reader_);
    ASSERT_NE(first, nullptr);
    // Taking a chunk frees no room, so the stream stays blocked until the release below.
    EXPECT_EQ(StreamState(reader_), kStreamStateBlocked);
    std::vector<std::string> received = {TagText(LoadLE32(first)) + " " + std::to_string(LoadLE32(first + 4))};
    StreamReleaseChunk(reader_, first);
    const std::vector<std::string> rest = Drain();
    received.insert(received.end(), rest.begin(), rest.end());
    // Count() - 1 leaves out the stretched end chunk. received may hold it as well, hence
    // ASSERT_GE and the comparison of only the prefix.
    const std::vector<std::string> expected = ChunksOf(writer.Bytes(), writer.Count() - 1);
    ASSERT_GE(received.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.begin() + expected.size()), expected)
        << "every chunk once, in order, across the wraps of the ring";
}

TEST_F(FileStreams, AMemorySourceOfSizeZeroEndsWithItsEndChunk)
{
    StreamChunkWriter writer;
    // The first source ends at its 12-byte end chunk. The XTRa chunk after it is never delivered,
    // because a size of 0 lets the end chunk close the source.
    writer.Chunk(kVideo, 10).Chunk(kAudio, 20).Chunk(kEnd, 4).Chunk(kOther, 30);
    StreamChunkWriter cut;
    // Raw writes a STOP header whose size word has bits above 0xFFFFFF. The XTRa chunk after it
    // must not arrive.
    cut.Chunk(kVideo, 12).Raw(kStop, 0x01000000).Chunk(kOther, 40);
    Create(4, 1, 1, 8000);
    const std::uint32_t first = StreamQueueMemory(reader_, writer.Bytes().data(), 0, kEnd);
    const std::uint32_t second = StreamQueueMemory(reader_, cut.Bytes().data(), 0, kEnd);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The second source is not current until the first one's end chunk has been taken.
    EXPECT_EQ(StreamCurrentSource(reader_), first);
    std::vector<std::string> received;
    ASSERT_TRUE(Take(reader_, &received));
    ASSERT_TRUE(Take(reader_, &received));
    // After two takes, the first source still has its end chunk buffered, so it is still loaded.
    EXPECT_EQ(StreamSourceState(reader_, first), kStreamSourceLoaded);
    ASSERT_TRUE(Take(reader_, &received));
    // Taking that end chunk makes the second source current.
    EXPECT_EQ(StreamCurrentSource(reader_), second);
    const std::vector<std::string> rest = Drain();
    received.insert(received.end(), rest.begin(), rest.end());
    // 18 + 28 + 12 bytes end at 58: the end chunk reaches 64. A size word
    // above 0xFFFFFF ends the second source as an end chunk of 8 bytes, 64
    // with its boundary.
    EXPECT_EQ(received, (std::vector<std::string>{"VIDf 18", "AUDf 28", "ENDf 18", "VIDf 20", "STOP 44"}));
}

TEST_F(FileStreams, CancellingALoadingFileDropsItsChunksAndTheNextSourceArrivesWhole)
{
    StreamChunkWriter a;
    // a.bin has no end chunk. It is cancelled before it can finish anyway.
    for (int i = 0; i < 20; ++i) a.Chunk(kAudio, 300);
    StreamChunkWriter b;
    for (int i = 0; i < 20; ++i) b.Chunk(kVideo, 200);
    b.Chunk(kEnd, 0);
    MakeFile("r/a.bin", AsText(a.Bytes()));
    MakeFile("r/b.bin", AsText(b.Bytes()));
    ReadGate gate;
    // Reads on the drive wait at the gate. reading signals that a read has begun, and go lets it
    // continue, so the cancel below lands while a.bin is mid-read.
    HoldReads(gate);
    Create(4, 1, 1, 20000);
    const std::uint32_t first = StreamQueueFile(reader_, "R:\\a.bin", 0, kEnd);
    const std::uint32_t second = StreamQueueFile(reader_, "R:\\b.bin", 0, kEnd);
    ASSERT_TRUE(gate.reading.Wait(kGenerousWaitMs));
    StreamCancelSource(reader_, first);
    EXPECT_EQ(StreamSourceState(reader_, first), kStreamSourceCancelled);
    gate.go.Set();
    const std::vector<std::string> received = Drain();
    std::vector<std::string> expected = ChunksOf(b.Bytes(), b.Count() - 1);
    // Only b's chunks and its stretched end chunk arrive, none of a's.
    ASSERT_EQ(received.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.end() - 1), expected);
    // Both sources are free again once everything is drained.
    EXPECT_EQ(StreamSourceState(reader_, first), kStreamSourceFree);
    EXPECT_EQ(StreamSourceState(reader_, second), kStreamSourceFree);
}

TEST_F(FileStreams, CancellingMidChunkKeepsTakenChunksAndLosesOrDoublesNothing)
{
    StreamChunkWriter a;
    // Each chunk is 700 bytes, and the 21000 bytes in all overflow a ring made from 6144 extra
    // bytes.
    for (int i = 0; i < 30; ++i) a.Chunk(kAudio, 692);
    StreamChunkWriter b;
    for (int i = 0; i < 25; ++i) b.Chunk(kVideo, 292);
    b.Chunk(kEnd, 0);
    Create(4, 1, 1, 6144);
    const std::uint32_t first = StreamQueueMemory(reader_, a.Bytes().data(), a.Bytes().size(), kEnd);
    ASSERT_EQ(StreamState(reader_), kStreamStateBlocked) << "a memory source fills the ring at once";
    std::uint8_t* taken = StreamNextChunk(reader_);
    ASSERT_NE(taken, nullptr);
    // A chunk released twice counts once.
    std::uint8_t* second = StreamNextChunk(reader_);
    StreamReleaseChunk(reader_, second);
    StreamReleaseChunk(reader_, second);
    // Cancelling drops every chunk that was not taken.
    StreamCancelSource(reader_, first);
    EXPECT_EQ(StreamAvailable(reader_), 0u);
    // Only the held first chunk, 700 bytes, stays buffered. The doubly released second chunk is
    // not counted twice against it.
    EXPECT_EQ(StreamBuffered(reader_), 700u) << "only the taken chunk is left";
    EXPECT_EQ(LoadLE32(taken), kAudio);
    // The held chunk's bytes survive the cancel: its first payload byte still matches the writer's
    // pattern.
    EXPECT_EQ(taken[8], StreamChunkWriter::PayloadByte(kAudio, 700, 0));
    // A new source is accepted while the cancelled one's chunk is still held.
    ASSERT_NE(StreamQueueMemory(reader_, b.Bytes().data(), b.Bytes().size(), kEnd), 0u);
    StreamReleaseChunk(reader_, taken);
    const std::vector<std::string> received = Drain();
    const std::vector<std::string> expected = ChunksOf(b.Bytes(), b.Count() - 1);
    ASSERT_EQ(received.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(received.begin(), received.end() - 1), expected);
    // With every chunk released, nothing stays buffered.
    EXPECT_EQ(StreamBuffered(reader_), 0u);
}

TEST_F(FileStreams, AFlushAtAnyPointEmptiesEverythingAndTheStreamGoesOn)
{
    StreamChunkWriter a;
    for (int i = 0; i < 40; ++i) a.Chunk(kAudio, 400);
    MakeFile("r/a.bin", AsText(a.Bytes()));
    ReadGate gate;
    HoldReads(gate);
    Create(4, 1, 1, 6144);
    ASSERT_NE(StreamQueueFile(reader_, "R:\\a.bin", 0, kEnd), 0u);
    // The second source reads the same file from 4 * 408, where its fifth chunk starts (400
    // payload bytes plus 8 header bytes each).
    ASSERT_NE(StreamQueueFile(reader_, "R:\\a.bin", 4 * 408, kEnd), 0u);
    ASSERT_TRUE(gate.reading.Wait(kGenerousWaitMs));
    gate.go.Set();
    // The flush comes once some bytes are ready, while reads of either source may still be
    // pending.
    ASSERT_TRUE(WaitFor([&] { return StreamAvailable(reader_) > 0; }));
    StreamFlush(reader_);
    EXPECT_EQ(StreamState(reader_), kStreamStateIdle);
    EXPECT_EQ(StreamAvailable(reader_), 0u);
    EXPECT_EQ(StreamBuffered(reader_), 0u);
    EXPECT_EQ(StreamNextChunk(reader_), nullptr);
    // The stream goes on after the flush: 16 bytes of VIDf, then an end chunk stretched to 48 so
    // that 64 is reached.
    EXPECT_EQ(SmallSourceArrives(kVideo, 8), (std::vector<std::string>{"VIDf 16", "ENDf 48"}));
}

TEST_F(FileStreams, ABadChunkEndsTheStreamAfterTheGoodOnesUntilFlushed)
{
    Create(4, 1, 1, 6144);
    // One byte above the largest chunk the ring takes. It serves as a size word and as the length
    // of the zero padding added below.
    const std::uint32_t tooLarge = StreamMaxChunk(reader_) + 1;
    const struct {
        const char* name;
        std::uint32_t tag;
        std::uint32_t sizeWord;
    } bad[] = {
        {"a length below the header", kVideo, 7},
        {"a zero length", kVideo, 0},
        {"the wrap marker's tag", 0xFFFFFFFF, 16},
        {"the consumed tag", 0xFFFFFFFE, 16},
        {"a chunk the ring cannot be sure to hold", kVideo, tooLarge},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        StreamChunkWriter data;
        // Each image holds two good chunks of 16 and 24 bytes, then the bad header followed by 16
        // bytes, then chunks that must never arrive.
        data.Chunk(kAudio, 8).Chunk(kVideo, 16).Raw(c.tag, c.sizeWord, 16).Chunk(kVideo, 8);
        data.Chunk(kEnd, 0);
        std::vector<std::uint8_t> image = data.Bytes();
        // The padding keeps the image longer than any size word in the table, so the oversized
        // case does not run off the end of the source.
        image.resize(image.size() + tooLarge, 0);
        StreamChunkWriter next;
        next.Chunk(kOther, 4).Chunk(kEnd, 0);
        const std::uint32_t failing = StreamQueueMemory(reader_, image.data(), image.size(), kEnd);
        // A memory source is checked as it is queued, so the stream has already failed when
        // StreamQueueMemory returns.
        EXPECT_EQ(StreamState(reader_), kStreamStateFailed);
        EXPECT_EQ(StreamSourceState(reader_, failing), kStreamSourceFailed);
        EXPECT_EQ(StreamQueueMemory(reader_, next.Bytes().data(), 0, kEnd), 0u) << "a failed stream takes nothing";
        // The good chunks ahead of the bad one are still delivered.
        EXPECT_EQ(Drain(), (std::vector<std::string>{"AUDf 16", "VIDf 24"}));
        // Only a flush returns the failed stream to idle, which lets the next case queue its
        // source.
        StreamFlush(reader_);
        EXPECT_EQ(StreamState(reader_), kStreamStateIdle);
    }
    // After all the failures, a new source still arrives whole: 12 bytes of XTRa and an end chunk
    // stretched by 52 to reach 64.
    EXPECT_EQ(SmallSourceArrives(kOther, 4), (std::vector<std::string>{"XTRa 12", "ENDf 52"}));
}

TEST_F(FileStreams, AFileThatCannotBeOpenedEndsItsSourceAndTheNextOneStarts)
{
    Create(4, 1, 1, 6144);
    // A missing file is accepted when queued. It only fails when it is opened.
    const std::uint32_t missing = StreamQueueFile(reader_, "R:\\missing.bin", 0, kEnd);
    ASSERT_NE(missing, 0u);
    EXPECT_EQ(SmallSourceArrives(kVideo, 8), (std::vector<std::string>{"VIDf 16", "ENDf 48"}));
    EXPECT_EQ(StreamSourceState(reader_, missing), kStreamSourceFree);
    // A name one character longer than kStreamMaxFileName is refused at once with id 0.
    EXPECT_EQ(StreamQueueFile(reader_, std::string(kStreamMaxFileName + 1, 'x').c_str(), 0, kEnd), 0u);
}

TEST_F(FileStreams, ABadChunkInAFileCancelsTheSourcesQueuedBehindIt)
{
    StreamChunkWriter data;
    for (int i = 0; i < 10; ++i) data.Chunk(kVideo, 100);
    // Ten good 108-byte chunks, then an audio header with size 3, below the 8-byte header, then a
    // video chunk that must not arrive.
    data.Raw(kAudio, 3, 16).Chunk(kVideo, 100);
    MakeFile("r/bad.bin", AsText(data.Bytes()));
    StreamChunkWriter next;
    next.Chunk(kOther, 4).Chunk(kEnd, 0);
    ReadGate gate;
    // Holding reads until both sources are queued makes sure the memory source is waiting behind
    // the file when the bad chunk is met.
    HoldReads(gate);
    Create(4, 1, 1, 6144);
    const std::uint32_t failing = StreamQueueFile(reader_, "R:\\bad.bin", 0, kEnd);
    const std::uint32_t queued = StreamQueueMemory(reader_, next.Bytes().data(), 0, kEnd);
    ASSERT_NE(queued, 0u);
    gate.go.Set();
    ASSERT_TRUE(WaitFor([&] { return StreamState(reader_) == kStreamStateFailed; }));
    EXPECT_EQ(StreamSourceState(reader_, failing), kStreamSourceFailed);
    // The source queued behind the failing one is cancelled rather than run.
    EXPECT_EQ(StreamSourceState(reader_, queued), kStreamSourceCancelled);
    EXPECT_EQ(Drain(), std::vector<std::string>(10, "VIDf 108"));
}
