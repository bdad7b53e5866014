// The event library (1031): typed events between graphs. An emitter packs
// the members of a struct value one after another, without padding, into
// one shared payload and notifies a channel (a listener list); every
// listener on it waiting for that struct type receives the members on its
// value outputs, synchronously.
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/NativeBinding.h"
#include "cmn/behaviour/NativeLibraries.h"
#include "cmn/behaviour/NativeValues.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <iterator>

namespace YOM {
namespace {
namespace eventlib {

// Holds any value: a value's size is at most 255 by its type word.
constexpr int kPayloadSize = 256;
alignas(16) std::uint8_t g_payload[kPayloadSize];

enum EventInput { kInputChannel = 0, kInputType = 1, kFirstMember = 2 };

// The struct type of an event type word; empty for any other kind (aliases
// are not followed).
TypeDescriptor EventStruct(std::uint32_t typeWord)
{
    const TypeDescriptor type = FindType(typeWord);
    return type && type.Kind() == kTypeStruct ? type : TypeDescriptor();
}

// The packed members must fit the struct's own value, and so the payload.
bool PackedSizeFits(TypeDescriptor type, int members)
{
    int packed = 0;
    for (int i = 0; i < members; ++i) packed += ValueSizeOf(type.MemberType(i));
    return packed <= type.ValueSize();
}

// Pin 0 sends the extra value inputs 2 onward as the members of the struct
// type of input 1 through the channel of input 0, then fires output 0.
class EventEmitter : public ActivationOnlyClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin != 0) return pin;
        NodeContext* context = node->Context();
        ListenerList* channel = InputPointer<ListenerList>(node, kInputChannel);
        const std::uint32_t typeWord = InputValue<std::uint32_t>(node, kInputType);
        const TypeDescriptor type = EventStruct(typeWord);
        if (!channel || !type) return 0;
        const int members = type.MemberCount();
        if (context->ExtraWordCount(node) != members || !PackedSizeFits(type, members)) return 0;
        int used = 0;
        for (int i = 0; i < members; ++i) {
            const int size = ValueSizeOf(type.MemberType(i));
            // Each member input must be declared large enough for its member.
            if (ValueSizeOf(context->InputType(node, kFirstMember + i)) < size) return 0;
            const void* value = context->GetInput(node, kFirstMember + i);
            if (value) std::memcpy(g_payload + used, value, size);
            else std::memset(g_payload + used, 0, size);
            used += size;
        }
        TypedValue event{typeWord, g_payload};
        channel->Notify(&event);
        FireNodeOutput(node, 0);
        return 0;
    }
};

// Hears the channel for the node: events of its struct type become the
// node's extra value outputs and fire output 2.
class EventReceiver final : public Listener {
public:
    EventReceiver(std::uint32_t typeWord, NodeInstance* node)
        : typeWord_(typeWord), type_(EventStruct(typeWord)), node_(node)
    {
    }

    int OnNotify(void* argument) override
    {
        const auto* event = static_cast<const TypedValue*>(argument);
        if (!event || event->type != typeWord_ || !type_ || !event->value) return 0;
        const int members = type_.MemberCount();
        if (node_->Context()->ExtraValueOutputCount(node_) != members || !PackedSizeFits(type_, members)) return 0;
        const auto* payload = static_cast<const std::uint8_t*>(event->value);
        for (int i = 0; i < members; ++i) {
            // The output may be declared larger than its member: it reads a
            // zero-padded copy, never past the event's value.
            std::uint8_t member[kPayloadSize] = {};
            const int size = ValueSizeOf(type_.MemberType(i));
            std::memcpy(member, payload, size);
            node_->Context()->SetOutput(node_, i, member);
            payload += size;
        }
        FireNodeOutput(node_, 2);
        return 0;
    }

private:
    std::uint32_t typeWord_;
    TypeDescriptor type_;
    NodeInstance* node_;
};

struct ReceiverState {
    ReceiverState(std::uint32_t typeWord, NodeInstance* node) : receiver(typeWord, node) {}
    Listener* listener = nullptr;
    ListenerList* channel = nullptr; // null while not subscribed
    EventReceiver receiver;
};

// Pin 0 subscribes to the channel of input 0 for the struct type of input 1
// (both read on the first subscription), pin 1 unsubscribes.
class EventListener : public BehaviourClass {
public:
    int Activate(NodeInstance* node, int pin) override
    {
        if (pin == 0) return Subscribe(node);
        if (pin == 1) {
            Unsubscribe(node);
            node->SetActive(false);
            FireNodeOutput(node, 1);
            return 0;
        }
        return pin - 1;
    }
    void Update(NodeInstance*, float) override {}
    void Release(NodeInstance* node) override
    {
        Unsubscribe(node);
        if (auto* state = static_cast<ReceiverState*>(node->StateData())) state->~ReceiverState();
    }

private:
    static int Subscribe(NodeInstance* node)
    {
        if (!node->StateData()) {
            if (void* block = node->AllocStateData(sizeof(ReceiverState))) {
                auto* state = new (block) ReceiverState(InputValue<std::uint32_t>(node, kInputType), node);
                state->listener = &state->receiver;
                ListenerList* channel = InputPointer<ListenerList>(node, kInputChannel);
                if (channel && channel->AddListener(state->listener, 0)) {
                    state->channel = channel;
                    node->SetActive(true);
                }
            }
        }
        FireNodeOutput(node, 0);
        return 0;
    }

    static void Unsubscribe(NodeInstance* node)
    {
        auto* state = static_cast<ReceiverState*>(node->StateData());
        if (!state || !state->channel) return;
        state->channel->RemoveListener(state->listener);
        state->channel = nullptr;
        state->listener = nullptr;
    }
};

const BehaviourClassEntry kClasses[] = {
    {0x80F261, "EventEmitter", 1, 1, {kTypeEventListener, kTypeDataType}, {}, CreateNativeClass<EventEmitter>},
    {0x80FF4D, "EventListener", 2, 3, {kTypeEventEmitter, kTypeDataType}, {}, CreateNativeClass<EventListener>},
};

BehaviourClass* g_classSlots[std::size(kClasses)];
NativeLibrary g_library(kEventLibraryId, "event", "EventModule", {}, {}, kClasses, g_classSlots);

} // namespace eventlib
} // namespace

bool RegisterEventModule() { return eventlib::g_library.RegisterModule(); }
void BindEventLibrary() { eventlib::g_library.Bind(); }
void UnbindEventLibrary() { eventlib::g_library.Unbind(); }
void UnregisterEventModule() { eventlib::g_library.UnregisterModule(); }

} // namespace YOM
