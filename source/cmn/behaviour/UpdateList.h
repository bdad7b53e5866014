// Update lists: objects updated each frame by their parent list, in the order
// they were added, oldest first.
#pragma once

#include <cstdint>

namespace YOM {

class UpdateList;

class UpdateNode {
public:
    virtual ~UpdateNode();
    virtual void Update(float step) = 0;

    UpdateList* Parent() const { return parent_; }

private:
    friend class UpdateList;
    UpdateList* parent_ = nullptr;
    UpdateNode* prev_ = nullptr; // toward the older sibling
    UpdateNode* next_ = nullptr; // toward the newer sibling
};

class UpdateList : public UpdateNode {
public:
    explicit UpdateList(std::uint32_t tag = 0) : tag_(tag) {}
    // Children are unlinked, not destroyed: their owners destroy them.
    ~UpdateList() override;

    std::uint32_t Tag() const { return tag_; }
    UpdateNode* Oldest() const { return oldest_; }

    void AddChild(UpdateNode* child);
    void RemoveChild(UpdateNode* child);
    // A child may destroy itself while it is updated.
    void UpdateChildren(float step);

private:
    std::uint32_t tag_;
    UpdateNode* oldest_ = nullptr;
    UpdateNode* newest_ = nullptr;
};

} // namespace YOM
