// Asynchronous whole-file loads and range reads: their chunked chains,
// completion routines, ids, waiting and cancellation.
#include "FileLayerFixture.h"

#include "file/cmn/AsyncLoad.h"
#include "platform/thread/Thread.h"
#include "support/WaitFor.h"

#include <atomic>
#include <thread>

namespace {

// What a load's completion routine saw.
struct Completions {
    // Completion routines can run on the I/O thread, so the record is guarded by a mutex.
    std::mutex mutex;
    std::vector<LoadId> ids;
    std::vector<platform::ThreadId> threads;
};
// A global, because a completion routine receives only the LoadId. It is set in SetUp and cleared
// in TearDown.
Completions* g_completions = nullptr;

void RecordCompletion(LoadId id)
{
    std::lock_guard lock(g_completions->mutex);
    g_completions->ids.push_back(id);
    g_completions->threads.push_back(platform::GetCurrentThreadId());
}

} // namespace

class AsyncLoads : public CountedFileLayerTest {
protected:
    void SetUp() override
    {
        CountedFileLayerTest::SetUp();
        ASSERT_GE(AddRecordingDrive(), 0);
        // Four load slots, which is why a fifth load in the slot test gets id 0.
        InitAsyncLoads(4, 0);
        g_completions = &completions_;
    }
    void TearDown() override
    {
        // Async loads are shut down before the base teardown, while the drive and allocator are
        // still in place.
        ShutdownAsyncLoads();
        g_completions = nullptr;
        CountedFileLayerTest::TearDown();
    }

    // Waits for the load and hands back its bytes; the block is freed.
    std::string Collect(LoadId id, bool freeBlock = true)
    {
        void* buffer = nullptr;
        std::uint32_t size = 0;
        // A wait that finds the load returns 1, even when the load failed. A null buffer then
        // becomes an empty string.
        EXPECT_EQ(FileLoadAsyncWait(id, &buffer, &size), 1);
        std::string bytes = buffer ? std::string(static_cast<char*>(buffer), size) : std::string();
        if (freeBlock) FileFree(buffer);
        return bytes;
    }

    // Starts a load of R:\f.bin and returns once its first read is held.
    LoadId StartHeldLoad(ReadGate& gate)
    {
        // The recording drive blocks reads at the gate. Returning only once a read is held leaves
        // the load partway through its reads. The caller must set gate.go and later clear
        // recorder_.beforeRead.
        HoldReads(gate);
        const LoadId id = FileLoadAsync("R:\\f.bin", 0);
        EXPECT_TRUE(gate.reading.Wait(kGenerousWaitMs));
        return id;
    }

    Completions completions_;
};

TEST_F(AsyncLoads, ReadsInChunksAndEndsWithAShortOrEmptyRead)
{
    struct Case {
        std::size_t size;
        std::vector<std::string> reads;
    };
    // Reads are 8192 bytes, and the end is seen on a short read. 20000 gives 8192 + 8192 + 3616;
    // 16384 needs a trailing 0-byte read; an empty file needs one 0-byte read.
    const Case cases[] = {
        {20000, {"read 8192", "read 8192", "read 3616"}},
        {16384, {"read 8192", "read 8192", "read 0"}},
        {100, {"read 100"}},
        {0, {"read 0"}},
    };
    for (const Case& c : cases) {
        const std::string data = Pattern(c.size);
        MakeFile("r/f.bin", data);
        const int before = static_cast<int>(log_.Events().size());
        // The name differs in case from the file made on disk and still loads.
        const LoadId id = FileLoadAsync("R:\\F.bin", 0x100);
        ASSERT_NE(id, 0u);
        const std::string loaded = Collect(id);
        if (c.size > 0) EXPECT_EQ(loaded, data) << c.size;
        else EXPECT_TRUE(loaded.empty());
        const std::vector<std::string> events = log_.Events();
        EXPECT_EQ(std::vector<std::string>(events.begin() + before, events.end()), c.reads) << c.size;
        // The last allocation request is the load's buffer, named "ASYNCFILE BUF" and taken from
        // the top.
        const CountingAllocator::Request buffer = allocator_.Requests().back();
        EXPECT_EQ(buffer.name, "ASYNCFILE BUF");
        EXPECT_TRUE(buffer.top);
    }
}

