// IsSkaterInTheOffZone: the skater-tree condition that the skater stands in
// his offensive zone. So far the evaluation for one actor.
#pragma once

class tCanSkate;

class IsSkaterInTheOffZone {
public:
    // 1.0 when the attack depth of the actor's AI record exceeds 1324, else
    // 0.0 (also without a record).
    float Evaluate(const tCanSkate* actor) const;
};
