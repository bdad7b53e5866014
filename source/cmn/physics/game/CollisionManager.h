// The collision manager of the game's collision layer: one program-wide
// object that keeps the match's contact records and runs the pair tests
// every full simulation step. As yet it keeps only its allocator and the
// number of contact records it was given; no pairs are tested.
#pragma once

#include <cstddef>
#include <cstdint>

class CollisionShape;
class ForwardingAllocator;
struct ShapeFileOptions;

class CollisionManager {
public:
    // Keeps the allocator and the contact count for the match.
    void              Init(ForwardingAllocator* allocator, int contacts);
    void              Update() {}
    // The root shape of a shape file image (ShapeFile.h), built in the
    // collision allocator's memory; null when the image is malformed or
    // memory runs out.
    CollisionShape*   LoadShape(const std::uint8_t* image, std::size_t size, const ShapeFileOptions& options);
    // Gives the contact records back.
    void              Release();

    ForwardingAllocator* GetAllocator() const { return allocator_; }
    int               GetContactCount() const { return contacts_; }

private:
    ForwardingAllocator* allocator_ = nullptr;
    int               contacts_ = 0;
};

// Makes the manager when none exists and returns it; it lives as long as the
// program.
CollisionManager* CreateCollisionManager();
// The manager, or null before it is made.
CollisionManager* GetCollisionManager();

// Frees the temporary records of the simulation step (the argument is the
// step's kind, 1 for a match step).
void ReleaseStepRecords(int kind);
