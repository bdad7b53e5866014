// Tests of the collision shape library's load from "gamedata/geomlib.bnd"
// through the file manager: every equipment file into its slot, the net only
// beside "debris.gld", a second load, and missing or damaged files.
#include "CollisionFixture.h"
#include "file/manager/FileManagerFixture.h"

#include "cmn/physics/game/CollisionBox.h"
#include "cmn/physics/game/CollisionCone.h"
#include "cmn/physics/game/ShapeMath.h"
#include "cmn/physics/game/SurfaceMaterial.h"

#include <cmath>

namespace {

// Packs the shape into the bytes of a .gld file and pairs them with the entry name, in the form
// the archive writer takes.
BigFileWriterEntry ShapeEntry(const std::string& name, const GldShape& shape)
{
    return {name, WriteShapeFile(shape).bytes};
}

// The goalie copy of this stick is expected to load with a shaft of length 225 and a blade turned
// about x, while the player copy keeps the blade's y row as (0, 1, 0). So the loaded shape depends
// on the slot, not only on these values.
GldShape Stick()
{
    return GldGroup("stick", {GldCone("_stickShaft", "PStickShaft", {0, 0, 0}, {0, 1, 0}, 50, 2, 2.5f),
                              GldBox("_stickBlade", "PStickBlade", {0, -5, 10}, {1, 3, 12},
                                     GldSpheres("_stickBlade", "PStickBlade", {{0, 0, 0, 2}}))});
}

// A one-bone skeleton on "Hips" holding a single sphere group. The part name given here is what
// the loaded shape reports as its Name, as the trapper check shows with "_trapBack".
GldShape Piece(const std::string& name, const std::string& material)
{
    return GldSkeleton(name, {"Hips"}, {GldSpheres(name, material, {{0, 10, 0, 5}})});
}

// The order of these entries matters to the damaged-file test. It truncates index 1
// (player-stick.gld) and erases index 2 (goalie-body.gld).
std::vector<BigFileWriterEntry> Equipment()
{
    return {ShapeEntry("player-body.gld", Piece("_chest", "HardPadding")),
            ShapeEntry("player-stick.gld", Stick()),
            ShapeEntry("goalie-body.gld", Piece("_stomach", "GPants")),
            ShapeEntry("goalie-stick.gld", Stick()),
            ShapeEntry("goalie-lblocker.gld", Piece("_Blocker", "Blocker")),
            ShapeEntry("goalie-rblocker.gld", Piece("_BlockerGlove", "Blocker")),
            ShapeEntry("goalie-ltrapper.gld", Piece("_trapPalm", "Trapper")),
            ShapeEntry("goalie-rtrapper.gld", Piece("_trapBack", "Trapper"))};
}

// The net is placed after debris.gld. Its crossbar is a cone from x = -72 running 144 along +x, so
// it spans -72 to 72 at height 96.
std::vector<BigFileWriterEntry> WithNet(std::vector<BigFileWriterEntry> entries)
{
    entries.push_back(ShapeEntry("debris.gld", GldSpheres("debris", "test", {})));
    entries.push_back(ShapeEntry("net.gld", GldGroup("net", {GldCone("_crossbar", "NetBar", {-72, 96, 0}, {1, 0, 0}, 144, 2, 2)})));
    return entries;
}

class ShapeLibrary : public FileManagerTest {
protected:
    // The collision memory is finished before the file manager fixture is torn down.
    void TearDown() override
    {
        memory.Finish();
        FileManagerTest::TearDown();
    }
    void WriteLibrary(const std::vector<BigFileWriterEntry>& entries) { MakeArchive("c/gamedata/geomlib.bnd", entries); }

    CollisionMemory memory;
};

// Returns null for an empty slot, so callers can stop on an ASSERT instead of dereferencing. The
// found child is cast to a box without checking its kind.
const CollisionBox* Blade(CollisionShapeSlot slot)
{
    CollisionShape* stick = GetCollisionShape(slot);
    return stick ? static_cast<const CollisionBox*>(stick->FindByName("_stickBlade")) : nullptr;
}

}  // namespace

