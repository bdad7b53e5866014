// The action executor base: a move that an on-ice record runs once per AI
// tick until it reports itself finished, then deletes. Each holds its owner
// skater.
#pragma once

#include <cstdint>

class ActionExecutor {
public:
    virtual ~ActionExecutor() = default;
    // One tick of the move.
    virtual void Run() = 0;
    // A pending executor of higher priority is not replaced by a new one.
    virtual std::int32_t GetPriority() const = 0;
    // 0 in the base; 1 for the one-touch executors.
    virtual std::int32_t GetSecondaryKind() const { return 0; }
    virtual bool IsFinished() const = 0;
    // The executor's class name.
    virtual const char* GetName() const = 0;
};
