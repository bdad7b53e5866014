// The pair dispatch: the two 12 x 12 tables indexed by the kinds of the first
// and second shape. The overlap table holds the exact tests and sends
// compound shapes' children on; the contact table is what the game calls:
// it routes groups, skeletons, sphere groups and pairs down to the members
// that move, runs an exact test into a private list, stamps its contacts
// with the colliders and hands them to the caller's list. A routed call
// always passes the shape that owns the moving sweep or spheres first, with
// its own collider.
#include "cmn/physics/game/CollisionManager.h"

#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/CollisionMesh.h"
#include "cmn/physics/game/CompoundShapes.h"
#include "cmn/physics/game/Contact.h"
#include "cmn/physics/game/ShapePairTests.h"
#include "cmn/physics/game/SphereGroup.h"

#include <initializer_list>

namespace {

using OverlapTest = Contact* (*)(CollisionShape& first, CollisionShape& second, ContactList& list);
using ContactTest = Contact* (*)(CollisionShape& first, CollisionShape& second, ContactList& list,
                                 const ContactCollider* firstCollider, const ContactCollider* secondCollider);

// Both tables start zeroed, so a test run before InstallPairTests finds a null cell and returns
// null. InstallPairTests then fills every cell with a no-result function and writes the routed
// ones. TestOverlap and TestContacts drop pairs that are disabled or whose world bounds miss,
// refresh stale bounds, and call the cell for the two kinds. Cells are template instances that
// cast each shape to the class the cell's kinds imply, so an entry is valid only in the cell it
// was written for. Compound cells call TestOverlap or TestContacts again on each member, so every
// member passes the same enable and bounds check.
OverlapTest g_overlapTests[kShapeKindCount][kShapeKindCount] = {};
// Filled separately from the overlap table, so one kind pair can route differently in each.
ContactTest g_contactTests[kShapeKindCount][kShapeKindCount] = {};

// Both enabled, their bounds overlapping, the bounds then finished.
bool ReadyForPairTest(CollisionShape& first, CollisionShape& second)
{
    // The overlap check reads the world bounds as they stand; only a pair that passes it pays for
    // UpdateBounds.
    if (!first.IsEnabled() || !second.IsEnabled() || !first.WorldBounds().Overlaps(second.WorldBounds())) return false;
    if (!first.IsBoundsValid()) first.UpdateBounds();
    if (!second.IsBoundsValid()) second.UpdateBounds();
    return true;
}

Contact* HeadIfGrown(const ContactList& list, int before)
{
    // The head is returned only when the count rose since before; a call that added nothing gives
    // null.
    return list.Count() > before ? list.Head() : nullptr;
}

Contact* NoOverlap(CollisionShape&, CollisionShape&, ContactList&)
{
    // Every cell gets one of these first, so a kind pair without a test yields null through a real
    // call.
    return nullptr;
}

Contact* NoContacts(CollisionShape&, CollisionShape&, ContactList&, const ContactCollider*, const ContactCollider*)
{
    return nullptr;
}

template <auto Test, class First, class Second>
Contact* OverlapCell(CollisionShape& first, CollisionShape& second, ContactList& list)
{
    // The casts assume the cell's kinds, so this instance is valid only in the cell whose kinds
    // are First and Second.
    return Test(static_cast<First&>(first), static_cast<Second&>(second), list);
}

// The same test with the two shapes exchanged.
template <auto Test, class First, class Second>
Contact* SwappedOverlapCell(CollisionShape& first, CollisionShape& second, ContactList& list)
{
    // Fills the mirrored cell, so a test written for (First, Second) also serves (Second, First),
    // with the shapes put back in its order.
    return Test(static_cast<First&>(second), static_cast<Second&>(first), list);
}

// A group or skeleton first: each child, last to first, against the second.
Contact* CompoundFirstOverlap(CollisionShape& first, CollisionShape& second, ContactList& list)
{
    const int before = list.Count();
    // Each child goes back through TestOverlap with its own kind, so a nested group recurses and a
    // disabled child is skipped.
    for (int i = first.ChildCount() - 1; i >= 0; --i)
        if (CollisionShape* child = first.Child(i)) child->TestOverlap(second, list);
    return HeadIfGrown(list, before);
}

// A group second is tested both ways round.
Contact* GroupSecondOverlap(CollisionShape& first, CollisionShape& second, ContactList& list)
{
    const int before = list.Count();
    // Both orders run for each child, so a child whose kind has a cell only one way round is still
    // tested; a kind pair filled both ways runs its test twice.
    for (int i = second.ChildCount() - 1; i >= 0; --i) {
        CollisionShape* child = second.Child(i);
        if (!child) continue;
        child->TestOverlap(first, list);
        first.TestOverlap(*child, list);
    }
    return HeadIfGrown(list, before);
}

// A skeleton second only one way.
Contact* SkeletonSecondOverlap(CollisionShape& first, CollisionShape& second, ContactList& list)
{
    const int before = list.Count();
    for (int i = second.ChildCount() - 1; i >= 0; --i)
        if (CollisionShape* child = second.Child(i)) first.TestOverlap(*child, list);
    return HeadIfGrown(list, before);
}

// The exact test of a sweep into a private list; its contacts, stamped with
// the colliders, go to the caller's list.
template <auto Test, class Other>
Contact* PrivateSweepTest(const SphereSweep& sweep, CollisionShape& other, ContactList& list,
                          const ContactCollider* sweepOwner, const ContactCollider* otherCollider)
{
    // A private list keeps FinalizeContacts to this test's contacts; contacts already in the
    // caller's list are left unstamped.
    ContactList found;
    Test(sweep, static_cast<Other&>(other), found);
    if (found.IsEmpty()) return nullptr;
    FinalizeContacts(found, sweepOwner, otherCollider);
    // The head is read before the move, so the result is the first of the new contacts.
    Contact* firstNew = found.Head();
    list.MoveAllFrom(found);
    return firstNew;
}

template <auto Test, class Other>
Contact* SweepFirstContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                            const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    // The first shape is the sweep and keeps its collider in front.
    return PrivateSweepTest<Test, Other>(static_cast<SphereSweep&>(first), second, list, firstCollider,
                                         secondCollider);
}