TEST_F(ShapeLibrary, EveryEquipmentFileLoadsIntoItsSlotAndTheLibraryLoadsAgain)
{
    WriteLibrary(WithNet(Equipment()));
    // Loads twice over the same archive: the second load must give the same slots and values as
    // the first.
    for (int round = 0; round < 2; ++round) {
        LoadCollisionShapeLibrary(nullptr);
        for (int slot = 0; slot < kShapeSlotCount; ++slot)
            EXPECT_NE(GetCollisionShape(static_cast<CollisionShapeSlot>(slot)), nullptr) << "slot " << slot;
        CollisionShape* trapper = GetCollisionShape(kShapeRightTrapper);
        ASSERT_NE(trapper, nullptr);
        EXPECT_STREQ(trapper->Name(), "_trapBack");
        EXPECT_EQ(trapper->PartId(), 34);
        EXPECT_STREQ(trapper->Child(0)->Material()->name, "Trapper");
        EXPECT_STREQ(GetCollisionShape(kShapeNet)->Child(0)->Name(), "_crossbar");

        const CollisionBox* player = Blade(kShapePlayerStick);
        const CollisionBox* goalie = Blade(kShapeGoalieStick);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(goalie, nullptr);
        // The goalie blade's y row is turned by 0.15707964 rad about x, giving (0, cos, sin); the
        // player's is left unturned.
        ExpectVector(MatrixRow3(player->LocalMatrix(), 1), 0, 1, 0);
        ExpectVector(MatrixRow3(goalie->LocalMatrix(), 1), 0, std::cos(0.15707964f), std::sin(0.15707964f));
        const auto* shaft = static_cast<const CollisionCone*>(GetCollisionShape(kShapeGoalieStick)->FindByName("_stickShaft"));
        EXPECT_FLOAT_EQ(shaft->Length(), 225.0f);
    }
    // Releasing the bodies empties the slots and must leave no shape blocks alive.
    ReleaseCollisionBodies();
    EXPECT_EQ(GetCollisionShape(kShapePlayerBody), nullptr);
    EXPECT_EQ(memory.LiveShapeBlocks(), 0);
    // The archive image is allocated once per load, so twice over the two rounds.
    EXPECT_EQ(allocator_.Allocated("File::gamedata/geomlib.bnd"), 2);
    EXPECT_EQ(allocator_.LiveNamed("File::gamedata/geomlib.bnd"), 0) << "the archive image is given back";
}

TEST_F(ShapeLibrary, WithoutDebrisThereIsNoNet)
{
    std::vector<BigFileWriterEntry> entries = Equipment();
    // net.gld is present but empty, and debris.gld is absent. The net slot still stays empty,
    // since the net only loads beside debris.
    entries.push_back(ShapeEntry("net.gld", GldGroup("net", {})));
    WriteLibrary(entries);
    LoadCollisionShapeLibrary(nullptr);
    EXPECT_NE(GetCollisionShape(kShapeGoalieBody), nullptr);
    EXPECT_EQ(GetCollisionShape(kShapeNet), nullptr);
}

TEST_F(ShapeLibrary, AMissingArchiveLoadsNothingAndADamagedFileOnlyLosesItsSlot)
{
    // No archive has been written yet, so every slot must stay null.
    LoadCollisionShapeLibrary(nullptr);
    for (int slot = 0; slot < kShapeSlotCount; ++slot)
        EXPECT_EQ(GetCollisionShape(static_cast<CollisionShapeSlot>(slot)), nullptr);

    std::vector<BigFileWriterEntry> entries = WithNet(Equipment());
    // Cut to 20 bytes, player-stick.gld no longer parses; only its own slot is lost.
    entries[1].bytes.resize(20);
    // Removing goalie-body.gld leaves that slot null without stopping the entries after it.
    entries.erase(entries.begin() + 2);
    WriteLibrary(entries);
    LoadCollisionShapeLibrary(nullptr);
    EXPECT_NE(GetCollisionShape(kShapePlayerBody), nullptr);
    EXPECT_EQ(GetCollisionShape(kShapePlayerStick), nullptr) << "damaged";
    EXPECT_EQ(GetCollisionShape(kShapeGoalieBody), nullptr) << "missing";
    EXPECT_NE(GetCollisionShape(kShapeGoalieStick), nullptr);
    EXPECT_NE(GetCollisionShape(kShapeNet), nullptr);
}
