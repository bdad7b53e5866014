// The collision manager of the game's collision layer: the one program-wide
// object that owns the match's pool of contact records and its collision
// allocator, loads shape files into shapes, and fills the two tables through
// which a pair of shapes finds its test (PairDispatch.cpp). It is made on
// first use and freed at match end, so each match starts with a fresh one.
#pragma once

#include <cstddef>
#include <cstdint>

class CollisionShape;
class ForwardingAllocator;
struct Contact;
struct ShapeFileOptions;

class CollisionManager {
public:
    // Keeps the allocator, takes `contacts` records from it (none when it
    // has no room) and fills the pair tables. A second Init gives the first
    // one's records back.
    void              Init(ForwardingAllocator* allocator, int contacts);
    // Every record becomes unused again; lists that still hold contacts
    // forget them at their next change.
    void              ResetContacts();
    // A record with no colliders or materials and no depth; null when the
    // pool is used up (the caller drops the contact).
    Contact*          AllocContact();
    void              FreeContact(Contact* contact);
    // The chain first .. last of count contacts, linked by next.
    void              FreeContacts(Contact* first, Contact* last, int count);
    // Gives the records back and frees the manager: the next use makes a new
    // one.
    void              Release();

    // The root shape of a shape file image (ShapeFile.h), built in the
    // collision allocator's memory; null when the image is malformed or
    // memory runs out.
    CollisionShape*   LoadShape(const std::uint8_t* image, std::size_t size, const ShapeFileOptions& options);
    // Fills both pair tables; the dispatch of CollisionShape uses them.
    static void       InstallPairTests();

    ForwardingAllocator* GetAllocator() const { return allocator_; }
    // The number of records in the pool.
    int               GetContactCount() const { return count_; }
    int               GetContactsInUse() const { return inUse_; }

private:
    void              FreeRecords();

    Contact*          contacts_ = nullptr;
    int               count_ = 0;
    Contact*          nextUnused_ = nullptr;
    int               inUse_ = 0;
    Contact*          freeHead_ = nullptr;
    Contact*          freeTail_ = nullptr;
    ForwardingAllocator* allocator_ = nullptr;
};

// The manager, made (from the game heap) when there is none.
CollisionManager* GetCollisionManager();
// Counts the pool's resets (and the managers' ends) over the program's run:
// a list that holds contacts of an earlier count holds none.
std::uint32_t GetContactGeneration();

// Frees the temporary records of the simulation step (the argument is the
// step's kind, 1 for a match step).
void ReleaseStepRecords(int kind);
