// The small records of the state graph's files: Dravo::EventType
// ("EventType", kind 5), a tool-side event type with its comment;
// Dravo::Constant ("Constant", kind 7), a named value text; and
// Dravo::BoneEventRecord ("BoneEventRecord", kind 25), a bone's recorded
// trajectory.
#pragma once

#include "cmn/anim/Record.h"

namespace Dravo {

class Trajectory;

class EventType final : public Record {
public:
    static constexpr std::int32_t kCommentSize = 255;

    EventType(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);
    ~EventType() override;

    const char* GetClassName() const override { return "EventType"; }
    // One string; any text but "NoComment" becomes the comment.
    bool Read(DataStream& stream, Database& database) override;

    // Null until a comment is set.
    const char* GetComment() const { return comment_; }
    // Copies at most 255 characters, allocating the buffer on first need.
    void SetComment(const char* text);

private:
    char* comment_ = nullptr;
};

class Constant final : public Record {
public:
    Constant(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);

    const char* GetClassName() const override { return "Constant"; }
    // The name and the value text.
    bool Read(DataStream& stream, Database& database) override;

    const char* GetName() const { return name_; }
    const char* GetValue() const { return value_; }

private:
    char name_[256] = {};
    char value_[256] = {};
};

class BoneEventRecord final : public Record {
public:
    BoneEventRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);
    ~BoneEventRecord() override;

    const char* GetClassName() const override { return "BoneEventRecord"; }
    // A trajectory block.
    bool Read(DataStream& stream, Database& database) override;

    // Null when the block was missing or bad.
    const Trajectory* GetTrajectory() const { return trajectory_; }

private:
    Trajectory* trajectory_ = nullptr;
};

} // namespace Dravo