TEST_F(AsyncLoads, LoadsIntoACallersBufferAndReadsRangesOfAnOpenFile)
{
    const std::string data = Pattern(20000);
    MakeFile("r/f.bin", data);
    std::string buffer(10000, '\0');
    // The read stops at the caller's 10000 bytes, giving 8192 + 1808, although the file holds
    // 20000.
    const LoadId into = FileLoadAsyncInto("R:\\f.bin", buffer.data(), 10000);
    void* given = nullptr;
    std::uint32_t size = 0;
    EXPECT_EQ(FileLoadAsyncWait(into, &given, &size), 1);
    EXPECT_EQ(given, buffer.data());
    EXPECT_EQ(size, 10000u);
    EXPECT_EQ(buffer, data.substr(0, 10000));
    EXPECT_EQ(log_.Events(), (std::vector<std::string>{"read 8192", "read 1808"}));

    FileNode* file = FileOpen("R:\\f.bin", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    std::string range(9000, '\0');
    // Reads 9000 bytes from offset 1000 into the caller's buffer. The wait may pass a null buffer
    // pointer and still get the size.
    const LoadId read = FileReadAsync(file, 1000, range.data(), 9000);
    EXPECT_EQ(FileLoadAsyncWait(read, nullptr, &size), 1);
    EXPECT_EQ(size, 9000u);
    EXPECT_EQ(range, data.substr(1000, 9000));
    // The file stays open.
    char tail[5];
    EXPECT_EQ(FileRead(file, 19995, tail, 5, 100), 5u);
    EXPECT_TRUE(FileClose(file, 100));
    // A null file gets id 0 at once, with no load started.
    EXPECT_EQ(FileReadAsync(nullptr, 0, range.data(), 1), 0u);
}

TEST_F(AsyncLoads, FailuresFinishWithNothing)
{
    // A missing file still gets an id. The failure shows only at the wait, which returns 1 with a
    // null buffer and size 0.
    const LoadId missing = FileLoadAsync("R:\\missing.bin", 0);
    ASSERT_NE(missing, 0u);
    // The buffer is preset to its own address, so the test can see whether the wait overwrote it.
    void* buffer = &buffer;
    std::uint32_t size = 7;
    EXPECT_EQ(FileLoadAsyncWait(missing, &buffer, &size), 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);

    // An unknown drive is refused at once with id 0, unlike a missing file.
    EXPECT_EQ(FileLoadAsync("q:\\a.bin", 0), 0u);

    MakeFile("r/f.bin", "abc");
    // Refusing the buffer's allocation fails the load the same way as a missing file, and the file
    // is closed again.
    allocator_.refused = "ASYNCFILE BUF";
    const LoadId refused = FileLoadAsync("R:\\f.bin", 0);
    buffer = &buffer;
    EXPECT_EQ(FileLoadAsyncWait(refused, &buffer, &size), 1);
    allocator_.refused.clear();
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0u);
    // The file was closed again.
    EXPECT_TRUE(FileDelete("R:\\f.bin", 100));
}

TEST_F(AsyncLoads, IdsOfReleasedSlotsAreRefusedOnceTheSlotIsReused)
{
    MakeFile("r/f.bin", "abc");
    std::vector<LoadId> old;
    for (int i = 0; i < 4; ++i) old.push_back(FileLoadAsync("R:\\f.bin", 0));
    for (LoadId id : old) ASSERT_NE(id, 0u);
    // Four slots: a fifth load finds none.
    EXPECT_EQ(FileLoadAsync("R:\\f.bin", 0), 0u);
    for (LoadId id : old) EXPECT_EQ(Collect(id), "abc");

    const LoadId reused = FileLoadAsync("R:\\f.bin", 0);
    ASSERT_NE(reused, 0u);
    bool sharesASlot = false;
    for (LoadId id : old) {
        // Compares the low byte of the ids to show that the new load reused an old slot. Its id
        // still differs, so each old id is refused.
        sharesASlot = sharesASlot || (id & 0xFF) == (reused & 0xFF);
        EXPECT_NE(id, reused);
        EXPECT_EQ(IsLoadDone(id), -1);
        EXPECT_EQ(FileCancelLoad(id), -1);
        EXPECT_FALSE(SetLoadCompletion(id, RecordCompletion));
        // A stale id returns -1 from the wait and leaves the buffer untouched.
        void* buffer = &buffer;
        EXPECT_EQ(FileLoadAsyncWait(id, &buffer, nullptr), -1);
        EXPECT_EQ(buffer, &buffer);
    }
    EXPECT_TRUE(sharesASlot);
    EXPECT_EQ(Collect(reused), "abc");
    // The id 0 and ids naming no live load are refused with -1.
    for (LoadId bad : {0u, 1u, 255u, 0x1FFu}) EXPECT_EQ(IsLoadDone(bad), -1) << bad;
}

