// Dravo::TwoPlayerChooser ("CheckChooserRecord"): picks the child of its
// target conductor whose entry best matches where the second player stands
// and faces in the first player's frame, for two-player actions such as
// checks, and writes how far off the match is.
#pragma once

#include "cmn/anim/Array.h"
#include "cmn/anim/Chooser.h"

namespace Dravo {

class TwoPlayerChooser final : public Chooser {
public:
    struct Entry {
        float x;
        float z;
        float heading;
    };

    TwoPlayerChooser(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : Chooser(recordName, id, headerHandle, database, 0, 0, 1)
    {
    }
    const char* GetClassName() const override { return "TwoPlayerChooser"; }
    // The base body, the angle and distance ranges, the target and the
    // entries; the weights follow from the ranges.
    bool Read(DataStream& stream, Database& database) override;
    // Inputs x0, z0, heading0, x1, z1, heading1: the child at the index of
    // the cheapest entry (the first of equal costs), weight 1.0; its squared
    // distance and angle difference go to the variables of inputs 6 and 7.
    AnimNodeRecord* Choose() const override;

    float GetAngleWeight() const { return angleWeight_; }
    float GetDistanceWeight() const { return distanceWeight_; }
    const Array<Entry>& GetEntries() const { return entries_; }

private:
    float angleRange_ = 0.0f;
    float angleWeight_ = 0.0f;
    float distanceRange_ = 0.0f;
    float distanceSquare_ = 0.0f;
    float distanceWeight_ = 0.0f;
    Handle* target_ = nullptr;
    Array<Entry> entries_;
};

} // namespace Dravo
