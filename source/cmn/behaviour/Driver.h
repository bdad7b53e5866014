// Drivers and watchers: a driver computes a registered value each frame
// through the first of its watchers, which are kept by descending priority.
#pragma once

#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/UpdateList.h"

namespace YOM {

class Driver;
class RegisteredDataObject;
struct TypedValue;

class Watcher {
public:
    Watcher() = default;
    // Detaches the watcher.
    virtual ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual void Compute(TypedValue*, float) {}

    // Goes before attached watchers of lower or equal priority and takes a
    // reference on the driven object.
    void AttachWatcher(Driver* driver);
    void DetachWatcher();
    void SetPriority(int priority);

    Driver* GetDriver() const { return driver_; }
    int Priority() const { return priority_; }

private:
    friend class Driver;
    Driver* driver_ = nullptr;
    int priority_ = 0;
    Watcher* prev_ = nullptr;
    Watcher* next_ = nullptr;
};

class Driver : public UpdateNode, public EngineAllocated<"Global"> {
public:
    // Detaches every watcher.
    ~Driver() override;
    // The first watcher computes the value, then the object's listeners hear.
    void Update(float step) override;

    RegisteredDataObject* Object() const { return object_; }
    Watcher* FirstWatcher() const { return first_; }

private:
    friend class RegisteredDataObject;
    friend class Watcher;
    explicit Driver(RegisteredDataObject* object) : object_(object) {}

    RegisteredDataObject* object_;
    Watcher* first_ = nullptr;
};

} // namespace YOM