TEST_F(AsyncLoads, CompletionRoutinesRunOnTheIoThreadOrAtOnceWhenFinished)
{
    MakeFile("c/f.bin", "abc");
    FileNode* file = FileOpen("C:\\f.bin", kFileModeRead, 100);
    ASSERT_NE(file, nullptr);
    ThreadGate gate;
    // Holds the I/O thread on the open C: file, so the next load stays pending and IsLoadDone
    // reports 0.
    HoldThread(file, gate);
    const LoadId held = FileLoadAsync("C:\\f.bin", 0);
    EXPECT_EQ(IsLoadDone(held), 0);
    // A routine set while the load is pending runs later on the I/O thread.
    EXPECT_TRUE(SetLoadCompletion(held, RecordCompletion));
    gate.released.Set();
    ASSERT_TRUE(WaitFor([&] { return IsLoadDone(held) == 1; }));
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(completions_.mutex);
        return !completions_.ids.empty();
    }));
    EXPECT_EQ(Collect(held), "abc");

    const LoadId finished = FileLoadAsync("C:\\f.bin", 0);
    ASSERT_TRUE(WaitFor([&] { return IsLoadDone(finished) == 1; }));
    // A routine set after the load has finished runs at once, on the calling thread.
    EXPECT_TRUE(SetLoadCompletion(finished, RecordCompletion));
    {
        std::lock_guard lock(completions_.mutex);
        EXPECT_EQ(completions_.ids, (std::vector<LoadId>{held, finished}));
        EXPECT_NE(completions_.threads[0], platform::GetCurrentThreadId());
        EXPECT_EQ(completions_.threads[1], platform::GetCurrentThreadId());
    }
    EXPECT_EQ(Collect(finished), "abc");
    EXPECT_TRUE(FileClose(file, 100));
}

namespace {

// Each finished load starts the load of the next file from its completion
// routine, on the I/O thread.
struct Chain {
    // next counts the completions, and ids holds the id of each link. Both are atomic because the
    // I/O thread writes them while the test reads them.
    std::atomic<int> next{0};
    std::atomic<LoadId> ids[3] = {};
};
Chain* g_chain = nullptr;
const char* const kChainFiles[] = {"R:\\one.bin", "R:\\two.bin", "R:\\three.bin"};

void StartNextInChain(LoadId)
{
    // fetch_add returns the old count. The first completion loads index 1 and the second loads
    // index 2; the third gives index 3 and ends the chain, leaving next at 3.
    const int index = g_chain->next.fetch_add(1) + 1;
    if (index >= 3) return;
    const LoadId id = FileLoadAsync(kChainFiles[index], 0);
    g_chain->ids[index].store(id);
    SetLoadCompletion(id, StartNextInChain);
}

} // namespace

TEST_F(AsyncLoads, CompletionRoutinesCanChainFurtherLoads)
{
    MakeFile("r/one.bin", Pattern(9000));
    MakeFile("r/two.bin", "two");
    MakeFile("r/three.bin", Pattern(30000));
    Chain state;
    g_chain = &state;
    const LoadId first = FileLoadAsync(kChainFiles[0], 0);
    state.ids[0].store(first);
    SetLoadCompletion(first, StartNextInChain);
    // Waits only until the last link has started; each Collect then waits for its own load.
    ASSERT_TRUE(WaitFor([&] { return state.ids[2].load() != 0; }));
    EXPECT_EQ(Collect(state.ids[0]), Pattern(9000));
    EXPECT_EQ(Collect(state.ids[1]), "two");
    EXPECT_EQ(Collect(state.ids[2]), Pattern(30000));
    // Waits for the third completion, so that no routine can touch g_chain after it is cleared.
    ASSERT_TRUE(WaitFor([&] { return state.next.load() == 3; }));
    g_chain = nullptr;
}

