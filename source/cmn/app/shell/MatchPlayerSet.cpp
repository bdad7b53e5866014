// The match's players: what they are loaded from, the views of the match's
// actor slots, and their release.
#include "cmn/app/shell/MatchPlayerSet.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/player/PlayerAnimation.h"
#include "cmn/anim/player/PlayerAnimationPoses.h"
#include "cmn/app/framework/AnimSystem.h"
#include "cmn/app/framework/MotionSet.h"
#include "cmn/app/framework/PlayerMotion.h"
#include "cmn/app/shell/SessionServices.h"
#include "file/manager/Loader.h"

#include <iterator>
#include <new>

namespace {

// The actor slots of one entry format: count of them, indexes from first.
struct ActorEntries {
    // name is handed to each view as it stands; first + i becomes that view's index.
    const char*       name;
    int               first;
    int               count;
};

// Both tables describe 44 views (18+2+18+2+4 here, 4+16+2+16+1+5 in the mini-game); the rows are
// read in order, which fixes each view's list position.
constexpr ActorEntries kMatchActors[] = {
    {"defaultgame/teams/players/home/player%d", 0, 18},
    {"defaultgame/teams/players/home/goalie%d", 0, 2},
    {"defaultgame/teams/players/away/player%d", 0, 18},
    {"defaultgame/teams/players/away/goalie%d", 0, 2},
    {"defaultgame/actors/referee", 0, 1},
    {"defaultgame/actors/thespian", 0, 1},
    {"defaultgame/actors/homeCoach", 0, 1},
    {"defaultgame/actors/awayCoach", 0, 1},
};

// The four contestants, two computer players and a goalie; the other slots
// are stubs.
constexpr ActorEntries kMiniGameActors[] = {
    {"defaultgame/teams/players/home0/player0", 0, 1},
    {"defaultgame/teams/players/home1/player0", 1, 1},
    {"defaultgame/teams/players/home2/player0", 2, 1},
    {"defaultgame/teams/players/home3/player0", 3, 1},
    {"stub%d", 4, 16},
    {"defaultgame/teams/players/cpu/player0", 0, 1},
    {"defaultgame/teams/players/cpu/player1", 1, 1},
    {"stub%d", 22, 16},
    {"defaultgame/teams/players/cpu/goalie0", 0, 1},
    {"stub%d", 39, 5},
};

struct SkeletonFile {
    const char*       file;
    const char*       name;
    int               boneCapacity;
};

// The same rig size goes to every skeleton; only the bone capacity differs.
constexpr int kRigSize = 14;
constexpr SkeletonFile kBodySkeleton = {"bodyskel.qfm", "bodyskel", 120};
constexpr SkeletonFile kFaceSkeleton = {"faceskel.qfm", "faceskel", 45};
constexpr SkeletonFile kHandSkeleton = {"handskel.qfm", "handskel", 40};
constexpr const char* kBodyBank = "bodybank.qfm";
constexpr const char* kHandBank = "handbank.qfm";
constexpr const char* kBodyDatabase = "QOR.zdb";
constexpr const char* kFaceDatabase = "QORFace.zdb";
constexpr const char* kHandDatabase = "QORHand.zdb";
constexpr int kBankFileFlags = 1536;
constexpr int kStateKind = 11;

ANIM::SkeletonHolder* LoadPlayerSkeleton(ANIM::AnimSystem& system, const SkeletonFile& skeleton)
{
    return system.LoadSkeleton(skeleton.file, kRigSize, skeleton.boneCapacity, skeleton.name);
}

// The one state of that name, or null.
Dravo::Handle* FindLayerState(const Dravo::Database* database, Dravo::HandleList& found, const char* name)
{
    // Emptied first so that the count below sees only this lookup; no match, several matches or a
    // null database all give null.
    found.RemoveRange(0, found.Count());
    return database && database->CollectByKindAndName(found, name, kStateKind, nullptr) == 1 ? found.Get(0) : nullptr;
}

} // namespace

