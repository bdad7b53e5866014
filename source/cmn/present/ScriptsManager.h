// ScriptsManager: the cut-scene manager. So far the least its players'
// animations ask of it: it knows the match's player views by the listener
// of each player animation's body-part layers, and makes the two changes of
// a player's actor record that the animations' cut-scene event asks for.
#pragma once

class ActorRecord;

namespace YOM {
class Listener;
}

class ScriptsManager {
public:
    static constexpr int kMostPlayerViews = 47;

    // Create replaces an earlier manager; Instance is null without one.
    static void Create();
    static void Destroy();
    static ScriptsManager* Instance();

    // A player view: the listener of its animation's layers and the actor
    // slot of its record. Views beyond the most are ignored.
    void AddPlayerView(const YOM::Listener* layersListener, int slot);
    void ClearPlayerViews();

    // The view's stick is no longer shown (bit 5 of its record's flags).
    void HidePlayerStick(const YOM::Listener* layersListener);
    // The view's record enabled, its third and fourth flag bytes and its
    // shown bit (bit 6) cleared.
    void EnablePlayerRecord(const YOM::Listener* layersListener);

private:
    struct PlayerView {
        const YOM::Listener* listener;
        int slot;
    };

    // Null for a listener of no view or a view without a record.
    ActorRecord* FindRecord(const YOM::Listener* layersListener) const;

    PlayerView views_[kMostPlayerViews] = {};
    int viewCount_ = 0;
};
