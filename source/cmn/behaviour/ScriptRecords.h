// Handles on the records of compiled scripts (section 24000 of a module):
// scripts, their nodes, function calls and data-object references, and the
// 8-byte connections and value references between them.
#pragma once

#include "cmn/behaviour/ModuleRecords.h"

namespace YOM {

class RegisteredDataObject;

// How an activation travels: into a node, out through a graph activation output, or into a graph
// value output.
enum ConnectionKind { kConnectNode = 1, kConnectFireOutput = 2, kConnectSetOutput = 3 };
// Where a value is read: zero, a node output, a function call's result, a graph input, a constant
// or a data object.
enum ValueRefKind { kRefZero = 0, kRefNodeOutput = 1, kRefCall = 2, kRefGraphInput = 3, kRefConstant = 4, kRefData = 5 };

// A connection or a value reference: a 32-bit kind and two 16-bit words.
struct Link8 {
    std::uint32_t kind;
    int a;
    int b;
    // a and b are read from the two 16-bit words at offsets 4 and 6.
    static Link8 At(const std::uint8_t* p) { return Link8{LoadLE32(p), LoadLE16(p + 4), LoadLE16(p + 6)}; }
};

class NodeRecord {
public:
    static constexpr int kFixedSize = 44;
    NodeRecord() = default;
    explicit NodeRecord(std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint8_t* Bytes() const { return bytes_; }

    // Valid only after linking, which replaces the id at offset 0 with the class's address;
    // ClassId reads the id at 4 and works before linking.
    BehaviourRecord Class() const { return BehaviourRecord(LoadPtr<std::uint8_t>(bytes_)); }
    std::uint32_t ClassId() const { return LoadLE32(bytes_ + 4); }
    int ActivationInputs() const { return bytes_[24]; }
    int ExtraActivationOutputs() const { return bytes_[25]; }
    int ExtraWords() const { return bytes_[26]; }
    int ExtraValueOutputs() const { return bytes_[27]; }
    // Reads the connection-table pointer LinkScript stores at offset 28; connections are 8 bytes
    // each.
    const std::uint8_t* OutputConnection(int index) const { return LoadPtr<std::uint8_t>(bytes_ + 28) + 8 * index; }
    const std::uint8_t* InputRef(int index) const { return LoadPtr<std::uint8_t>(bytes_ + 32) + 8 * index; }
    std::uint32_t ExtraWord(int index) const { return LoadLE32(LoadPtr<std::uint8_t>(bytes_ + 36) + 4 * index); }
    // The class's activation outputs plus the node's extra ones from byte 25.
    int ActivationOutputCount() const { return Class().ActivationOutputs() + ExtraActivationOutputs(); }
    // The class's value inputs, then one per extra word: the extra words are
    // the types of the node's extra value inputs.
    int ValueInputCount() const { return Class().ValueInputs() + ExtraWords(); }
    std::uint32_t InputType(int index) const
    {
        const int fixed = Class().ValueInputs();
        return index < fixed ? Class().InputType(index) : ExtraWord(index - fixed);
    }
    int ValueOutputCount() const { return Class().ValueOutputs() + ExtraValueOutputs(); }
    // The class's output types, then the node's extra ones.
    std::uint32_t OutputType(int index) const
    {
        const int fixed = Class().ValueOutputs();
        // Extra output types are read through the pointer at offset 40, set at link time.
        return index < fixed ? Class().OutputType(index) : LoadLE32(LoadPtr<std::uint8_t>(bytes_ + 40) + 4 * (index - fixed));
    }

private:
    std::uint8_t* bytes_ = nullptr;
};

class CallRecord {
public:
    static constexpr int kFixedSize = 36;
    CallRecord() = default;
    explicit CallRecord(std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint8_t* Bytes() const { return bytes_; }

    FunctionRecord Function() const { return FunctionRecord(LoadPtr<std::uint8_t>(bytes_)); }
    std::uint32_t FunctionId() const { return LoadLE32(bytes_ + 4); }
    std::uint32_t ExtraCount() const { return LoadLE32(bytes_ + 24); }
    // Arguments are the function's parameters followed by the extra arguments, 8 bytes each.
    const std::uint8_t* ArgumentRef(int index) const { return LoadPtr<std::uint8_t>(bytes_ + 28) + 8 * index; }
    // Index counts extra arguments only, from zero.
    std::uint32_t ExtraType(int index) const { return LoadLE32(LoadPtr<std::uint8_t>(bytes_ + 32) + 4 * index); }
    int ArgumentCount() const { return Function().ParameterCount() + static_cast<int>(ExtraCount()); }

private:
    std::uint8_t* bytes_ = nullptr;
};

class DataRefRecord {
public:
    // The type word, the 64-byte path at 20 and the object pointer at 84 fill 88 bytes.
    static constexpr int kSize = 88;
    static constexpr int kPathSize = 64;
    DataRefRecord() = default;
    explicit DataRefRecord(std::uint8_t* bytes) : bytes_(bytes) {}