template <auto Test, class Other>
Contact* SweepSecondContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                             const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    // The sweep is the second shape here, so shapes and colliders are exchanged to put the sweep
    // and its owner first.
    return PrivateSweepTest<Test, Other>(static_cast<SphereSweep&>(second), first, list, secondCollider,
                                         firstCollider);
}

// A sphere moves as the sweep of its last step; against a cone that sweep
// is rebuilt first.
template <auto Test, class Other, bool Rebuild>
Contact* SphereSweepContacts(CollisionSphere& sphere, CollisionShape& other, ContactList& list,
                             const ContactCollider* sphereCollider, const ContactCollider* otherCollider)
{
    // Only the cone cell sets Rebuild; the mesh cell tests the sweep as last stored.
    if constexpr (Rebuild) sphere.RebuildSweep();
    return PrivateSweepTest<Test, Other>(sphere.Sweep(), other, list, sphereCollider, otherCollider);
}

template <auto Test, class Other, bool Rebuild>
Contact* SphereFirstContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                             const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SphereSweepContacts<Test, Other, Rebuild>(static_cast<CollisionSphere&>(first), second, list,
                                                     firstCollider, secondCollider);
}

template <auto Test, class Other, bool Rebuild>
Contact* SphereSecondContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                              const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SphereSweepContacts<Test, Other, Rebuild>(static_cast<CollisionSphere&>(second), first, list,
                                                     secondCollider, firstCollider);
}

