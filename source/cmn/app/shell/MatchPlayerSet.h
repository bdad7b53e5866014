// MatchPlayerSet: the players of one match. It loads the players' three
// skeletons, two animation banks and three databases into the animation
// system, makes one view for every actor slot of the match (or of the
// skills mini-game, whose absent players get stub views) and runs the AI's
// set-up steps that go with the players, and makes the match's animation
// name list over them. It is the list the AI replay recorder "QorAiReplay"
// records, and owns that recorder.
#pragma once

#include "cmn/anim/AnimList.h"
#include "cmn/app/framework/ObjectList.h"
#include "cmn/app/replay/AiReplay.h"
#include "cmn/app/shell/PlayerViewUpdate.h"

#include <vector>

struct SessionServices;

namespace Dravo {
class Database;
}

class MatchPlayerSet final : public REPLAY::ReplayActorList, public AnimListPlayers {
public:
    // The actor slots of a match and of the skills mini-game.
    static constexpr int kMatchPlayers = 44;

    // Loads the players and makes the views of the kind of match, each
    // shown, in the owner system.
                      MatchPlayerSet(int capacity, SYSTEM::System& owner, bool miniGame,
                                     const SessionServices& services);
    // Deletes the views and the recorder, then gives back what was loaded.
                      ~MatchPlayerSet() override;
                      MatchPlayerSet(const MatchPlayerSet&) = delete;
    MatchPlayerSet&   operator=(const MatchPlayerSet&) = delete;

    // Makes the recorder "QorAiReplay" in the system's replay-record list
    // (once).
    void              CreateAiReplay(SYSTEM::System& system);
    REPLAY::AiReplay* GetAiReplay() const { return aiReplay_; }
    // Every view, in list order.
    void              HideAll();
    void              ShowAll();
    const SYSTEM::ObjectList<PlayerViewUpdate>& GetPlayers() const { return players_; }
    // Each view's character in list order (null for a view without one).
    std::vector<PlayerAnimation*> GetCharacters() const;
    Dravo::Database*  GetFaceDatabase() const { return faceDatabase_; }

    int               PlayerCount() const override { return players_.Count(); }
    REPLAY::ReplayActor* Player(int index) const override;
    float             BenchDistance() const override;

    // The players as the name list reaches them; a view without a
    // character has nothing to reset or anchor.
    std::int32_t      Count() const override { return players_.Count(); }
    void              ResetAnimation(std::int32_t player) override;
    AnimAnchorController* GetController(std::int32_t player) override;
    void              GetAnchorSource(std::int32_t player, Anchor anchor, const float** position,
                                      const float** rotation) override;
    // Null until the players are loaded with the animation system.
    AnimList*         GetNameList() const { return nameList_; }

private:
    void              Load(SYSTEM::System& owner, bool miniGame);
    // The bank file read whole, or null.
    static void*      ReadBank(const char* name, std::uint32_t* size);

    const SessionServices& services_;
    SYSTEM::ObjectList<PlayerViewUpdate> players_;
    REPLAY::AiReplay* aiReplay_ = nullptr;
    Dravo::Database*  faceDatabase_ = nullptr;
    AnimList*         nameList_ = nullptr;
    void*             bodyBank_ = nullptr;
    void*             handBank_ = nullptr;
};
