// Requests: queue order, chunked steps, cancellation, the full table, results
// of requests that are not done, priorities changed while queued and
// synchronous runs that hold a device.
#include "FileLayerFixture.h"

#include "cmn/core/Thread.h"
#include "cmn/core/TimerCallbacks.h"
#include "support/WaitFor.h"

#include <deque>

namespace {

bool Finished(FileRequestId id)
{
    // This polls the status until it leaves pending and returns false if WaitFor gives up. Status
    // does not collect the request, so FileRequestResult still works afterwards.
    return WaitFor([id] { return FileRequestStatus(id) != kFileStatusPending; });
}

} // namespace

// A file of six bytes open on C:, whose thread the tests can hold.
class FileRequestQueue : public FileLayerTest {
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        MakeFile("c/a.bin", "abcdef");
        file_ = FileOpen("C:\\a.bin", kFileModeRead, 100);
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override
    {
        // The gate opens before the close, or the close would queue behind the routine still
        // waiting on it.
        gate_.released.Set();
        if (file_) {
            EXPECT_TRUE(FileClose(file_, 100));
        }
        FileLayerTest::TearDown();
    }
    // The gate's own get-size request occupies the device's I/O thread until released is set.
    void Hold() { HoldThread(file_, gate_); }

    FileNode* file_ = nullptr;
    ThreadGate gate_;
};

// A file of 20000 bytes open on the recording drive R:.
class FileRequestSteps : public FileLayerTest {
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        ASSERT_GE(AddRecordingDrive(), 0);
        MakeFile("r/big.bin", data_);
        file_ = FileOpen("R:\\big.bin", kFileModeRead, 100);
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override
    {
        if (file_) {
            EXPECT_TRUE(FileClose(file_, 100));
        }
        FileLayerTest::TearDown();
    }

    // 20000 bytes is 8192 + 8192 + 3616, two full chunks and a tail.
    const std::string data_ = Pattern(20000);
    FileNode* file_ = nullptr;
};

using FileRequestCancel = FileLayerTest;

TEST_F(FileRequestQueue, RunsByPriorityThenOrderOfIssue)
{
    Hold();

    struct Case {
        const char* name;
        std::uint8_t priority;
    };
    const Case issued[] = {{"first100", 100}, {"second100", 100}, {"late10", 10},
                           {"low150", 150},   {"later10", 10},    {"third100", 100}};
    EventLog log;
    // A deque keeps each entry's address stable as more are pushed, so the user pointers already
    // handed out stay valid.
    std::deque<LoggedCompletion> entries;
    std::vector<FileRequestId> ids;
    for (const Case& c : issued) {
        entries.push_back({&log, c.name});
        ids.push_back(RequestGetSize(file_, c.priority, &entries.back(), LoggedCompletion::Routine));
        ASSERT_NE(ids.back(), 0u);
    }
    gate_.released.Set();
    for (FileRequestId id : ids) ASSERT_TRUE(Finished(id));

    // A lower number runs first: 10 before 100 before 150. Equal priorities run in issue order,
    // and status 1 marks a completed request.
    const std::vector<std::string> expected = {"late10 1",    "later10 1",  "first100 1",
                                               "second100 1", "third100 1", "low150 1"};
    EXPECT_EQ(log.Events(), expected);
    // Each get-size result is the file's 6 bytes.
    for (FileRequestId id : ids) EXPECT_EQ(FileRequestResult(id), 6);
}

TEST_F(FileRequestQueue, IdsCarryTheDeviceSlotAndASequence)
{
    const FileRequestId first = RequestGetSize(file_, 100, nullptr);
    const FileRequestId second = RequestGetSize(file_, 100, nullptr);
    // The low 8 bits of an id hold the device slot.
    EXPECT_EQ(first & 0xFF, static_cast<FileRequestId>(DeviceForPath("C:")));
    // The bits above the slot hold a sequence, one higher for the next request on the device.
    EXPECT_EQ(second >> 8, (first >> 8) + 1);
    for (FileRequestId id : {first, second}) {
        EXPECT_EQ(FileWaitRequest(id), kFileStatusDone);
        EXPECT_EQ(FileRequestResult(id), 6);
    }
}

