// Raw animations and their binding to the graphics runtime's animations.
#include "cmn/anim/RawAnimation.h"

#include "cmn/anim/Database.h"
#include "cmn/anim/Stream.h"
#include "cmn/anim/Trajectory.h"

#include "file/manager/FileHandler.h"

namespace Dravo {
namespace {

// Shared by every raw animation; while it is null, binding answers null and releasing does
// nothing, so animation_ stays null.
Fsm::FileHandler* g_bankHandler = nullptr;
constexpr std::uint8_t kBankLookupPriority = 100;

} // namespace

void SetBankHandler(Fsm::FileHandler* handler) { g_bankHandler = handler; }
Fsm::FileHandler* GetBankHandler() { return g_bankHandler; }

void* BindRawAnimation(const char* name)
{
    // A missing handler or a missing dictionary name leaves the record unbound without calling
    // Load.
    if (!g_bankHandler || !name) return nullptr;
    return g_bankHandler->Load(name, 0, nullptr, nullptr, false, nullptr, nullptr, kBankLookupPriority);
}

void ReleaseRawAnimation(void* animation)
{
    if (animation && g_bankHandler) g_bankHandler->Release(animation);
}

RawAnimation::RawAnimation(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database)
    : Record(recordName, id, headerHandle, kKindRawAnimation, database)
{
}

RawAnimation::~RawAnimation()
{
    // The trajectory is owned and deleted here; the animation object is not, so it goes back
    // through the handler's Release instead.
    delete trajectory_;
    Unbind();
}

bool RawAnimation::Read(DataStream& stream, Database& database)
{
    if (!stream.IsGood()) return false;
    // A second Read replaces the old trajectory; if the body is short it stays null rather than
    // keeping the earlier one.
    delete trajectory_;
    trajectory_ = nullptr;
    // Each read must answer 4; the && stops at the first short read, so the rate keeps its default
    // of 60 when the frame count fails.
    const bool numbers = stream.ReadFloat(&frameCount_) == 4 && stream.ReadFloat(&framesPerSecond_) == 4;
    if (numbers) trajectory_ = ReadTrajectory(stream);
    // Binding happens even when the body was short, so a record can end up bound while Read
    // reports failure.
    Bind(database);
    return numbers && trajectory_;
}

void RawAnimation::Bind(const Database& database)
{
    // Releasing first means the previous binding is never overwritten without being given back to
    // the handler.
    Unbind();
    animation_ = BindRawAnimation(database.FindRecord(this));
}

void RawAnimation::Unbind()
{
    ReleaseRawAnimation(animation_);
    animation_ = nullptr;
}

void Database::InstantiateKind19Records(Database* database)
{
    if (!database) return;
    for (std::int32_t i = 0; i < database->RecordCount(); ++i) {
        Record* record = database->GetRecord(i);
        if (record->GetKind() == kKindRawAnimation) static_cast<RawAnimation*>(record)->Bind(*database);
    }
}

void UnbindRawAnimations(Database* database)
{
    if (!database || database->RecordCount() == 0) return;
    HandleList rawAnimations(database->RecordCount(), 1);
    database->CollectByKindAndSubkind(rawAnimations, kKindRawAnimation, 0, nullptr);
    for (const Handle* handle : rawAnimations)
        if (Record* record = handle ? handle->GetOfKind(kKindRawAnimation) : nullptr)
            static_cast<RawAnimation*>(record)->Unbind();
}

} // namespace Dravo
