// The skeleton bone tables of a match: the fixed vocabulary of game bones
// (each a bone of the shared body skeleton, mirrored for the player's side,
// optionally with a point offset from it) and the bone points and matrices
// that collision, AI and rendering read off a character's pose. As yet no
// skeleton is loaded, so every bone name maps to bone 0, no character keeps
// a snapshot of its last tick, and a character's pose is the one registered
// for its slot.
#pragma once

#include "cmn/core/math/Matrix.h"
#include "cmn/core/math/Vector.h"

#include <cstdint>

inline constexpr std::int32_t kGameBoneCount = 30;
// The character slots that can hold a bone table: the AI's players.
inline constexpr std::int32_t kBoneTableSlots = 40;

// At match start: the game bones and the common bone set are looked up in
// the body skeleton.
void SetUpBoneTables();

class BoneTable {
public:
    // Clears both snapshot flags of every table.
    static void ResetAll();
    // Once per tick after the actors' body pass.
    static void Evaluate();
    // Frees the match's tables.
    static void Release();

    // For each game bone id in order, its world point in the character's
    // live pose (the bone's offset point through its matrix, else the
    // matrix's translation with w = 1), the bone taken for the variant (0 or
    // 1, the mirrored side). Answers the count, 0 (writing nothing) without
    // a pose for the slot.
    static std::int32_t CopyBoneTransforms(ZK::Math::Vector4* out, const std::int32_t* ids, std::int32_t count,
                                           std::int32_t slot, std::int32_t variant);
    // The live matrix of the common bone set's entry (row = variant; columns
    // "Head", "LowerSpine", "MiddleSpine", "Props_Puck"); out is left as it
    // is without a pose for the slot.
    static void GetBoneMatrix(ZK::Math::Matrix44* out, std::int32_t column, std::int32_t slot, std::int32_t row);
};

// The body skeleton's index of the bone; 0 for a name it does not have.
std::int32_t GetBoneIndexByName(const char* name);
// The world matrices of the character's pose, one per skeleton bone; null
// for a slot without one.
const ZK::Math::Matrix44* GetCharacterPoseMatrices(std::int32_t slot);
// Until the players' animation objects provide them, a character's pose is
// registered here (null removes it).
void SetCharacterPoseMatrices(std::int32_t slot, const ZK::Math::Matrix44* pose);
