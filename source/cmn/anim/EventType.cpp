// Event types, constants and bone events.
#include "cmn/anim/EventType.h"

#include "cmn/anim/Stream.h"
#include "cmn/anim/Trajectory.h"

#include <cstring>

namespace Dravo {
namespace {

// The placeholder text for an event type without a comment. The comparison in Read stops at the
// first difference or terminator, so only this exact text is skipped; "NoComments" would still
// become a comment.
constexpr char kNoComment[] = "NoComment";

} // namespace

// Uses kKindEvent, the kind Event records also have, so a handle's GetOfKind(kKindEvent) can
// return either class.
EventType::EventType(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindEvent, database)
{
}

EventType::~EventType() { AnimFree(comment_); }

bool EventType::Read(DataStream& stream, Database&)
{
    char text[kStringBufferSize];
    if (stream.ReadString(text, sizeof(text)) == 0) return false;
    // A skipped placeholder leaves any earlier comment in place rather than clearing it.
    if (std::strncmp(text, kNoComment, kCommentSize) != 0) SetComment(text);
    return true;
}

void EventType::SetComment(const char* text)
{
    // The 256-byte buffer is allocated once and reused by later calls. If the allocation fails,
    // the comment stays null and the text is dropped.
    if (!comment_) comment_ = static_cast<char*>(AnimAlloc(kCommentSize + 1, "Dravo::EventType", 1));
    if (!comment_) return;
    std::strncpy(comment_, text, kCommentSize);
    // strncpy leaves no terminator when the text has 255 or more characters. For example, a
    // 300-character text keeps its first 255 characters plus this terminator.
    comment_[kCommentSize] = '\0';
}

Constant::Constant(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindConstant, database)
{
}

bool Constant::Read(DataStream& stream, Database&)
{
    // The value is read only when the name read returns something, and both must do so for the
    // record to read.
    return stream.ReadString(name_, sizeof(name_)) != 0 && stream.ReadString(value_, sizeof(value_)) != 0;
}

BoneEventRecord::BoneEventRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindBoneEvent, database)
{
}

BoneEventRecord::~BoneEventRecord() { delete trajectory_; }

bool BoneEventRecord::Read(DataStream& stream, Database&)
{
    // Drops any trajectory from an earlier Read. A failed read then leaves the record with none
    // rather than a stale one.
    delete trajectory_;
    trajectory_ = ReadTrajectory(stream);
    return trajectory_ != nullptr;
}

} // namespace Dravo