TEST_F(AsyncLoads, CancellingFreesWhatTheLoaderAllocated)
{
    MakeFile("r/f.bin", Pattern(20000));
    // Finished, not collected, nobody waiting: freed at once.
    const LoadId finished = FileLoadAsync("R:\\f.bin", 0);
    ASSERT_TRUE(WaitFor([&] { return IsLoadDone(finished) == 1; }));
    EXPECT_EQ(allocator_.Freed("ASYNCFILE BUF"), 0);
    // A finished load that nobody collected is freed by the cancel itself, and its id becomes
    // invalid.
    EXPECT_EQ(FileCancelLoad(finished), 1);
    EXPECT_EQ(allocator_.Freed("ASYNCFILE BUF"), 1);
    EXPECT_EQ(IsLoadDone(finished), -1);
    EXPECT_EQ(FileCancelLoad(finished), -1);

    // Cancelled in the middle of its reads: the chain closes the file, frees
    // the block and the slot.
    ReadGate gate;
    const LoadId loading = StartHeldLoad(gate);
    // A second cancel and a wait on the cancelled id both return -1, and the wait leaves the
    // buffer untouched.
    EXPECT_EQ(FileCancelLoad(loading), 1);
    EXPECT_EQ(FileCancelLoad(loading), -1);
    void* buffer = &buffer;
    EXPECT_EQ(FileLoadAsyncWait(loading, &buffer, nullptr), -1);
    EXPECT_EQ(buffer, &buffer);
    // The block is freed only after the held read is let go and the chain reaches its end.
    gate.go.Set();
    ASSERT_TRUE(WaitFor([&] { return IsLoadDone(loading) == -1; }));
    ASSERT_TRUE(WaitFor([&] { return allocator_.Freed("ASYNCFILE BUF") == 2; }));
    // Stops holding reads so the delete and later tests can use the drive.
    recorder_.beforeRead = nullptr;
    EXPECT_TRUE(FileDelete("R:\\f.bin", 100));
}

TEST_F(AsyncLoads, CancelWhileTheOwnerWaitsGivesNothing)
{
    MakeFile("r/f.bin", Pattern(20000));
    ReadGate gate;
    const LoadId id = StartHeldLoad(gate);
    void* buffer = &buffer;
    std::uint32_t size = 7;
    std::atomic<int> result{0};
    // The owner may or may not be waiting yet when the cancel comes. Either way its wait must
    // return -1.
    std::thread owner([&] { result = FileLoadAsyncWait(id, &buffer, &size); });
    // Whether the owner is already waiting or not, the load gives nothing,
    // and everything it held is freed.
    EXPECT_EQ(FileCancelLoad(id), 1);
    gate.go.Set();
    owner.join();
    EXPECT_EQ(result.load(), -1);
    // The cancelled wait may clear the buffer or leave it as it was, but it never hands over
    // bytes.
    EXPECT_TRUE(buffer == nullptr || buffer == &buffer);
    ASSERT_TRUE(WaitFor([&] { return IsLoadDone(id) == -1; }));
    ASSERT_TRUE(WaitFor([&] { return allocator_.Freed("ASYNCFILE BUF") == 1; }));
    recorder_.beforeRead = nullptr;
}

TEST_F(AsyncLoads, ShutdownCancelsAndFreesEveryLoad)
{
    MakeFile("r/f.bin", Pattern(20000));
    ReadGate gate;
    const LoadId inFlight = StartHeldLoad(gate);
    gate.go.Set();
    const LoadId finished = FileLoadAsync("R:\\f.bin", 0);
    ASSERT_TRUE(WaitFor([&] { return IsLoadDone(finished) == 1; }));
    // Shutdown cancels the loads in flight and the finished ones, and frees every buffer along
    // with the block named "ASYNCFILE".
    ShutdownAsyncLoads();
    EXPECT_EQ(IsLoadDone(inFlight), -1);
    EXPECT_EQ(IsLoadDone(finished), -1);
    EXPECT_EQ(allocator_.Freed("ASYNCFILE"), 1);
    EXPECT_EQ(allocator_.Allocated("ASYNCFILE BUF"), allocator_.Freed("ASYNCFILE BUF"));
    recorder_.beforeRead = nullptr;
    // After shutdown, loads are refused with id 0.
    EXPECT_EQ(FileLoadAsync("R:\\f.bin", 0), 0u);
    // Starting again with 257 slots still leaves loads refused.
    InitAsyncLoads(257, 0);
    EXPECT_EQ(FileLoadAsync("R:\\f.bin", 0), 0u);
}