// Against a sphere a box stands for its inner shape.
Contact* SphereAgainstBoxInner(CollisionShape& sphere, CollisionShape& box, ContactList& list,
                               const ContactCollider* sphereCollider, const ContactCollider* boxCollider)
{
    CollisionShape* inner = static_cast<CollisionBox&>(box).Inner();
    // The inner shape goes through TestContacts, so its own kind picks the cell and its bounds are
    // checked again; a box without one gives null.
    return inner ? sphere.TestContacts(*inner, list, sphereCollider, boxCollider) : nullptr;
}

Contact* SphereFirstBoxContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                                const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SphereAgainstBoxInner(first, second, list, firstCollider, secondCollider);
}

Contact* BoxFirstSphereContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                                const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    // The box comes first here, so sphere and colliders are swapped to lead with the sphere.
    return SphereAgainstBoxInner(second, first, list, secondCollider, firstCollider);
}

// Each sphere of the group, in order, against the other shape.
Contact* SpheresAgainst(CollisionShape* group, CollisionShape* other, ContactList& list,
                        const ContactCollider* groupCollider, const ContactCollider* otherCollider)
{
    // Null shapes, or a moving shape that is not a sphere group (such as a pair whose First is
    // another kind), give null.
    if (!group || !other || group->Kind() != kShapeKindSphereGroup) return nullptr;
    auto& spheres = static_cast<SphereGroup&>(*group);
    const int before = list.Count();
    // Each sphere is dispatched by its own kind in index order, carrying the group's collider.
    for (int i = 0; i < spheres.SphereCount(); ++i)
        spheres.Sphere(i).TestContacts(*other, list, groupCollider, otherCollider);
    return HeadIfGrown(list, before);
}

Contact* GroupSpheresFirst(CollisionShape& first, CollisionShape& second, ContactList& list,
                           const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SpheresAgainst(&first, &second, list, firstCollider, secondCollider);
}

Contact* GroupSpheresSecond(CollisionShape& first, CollisionShape& second, ContactList& list,
                            const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SpheresAgainst(&second, &first, list, secondCollider, firstCollider);
}

// A pair stands for its first child (a sphere group) when it moves and for
// its second when it is hit.
Contact* GroupSpheresAgainstPair(CollisionShape& first, CollisionShape& second, ContactList& list,
                                 const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    // Against a pair, the pair's Second is the target.
    return SpheresAgainst(&first, static_cast<ShapePair&>(second).Second(), list, firstCollider, secondCollider);
}

Contact* PairAgainstGroupSpheres(CollisionShape& first, CollisionShape& second, ContactList& list,
                                 const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SpheresAgainst(&second, static_cast<ShapePair&>(first).Second(), list, secondCollider, firstCollider);
}

Contact* PairSpheresFirst(CollisionShape& first, CollisionShape& second, ContactList& list,
                          const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    // The pair's First is the mover against the other shape.
    return SpheresAgainst(static_cast<ShapePair&>(first).First(), &second, list, firstCollider, secondCollider);
}

Contact* PairSpheresSecond(CollisionShape& first, CollisionShape& second, ContactList& list,
                           const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    return SpheresAgainst(static_cast<ShapePair&>(second).First(), &first, list, secondCollider, firstCollider);
}

Contact* PairAgainstPair(CollisionShape& first, CollisionShape& second, ContactList& list,
                         const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    // Only the first pair's First and the second pair's Second meet; the other two members are not
    // tested here.
    return SpheresAgainst(static_cast<ShapePair&>(first).First(), static_cast<ShapePair&>(second).Second(), list,
                          firstCollider, secondCollider);
}

// A group or skeleton first: each child, last to first, against the second.
Contact* CompoundFirstContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                               const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    const int before = list.Count();
    // Children run last to first, each through TestContacts with the same colliders, so nested
    // compounds recurse.
    for (int i = first.ChildCount() - 1; i >= 0; --i)
        if (CollisionShape* child = first.Child(i)) child->TestContacts(second, list, firstCollider, secondCollider);
    return HeadIfGrown(list, before);
}