TEST_F(FileRequestSteps, ChunkedReadRunsInChunkSizedStepsWithOtherRequestsBetween)
{
    // During the first step an urgent request arrives; it runs before the
    // second step.
    LoggedCompletion urgent{&log_, "urgent"};
    FileRequestId urgentId = 0;
    // The hook runs on the I/O thread before each device read, and the check issues the urgent
    // request only once.
    recorder_.beforeRead = [&] {
        if (!urgentId) urgentId = RequestGetSize(file_, 10, &urgent, LoggedCompletion::Routine);
    };
    std::string buffer(data_.size(), '\0');
    LoggedCompletion chunked{&log_, "chunked"};
    const FileRequestId id = RequestReadChunked(file_, 0, buffer.data(), buffer.size(), 100, &chunked,
                                                LoggedCompletion::Routine);
    ASSERT_TRUE(Finished(id));
    ASSERT_TRUE(Finished(urgentId));
    recorder_.beforeRead = nullptr;

    // The first step reads 8192 bytes. The urgent request (priority 10) then runs before the next
    // 8192, and the tail is 20000 - 16384 = 3616.
    const std::vector<std::string> expected = {"read 8192", "urgent 1", "read 8192", "read 3616", "chunked 1"};
    EXPECT_EQ(log_.Events(), expected);
    EXPECT_EQ(FileRequestResult(id), 20000);
    EXPECT_EQ(FileRequestResult(urgentId), 20000);
    EXPECT_EQ(buffer, data_);
}

TEST_F(FileRequestSteps, PlainReadTakesOneStepAndAReadPastTheEndStopsShort)
{
    std::string buffer(30000, '\0');
    // A plain read passes all 30000 bytes to the device at once. From offset 5000 only 15000 bytes
    // remain.
    const FileRequestId id = RequestRead(file_, 5000, buffer.data(), buffer.size(), 100, nullptr);
    EXPECT_EQ(FileWaitRequest(id), kFileStatusDone);
    EXPECT_EQ(FileRequestResult(id), 15000);
    EXPECT_EQ(buffer.substr(0, 15000), data_.substr(5000));
    EXPECT_EQ(log_.Events(), std::vector<std::string>{"read 30000"});
}

TEST_F(FileRequestQueue, CancellingAQueuedRequestCompletesItWithMinusOneAndItNeverRuns)
{
    Hold();

    EventLog log;
    LoggedCompletion kept{&log, "kept"}, cancelled{&log, "cancelled"};
    char keptBuffer[6] = {}, cancelledBuffer[6] = {};
    const FileRequestId keptId = RequestRead(file_, 0, keptBuffer, 6, 100, &kept, LoggedCompletion::Routine);
    const FileRequestId cancelledId = RequestRead(file_, 0, cancelledBuffer, 6, 100, &cancelled, LoggedCompletion::Routine);

    // Cancelling a queued request calls its routine on the caller's thread with -1.
    EXPECT_TRUE(FileCancelRequest(cancelledId));
    // The routine ran on this thread, at once.
    EXPECT_EQ(log.Events(), std::vector<std::string>{"cancelled -1"});
    EXPECT_EQ(FileRequestStatus(cancelledId), kFileStatusCancelled);
    // Once cancelled, the request cannot be cancelled again.
    EXPECT_FALSE(FileCancelRequest(cancelledId));

    gate_.released.Set();
    EXPECT_EQ(FileWaitRequest(keptId), kFileStatusDone);
    EXPECT_EQ(FileWaitRequest(cancelledId), kFileStatusCancelled);
    // The I/O thread marks a request done before it calls the routine.
    ASSERT_TRUE(WaitFor([&] { return log.Events().size() == 2; }));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"cancelled -1", "kept 1"}));
    EXPECT_EQ(FileRequestResult(keptId), 6);
    // The cancelled read never ran: its result is 0 and its buffer stays zeroed.
    EXPECT_EQ(FileRequestResult(cancelledId), 0);
    EXPECT_EQ(std::string(cancelledBuffer, 6), std::string(6, '\0'));
    // A finished request cannot be cancelled.
    EXPECT_FALSE(FileCancelRequest(keptId));
}

