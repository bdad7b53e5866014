// Animation variables: the per-character block of variable slots that the
// graph reads (the context's declarations first, then the database's own
// parameters), the current block being evaluated, the random generator of
// "character:random", and Dravo::VariableInput, the "#INS" binding through
// which choosers and warpers read a variable normalised, clamped or wrapped.
#pragma once

#include "cmn/anim/AnimAlloc.h"

#include <cstdint>

namespace YOM {
class RegisteredDataObject;
class RegistryFolder;
} // namespace YOM

namespace Dravo {

class DataStream;
class Database;

// A float, int or bool, or a behaviour-engine data object whose value is
// read and written through it. A slot that is not writable ignores writes.
struct VariableSlot {
    enum Type : std::int32_t { kUnset, kFloat, kInt, kBool, kObject };
    union Value {
        float f;
        std::int32_t i;
        bool b;
        YOM::RegisteredDataObject* object;
    };

    Value value = {};
    std::int32_t type = kUnset;
    bool writable = true;

    // The value converted; 0 for an unset slot and for a data object that
    // holds no float, int or bool.
    float AsFloat() const;
    std::int32_t AsInt() const;
    bool AsBool() const;
    // True for a float, int or bool, directly or through the data object.
    bool IsScalar() const;
    // Writes in the slot's own type (an unset slot becomes a float or int).
    void Write(float v);
    void Write(std::int32_t v);
    // Replaces the value and its type.
    void Store(float v);
    void Store(std::int32_t v);
};

class VariableBlock : public AnimAllocated {
public:
    VariableBlock(const VariableBlock&) = delete;
    VariableBlock& operator=(const VariableBlock&) = delete;
    // Gives back the references to its data objects.
    ~VariableBlock();

    std::int32_t Count() const { return count_; }
    // Null outside the slots.
    VariableSlot* Slot(std::int32_t n) const { return n >= 0 && n < count_ ? &slots_[n] : nullptr; }
    // Slots outside the block read 0 and ignore writes.
    float GetFloat(std::int32_t n) const;
    std::int32_t GetInt(std::int32_t n) const;
    bool GetBool(std::int32_t n) const;
    YOM::RegisteredDataObject* GetObject(std::int32_t n) const;
    void SetFloat(std::int32_t n, float value);
    void SetInt(std::int32_t n, std::int32_t value);
    // When writable; the block takes a reference to the object.
    void SetObject(std::int32_t n, YOM::RegisteredDataObject* object);

private:
    friend VariableBlock* CreateVariableBlock(const Database&, std::int32_t, YOM::RegistryFolder* const*,
                                              YOM::RegistryFolder*);
    VariableBlock() = default;
    // Takes over the reference the provider gave.
    void Adopt(std::int32_t n, YOM::RegisteredDataObject* object);

    std::int32_t count_ = 0;
    VariableSlot* slots_ = nullptr;
};

// A block for one character of the database's graph: every parameter gets a
// data object from the provider named like its set (the default provider
// otherwise), every declaration of the context left over one from the
// provider whose name starts with the declaration's set (or, as the compact
// registry keeps only name hashes, whose name is the set); a slot whose
// provider yields nothing keeps a plain value of its type. Scalars start at
// 0, and the constants of a "constants" set are written and made read-only.
// Null when memory runs out.
VariableBlock* CreateVariableBlock(const Database& database, std::int32_t providerCount,
                                   YOM::RegistryFolder* const* providers, YOM::RegistryFolder* defaultProvider);

// The block being evaluated; the state instance sets it before it evaluates
// choosers and warpers. Without one every variable reads 0.
void SetCurrentBlock(VariableBlock* block);
VariableBlock* GetCurrentBlock();
float GetFloat(std::int32_t slot);
std::int32_t GetInt(std::int32_t slot);
bool GetBool(std::int32_t slot);
YOM::RegisteredDataObject* GetObject(std::int32_t slot);
void SetObject(std::int32_t slot, YOM::RegisteredDataObject* object);

// The process-wide generator of "character:random".
void SetRandomSeed(std::uint32_t value);
// lo + (next state & 0x7FFFFFFF) 2^-31 (hi - lo).
float RandomFloat(float lo, float hi);

class VariableInput {
public:
    // Unbound, mode 3, range mode 1. Resets the random generator to 0x12345,
    // so the order in which inputs are loaded fixes the draws that follow.
    VariableInput();

    // The "#INS" block; false when the stream has no data or the block
    // cannot be read whole.
    bool Read(DataStream& stream, Database& database);

    // A (the base), B (the scale), D (the range start) and E (the range
    // length). A float scale also keeps C = 1 / B (0 when |B| < 0.001).
    void SetBase(float a) { a_.Store(a); }
    void SetBase(std::int32_t a) { a_.Store(a); }
    void SetScale(float b);
    void SetScale(std::int32_t b) { b_.Store(b); }
    void SetRangeStart(float d) { d_.Store(d); }
    void SetRangeStart(std::int32_t d) { d_.Store(d); }
    void SetRangeLength(float e) { e_.Store(e); }
    void SetRangeLength(std::int32_t e) { e_.Store(e); }
    void SetAll(std::int32_t slot, float a, float b, float d, float e, std::int32_t mode, std::int32_t rangeMode)
    {
        SetAllOf(slot, a, b, d, e, mode, rangeMode);
    }
    // The integer form leaves C alone.
    void SetAll(std::int32_t slot, std::int32_t a, std::int32_t b, std::int32_t d, std::int32_t e, std::int32_t mode,
                std::int32_t rangeMode)
    {
        SetAllOf(slot, a, b, d, e, mode, rangeMode);
    }

    // -1 when not bound: such an input must not be evaluated.
    std::int32_t GetSlot() const { return slot_; }
    std::int32_t GetMode() const { return mode_; }
    std::int32_t GetRangeMode() const { return rangeMode_; }

private:
    template <typename T>
    void SetAllOf(std::int32_t slot, T a, T b, T d, T e, std::int32_t mode, std::int32_t rangeMode)
    {
        slot_ = slot;
        SetBase(a);
        SetScale(b);
        SetRangeStart(d);
        SetRangeLength(e);
        mode_ = mode;
        rangeMode_ = rangeMode;
    }

    friend float EvaluateFloat(const VariableInput& input);
    friend std::int32_t EvaluateInt(const VariableInput& input);

    std::int32_t slot_ = -1;
    VariableSlot a_, b_, c_, d_, e_;
    std::int32_t mode_ = 3;       // 1 at least 0, 2 at most 1, 3 clamped to [0, 1], 4 wrapped into [0, 1]
    std::int32_t rangeMode_ = 1;  // 1: mapped onto the range D, E
};

// The current block's variable at the input's slot, normalised by A and C,
// limited by the mode and mapped onto the range; "character:random" draws a
// fresh value in [D, D + E] instead and stores it in its slot.
float EvaluateFloat(const VariableInput& input);
// The same over integers with the range D, D + E.
std::int32_t EvaluateInt(const VariableInput& input);

} // namespace Dravo