// A group or skeleton second: its children first, the colliders exchanged.
Contact* CompoundSecondContacts(CollisionShape& first, CollisionShape& second, ContactList& list,
                                const ContactCollider* firstCollider, const ContactCollider* secondCollider)
{
    const int before = list.Count();
    // The child leads, so the colliders swap to keep each shape with its own.
    for (int i = second.ChildCount() - 1; i >= 0; --i)
        if (CollisionShape* child = second.Child(i)) child->TestContacts(first, list, secondCollider, firstCollider);
    return HeadIfGrown(list, before);
}

void SetOverlapPair(int a, int b, OverlapTest test, OverlapTest swapped)
{
    // When a equals b the second write replaces the first, so same-kind cells are written directly
    // below.
    g_overlapTests[a][b] = test;
    g_overlapTests[b][a] = swapped;
}

void SetContactPair(int a, int b, ContactTest test, ContactTest swapped)
{
    g_contactTests[a][b] = test;
    g_contactTests[b][a] = swapped;
}

} // namespace

Contact* CollisionShape::TestOverlap(CollisionShape& other, ContactList& list)
{
    if (!ReadyForPairTest(*this, other)) return nullptr;
    const OverlapTest test = g_overlapTests[kind_][other.kind_];
    return test ? test(*this, other, list) : nullptr;
}

Contact* CollisionShape::TestContacts(CollisionShape& other, ContactList& list, const ContactCollider* firstCollider,
                                      const ContactCollider* secondCollider)
{
    if (!ReadyForPairTest(*this, other)) return nullptr;
    const ContactTest test = g_contactTests[kind_][other.kind_];
    return test ? test(*this, other, list, firstCollider, secondCollider) : nullptr;
}