TEST_F(FileRequestCancel, OpenCancelledWhileRunningClosesTheFileItOpened)
{
    FileServices services;
    // With a single open-file record, a leaked record would show as a failed reopen.
    services.openFiles = 1;
    Restart(services);
    RecordingDevice& device = recorder_;
    ASSERT_GE(AddRecordingDrive(), 0);
    MakeFile("r/a.bin", "abc");

    platform::Event opening(true, false), release(true, false);
    // The hook parks the I/O thread inside Open, so the cancel arrives while the open is running.
    device.beforeOpen = [&] {
        opening.Set();
        release.Wait(kGenerousWaitMs);
    };
    const FileRequestId open = RequestOpen("R:\\a.bin", kFileModeRead, 100, nullptr);
    ASSERT_TRUE(opening.Wait(kGenerousWaitMs));
    EXPECT_TRUE(FileCancelRequest(open));
    release.Set();
    EXPECT_EQ(FileWaitRequest(open), kFileStatusCancelled);
    device.beforeOpen = nullptr;
    EXPECT_EQ(FileRequestResult(open), 0);

    // The only open-file record came back.
    FileNode* again = FileOpen("R:\\a.bin", kFileModeRead, 100);
    ASSERT_NE(again, nullptr);
    // The record is taken by again, which shows the cancelled open returned it.
    EXPECT_EQ(FileOpen("R:\\a.bin", kFileModeRead, 100), nullptr);
    EXPECT_TRUE(FileClose(again, 100));
}

TEST_F(FileRequestQueue, TheRequestBeyondTheTableIsRefused)
{
    Hold();

    std::vector<FileRequestId> ids;
    // These 127 requests plus the gate's make 128, the default size of the table.
    for (int i = 1; i < 128; ++i) ids.push_back(RequestGetSize(file_, 100, nullptr));
    for (FileRequestId id : ids) ASSERT_NE(id, 0u);
    EXPECT_EQ(RequestGetSize(file_, 100, nullptr), 0u);
    // Opens need a request record too, so both fail while the table is full.
    EXPECT_EQ(RequestOpen("C:\\a.bin", kFileModeRead, 100, nullptr), 0u);
    EXPECT_EQ(FileOpen("C:\\a.bin", kFileModeRead, 100), nullptr);

    gate_.released.Set();
    for (FileRequestId id : ids) {
        EXPECT_EQ(FileWaitRequest(id), kFileStatusDone);
        EXPECT_EQ(FileRequestResult(id), 6);
    }
    // Collected records are free again; the gate's is still uncollected.
    EXPECT_EQ(FileGetSize(file_, 100), 6u);
}

TEST_F(FileRequestQueue, ResultOfARequestThatIsNotDoneIsRefused)
{
    Hold();

    char buffer[6] = {};
    const FileRequestId id = RequestRead(file_, 0, buffer, 6, 100, nullptr);
    // While the request is pending, asking for its result returns kFileResultError and does not
    // collect it.
    EXPECT_EQ(FileRequestResult(id), kFileResultError);
    EXPECT_EQ(FileRequestStatus(id), kFileStatusPending);

    gate_.released.Set();
    EXPECT_EQ(FileWaitRequest(id), kFileStatusDone);
    EXPECT_EQ(FileRequestResult(id), 6);
    // Collected: the id is gone.
    EXPECT_EQ(FileRequestResult(id), kFileResultError);
    EXPECT_EQ(FileRequestStatus(id), kFileStatusUnknown);

    // The bad ids are 0, an id whose sequence is 0x1000 (0x100000 >> 8) beyond the collected one
    // on the same slot, and slot 0xFF with sequence 1.
    const FileRequestId unknown[] = {0u, id + 0x100000u, 0xFFu | (1u << 8)};
    for (FileRequestId bad : unknown) {
        EXPECT_EQ(FileRequestStatus(bad), kFileStatusUnknown) << bad;
        EXPECT_EQ(FileRequestResult(bad), kFileResultError) << bad;
        EXPECT_FALSE(FileCancelRequest(bad)) << bad;
        EXPECT_FALSE(FileSetPriority(bad, 1)) << bad;
        EXPECT_FALSE(FileSetCompletion(bad, LoggedCompletion::Routine)) << bad;
    }
    EXPECT_EQ(FileWaitRequest(0), kFileStatusUnknown);
}

