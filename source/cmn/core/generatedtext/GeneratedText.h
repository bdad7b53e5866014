// A text formatted from up to five registered data objects of the behaviour
// engine, bound by path. The text listens to the objects' listener lists, so
// its owner sees the dirty flag once any of them changed and formats again.
//
// The format comes from data, so it is never handed to printf: Format reads
// it itself. A conversion takes the next bound argument; text types
// ("String4" to "String128") print with %s, any other value with the integer
// conversions (d i u x X o c, its bytes as a signed 32-bit value) or the
// floating ones (f F e E g G a A, its bits as a float). Flags, width and
// precision are kept; length modifiers are ignored. A conversion without an
// argument, of the wrong kind or unknown (%n, %p, %*d) is written as it
// stands.
#pragma once

#include "cmn/behaviour/ListenerList.h"

#include <cstddef>
#include <cstdint>

class VorAllocator;

namespace YOM {
class RegisteredDataObject;
class RegistryFolder;
} // namespace YOM

class GeneratedText {
public:
    static constexpr int kMaxArguments = 5;

    GeneratedText() = default;
    // The listener points back at its text.
    GeneratedText(const GeneratedText&) = delete;
    GeneratedText& operator=(const GeneratedText&) = delete;

    // Clears the fields, passes every argument by value and selects the file
    // manager's emitters allocator.
    void Init();
    // Where Bind looks names up; null is the registry root.
    void SetRegistry(YOM::RegistryFolder* registry);
    // Stores the format (not copied: it must outlive the binding) and binds
    // the named objects in order, joining each one's listener list (made
    // when it has none) and taking a reference that Release gives back.
    // False when a name is not found (its argument stays unbound) or the
    // memory runs out; a count above five binds nothing (Format then writes
    // nothing).
    bool Bind(const char* format, int count, const char* const* names);
    // Formats into the buffer of `size` bytes, always terminated; the length
    // written. Nothing is written with more than five arguments.
    int Format(char* buffer, std::size_t size) const;
    // Leaves every list; an emptied list made by a generated text is taken
    // from its object and deleted. The references go back.
    void Release();

    // Set when a bound value changed since ClearDirty.
    bool IsDirty() const { return dirty_ != 0; }
    void ClearDirty() { dirty_ = 0; }

private:
    // The listener's notification marks the text dirty.
    class DirtyListener : public YOM::Listener {
    public:
        explicit DirtyListener(GeneratedText* owner) : owner_(owner) {}
        int OnNotify(void*) override
        {
            owner_->dirty_ = 1;
            return 0;
        }

    private:
        GeneratedText* owner_;
    };

    // A joined list and the object it came from.
    struct Attached {
        YOM::ListenerList* list;
        YOM::RegisteredDataObject* object;
    };

    YOM::RegistryFolder* registry_ = nullptr;
    const char* format_ = nullptr;
    // The bound objects, read at each Format: a value block may move.
    YOM::RegisteredDataObject* values_[kMaxArguments] = {};
    std::uint8_t byAddress_[kMaxArguments] = {};
    int count_ = 0;
    DirtyListener listener_{this};
    std::uint32_t dirty_ = 0;
    Attached* attached_ = nullptr;
    int attachedCount_ = 0;
    int attachedCapacity_ = 0;
    VorAllocator* allocator_ = nullptr;
};
