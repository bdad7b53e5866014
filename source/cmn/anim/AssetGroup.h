// AssetGroup: a record (kind 17) naming a set of records, such as the
// records that live in one animation bank. The "AnimationBank" records are
// asset groups.
#pragma once

#include "cmn/anim/Handle.h"
#include "cmn/anim/Record.h"

namespace Dravo {

class AssetGroup : public Record {
public:
    AssetGroup(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "AssetGroup"; }
    // The enabled flag and the member list; false when the stream has no
    // data or the list cannot be read whole (the list is then empty).
    bool Read(DataStream& stream, Database& database) override;

    const HandleList& GetMembers() const { return members_; }
    bool IsEnabled() const { return enabled_; }

private:
    HandleList members_;
    bool enabled_ = true;
};

} // namespace Dravo
