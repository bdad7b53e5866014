// The data registry: path splitting, folders, data objects, their extra
// links, registry listeners, the pre-start queue and the registry's start.
#include "cmn/behaviour/Registry.h"

#include "cmn/behaviour/DataObjectValidator.h"
#include "cmn/behaviour/Driver.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/core/MemHelpers.h"
#include "cmn/core/Print.h"

#include <cstdio>
#include <cstring>

namespace YOM {

// Per-object extras allocated only when one of them is set, so plain data objects carry a single
// null pointer.
struct ExtraInfo : EngineAllocated<"ExtraInfo"> {
    DataObjectValidator* validator = nullptr; // owned
    ListenerList* listeners = nullptr;        // not owned
    Driver* driver = nullptr;                 // owned
};

namespace {

// Name buffer size of the named registry: 31 characters plus the terminator.
constexpr std::size_t kNameSize = 32;
// A segment ends after the character at this position of the remaining path.
constexpr std::ptrdiff_t kLastSegmentPosition = 30;

// One path segment: the text and length point into the original path, and the hash is computed
// over exactly that length.
struct Segment {
    const char* text;
    std::size_t length;
    bool folder; // ended at a '/': the path continues behind it
    const char* rest;
    std::uint32_t hash;
};

// Skips leading slashes, then stops at '/' or at the end; for "a/b" the first call gives "a" with
// folder true and rest "b", and the second gives "b" with folder false.
Segment SplitPath(const char* path)
{
    const char* start = path;
    while (*start == '/') ++start;
    const char* end = start;
    while (*end && *end != '/' && end - path <= kLastSegmentPosition) ++end;
    const std::size_t length = static_cast<std::size_t>(end - start);
    return Segment{start, length, *end == '/', *end == '/' ? end + 1 : end, HashSegment(start, length)};
}

// The named registry's entries also keep their names, cut to 31 characters.
template <typename Base>
class Named : public Base {
public:
    template <typename... Args>
    Named(const char* name, std::size_t length, Args... args) : Base(args...)
    {
        if (length > kNameSize - 1) length = kNameSize - 1;
        MemCopy(name_, name, length);
        name_[length] = 0;
    }
    // Named entries report their stored name; unnamed ones fall back to RegistryEntry::GetName,
    // which prints the hash.
    const char* GetName(char* buffer, std::size_t size) const override
    {
        if (size) std::snprintf(buffer, size, "%s", name_);
        return buffer;
    }

private:
    char name_[kNameSize];
};

// The pre-start queue is one buffer: request records grow upward from its start and value copies
// grow downward from its end, so the two counters together give the bytes in use.
struct RegistryState {
    RegistryFolder* root = nullptr;
    bool started = false;
    bool named = false;
    RequestBufferProvider provider = nullptr;
    std::uint8_t* queue = nullptr;
    std::size_t queueSize = 0;
    std::size_t records = 0; // bytes of request records from the start
    std::size_t copies = 0;  // bytes of value copies from the end
};
RegistryState g_registry;

struct QueuedRequest {
    RegisteredDataObject** out;
    std::uint32_t type;
    const char* path;
    std::uint8_t flags;
    void* storage;
    const void* minimum;
    const void* maximum;
    RegistryFolder* factory;
    const void* initial;
};

// Creates through the factory, with a temporary range validator when both
// limits are given, and writes the initial value.
RegisteredDataObject* CreateNow(const QueuedRequest& r)
{
    // A request without a factory folder creates its object under the root.
    RegistryFolder* factory = r.factory ? r.factory : g_registry.root;
    RegisteredDataObject* object = nullptr;
    if (r.minimum && r.maximum) {
        // The validator lives only for this call; a named registry keeps a clone of it in the
        // object, and a compact one keeps nothing.
        RangeValidator validator(r.type, r.minimum, r.maximum);
        object = factory->Create(r.type, r.path, r.flags, r.storage, &validator);
    } else {
        object = factory->Create(r.type, r.path, r.flags, r.storage, nullptr);
    }
    if (object && r.initial) object->SetValue(r.initial);
    return object;
}

// Copies a value into the top of the queue so a queued request keeps its limits and initial value
// after the caller's buffers are gone.
const void* CopyToQueueTop(const void* value, std::size_t size)
{
    if (!value) return nullptr;
    g_registry.copies += size;
    std::uint8_t* copy = g_registry.queue + g_registry.queueSize - g_registry.copies;
    MemCopy(copy, value, size);
    return copy;
}

void Enqueue(const QueuedRequest& request)
{
    if (!g_registry.queue) {
        std::size_t size = 0;
        // The buffer comes lazily from the provider on the first queued request; the provider
        // reports its size through the out parameter.
        g_registry.queue = g_registry.provider ? static_cast<std::uint8_t*>(g_registry.provider(&size)) : nullptr;
        g_registry.queueSize = g_registry.queue ? size : 0;
        g_registry.records = g_registry.copies = 0;
        if (!g_registry.queue) FatalError("YOMENGINE: no buffer for data objects requested before the start\n");
    }
    // The top byte of the type word is the value size; for example, with size 4 and minimum,
    // maximum and initial all given, the request needs 12 bytes of copies plus one record.
    const std::size_t valueSize = request.type >> 24;
    const std::size_t copies =
        valueSize * ((request.minimum != nullptr) + (request.maximum != nullptr) + (request.initial != nullptr));
    if (g_registry.queueSize - g_registry.records - g_registry.copies < sizeof(QueuedRequest) + copies)
        FatalError("YOMENGINE: too many data objects requested before the start (%zu bytes of queue)\n",
                   g_registry.queueSize);
    // The record stored in the queue points at the queued copies, not at the caller's values.
    QueuedRequest record = request;
    record.minimum = CopyToQueueTop(request.minimum, valueSize);
    record.maximum = CopyToQueueTop(request.maximum, valueSize);
    record.initial = CopyToQueueTop(request.initial, valueSize);
    MemCopy(g_registry.queue + g_registry.records, &record, sizeof(record));
    g_registry.records += sizeof(record);
}

void ClearQueue()
{
    // Only the pointer and counters are dropped; the buffer itself is not freed here.
    g_registry.queue = nullptr;
    g_registry.queueSize = g_registry.records = g_registry.copies = 0;
}

} // namespace

std::uint32_t HashSegment(const char* text, std::size_t length)
{
    std::uint32_t hash = 5381;
    // Starts at 5381 and multiplies by 33 before adding each character, read as signed so bytes
    // above 127 subtract; for example "ab" gives (5381*33+97)*33+98 = 5863208.
    for (std::size_t i = 0; i < length; ++i) hash = hash * 33 + static_cast<std::uint32_t>(static_cast<signed char>(text[i]));
    return hash;
}

RegistryFolder* NewFolder(std::uint32_t hash, const char* name, std::size_t length, RegistryFolder* parent)
{
    // The registry mode chosen at start decides whether entries store their names; the compact
    // form keeps only hashes.
    if (g_registry.named) return new Named<RegistryFolder>(name, length, hash, parent);
    return new RegistryFolder(hash, parent);
}

RegisteredDataObject* NewDataObject(std::uint32_t type, const char* name, std::size_t length, RegistryFolder* parent,
                                    std::uint8_t flags, void* storage, const DataObjectValidator* validator)
{
    const std::uint32_t hash = HashSegment(name, length);
    RegisteredDataObject* object = g_registry.named
                                       ? new Named<RegisteredDataObject>(name, length, type, hash, parent, flags, storage)
                                       : new RegisteredDataObject(type, hash, parent, flags, storage);
    // An object that could not get its value storage is discarded and creation reports null.
    if (object && !object->IsReady()) {
        delete object;
        return nullptr;
    }
    // The compact registry keeps no validators.
    if (object && validator && g_registry.named) object->SetValidator(validator->Clone());
    return object;
}

const char* RegistryEntry::GetName(char* buffer, std::size_t size) const
{
    // Without a stored name the hash is printed as a signed decimal, so hashes above 2^31 show as
    // negative numbers.
    if (size) std::snprintf(buffer, size, "%d", static_cast<int>(hash_));
    return buffer;
}

RegistryEntry::~RegistryEntry()
{
    RegistryFolder* parent = parent_;
    if (!parent) return;
    parent->Unlink(this);
    // An emptied non-root folder deletes itself, which can cascade up to the root; destroying_
    // stops this while the folder's own destructor is deleting its children.
    if (!parent->first_ && parent->parent_ && !parent->destroying_) delete parent;
}

const char* RegistryEntry::GetPath(char* buffer, std::size_t length) const
{
    // With a zero-length buffer nothing is written; the root contributes an empty string, so a
    // path comes out as "/a/b".
    if (!length) return buffer;
    buffer[0] = 0;
    if (!parent_) return buffer;
    // The parent's path is written first, then this entry's name is appended after a slash.
    parent_->GetPath(buffer, length);
    std::size_t used = std::strlen(buffer);
    char name[kNameSize];
    GetName(name, sizeof(name));
    std::snprintf(buffer + used, length - used, "/%s", name);
    return buffer;
}

RegistryFolder::~RegistryFolder()
{
    destroying_ = true;
    while (first_) delete first_;
}

RegistryEntry* RegistryFolder::FindChild(std::uint32_t hash, bool folder) const
{
    for (RegistryEntry* child = first_; child; child = child->next_) {
        // A folder and a data object with the same hash are distinct, because the kind must match
        // as well.
        if (child->hash_ == hash && child->IsFolder() == folder) return child;
    }
    return nullptr;
}

void RegistryFolder::Append(RegistryEntry* child)
{
    // Children are kept in insertion order, which is the order listeners are told about them.
    RegistryEntry** link = &first_;
    while (*link) link = &(*link)->next_;
    *link = child;
    child->next_ = nullptr;
}

void RegistryFolder::Unlink(RegistryEntry* child)
{
    for (RegistryEntry** link = &first_; *link; link = &(*link)->next_) {
        if (*link == child) {
            *link = child->next_;
            child->next_ = nullptr;
            return;
        }
    }
}

RegistryFolder* RegistryFolder::ChildFolder(std::uint32_t hash, const char* name, std::size_t length, bool create)
{
    // Folders are found by hash only, so two names with the same hash share one folder.
    if (RegistryEntry* found = FindChild(hash, true)) return static_cast<RegistryFolder*>(found);
    if (!create) return nullptr;
    RegistryFolder* folder = NewFolder(hash, name, length, this);
    if (folder) Append(folder);
    return folder;
}

RegisteredDataObject* RegistryFolder::Create(std::uint32_t typeWord, const char* path, std::uint8_t flags,
                                             void* storage, const DataObjectValidator* validator)
{
    RegistryFolder* folder = this;
    // Intermediate segments create missing folders; the first non-folder segment ends the walk and
    // names the object.
    for (Segment segment = SplitPath(path);; segment = SplitPath(segment.rest)) {
        if (segment.folder) {
            folder = folder->ChildFolder(segment.hash, segment.text, segment.length, true);
            if (!folder) return nullptr;
            continue;
        }
        // Asking again for an existing path returns the same object with one more reference
        // instead of a second object.
        if (RegistryEntry* found = folder->FindChild(segment.hash, false)) {
            auto* object = static_cast<RegisteredDataObject*>(found);
            if (g_registry.named && validator && object->Validator()) object->SetValidator(validator->Clone());
            object->AddReference();
            return object;
        }
        RegisteredDataObject* object =
            NewDataObject(typeWord, segment.text, segment.length, folder, flags, storage, validator);
        if (!object) return nullptr;
        folder->Append(object);
        object->AddReference();
        // Listeners of this folder and of every folder above it hear of the new object.
        folder->TellAdded(object);
        return object;
    }
}

RegisteredDataObject* RegistryFolder::Find(const char* path)
{
    RegistryFolder* folder = this;
    for (Segment segment = SplitPath(path);; segment = SplitPath(segment.rest)) {
        RegistryEntry* found = folder->FindChild(segment.hash, segment.folder);
        // Stops at the first missing entry or at the first non-folder segment, which is the object
        // looked for.
        if (!found || !segment.folder) return static_cast<RegisteredDataObject*>(found);
        folder = static_cast<RegistryFolder*>(found);
    }
}

RegistryFolder* RegistryFolder::FindFolder(const char* path, bool create)
{
    RegistryFolder* folder = this;
    for (Segment segment = SplitPath(path);; segment = SplitPath(segment.rest)) {
        // Every segment, including the last, is treated as a folder name.
        folder = folder->ChildFolder(segment.hash, segment.text, segment.length, create);
        if (!folder || !segment.folder) return folder;
    }
}

void RegistryFolder::TellObjects(RegistryListener* listener, bool added)
{
    for (RegistryEntry* child = first_; child; child = child->next_) {
        // Walks the subtree depth first, in each folder's insertion order.
        if (child->IsFolder()) static_cast<RegistryFolder*>(child)->TellObjects(listener, added);
        else if (added) listener->Added(child);
        else listener->Removed(child);
    }
}

void AddRegistryListener(RegistryFolder* folder, RegistryListener* listener)
{
    // The newest listener goes to the front and is immediately told of every object already below
    // the folder, so it never misses earlier objects.
    listener->next_ = folder->listeners_;
    folder->listeners_ = listener;
    folder->TellObjects(listener, true);
}

void RemoveRegistryListener(RegistryFolder* folder, RegistryListener* listener)
{
    // The listener hears every object as removed before it is unlinked, mirroring the replay in
    // AddRegistryListener.
    folder->TellObjects(listener, false);
    for (RegistryListener** link = &folder->listeners_; *link; link = &(*link)->next_) {
        if (*link == listener) {
            *link = listener->next_;
            listener->next_ = nullptr;
            return;
        }
    }
}

RegisteredDataObject::RegisteredDataObject(std::uint32_t typeWord, std::uint32_t hash, RegistryFolder* parent,
                                           std::uint8_t flags, void* storage)
    : RegistryEntry(hash, parent), typed_{typeWord, storage}, flags_(flags)
{
    // Without caller storage the object allocates its own value block and sets ownership bit 1, so
    // the destructor and SetStorage know to free it.
    if (!storage && ValueSize() > 0) {
        typed_.value = EngineAlloc(ValueSize(), "YOM::RegisteredDataObject");
        if (typed_.value) ownership_ |= 1;
    }
}

RegisteredDataObject::~RegisteredDataObject()
{
    if (OwnsValue()) EngineFree(typed_.value);
    if (extra_) {
        if (Driver* driver = extra_->driver) {
            extra_->driver = nullptr;
            // The driver's link back to this object is cleared before the driver is deleted, since
            // the object is going away.
            driver->object_ = nullptr;
            delete driver;
        }
        delete extra_->validator;
        delete extra_;
    }
}

ExtraInfo* RegisteredDataObject::Extra()
{
    // Created on first use; callers check the result because the allocation can fail.
    if (!extra_) extra_ = new ExtraInfo();
    return extra_;
}

void RegisteredDataObject::DropExtraIfEmpty()
{
    // Extras are freed as soon as validator, listeners and driver are all gone.
    if (extra_ && !extra_->validator && !extra_->listeners && !extra_->driver) {
        delete extra_;
        extra_ = nullptr;
    }
}

void RegisteredDataObject::SetValidator(DataObjectValidator* validator)
{
    if (extra_) {
        // The object owns its validator: a replaced one is deleted, and a new one that cannot be
        // stored is deleted too.
        delete extra_->validator;
        extra_->validator = nullptr;
    }
    if (validator) {
        if (Extra()) extra_->validator = validator;
        else delete validator;
    }
    DropExtraIfEmpty();
}

const DataObjectValidator* RegisteredDataObject::Validator() const
{
    return extra_ ? extra_->validator : nullptr;
}

ListenerList* RegisteredDataObject::GetListeners() const
{
    return extra_ ? extra_->listeners : nullptr;
}

void RegisteredDataObject::SetListeners(ListenerList* listeners)
{
    // Storing listeners needs the extras; clearing them never does, and may free the extras.
    if (listeners && !Extra()) return;
    if (extra_) extra_->listeners = listeners;
    DropExtraIfEmpty();
}

Driver* RegisteredDataObject::GetDriver() const
{
    return extra_ ? extra_->driver : nullptr;
}

Driver* RegisteredDataObject::AttachDriver(UpdateList* owner)
{
    if (!Extra()) return nullptr;
    if (!extra_->driver) {
        extra_->driver = new Driver(this);
        if (extra_->driver && owner) owner->AddChild(extra_->driver);
    } else if (!extra_->driver->Parent() && owner) {
        // The driver's first owner is gone (its update list unlinked it):
        // the new owner updates it, or its watchers would never compute.
        owner->AddChild(extra_->driver);
    }
    Driver* driver = extra_->driver;
    DropExtraIfEmpty();
    return driver;
}

void RegisteredDataObject::ForgetDriver()
{
    if (extra_) extra_->driver = nullptr;
    DropExtraIfEmpty();
}

void RegisteredDataObject::SetValue(const void* value)
{
    // A driven object ignores direct writes; its driver supplies the value.
    if (GetDriver()) return;
    if (typed_.value) MemCopy(typed_.value, value, ValueSize());
    // Listeners are notified with the typed value even when the object has no value block.
    if (ListenerList* listeners = GetListeners()) listeners->Notify(&typed_);
}

void RegisteredDataObject::SetStorage(void* block)
{
    // Only an object that allocated its own value swaps it for the caller's block; the caller's
    // block is never freed by the object.
    if (!OwnsValue()) return;
    EngineFree(typed_.value);
    ownership_ &= ~1;
    typed_.value = block;
}

bool RegisteredDataObject::IsValid() const
{
    const DataObjectValidator* validator = Validator();
    // An object without a validator is always valid.
    return !validator || validator->Check(typed_.value);
}

void RegisteredDataObject::Release()
{
    // Create adds a reference for each requester; the object is destroyed only when the last one
    // releases it.
    if (--references_ > 0) return;
    // Listeners hear of the removal while the object is still linked; deleting it then unlinks it
    // and may delete emptied folders.
    Parent()->TellRemoved(this);
    delete this;
}

void RegistryFolder::TellAdded(RegistryEntry* entry)
{
    // Added is reported from the object's own folder outward to the root.
    for (RegistryFolder* folder = this; folder; folder = folder->parent_) {
        for (RegistryListener* l = folder->listeners_; l; l = l->next_) l->Added(entry);
    }
}

void RegistryFolder::TellRemoved(RegistryEntry* entry)
{
    // Removed is reported in the opposite order: the root's listeners first, the object's own
    // folder last.
    if (parent_) parent_->TellRemoved(entry);
    for (RegistryListener* l = listeners_; l; l = l->next_) l->Removed(entry);
}

void SetRequestBufferProvider(RequestBufferProvider provider)
{
    g_registry.provider = provider;
}

void CreateDataObject(RegisteredDataObject** out, std::uint32_t typeWord, const char* path, std::uint8_t flags,
                      void* storage, const void* minimum, const void* maximum, RegistryFolder* factory,
                      const void* initial)
{
    const QueuedRequest request{out, typeWord, path, flags, storage, minimum, maximum, factory, initial};
    // Before the start the request is queued and *out stays null; StartRegistry later writes the
    // created object through the same pointer.
    if (!g_registry.started) {
        Enqueue(request);
        *out = nullptr;
        return;
    }
    *out = CreateNow(request);
}

bool ReleaseDataObject(RegisteredDataObject* object)
{
    // Before the start nothing can be released, and false tells the caller so.
    if (!g_registry.started || !object) return false;
    object->Release();
    return true;
}

RegistryFolder* GetRegistry()
{
    return g_registry.root;
}

bool IsRegistryStarted()
{
    return g_registry.started;
}

bool StartRegistry(int mode)
{
    if (g_registry.started) return true;
    if (!g_registry.root) {
        // Mode 1 selects the compact registry that keeps hashes only; any other mode keeps names
        // and validators.
        g_registry.named = mode != 1;
        g_registry.root = NewFolder(HashSegment("", 0), "", 0, nullptr);
        if (!g_registry.root) return false;
    }
    g_registry.started = true;
    // Queued requests are created in the order they were made, after started is set, so Create
    // sees a running registry.
    for (std::size_t at = 0; at < g_registry.records; at += sizeof(QueuedRequest)) {
        QueuedRequest request;
        MemCopy(&request, g_registry.queue + at, sizeof(request));
        *request.out = CreateNow(request);
    }
    ClearQueue();
    return true;
}

void ResetRegistry()
{
    if (!g_registry.started) return;
    ClearQueue();
    g_registry.started = false;
    // Deleting the root deletes every folder and object beneath it.
    delete g_registry.root;
    g_registry.root = nullptr;
}

const char* CanonicalPath(const char* path, char* buffer, std::size_t size)
{
    if (!size) return buffer;
    // Drops one leading slash and turns backslashes into slashes, cutting to size-1 characters;
    // for example "/x\\y" becomes "x/y".
    if (*path == '/') ++path;
    std::size_t i = 0;
    for (; path[i] && i + 1 < size; ++i) buffer[i] = path[i] == '\\' ? '/' : path[i];
    buffer[i] = 0;
    return buffer;
}

} // namespace YOM
