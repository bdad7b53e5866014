// Listener lists over the engine-wide free list of listener nodes.
#include "cmn/behaviour/ListenerList.h"

#include "cmn/behaviour/EngineHost.h"

namespace YOM {

// A node of one list, linked both ways, or, while free, a link in the engine-wide free list, where
// only next is used.
struct ListenerNode {
    Listener* listener;
    // The key that RemoveByValue matches; AddListener stores it as given, and duplicates are
    // allowed.
    std::uint32_t value;
    ListenerNode* next;
    ListenerNode* prev;
};

namespace {

ListenerNode* g_nodeBlock = nullptr;
ListenerNode* g_freeNodes = nullptr;

} // namespace

bool InitListenerNodes(int count)
{
    if (count < 0) count = 0;
    g_nodeBlock = static_cast<ListenerNode*>(EngineAlloc(sizeof(ListenerNode) * count + 1, "yom reglistener"));
    if (!g_nodeBlock) return false;
    g_freeNodes = nullptr;
    // Linking from the last index down leaves g_nodeBlock[0] at the head of the free list, so
    // nodes are handed out in index order. A negative count gives an empty free list.
    for (int i = count - 1; i >= 0; --i) {
        g_nodeBlock[i] = ListenerNode{nullptr, 0, g_freeNodes, nullptr};
        g_freeNodes = &g_nodeBlock[i];
    }
    return true;
}

void ShutdownListenerNodes()
{
    // Every list must be emptied first, because a list still holding nodes, or one destroyed
    // later, would touch the freed block.
    EngineFree(g_nodeBlock);
    g_nodeBlock = nullptr;
    g_freeNodes = nullptr;
}

ListenerList::~ListenerList()
{
    Clear();
}

int ListenerList::Notify(void* argument)
{
    int result = 0;
    for (ListenerNode* node = head_; node;) {
        // Next is read before the call because a listener that removes itself has its node
        // relinked into the free list.
        ListenerNode* next = node->next;
        result = node->listener->OnNotify(argument);
        node = next;
    }
    return result;
}

bool ListenerList::AddListener(Listener* listener, std::uint32_t value)
{
    ListenerNode* node = g_freeNodes;
    if (!node) {
        EnginePrint("YOMENGINE: no free listener node\n");
        return false;
    }
    g_freeNodes = node->next;
    *node = ListenerNode{listener, value, head_, nullptr};
    if (head_) head_->prev = node;
    head_ = node;
    ++count_;
    return true;
}

void ListenerList::Remove(ListenerNode* node)
{
    if (node->prev) node->prev->next = node->next;
    else head_ = node->next;
    if (node->next) node->next->prev = node->prev;
    *node = ListenerNode{nullptr, 0, g_freeNodes, nullptr};
    g_freeNodes = node;
    --count_;
}

void ListenerList::RemoveListener(Listener* listener)
{
    for (ListenerNode* node = head_; node; node = node->next) {
        if (node->listener == listener) {
            // Return at once: Remove has relinked node->next into the free list, so the walk
            // cannot go on.
            Remove(node);
            return;
        }
    }
}

Listener* ListenerList::RemoveByValue(std::uint32_t value)
{
    for (ListenerNode* node = head_; node; node = node->next) {
        if (node->value == value) {
            Listener* listener = node->listener;
            Remove(node);
            return listener;
        }
    }
    return nullptr;
}

void ListenerList::Clear()
{
    while (head_) Remove(head_);
}

} // namespace YOM
