// Drivers of registered values and the watchers that compute them.
#include "cmn/behaviour/Driver.h"

#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"

namespace YOM {

Watcher::~Watcher()
{
    DetachWatcher();
}

void Watcher::AttachWatcher(Driver* driver)
{
    DetachWatcher();
    Watcher** link = &driver->first_;
    Watcher* prev = nullptr;
    while (*link && (*link)->priority_ > priority_) {
        prev = *link;
        link = &(*link)->next_;
    }
    next_ = *link;
    prev_ = prev;
    if (next_) next_->prev_ = this;
    *link = this;
    driver->object_->AddReference();
    driver_ = driver;
    OnAttach();
}

void Watcher::DetachWatcher()
{
    Driver* driver = driver_;
    if (!driver) return;
    if (prev_) prev_->next_ = next_;
    else driver->first_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
    driver_ = nullptr;
    // The last reference may destroy the object and with it the driver. A
    // driver whose object is being destroyed (the registry torn down under
    // its watchers) has no object left to release.
    if (driver->object_) driver->object_->Release();
    OnDetach();
}

void Watcher::SetPriority(int priority)
{
    priority_ = priority;
    Driver* driver = driver_;
    if (!driver) return;
    RegisteredDataObject* object = driver->object_;
    object->AddReference(); // keeps the driver while the watcher moves
    DetachWatcher();
    AttachWatcher(driver);
    object->Release();
}

Driver::~Driver()
{
    if (object_) object_->ForgetDriver();
    while (first_) first_->DetachWatcher();
}

void Driver::Update(float step)
{
    if (!first_) return;
    first_->Compute(object_->Typed(), step);
    if (ListenerList* listeners = object_->GetListeners()) listeners->Notify(object_->Typed());
}

} // namespace YOM
