// The data registry: a tree of typed values addressed by slash paths. Every
// look-up compares only the 32-bit hashes of path segments; the compact
// registry (mode 1, the game's) stores no names and no validators.
#pragma once

#include "cmn/behaviour/EngineHost.h"

#include <cstddef>
#include <cstdint>

namespace YOM {

class DataObjectValidator;
class Driver;
class ListenerList;
class RegisteredDataObject;
class RegistryFolder;
class UpdateList;
struct ExtraInfo;

// A type word followed by the value block pointer: what listeners and
// watchers are handed.
struct TypedValue {
    std::uint32_t type;
    void* value;
};

// h = 5381, then h = h * 33 + c for each character, taken as signed 8-bit.
std::uint32_t HashSegment(const char* text, std::size_t length);

class RegistryEntry : public EngineAllocated<"RegistryEntry"> {
public:
    virtual bool IsFolder() const = 0;
    // The stored name, or the name hash as "%d" when the entry stores none;
    // written into the caller's buffer, which is returned.
    virtual const char* GetName(char* buffer, std::size_t size) const;
    // Destruction unlinks the entry; a parent left empty (not the root, and
    // not being destroyed itself) is destroyed too.
    virtual ~RegistryEntry();

    RegistryFolder* Parent() const { return parent_; }
    RegistryEntry* NextSibling() const { return next_; }
    std::uint32_t NameHash() const { return hash_; }
    // "/" and the names from below the root down to this entry, cut to
    // length - 1 characters.
    const char* GetPath(char* buffer, std::size_t length) const;

protected:
    RegistryEntry(std::uint32_t hash, RegistryFolder* parent) : parent_(parent), hash_(hash) {}

private:
    friend class RegistryFolder;
    RegistryFolder* parent_;
    RegistryEntry* next_ = nullptr;
    std::uint32_t hash_;
};

class RegistryListener {
public:
    virtual void Added(RegistryEntry* entry) = 0;
    virtual void Removed(RegistryEntry* entry) = 0;

protected:
    ~RegistryListener() = default;

private:
    friend class RegistryFolder;
    friend void AddRegistryListener(RegistryFolder*, RegistryListener*);
    friend void RemoveRegistryListener(RegistryFolder*, RegistryListener*);
    RegistryListener* next_ = nullptr;
};

class RegistryFolder : public RegistryEntry {
public:
    // Destroys the children first.
    ~RegistryFolder() override;
    bool IsFolder() const override { return true; }

    // Finds or creates the data object at the path and takes a reference.
    // Null when memory runs out.
    RegisteredDataObject* Create(std::uint32_t typeWord, const char* path, std::uint8_t flags, void* storage,
                                 const DataObjectValidator* validator);
    // No reference is taken; null when a segment is missing.
    RegisteredDataObject* Find(const char* path);
    // Follows folder segments only, the last one included.
    RegistryFolder* FindFolder(const char* path, bool create);

    RegistryEntry* FirstChild() const { return first_; }

private:
    friend class RegistryEntry;
    friend class RegisteredDataObject;
    friend void AddRegistryListener(RegistryFolder*, RegistryListener*);
    friend void RemoveRegistryListener(RegistryFolder*, RegistryListener*);
    friend RegistryFolder* NewFolder(std::uint32_t, const char*, std::size_t, RegistryFolder*);

protected:
    RegistryFolder(std::uint32_t hash, RegistryFolder* parent) : RegistryEntry(hash, parent) {}

private:

    RegistryEntry* FindChild(std::uint32_t hash, bool folder) const;
    void Append(RegistryEntry* child);
    void Unlink(RegistryEntry* child);
    RegistryFolder* ChildFolder(std::uint32_t hash, const char* name, std::size_t length, bool create);
    // Added for every data object below, depth first in child order.
    void TellObjects(RegistryListener* listener, bool added);
    // The registry listeners of this folder and its ancestors, nearest first.
    void TellAdded(RegistryEntry* entry);
    // The same, root first.
    void TellRemoved(RegistryEntry* entry);

    RegistryEntry* first_ = nullptr;
    RegistryListener* listeners_ = nullptr;
    bool destroying_ = false;
};

class RegisteredDataObject : public RegistryEntry {
public:
    bool IsFolder() const override { return false; }

    std::uint32_t Type() const { return typed_.type; }
    void* Value() const { return typed_.value; }
    int ValueSize() const { return static_cast<int>(typed_.type >> 24); }
    std::uint8_t Flags() const { return flags_; }
    bool OwnsValue() const { return ownership_ & 1; }
    int ReferenceCount() const { return references_; }
    TypedValue* Typed() { return &typed_; }

    // Copies the value in and notifies the listeners; ignored while a driver
    // is attached.
    void SetValue(const void* value);
    // Drops one reference; at zero tells the registry listeners (root first)
    // and destroys the object.
    void Release();
    void AddReference() { ++references_; }

    ListenerList* GetListeners() const;
    // The list is not owned; null detaches it.
    void SetListeners(ListenerList* listeners);
    // Only an object that owns its value block takes the new block.
    void SetStorage(void* block);
    bool IsValid() const;
    const DataObjectValidator* Validator() const;

    // The driver of the value, made as a child of the owner's update list
    // unless one exists (one left without a parent joins the owner's list);
    // null when memory runs out.
    Driver* AttachDriver(UpdateList* owner);
    Driver* GetDriver() const;

protected:
    RegisteredDataObject(std::uint32_t typeWord, std::uint32_t hash, RegistryFolder* parent, std::uint8_t flags,
                         void* storage);
    ~RegisteredDataObject() override;

private:
    friend class Driver;
    friend class RegistryFolder;
    friend RegisteredDataObject* NewDataObject(std::uint32_t, const char*, std::size_t, RegistryFolder*, std::uint8_t,
                                               void*, const DataObjectValidator*);
    bool IsReady() const { return typed_.value || ValueSize() == 0; }
    ExtraInfo* Extra();
    void SetValidator(DataObjectValidator* validator);
    void DropExtraIfEmpty();
    void ForgetDriver();

    TypedValue typed_;
    std::uint8_t flags_;
    std::uint8_t ownership_ = 0;
    std::uint16_t references_ = 0;
    ExtraInfo* extra_ = nullptr;
};

void AddRegistryListener(RegistryFolder* folder, RegistryListener* listener);
void RemoveRegistryListener(RegistryFolder* folder, RegistryListener* listener);

// Requests made before the registry starts are queued in a buffer the game
// supplies, fetched on the first queued request.
using RequestBufferProvider = void* (*)(std::size_t* size);
void SetRequestBufferProvider(RequestBufferProvider provider);

// Stores the created or found object in *out; before the start *out is null
// and the request is queued (the path text must stay valid until then). A
// null factory is the root. Both limits make a range validator.
void CreateDataObject(RegisteredDataObject** out, std::uint32_t typeWord, const char* path, std::uint8_t flags = 0,
                      void* storage = nullptr, const void* minimum = nullptr, const void* maximum = nullptr,
                      RegistryFolder* factory = nullptr, const void* initial = nullptr);
// False, doing nothing, before the start.
bool ReleaseDataObject(RegisteredDataObject* object);
RegistryFolder* GetRegistry();
bool IsRegistryStarted();

// Mode 1 makes the compact registry, any other the named one; later calls do
// nothing. False when the root cannot be made.
bool StartRegistry(int mode);
// Destroys the tree and clears the queue; new requests queue again.
void ResetRegistry();

// One leading '/' dropped and every '\' made '/', into the caller's buffer.
const char* CanonicalPath(const char* path, char* buffer, std::size_t size);

} // namespace YOM
