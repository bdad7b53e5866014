// YOM::BehaviourObject: a behaviour-engine object that game code hands
// requests to by id; what a request does is the object's own.
#pragma once

#include <cstdint>

namespace YOM {

class BehaviourObject {
public:
    virtual ~BehaviourObject() = default;
    // The object's answer to the request with its argument.
    virtual std::int32_t Request(std::uint32_t id, void* argument) = 0;
};

} // namespace YOM
