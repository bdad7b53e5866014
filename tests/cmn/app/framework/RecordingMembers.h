// System members that write what happens to them into a shared event log.
#pragma once

#include "cmn/app/framework/System.h"

#include <string>
#include <vector>

namespace apptest {

using EventLog = std::vector<std::string>;

// Logs "U:" plus its name on each update and keeps the frame time it was given.
class RecordingUpdate : public SYSTEM::UpdateObject {
public:
    RecordingUpdate(SYSTEM::System& parent, const char* name, int priority, EventLog& log)
        : UpdateObject(parent, name, priority), log_(log) {}
    void Update(TimeValue frameTime) override
    {
        log_.push_back(std::string("U:") + GetName());
        lastFrameTime = frameTime;
    }
    // The last frame time seen; it keeps its default value until the first update.
    TimeValue lastFrameTime;

private:
    // The log is held by reference and must outlive the member.
    EventLog& log_;
};

class RecordingPostUpdate : public SYSTEM::PostUpdateObject {
public:
    RecordingPostUpdate(SYSTEM::System& parent, const char* name, int priority, EventLog& log)
        : PostUpdateObject(parent, name, priority), log_(log) {}
    void PostUpdate(TimeValue time) override
    {
        // Logs both name and tick count, so tests can check order and time together.
        log_.push_back(std::string("P:") + GetName() + "=" + std::to_string(time.Ticks()));
    }

private:
    EventLog& log_;
};

class RecordingListener : public SYSTEM::ListenerObject {
public:
    RecordingListener(SYSTEM::System& parent, const char* name, EventLog& log)
        : ListenerObject(parent, name, 0), log_(log) {}
    void Notify(SYSTEM::RenderMember& member) override
    {
        // Names both the listener and the render member it was told about.
        log_.push_back(std::string("N:") + GetName() + ":" + member.GetName());
    }

private:
    EventLog& log_;
};

// Records the parent's stepped time at every tick.
class RecordingTask : public SYSTEM::Task {
public:
    RecordingTask(SYSTEM::System& parent, const char* name, const SYSTEM::TaskSchedule& schedule, EventLog& log)
        : Task(parent, name, schedule), log_(log) {}
    void Tick() override
    {
        // Ticks come from the parent's stepped time, not from a count of calls.
        ticks.push_back(GetParent()->GetSteppedTime().Ticks());
        log_.push_back(std::string("T:") + GetName());
    }
    std::vector<int> ticks;

private:
    EventLog& log_;
};

// A system that records its render-pass calls.
class RecordingSystem : public SYSTEM::System {
public:
    RecordingSystem(const char* name, const SYSTEM::SystemDescription& description, EventLog& log)
        : System(name, description), log_(log) {}
    // Records each member's pre-render pass, in the order the system visits them.
    void PreRenderMember(SYSTEM::RenderMember& member) override
    {
        log_.push_back(std::string("PR:") + member.GetName());
    }
    void RenderMember(SYSTEM::RenderMember& member) override
    {
        // The suffix comes from RenderSuffix, empty here, so derived systems can add to each
        // render record.
        log_.push_back(std::string("R:") + member.GetName() + RenderSuffix());
    }

protected:
    // Added to every render record, for systems that report more.
    virtual std::string RenderSuffix() const { return ""; }

    // Protected so derived systems can add their own records.
    EventLog& log_;
};

} // namespace apptest