TEST_F(FileRequestQueue, SetPriorityRequeuesAPendingRequest)
{
    Hold();

    EventLog log;
    LoggedCompletion a{&log, "a"}, b{&log, "b"};
    const FileRequestId first = RequestGetSize(file_, 100, &a, LoggedCompletion::Routine);
    const FileRequestId second = RequestGetSize(file_, 100, &b, LoggedCompletion::Routine);
    // The second request moves ahead of the first, which is still queued behind the gate.
    EXPECT_TRUE(FileSetPriority(second, 10));
    gate_.released.Set();
    ASSERT_TRUE(Finished(first));
    ASSERT_TRUE(Finished(second));
    EXPECT_EQ(log.Events(), (std::vector<std::string>{"b 1", "a 1"}));
    // A finished request cannot be reprioritised.
    EXPECT_FALSE(FileSetPriority(first, 10));
    // Both results are collected so that their records are freed.
    FileRequestResult(first);
    FileRequestResult(second);
}

TEST_F(FileRequestQueue, CompletionSetOnADoneRequestIsCalledAtOnce)
{
    EventLog log;
    LoggedCompletion late{&log, "late"};
    // User data is given without a routine, so nothing runs when the request finishes.
    const FileRequestId id = RequestGetSize(file_, 100, &late);
    ASSERT_EQ(FileWaitRequest(id), kFileStatusDone);
    EXPECT_TRUE(log.Events().empty());
    // Attaching a routine to a finished request calls it at once on this thread.
    EXPECT_TRUE(FileSetCompletion(id, LoggedCompletion::Routine));
    EXPECT_EQ(log.Events(), std::vector<std::string>{"late 1"});
    EXPECT_EQ(FileRequestResult(id), 6);
}

TEST_F(FileRequestQueue, SynchronousRunHoldsBackLessUrgentRequests)
{
    const std::string data = Pattern(3000);
    MakeFile("c/big.bin", data);
    FileNode* background = FileOpen("C:\\big.bin", kFileModeRead, 100);
    ASSERT_NE(background, nullptr);

    struct Run {
        FileNode* background;
        std::string buffer = std::string(3000, '\0');
        FileRequestId backgroundId = 0;
        int statusAtEnd = -9;
        std::uint32_t readInside = 0;
    } run{background};
    // The routine issues a background read at 150, then does synchronous work at the run's
    // priority and at priority - 1 (99, more urgent).
    const auto routine = [](std::uint8_t priority, void* user) -> std::uint64_t {
        Run& r = *static_cast<Run*>(user);
        r.backgroundId = RequestRead(r.background, 0, r.buffer.data(), r.buffer.size(), 150, nullptr);
        FileNode* file = FileOpen("C:\\big.bin", kFileModeRead, priority);
        char head[10];
        r.readInside = FileRead(file, 0, head, sizeof(head), priority - 1);
        FileClose(file, priority - 1);
        r.statusAtEnd = FileRequestStatus(r.backgroundId);
        return 42;
    };
    // The slot comes from a C: path, the device of both files.
    EXPECT_EQ(FileRunSync(routine, DeviceForPath("C:\\a.bin"), 100, &run), 42u);
    EXPECT_EQ(run.readInside, 10u);
    // The less urgent background read was held back for the whole run.
    EXPECT_EQ(run.statusAtEnd, kFileStatusPending);
    EXPECT_EQ(FileWaitRequest(run.backgroundId), kFileStatusDone);
    EXPECT_EQ(FileRequestResult(run.backgroundId), 3000);
    EXPECT_EQ(run.buffer, data);
    // With slot -1 the run returns 0.
    EXPECT_EQ(FileRunSync(routine, -1, 100, &run), 0u);
    EXPECT_TRUE(FileClose(background, 100));
}

namespace {

// The second argument is not used.
void ReleaseGate(void* user, std::uint32_t)
{
    static_cast<ThreadGate*>(user)->released.Set();
}

} // namespace

TEST_F(FileRequestQueue, WaitingOnTheMainThreadServesTheTimerCallbacks)
{
    // Only waits on the recorded main thread serve timer callbacks.
    RecordCurrentThread();
    Hold();
    // Only the callback, served while the main thread waits, lets the thread go.
    ASSERT_GE(AddTimerCallback(ReleaseGate, -1, 0, &gate_), 0);
    char buffer[6] = {};
    // This read queues behind the held gate, and it finishes only because the wait served
    // ReleaseGate.
    EXPECT_EQ(FileRead(file_, 0, buffer, 6, 100), 6u);
    // Wait(0) only checks that the event is set, without blocking.
    EXPECT_TRUE(gate_.released.Wait(0));
    RemoveTimerCallback(ReleaseGate);
    ForgetMainThread();
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
}
