// Reading the animation name list and matching it with the player
// animation database.
#include "cmn/anim/AnimList.h"

#include "cmn/anim/AnimAnchorController.h"
#include "cmn/anim/AnimNode.h"
#include "cmn/anim/Database.h"
#include "cmn/anim/Handle.h"
#include "cmn/anim/RawAnimation.h"
#include "cmn/anim/State.h"
#include "cmn/core/VorMemory.h"
#include "cmn/league/wholefile/LoadWholeFile.h"

#include <cstring>

namespace {

// The constructor sets this and only the destructor of the same list clears it, so a newer list
// stays current when an older one is destroyed.
AnimList* g_currentAnimList = nullptr;

// The allocation flags the name list reads its file with.
constexpr int kAnimListFileFlags = 1792;

// Only A to Z are folded; every other byte compares unchanged.
char FoldAsciiCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (FoldAsciiCase(*a) != FoldAsciiCase(*b)) return false;
    // Both strings must end together, so a name that is a prefix of the other does not match.
    return *a == *b;
}

template <typename T>
T* AllocateAnimListTable(std::int32_t count)
{
    // Each caller checks the table for null before it uses it.
    return static_cast<T*>(MemAlloc(static_cast<int>(count * sizeof(T)), 0));
}

} // namespace

AnimList::AnimList(const AnimListMotionSet* motionSet, AnimListPlayers* players)
    : motionSet_(motionSet), players_(players)
{
    // The list becomes current before it reads names, and BuildIndex frees the names again, so
    // after construction only the index tables remain.
    g_currentAnimList = this;
    names_ = AllocateAnimListTable<Name>(kAnimListNumbers);
    LoadNames();
    BuildIndex();
}

AnimList::~AnimList()
{
    FreeNames();
    MemFree(childIndex_);
    MemFree(durations_);
    MemFree(rawIndex_);
    if (g_currentAnimList == this) g_currentAnimList = nullptr;
}

AnimList* AnimList::Current() { return g_currentAnimList; }

void AnimList::FreeNames()
{
    MemFree(names_);
    names_ = nullptr;
}

void AnimList::LoadNames()
{
    if (!names_) return;
    std::memset(names_, 0, kAnimListNumbers * sizeof(Name));
    // Number 0 always holds the fixed empty name, and the file's lines fill numbers 1 on.
    std::memcpy(names_[0], kAnimListEmptyName, sizeof(kAnimListEmptyName));
    std::uint32_t size = 0;
    char* text = static_cast<char*>(LoadWholeFile(kAnimListFile, kAnimListFileFlags, &size));
    if (!text) return;
    // The splitter reads exactly size bytes, so the text needs no terminator; the file buffer is
    // freed once the names are copied.
    SplitAnimListNames(text, size, names_, kAnimListNumbers);
    MemFree(text);
}

void SplitAnimListNames(const char* text, std::size_t size, char (*names)[kAnimListNameBytes], std::int32_t count)
{
    // For example, "a\r\nbc" with count 3 gives name 1 "a" (the carriage return ends it) and name
    // 2 "bc" (ended after the loop).
    std::int32_t number = 1;
    std::int32_t position = 0;
    bool ended = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\n') {
            // Checked against count because lines beyond the table still advance number.
            if (number < count) names[number][position] = '\0';
            ++number;
            position = 0;
            ended = false;
            continue;
        }
        if (number >= count) continue;
        if (c == '\r') {
            names[number][position] = '\0';
            ended = true;
            continue;
        }
        // After a carriage return the rest of the line is dropped, and a long name keeps 59
        // characters so the terminator still fits.
        if (ended || position >= kAnimListNameBytes - 1) continue;
        names[number][position++] = c;
    }
    if (number < count) names[number][position] = '\0';
}

std::int32_t AnimList::FindNumber(const char* name) const
{
    if (!names_ || !name) return -1;
    // This is a linear search, so for a repeated name the lowest number wins.
    for (std::int32_t number = 0; number < kAnimListNumbers; ++number)
        if (EqualIgnoringAsciiCase(names_[number], name)) return number;
    return -1;
}

