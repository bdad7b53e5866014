// AnimManager: the process-wide animation manager. It holds the project
// record of the last registered database that has one; the pools of the
// character animation runtime are not built yet.
#pragma once

#include "cmn/anim/AnimAlloc.h"

namespace Dravo {
class Database;
class Project;
class Record;
} // namespace Dravo

class AnimManager : public Dravo::AnimAllocated {
public:
    // Takes the database's first project record (kind 26) as the project;
    // nothing when the database has none.
    void RegisterDatabase(const Dravo::Database& database);
    const Dravo::Project* GetProject() const { return project_; }
    // Frees the manager; the next GetAnimManager makes a new one.
    void Shutdown();
    // A record that its database destroys stops being the project.
    static void RecordDestroyed(const Dravo::Record* record);

private:
    const Dravo::Project* project_ = nullptr;
};

// The manager, made from animation memory on first use (null only when that
// fails).
AnimManager* GetAnimManager();
