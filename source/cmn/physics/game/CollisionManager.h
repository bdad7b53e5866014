// The collision manager of the game's collision layer: one program-wide
// object that keeps the match's contact records and runs the pair tests
// every full simulation step. As yet it keeps only its allocator and the
// number of contact records it was given; no pairs are tested.
#pragma once

class ForwardingAllocator;

class CollisionManager {
public:
    // Keeps the allocator and the contact count for the match.
    void              Init(ForwardingAllocator* allocator, int contacts);
    void              Update() {}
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

// Opens "gamedata/geomlib.bnd" and loads the game's collision shapes; as yet
// there are no shapes to load.
void LoadCollisionShapeLibrary();
void ReleaseCollisionShapeLibrary();

// Frees the temporary records of the simulation step (the argument is the
// step's kind, 1 for a match step).
void ReleaseStepRecords(int kind);
