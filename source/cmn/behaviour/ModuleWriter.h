// Writes compiled behaviour modules ("YOMBIN"): the header, dependency
// records, the section table and the type, behaviour-class, function and
// further record sections. The engine's built-in modules are made with it.
#pragma once

#include "cmn/behaviour/ImageWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace YOM {

struct ModuleMember {
    std::uint32_t type = 0;
    std::string name;
};

class ModuleWriter {
public:
    ModuleWriter(std::uint32_t libraryId, std::string name) : id_(libraryId), name_(std::move(name)) {}

    // A dependency record with `extraLength` further bytes.
    ModuleWriter& Dependency(std::uint8_t extraLength);
    // Types, in the order they are added. A default value, when given, holds
    // exactly the type word's value size; none means all zero bytes.
    ModuleWriter& Primitive(const std::string& name, std::uint32_t word, std::uint32_t code,
                            ImageBytes defaultValue = {});
    ModuleWriter& Alias(const std::string& name, std::uint32_t word, std::uint32_t target);
    ModuleWriter& IntegerCompatible(const std::string& name, std::uint32_t word);
    ModuleWriter& Array(const std::string& name, std::uint32_t word, std::uint32_t element, std::uint32_t count,
                        ImageBytes defaultValue = {});
    ModuleWriter& Struct(const std::string& name, std::uint32_t word, std::uint32_t base,
                         const std::vector<ModuleMember>& members, ImageBytes defaultValue = {});
    ModuleWriter& Behaviour(std::uint32_t id, const std::string& name, std::uint16_t activationInputs,
                            std::uint16_t activationOutputs, const std::vector<std::uint32_t>& inputTypes,
                            const std::vector<std::uint32_t>& outputTypes);
    ModuleWriter& Function(std::uint32_t id, const std::string& name, const std::vector<std::uint32_t>& parameterTypes,
                           std::uint32_t resultType);
    // One record of a section whose records lie at offsets counted from its
    // count word (behaviour classes, functions, scripts).
    ModuleWriter& AddRecord(std::uint32_t tag, ImageBytes record);

    // Sections follow in the order of their tags.
    ImageBytes Build() const;

private:
    struct Type {
        std::string name;
        std::uint32_t word;
        std::uint16_t kind;
        ImageBytes defaultValue;
        ImageBytes kindData;
    };
    ModuleWriter& AddType(Type type);

    std::uint32_t id_;
    std::string name_;
    std::vector<std::uint8_t> dependencyLengths_;
    std::vector<Type> types_;
    std::map<std::uint32_t, std::vector<ImageBytes>> records_;
};

} // namespace YOM