    std::uint32_t Type() const { return LoadLE32(bytes_); }
    // The path may fill all 64 bytes without a terminator.
    const char* Path() const { return reinterpret_cast<const char*>(bytes_ + 20); }
    RegisteredDataObject* Object() const { return LoadPtr<RegisteredDataObject>(bytes_ + 84); }
    void SetObject(RegisteredDataObject* object) const { StorePtr(bytes_ + 84, object); }
    // The object pointer's address in the record.
    std::uint8_t* ObjectSlot() const { return bytes_ + 84; }

private:
    std::uint8_t* bytes_ = nullptr;
};

class ScriptRecord {
public:
    static constexpr int kFixedSize = 72;
    static constexpr int kConstantHeader = 20;
    ScriptRecord() = default;
    explicit ScriptRecord(std::uint8_t* bytes) : bytes_(bytes) {}
    // Tests only that the handle points somewhere, not that the record is linked.
    explicit operator bool() const { return bytes_ != nullptr; }
    std::uint8_t* Bytes() const { return bytes_; }

    std::uint32_t Length() const { return LoadLE32(bytes_); }
    std::uint32_t ClassId() const { return LoadLE32(bytes_ + 4); }
    // Valid only after linking stores the class's address at offset 8.
    BehaviourRecord Class() const { return BehaviourRecord(LoadPtr<std::uint8_t>(bytes_ + 8)); }
    int NodeCount() const { return static_cast<int>(LoadLE32(bytes_ + 28)); }
    int CallCount() const { return static_cast<int>(LoadLE32(bytes_ + 32)); }
    int ConstantCount() const { return static_cast<int>(LoadLE32(bytes_ + 36)); }
    int DataRefCount() const { return static_cast<int>(LoadLE32(bytes_ + 40)); }
    // Zero until the script is linked.
    std::uint32_t InstanceSize() const { return LoadLE32(bytes_ + 44); }

    const std::uint8_t* InputConnection(int pin) const { return LoadPtr<std::uint8_t>(bytes_ + 48) + 8 * pin; }
    const std::uint8_t* OutputRef(int index) const { return LoadPtr<std::uint8_t>(bytes_ + 52) + 8 * index; }
    NodeRecord Node(int index) const { return NodeRecord(Entry(56, index)); }
    CallRecord Call(int index) const { return CallRecord(Entry(60, index)); }
    // A constant's value begins past its 20-byte header.
    const std::uint8_t* ConstantValue(int index) const { return Entry(64, index) + kConstantHeader; }
    DataRefRecord DataRef(int index) const { return DataRefRecord(Entry(68, index)); }

private:
    std::uint8_t* Entry(int table, int index) const
    {
        // Two reads: the table pointer in the header, then the record pointer LinkScript wrote
        // into that table.
        return LoadPtr<std::uint8_t>(LoadPtr<std::uint8_t>(bytes_ + table) + 4 * index);
    }
    std::uint8_t* bytes_ = nullptr;
};

} // namespace YOM