MatchPlayerSet::MatchPlayerSet(int capacity, SYSTEM::System& owner, bool miniGame, const SessionServices& services)
    : services_(services), players_(capacity)
{
    Load(owner, miniGame);
}

void* MatchPlayerSet::ReadBank(const char* name, std::uint32_t* size)
{
    FileSystem::Loader* loader = FileSystem::Loader::Instance();
    *size = loader ? loader->GetFileSize(name) : 0;
    return *size ? loader->LoadFile(name, kBankFileFlags) : nullptr;
}

void MatchPlayerSet::Load(SYSTEM::System& owner, bool miniGame)
{
    players_.DeleteAll();
    PlayerDescription description{};
    description.owner = &owner;
    // Without an animation system the description keeps null skeletons, motion and states, yet the
    // views are still made.
    if (ANIM::AnimSystem* system = ANIM::AnimSystem::Instance()) {
        description.bodySkeleton = LoadPlayerSkeleton(*system, kBodySkeleton);
        description.faceSkeleton = LoadPlayerSkeleton(*system, kFaceSkeleton);
        description.handSkeleton = LoadPlayerSkeleton(*system, kHandSkeleton);
        ANIM::MotionSet* motion = ANIM::GetPlayerMultiActorMotion();
        description.motion = motion;
        std::uint32_t size = 0;
        // size is shared; each ReadBank overwrites it before its LoadBank, which then receives
        // null and 0 when the size is 0.
        bodyBank_ = ReadBank(kBodyBank, &size);
        system->LoadBank(bodyBank_, size);
        handBank_ = ReadBank(kHandBank, &size);
        system->LoadBank(handBank_, size);
        system->LoadBodyDatabase(kBodyDatabase, motion);
        faceDatabase_ = system->LoadFaceDatabase(kFaceDatabase, motion);
        Dravo::Database* hands = system->LoadHandDatabase(kHandDatabase, motion);
        // One list serves all three lookups, and each lookup empties it first.
        Dravo::HandleList found(1, 1);
        description.faceAnim = FindLayerState(faceDatabase_, found, "FaceAnim");
        description.leftHand = FindLayerState(hands, found, "LeftHand");
        description.rightHand = FindLayerState(hands, found, "RightHand");
    }

    const ActorEntries* table = miniGame ? kMiniGameActors : kMatchActors;
    const std::size_t rows = miniGame ? std::size(kMiniGameActors) : std::size(kMatchActors);
    for (std::size_t row = 0; row < rows; ++row) {
        description.name = table[row].name;
        for (int i = 0; i < table[row].count; ++i) {
            // Mini-game indexes restart for each row; e.g. cpu player1 gets index 1 while it sits
            // at list position 21.
            description.index = table[row].first + i;
            auto* player = new (std::nothrow) PlayerViewUpdate(description);
            // A failed allocation or Append skips the slot, and deleting null does nothing; every
            // later view then sits one position lower, and its list position is its slot.
            if (!player || !players_.Append(player)) {
                delete player;
                continue;
            }
            // A view's place in the list is its actor's slot.
            SetPlayerAnimationForSlot(players_.Count() - 1, player->GetCharacter());
            player->Show();
        }
    }

    // Installed after every view exists; the AI and shot services below run after that, in this
    // order.
    InstallPlayerAnimationPoses();
    services_.setUpAITuning();
    services_.setUpMultiPlayerAI();
    services_.readWrapAroundsBlock();
    services_.createContextualShots();

    if (ANIM::AnimSystem* system = ANIM::AnimSystem::Instance()) {
        // Database files are freed, skeletons refreshed and databases registered before the name
        // list is built over them.
        system->FreeDatabaseFiles();
        system->RefreshAllSkeletons();
        system->RegisterDatabases();
        // Once per match, over the loaded databases.
        nameList_ = new (std::nothrow) AnimList(description.motion, this);
    }
}

