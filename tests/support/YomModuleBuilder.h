// Writes what only tests need of the behaviour engine's formats: compiled
// scripts for the program's module writer, script packages, and field access
// for tests that damage built images on purpose.
#pragma once

#include "cmn/behaviour/ImageWriter.h"
#include "cmn/behaviour/ModuleFormat.h"
#include "cmn/behaviour/ModuleWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace yomtest {

using Bytes = YOM::ImageBytes;

struct Connection {
    std::uint32_t kind = 0; // 1 activate node a at b, 2 fire output a, 3 set value output a
    std::uint16_t a = 0;
    std::uint16_t b = 0;
};

struct ValueRef {
    std::uint32_t kind = 0; // 0 zero, 1 node output, 2 call, 3 graph input, 4 constant, 5 data object
    std::uint16_t index = 0;
    std::uint16_t sub = 0;
};

struct Node {
    std::uint32_t classId = 0;
    std::uint8_t activationInputs = 1;
    std::uint8_t extraActivationOutputs = 0;
    std::vector<std::uint32_t> extraWords;
    std::vector<std::uint32_t> extraOutputTypes;
    std::vector<Connection> outputs; // class activation outputs + extra ones
    std::vector<ValueRef> inputs;    // one per value input of the class
};

struct Call {
    std::uint32_t functionId = 0;
    std::vector<std::uint32_t> extraTypes;
    std::vector<ValueRef> arguments; // parameters, then the extras
};

struct DataRef {
    std::uint32_t type = 0;
    std::string path;
};

struct Script {
    std::uint32_t classId = 0;       // top byte: index in the library's script table
    std::vector<Connection> inputs;  // one per activation input of the class
    std::vector<ValueRef> outputs;   // one per value output of the class
    std::vector<Node> nodes;
    std::vector<Call> calls;
    std::vector<Bytes> constants;
    std::vector<DataRef> dataRefs;
};

// The record of a compiled script, for the scripts section of a module:
// writer.AddRecord(YOM::kSectionScripts, WriteScript(script)).
Bytes WriteScript(const Script& script);

// A package: a word not read, the module count, then per module its record
// length (the length word included) and the image.
Bytes BuildPackage(const std::vector<Bytes>& modules);

// Offsets of a built module's sections, found from its section table.
std::uint32_t SectionOffset(const Bytes& module, std::uint32_t tag);

// Little-endian field access for tests that patch built images.
std::uint32_t ReadU32(const Bytes& bytes, std::size_t offset);
void WriteU32(Bytes& bytes, std::size_t offset, std::uint32_t value);

} // namespace yomtest