void CollisionManager::InstallPairTests()
{
    // Every cell gets a default, so no lookup finds null after install.
    for (int a = 0; a < kShapeKindCount; ++a) {
        for (int b = 0; b < kShapeKindCount; ++b) {
            g_overlapTests[a][b] = NoOverlap;
            g_contactTests[a][b] = NoContacts;
        }
    }

    SetOverlapPair(kShapeKindSweep, kShapeKindBox, OverlapCell<TestSweepBox, SphereSweep, CollisionBox>,
                   SwappedOverlapCell<TestSweepBox, SphereSweep, CollisionBox>);
    SetOverlapPair(kShapeKindSweep, kShapeKindSphere, OverlapCell<TestSweepSphere, SphereSweep, CollisionSphere>,
                   SwappedOverlapCell<TestSweepSphere, SphereSweep, CollisionSphere>);
    SetOverlapPair(kShapeKindSweep, kShapeKindCone, OverlapCell<TestSweepCone, SphereSweep, CollisionCone>,
                   SwappedOverlapCell<TestSweepCone, SphereSweep, CollisionCone>);
    SetOverlapPair(kShapeKindSweep, kShapeKindMesh, OverlapCell<TestSweepMesh, SphereSweep, CollisionMesh>,
                   SwappedOverlapCell<TestSweepMesh, SphereSweep, CollisionMesh>);
    // Same kind on both sides, so one direct cell.
    g_overlapTests[kShapeKindBox][kShapeKindBox] = OverlapCell<TestBoxBox, CollisionBox, CollisionBox>;
    SetOverlapPair(kShapeKindBox, kShapeKindSphere, OverlapCell<TestBoxSphere, CollisionBox, CollisionSphere>,
                   SwappedOverlapCell<TestBoxSphere, CollisionBox, CollisionSphere>);
    SetOverlapPair(kShapeKindBox, kShapeKindCone, OverlapCell<TestBoxCone, CollisionBox, CollisionCone>,
                   SwappedOverlapCell<TestBoxCone, CollisionBox, CollisionCone>);
    g_overlapTests[kShapeKindCone][kShapeKindCone] = OverlapCell<TestConeCone, CollisionCone, CollisionCone>;
    // The group row covers every kind, the group column and skeleton row all but group, and the
    // skeleton column only kinds numbered below group. Because the skeleton row skips the group
    // column, skeleton against group keeps GroupSecondOverlap, and group against group takes
    // CompoundFirstOverlap.
    for (int k = 0; k < kShapeKindCount; ++k) {
        g_overlapTests[kShapeKindGroup][k] = CompoundFirstOverlap;
        if (k != kShapeKindGroup) g_overlapTests[k][kShapeKindGroup] = GroupSecondOverlap;
        if (k != kShapeKindGroup) g_overlapTests[kShapeKindSkeleton][k] = CompoundFirstOverlap;
        if (k < kShapeKindGroup) g_overlapTests[k][kShapeKindSkeleton] = SkeletonSecondOverlap;
    }

    // Sweep contacts pair with box, cone and mesh both ways round, each through a private list.
    SetContactPair(kShapeKindSweep, kShapeKindBox, SweepFirstContacts<TestSweepBox, CollisionBox>,
                   SweepSecondContacts<TestSweepBox, CollisionBox>);
    SetContactPair(kShapeKindSweep, kShapeKindCone, SweepFirstContacts<TestSweepCone, CollisionCone>,
                   SweepSecondContacts<TestSweepCone, CollisionCone>);
    SetContactPair(kShapeKindSweep, kShapeKindMesh, SweepFirstContacts<TestSweepMesh, CollisionMesh>,
                   SweepSecondContacts<TestSweepMesh, CollisionMesh>);
    // A sphere against a cone or mesh is tested as its sweep, and the cone cell rebuilds the sweep
    // first.
    SetContactPair(kShapeKindSphere, kShapeKindCone, SphereFirstContacts<TestSweepCone, CollisionCone, true>,
                   SphereSecondContacts<TestSweepCone, CollisionCone, true>);
    SetContactPair(kShapeKindSphere, kShapeKindMesh, SphereFirstContacts<TestSweepMesh, CollisionMesh, false>,
                   SphereSecondContacts<TestSweepMesh, CollisionMesh, false>);
    SetContactPair(kShapeKindSphere, kShapeKindBox, SphereFirstBoxContacts, BoxFirstSphereContacts);
    // These lines run before the mesh, pair, group and skeleton lines below, so a listed kind that
    // a later line also covers ends with the later entry. Kind 7 is in the column list only.
    for (int k : {0, 1, 2, 3, 5, 9}) g_contactTests[kShapeKindSphereGroup][k] = GroupSpheresFirst;
    for (int k : {0, 1, 2, 3, 5, 7, 9}) g_contactTests[k][kShapeKindSphereGroup] = GroupSpheresSecond;
    SetContactPair(kShapeKindSphereGroup, kShapeKindMesh, GroupSpheresFirst, GroupSpheresSecond);
    SetContactPair(kShapeKindSphereGroup, kShapeKindPair, GroupSpheresAgainstPair, PairAgainstGroupSpheres);
    SetContactPair(kShapeKindPair, kShapeKindMesh, PairSpheresFirst, PairSpheresSecond);
    g_contactTests[kShapeKindPair][kShapeKindPair] = PairAgainstPair;
    // The group and skeleton rows run over kinds up to group, the group column over kinds below
    // it.
    for (int k = 0; k <= kShapeKindGroup; ++k) {
        g_contactTests[kShapeKindGroup][k] = CompoundFirstContacts;
        if (k < kShapeKindGroup) g_contactTests[k][kShapeKindGroup] = CompoundSecondContacts;
        g_contactTests[kShapeKindSkeleton][k] = CompoundFirstContacts;
    }
    // Runs last, so every cell of the skeleton column, group and skeleton against skeleton
    // included, hands the skeleton's children in first; each child then meets the first shape
    // through its own row.
    for (int k = 0; k < kShapeKindCount; ++k) g_contactTests[k][kShapeKindSkeleton] = CompoundSecondContacts;
}
