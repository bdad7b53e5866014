// OtherTeamsRushFlagIsSet: the skater-tree condition that the opposing team
// is rushing. So far the evaluation for one actor, as the rush choice builds
// it on the spot.
#pragma once

class tCanSkate;

class OtherTeamsRushFlagIsSet {
public:
    // 1.0 when the rush flag of the actor's opposing team is above 0, else 0.
    float Evaluate(const tCanSkate* actor) const;
};
