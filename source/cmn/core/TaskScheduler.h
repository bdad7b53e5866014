// The task scheduler: long jobs (simulating days of a season, writing a
// league) cut into steps that run one slice per frame, so the front end keeps
// drawing and can show progress. Steps sit in task lists run one after the
// other; the scheduler advances every list once per frame, oldest first, and
// drops a list in the frame it finishes.
#pragma once

#include <cstddef>
#include <cstdint>

// One step of a long job. The list that holds it owns it and deletes it when
// it finishes.
class TaskStep {
public:
    virtual ~TaskStep() = default;
    // Does one slice of work.
    virtual void Step(float elapsedSeconds) = 0;
    // The step is finished once this reaches 1.0.
    virtual float Progress() const = 0;
};

// Steps run one after the other. Invariant: 0 <= current <= count <= capacity;
// the list is finished when current = count.
class TaskList {
public:
    // A list that can hold `capacity` steps; when its array cannot be
    // allocated it holds none and refuses every step.
    explicit TaskList(int capacity);
    ~TaskList();
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    // Appends a step (null entries are allowed and skipped) and takes
    // ownership of it. A full list refuses, reports it and leaves the step
    // with the caller.
    [[nodiscard]] bool Add(TaskStep* step);

    // One slice of the current step; a step that reaches 1.0 is deleted and
    // the next one starts in the next call.
    void Run(float elapsedSeconds);
    bool IsDone() const { return current_ == count_; }
    // 0.0 to 1.0 through the steps, 100.0 once finished.
    float Progress() const;

    int Capacity() const { return capacity_; }
    int Count() const { return count_; }
    int Current() const { return current_; }

private:
    friend class TaskScheduler;

    TaskList* newer_ = nullptr;
    TaskList* older_ = nullptr;
    TaskStep** steps_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
    int current_ = 0;
};

// The program-wide runner of task lists. The main loop's update object named
// kUpdateName at kUpdatePriority calls Update once per frame with the frame
// time in seconds.
class TaskScheduler {
public:
    static constexpr const char* kUpdateName = "TaskScheduler";
    static constexpr int kUpdatePriority = 0;
    // Game event posted, queued, in the frame in which the last list finished.
    static constexpr std::int32_t kAllListsDoneEvent = 47;

    // Posts a game event; immediate = false queues it for the next dispatch.
    using EventPoster = void (*)(std::int32_t eventId, bool immediate);

    // Creates the empty instance; it stays null when allocation fails.
    static void Create(EventPoster postEvent);
    static TaskScheduler* Instance() { return instance_; }
    // Deletes the instance with its lists and their steps.
    static void Destroy();

    // Links a list in as the newest; the scheduler owns it from now on.
    void AddList(TaskList* list);
    // Runs every list once, oldest first, then frees the finished ones.
    void Update(float elapsedSeconds);
    // The smallest progress of all lists, at most 1.0.
    float Progress() const;
    int ListCount() const { return listCount_; }

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    explicit TaskScheduler(EventPoster postEvent) : postEvent_(postEvent) {}
    ~TaskScheduler();
    void Unlink(TaskList* list);

    static TaskScheduler* instance_;

    EventPoster postEvent_;
    int listCount_ = 0;
    TaskList* newest_ = nullptr;
    TaskList* oldest_ = nullptr;
};