// The views go first: their characters are built over what the system holds.
MatchPlayerSet::~MatchPlayerSet()
{
    // Poses, the name list, the views and the AI replay are all released before the animation
    // system unloads anything.
    UninstallPlayerAnimationPoses();
    delete nameList_;
    nameList_ = nullptr;
    players_.DeleteAll();
    delete aiReplay_;
    aiReplay_ = nullptr;
    if (ANIM::AnimSystem* system = ANIM::AnimSystem::Instance()) {
        system->UnloadDatabases();
        // Banks are unloaded before the loader frees the buffers that were given to LoadBank.
        system->UnloadAllBanks();
    }
    if (FileSystem::Loader* loader = FileSystem::Loader::Instance()) {
        loader->FreeFile(bodyBank_);
        loader->FreeFile(handBank_);
    }
    // Skeletons are released last, after the motion, databases and banks.
    ANIM::DestroyPlayerMultiActorMotion();
    if (ANIM::AnimSystem* system = ANIM::AnimSystem::Instance()) system->ReleaseAllSkeletons();
}

void MatchPlayerSet::CreateAiReplay(SYSTEM::System& system)
{
    // Made once, and later calls keep it; a failed allocation leaves null, so the next call tries
    // again.
    if (!aiReplay_) aiReplay_ = new (std::nothrow) REPLAY::AiReplay(system, *this);
}

void MatchPlayerSet::HideAll()
{
    for (int i = 0; i < players_.Count(); ++i) players_.GetAt(i)->Hide();
}

void MatchPlayerSet::ShowAll()
{
    for (int i = 0; i < players_.Count(); ++i) players_.GetAt(i)->Show();
}

std::vector<PlayerAnimation*> MatchPlayerSet::GetCharacters() const
{
    std::vector<PlayerAnimation*> characters;
    // Reserved for every view; each vector index equals the list position, which is the actor
    // slot.
    characters.reserve(static_cast<std::size_t>(players_.Count()));
    for (int i = 0; i < players_.Count(); ++i) characters.push_back(players_.GetAt(i)->GetCharacter());
    return characters;
}

void MatchPlayerSet::ResetAnimation(std::int32_t player)
{
    const PlayerViewUpdate* view = players_.GetAt(player);
    // A null view or character leaves nothing to reset.
    if (PlayerAnimation* character = view ? view->GetCharacter() : nullptr) character->Reset();
}

AnimAnchorController* MatchPlayerSet::GetController(std::int32_t player)
{
    const PlayerViewUpdate* view = players_.GetAt(player);
    PlayerAnimation* character = view ? view->GetCharacter() : nullptr;
    // Null when there is no view or no character.
    return character ? &character->GetController() : nullptr;
}

void MatchPlayerSet::GetAnchorSource(std::int32_t player, Anchor anchor, const float** position,
                                     const float** rotation)
{
    const PlayerViewUpdate* view = players_.GetAt(player);
    const PlayerAnimation* character = view ? view->GetCharacter() : nullptr;
    // The view-node anchor reads the view's node; every other anchor reads the character's
    // position and orientation, pointing at their first components.
    if (anchor == kAnchorViewNode) {
        *position = view ? view->GetNodePosition() : nullptr;
        *rotation = view ? view->GetNodeRotation() : nullptr;
    } else {
        *position = character ? &character->GetPosition().x : nullptr;
        *rotation = character ? &character->GetOrientation().x : nullptr;
    }
}

REPLAY::ReplayActor* MatchPlayerSet::Player(int index) const
{
    const PlayerViewUpdate* player = players_.GetAt(index);
    // Null when there is no view at that position.
    return player ? player->GetActor() : nullptr;
}

float MatchPlayerSet::BenchDistance() const
{
    // Asks the session services on every call.
    return services_.benchDistance();
}
