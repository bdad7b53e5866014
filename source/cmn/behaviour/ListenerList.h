// Listener lists: the objects told when a registered value changes. Nodes
// come from one engine-wide free list of fixed size.
#pragma once

#include <cstdint>

namespace YOM {

struct ListenerNode;

// Anything that can be notified; a listener list is one too, so lists chain.
class Listener {
public:
    virtual int OnNotify(void* argument) = 0;

protected:
    ~Listener() = default;
};

class ListenerList : public Listener {
public:
    ListenerList() = default;
    virtual ~ListenerList();
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    int OnNotify(void* argument) override { return Notify(argument); }
    // Calls every listener, most recently added first; returns the last result.
    virtual int Notify(void* argument);

    // False, reported, when the engine-wide node list is empty.
    bool AddListener(Listener* listener, std::uint32_t value);
    void RemoveListener(Listener* listener);
    // The listener of the first node with that value, or null.
    Listener* RemoveByValue(std::uint32_t value);
    void Clear();
    int Count() const { return count_; }

private:
    void Remove(ListenerNode* node);

    ListenerNode* head_ = nullptr;
    int count_ = 0;
};

// The engine-wide node list, allocated at engine start under "yom reglistener".
bool InitListenerNodes(int count);
void ShutdownListenerNodes();

} // namespace YOM
