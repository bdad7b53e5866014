// Handles on the records of a compiled module image: behaviour classes,
// native functions and type descriptors. A handle is the record's address;
// every field is read from the image at its offset.
#pragma once

#include "cmn/behaviour/ImageAccess.h"

#include <cstdint>

namespace YOM {

class BehaviourClass;
class NativeFunction;
class TypeLibrary;

// The value size of a type word is its top byte.
constexpr int ValueSizeOf(std::uint32_t typeWord) { return static_cast<int>(typeWord >> 24); }
// Names in records hold 16 bytes and may fill them: print them with "%.16s".
constexpr int kRecordNameSize = 16;
// Walks through aliases and struct members go no deeper, so a cycle in an
// image ends.
constexpr int kMaxTypeDepth = 32;

class BehaviourRecord {
public:
    static constexpr int kFixedSize = 44;

    BehaviourRecord() = default;
    explicit BehaviourRecord(std::uint8_t* bytes) : bytes_(bytes) {}
    explicit operator bool() const { return bytes_ != nullptr; }
    bool operator==(const BehaviourRecord&) const = default;
    std::uint8_t* Bytes() const { return bytes_; }

    BehaviourClass* Implementation() const { return LoadPtr<BehaviourClass>(bytes_); }
    void SetImplementation(BehaviourClass* implementation) const { StorePtr(bytes_, implementation); }
    std::uint32_t Id() const { return LoadLE32(bytes_ + 4); }
    const char* Name() const { return reinterpret_cast<const char*>(bytes_ + 8); }
    int ActivationInputs() const { return LoadLE16(bytes_ + 24); }
    int ActivationOutputs() const { return LoadLE16(bytes_ + 26); }
    int ValueInputs() const { return LoadLE16(bytes_ + 28); }
    int ValueOutputs() const { return LoadLE16(bytes_ + 30); }
    std::uint32_t AttributeCount() const { return LoadLE32(bytes_ + 32); }
    std::uint32_t InputType(int index) const { return LoadLE32(LoadPtr<std::uint8_t>(bytes_ + 36) + 4 * index); }
    std::uint32_t OutputType(int index) const { return LoadLE32(LoadPtr<std::uint8_t>(bytes_ + 40) + 4 * index); }
    // Points the type pointers at the type words behind the fixed fields.
    void LinkTypes() const;

private:
    std::uint8_t* bytes_ = nullptr;
};

class FunctionRecord {
public:
    static constexpr int kFixedSize = 40;

    FunctionRecord() = default;
    explicit FunctionRecord(std::uint8_t* bytes) : bytes_(bytes) {}
    explicit operator bool() const { return bytes_ != nullptr; }
    bool operator==(const FunctionRecord&) const = default;
    std::uint8_t* Bytes() const { return bytes_; }

    NativeFunction* Implementation() const { return LoadPtr<NativeFunction>(bytes_); }
    void SetImplementation(NativeFunction* implementation) const { StorePtr(bytes_, implementation); }
    std::uint32_t Id() const { return LoadLE32(bytes_ + 4); }
    const char* Name() const { return reinterpret_cast<const char*>(bytes_ + 8); }
    int ParameterCount() const { return LoadLE16(bytes_ + 24); }
    std::uint32_t ResultType() const { return LoadLE32(bytes_ + 28); }
    std::uint32_t AttributeCount() const { return LoadLE32(bytes_ + 32); }
    std::uint32_t ParameterType(int index) const { return LoadLE32(LoadPtr<std::uint8_t>(bytes_ + 36) + 4 * index); }
    void LinkTypes() const;

private:
    std::uint8_t* bytes_ = nullptr;
};

enum TypeKind {
    kTypePrimitive = 0,
    kTypeAlias = 1,
    kTypeIntegerCompatible = 2,
    kTypeArray = 3,
    kTypeStruct = 4,
};

enum PrimitiveCode {
    kPrimU32 = 0,
    kPrimU16 = 1,
    kPrimU8 = 2,
    kPrimS32 = 3,
    kPrimS16 = 4,
    kPrimS8 = 5,
    kPrimChar = 6,
    kPrimFloat = 7,
    kPrimBool = 8,
    kPrimPointer = 9,
    kPrimDataType = 10,
    kPrimEventListener = 11,
    kPrimEventEmitter = 12,
    kPrimGlobal = 13,
};

// A type descriptor, built in the room at offset 32 of its type record.
class TypeDescriptor {
public:
    static constexpr int kRecordHeader = 64;
    static constexpr int kRoomOffset = 32;

    TypeDescriptor() = default;
    // From the descriptor's address (what the type section's slots hold).
    static TypeDescriptor AtRoom(std::uint8_t* room) { return TypeDescriptor(room ? room - kRoomOffset : nullptr); }
    explicit TypeDescriptor(std::uint8_t* record) : record_(record) {}
    explicit operator bool() const { return record_ != nullptr; }
    bool operator==(const TypeDescriptor&) const = default;
    std::uint8_t* Record() const { return record_; }
    std::uint8_t* Room() const { return record_ + kRoomOffset; }

    std::uint32_t Word() const { return LoadLE32(record_ + 4); }
    int ValueSize() const { return ValueSizeOf(Word()); }
    int Kind() const { return LoadLE16(record_ + 12); }
    const char* Name() const { return reinterpret_cast<const char*>(record_ + 16); }
    const std::uint8_t* DefaultValue() const { return record_ + kRecordHeader; }
    TypeLibrary Library() const;

    // Kind data.
    std::uint32_t PrimitiveCodeOf() const { return LoadLE32(KindData()); }
    std::uint32_t AliasTarget() const { return LoadLE32(KindData()); }
    std::uint32_t ElementType() const { return LoadLE32(KindData()); }
    std::uint32_t ElementCount() const { return LoadLE32(KindData() + 4); }
    std::uint32_t OwnMemberCount() const { return LoadLE32(KindData()); }
    std::uint32_t BaseType() const { return LoadLE32(KindData() + 4); }
    std::uint32_t OwnMemberType(std::uint32_t index) const { return LoadLE32(KindData() + 8 + 20 * index); }

    bool Accepts(TypeDescriptor other) const { return Accepts(other, 0); }
    bool HasPrimitiveCode(std::uint32_t code) const { return HasPrimitiveCode(code, 0); }
    // The end of an alias chain; null when a target is missing or the chain
    // does not end.
    TypeDescriptor Resolve() const;
    // Struct members, the base's first; -1 and 0 when absent.
    int MemberCount() const;
    std::uint32_t MemberType(int index) const;
    int MemberOffset(int index) const;
    // The member's name field (kRecordNameSize bytes, not always terminated);
    // null when absent.
    const char* MemberName(int index) const;

    // Builds the descriptor in the room (registration).
    void Construct(TypeLibrary library) const;

private:
    const std::uint8_t* KindData() const { return LoadPtr<std::uint8_t>(record_ + kRoomOffset + 4); }
    bool Accepts(TypeDescriptor other, int depth) const;
    bool HasPrimitiveCode(std::uint32_t code, int depth) const;
    int MemberCount(int depth) const;
    bool Member(int index, int depth, std::uint32_t* type, int* offset) const;

    std::uint8_t* record_ = nullptr;
};

// Steps *position over `count` attribute or dependency records of
// [base, base + limit); false when one does not lie inside.
bool SkipAttributeRecords(const std::uint8_t* base, std::uint64_t limit, std::uint64_t* position, std::uint32_t count);

} // namespace YOM