void AnimList::BuildIndex()
{
    // Freed first so that building again does not leak the earlier tables.
    MemFree(childIndex_);
    MemFree(durations_);
    MemFree(rawIndex_);
    childIndex_ = AllocateAnimListTable<std::int32_t>(kAnimListNumbers);
    durations_ = AllocateAnimListTable<float>(kAnimListNumbers);
    rawIndex_ = AllocateAnimListTable<std::int16_t>(kAnimListRawIds);
    for (std::int32_t i = 0; i < kAnimListNumbers; ++i) {
        // -1 marks a number without an animation, and the getters pass that value on.
        if (childIndex_) childIndex_[i] = -1;
        if (durations_) durations_[i] = -1.0f;
        nodes_[i] = nullptr;
    }
    for (std::int32_t i = 0; rawIndex_ && i < kAnimListRawIds; ++i) rawIndex_[i] = -1;

    // Without a motion set or a handle named "State", no child is matched and every entry keeps
    // its -1.
    state_ = motionSet_ ? Dravo::State::Of(motionSet_->FindHandle("State")) : nullptr;
    if (state_) state_->ClearLoop();
    const Dravo::Handle* root = state_ ? state_->GetRootNode() : nullptr;
    const auto* top = root ? static_cast<const Dravo::Conductor*>(root->GetNode(Dravo::kNodeConductor)) : nullptr;
    const std::int32_t children = top ? top->GetChildren().Count() : 0;
    for (std::int32_t k = 0; k < children; ++k) {
        Dravo::AnimNode* node = Dravo::AnimNode::Of(top->GetChildren().Get(k));
        // Only Animation nodes are matched, but k counts every child, so childIndex_ holds the
        // position among all of the conductor's children.
        if (!node || node->GetSubkind() != Dravo::kNodeAnimation) continue;
        const Dravo::Handle* rawHandle = static_cast<const Dravo::Animation*>(node)->GetRawAnimationHandle();
        const auto* raw = rawHandle ? static_cast<const Dravo::RawAnimation*>(rawHandle->GetOfKind(Dravo::kKindRawAnimation))
                                    : nullptr;
        if (!raw) continue;
        const Dravo::Database* database = rawHandle->GetTable()->GetDatabase();
        // The name matched is the raw animation's record name in its database; a null name gives
        // -1.
        const std::int32_t number = FindNumber(database ? database->FindRecord(raw) : nullptr);
        if (number >= 0) {
            if (childIndex_) childIndex_[number] = k;
            // For example, a range end of 1.0 with 31 frames gives 30.0, and a range end of 0.5
            // gives 15.0.
            if (durations_) durations_[number] = node->GetRangeEnd() * (raw->GetFrameCount() - 1.0f);
            nodes_[number] = node;
        }
        // The raw id is stored even when no name matched, as -1; ids of 2000 and above are
        // skipped.
        if (rawIndex_ && raw->GetId() < static_cast<std::uint32_t>(kAnimListRawIds))
            rawIndex_[raw->GetId()] = static_cast<std::int16_t>(number);
    }
    // After this, FindNumber answers -1 for every name.
    FreeNames();
}

void AnimList::ResetPlayerAnimations()
{
    const std::int32_t count = players_ ? players_->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) players_->ResetAnimation(i);
}

void AnimList::AnchorPlayers(AnimListPlayers::Anchor anchor)
{
    const std::int32_t count = players_ ? players_->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        AnimAnchorController* controller = players_->GetController(i);
        if (!controller) continue;
        // These start null, so a player set that fills neither one passes null to the controller.
        const float* position = nullptr;
        const float* rotation = nullptr;
        players_->GetAnchorSource(i, anchor, &position, &rotation);
        controller->SetAnchorSource(position, rotation);
    }
}

void AnimList::AnchorPlayersToRoot() { AnchorPlayers(AnimListPlayers::kAnchorRoot); }

void AnimList::AnchorPlayersToViewNodes() { AnchorPlayers(AnimListPlayers::kAnchorViewNode); }

std::int32_t AnimList::GetChildIndex(std::int32_t number) const
{
    return childIndex_ && number >= 0 && number < kAnimListNumbers ? childIndex_[number] : -1;
}

Dravo::AnimNode* AnimList::GetNode(std::int32_t number) const
{
    return number >= 0 && number < kAnimListNumbers ? nodes_[number] : nullptr;
}

float AnimList::GetDuration(std::int32_t number) const
{
    return durations_ && number >= 0 && number < kAnimListNumbers ? durations_[number] : -1.0f;
}

std::int32_t AnimList::GetListNumber(std::int32_t rawId) const
{
    // Raw id 0 answers -1 like an id outside the table.
    return rawIndex_ && rawId >= 1 && rawId < kAnimListRawIds ? rawIndex_[rawId] : -1;
}
