// Runtime: the graphics library's singleton that knows which memory holds
// loaded graphics data. Loaded blocks are memory ranges; managed pointers into
// a range are reset when it is removed and re-targeted when it moves. A
// removed block's release can wait a number of frames, so the graphics
// processor is done with it first; the device calls ProcessDeferredReleases
// once per frame. The runtime owns the type registry, which links every
// registered data block. Main thread only.
#pragma once

#include "cmn/gfx/core/Allocation.h"
#include "cmn/gfx/core/GrowableArray.h"

#include <cstdint>

namespace ZkglCore {

class ManagedPointer;
class TypeRegistry;

class Runtime : public LibraryObject {
public:
    // Gives a released block's memory back: (block, size, user value).
    using ReleaseRoutine = void (*)(void* pointer, std::uint32_t size, void* user);
    // Told that a block moved: (destination, source, size).
    using MovedRoutine = void (*)(void* destination, void* source, std::uint32_t size);
    // Called before a move whose destination overlaps its own source.
    using MoveStartRoutine = void (*)();

    static constexpr int kPageCount = 4096;

    // Creates the runtime and its registry with the built-in types:
    // kResultOk; kResultOutOfMemory without memory, or the declaration's
    // failure (nothing is left then).
    static int Startup();
    // Unlinks every block and empties the registry (its failure is returned
    // and nothing destroyed), destroys registry and runtime and frees a grown
    // callback pair table; kResultOk.
    static int Shutdown();

    // Frames a removed block waits before its release; 0 releases at once.
    static void SetDeferFrames(int frames);
    static void SetMoveCallback(MoveStartRoutine routine);

    // kResultOk; kResultRangeEmpty for size 0, kResultReleasePending when the
    // memory waits for its release, kResultRangeOverlaps when it overlaps a
    // registered range.
    int AddMemoryRange(void* pointer, std::uint32_t size);
    // Registers a binary object block as a range of its size field and links
    // it: kResultOk; kResultReleasePending as above, kResultRangeOverlaps
    // when a range starts at the block; a link failure is returned and leaves
    // no range.
    int RegisterDataObject(void* block);
    // Resets the managed pointers into the range, unlinks a data block,
    // forgets the range and releases it (deferred when defer frames is set):
    // kResultOk; kResultNullPointer for null, kResultRangeUnknown when not
    // registered.
    int RemoveMemoryRange(void* pointer, ReleaseRoutine release, void* user);
    // Moves a registered range to the destination: kResultOk when done,
    // kResultMoveQueued when queued until memory in the way is released;
    // kResultNullPointer for a null argument, kResultMoveSourcePending when
    // the source already waits to move, kResultMoveSourceUnknown when the
    // source is not registered, kResultMoveDestinationPending when the
    // destination overlaps a waiting move's, kResultMoveDestinationInUse when
    // it overlaps another range; a move's own failure is returned.
    int RequestMove(void* destination, void* source, ReleaseRoutine release, MovedRoutine moved, void* user);
    // The frame tick: counts down the deferred releases, runs those due, and
    // issues the waiting moves again.
    void ProcessDeferredReleases();
    // Runs every deferred release and every waiting move now. Moves that only
    // wait for one another stay queued.
    void FlushDeferredReleases();
    int GetDeferredReleaseCount() const { return releases_.Count(); }
    int GetPendingMoveCount() const { return moves_.Count(); }
    // True while a move runs: type handlers then keep their bindings.
    bool IsMoving() const { return moving_; }

    TypeRegistry* Registry() const { return registry_; }

private:
    friend class ManagedPointer;

    struct Range {
        std::uint8_t* pointer;
        std::uint32_t size;
        std::uint32_t dataBlock;
    };
    struct DeferredRelease {
        std::uint8_t* pointer;
        std::uint32_t size;
        std::int32_t countdown;
        ReleaseRoutine release;
        void* user;
    };
    struct PendingMove {
        std::uint8_t* source;
        std::uint8_t* destination;
        std::uint32_t size;
        MovedRoutine moved;
        ReleaseRoutine release;
        void* user;
    };

    Runtime() = default;
    ~Runtime();

    int FindRange(const void* pointer) const;
    bool WaitsForRelease(const std::uint8_t* pointer, std::uint32_t size) const;
    bool IsPendingSource(const std::uint8_t* pointer) const;
    // Releases now, or deferred when allowed and defer frames is set.
    bool Release(std::uint8_t* pointer, std::uint32_t size, ReleaseRoutine release, void* user, bool deferrable);
    // Runs the due releases of the entries there were at the start; answers
    // how many ran.
    int RunDueReleases();
    int DrainReleases();
    int Move(std::uint8_t* destination, std::uint8_t* source, ReleaseRoutine release, MovedRoutine moved, void* user,
             bool deferrable);
    // Adds every managed pointer whose target lies in the range to the list;
    // false without memory.
    bool CollectPointers(const std::uint8_t* pointer, std::uint32_t size, GrowableArray<ManagedPointer*>& found) const;
    void AdjustPageLinks(const std::uint8_t* source, std::uint32_t size, std::uint8_t* destination);

    ManagedPointer* pages_[kPageCount] = {};
    GrowableArray<Range> ranges_;
    GrowableArray<DeferredRelease> releases_;
    GrowableArray<PendingMove> moves_;
    TypeRegistry* registry_ = nullptr;
    bool moving_ = false;
};

// The runtime, or null before Startup and after Shutdown.
Runtime* GetRuntime();
// The runtime's type registry, or null.
TypeRegistry* GetTypeRegistry();

} // namespace ZkglCore
