// Dravo::AnimationBank ("AnimationBank", class number 18, kind 17): an asset
// group naming the bank file its member records live in.
#pragma once

#include "cmn/anim/AssetGroup.h"

namespace Dravo {

class AnimationBank final : public AssetGroup {
public:
    AnimationBank(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
        : AssetGroup(recordName, id, headerHandle, database)
    {
    }

    const char* GetClassName() const override { return "AnimationBank"; }
    // The group's body, then the bank name; false when not read whole.
    bool Read(DataStream& stream, Database& database) override;

    const char* GetBankName() const { return bankName_; }

private:
    char bankName_[64] = {};
};

} // namespace Dravo
