// The interfaces native code implements for the engine: behaviour classes,
// native functions, and the node context through which a class sees its node.
#pragma once

#include <cstdint>

namespace YOM {

class NodeInstance;

class BehaviourClass {
public:
    virtual ~BehaviourClass() = default;
    virtual int Activate(NodeInstance* node, int pin) = 0;
    virtual void Update(NodeInstance* node, float step) = 0;
    virtual void Release(NodeInstance* node) = 0;
    // 0 for native classes.
    virtual std::uint32_t TypeTag() const { return 0; }
};

class NativeFunction {
public:
    virtual ~NativeFunction() = default;
    // One pointer per argument (parameters, then extras); the result block has
    // the size of the result type.
    virtual void Call(void** arguments, void* result, int extraCount) = 0;
};

class NodeContext {
public:
    virtual ~NodeContext() = default;
    virtual void FireOutput(NodeInstance* node, int output) = 0;
    // Null when the input has no value. A node's value inputs are its class's,
    // then one per extra word of the node (its extra value pins).
    virtual const void* GetInput(NodeInstance* node, int input) = 0;
    // The declared type word of a value input: the class's for its own
    // inputs, the node's extra word after them; 0 when there is none. The
    // value GetInput gives holds at least that type's size.
    virtual std::uint32_t InputType(NodeInstance* node, int input) = 0;
    virtual void SetOutput(NodeInstance* node, int output, const void* value) = 0;
    virtual int ActivationInputCount(NodeInstance* node) = 0;
    virtual int ExtraActivationOutputCount(NodeInstance* node) = 0;
    virtual int ExtraWordCount(NodeInstance* node) = 0;
    virtual int ExtraValueOutputCount(NodeInstance* node) = 0;
};

} // namespace YOM
