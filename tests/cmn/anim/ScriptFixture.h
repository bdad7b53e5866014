// A fake cut-scene scripter for the tests of the script records and the
// script player: a callback that records every request and serves them from
// what the test set up (actor and animation objects that record their calls,
// an origin, attachment matrices, a listener, an update function), and a
// database fixture with the script bodies' writer.
#pragma once

#include "AnimGraphFixture.h"

#include "cmn/anim/AnimNode.h"
#include "cmn/anim/ScriptActorObject.h"
#include "cmn/anim/ScriptObject.h"
#include "cmn/behaviour/ListenerList.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/core/math/Matrix.h"
#include "support/ScriptBodies.h"

#include <array>
#include <map>
#include <vector>

// Stands in for a character: each SetAnimation and SetTransform call is appended to a vector, so a
// test can check how many calls a seek made and with what values.
class FakeActorObject final : public ScriptActorObject {
public:
    // One SetAnimation call, with the scale and flag the object held at that moment; comparing
    // them with the values read after the seek shows what the player set only for the duration of
    // its calls.
    struct AnimationCall {
        std::uint32_t node;  // record id, 0 for none
        float fraction;
        float parameterFraction;
        bool mirror;
        std::array<float, 3> scale;  // the scale and flag while the calls run
        std::uint8_t flag;
    };

    // Hands the base this object's own position and rotation arrays through position_ and
    // rotation_, so a test can read back from position what the player wrote there.
    FakeActorObject()
    {
        position_ = position;
        rotation_ = rotation;
    }
    void SetAnimation(const Dravo::AnimNode* node, float fraction, float parameterFraction, bool mirror) override
    {
        animations.push_back({node ? node->GetId() : 0, fraction, parameterFraction, mirror,
                              {scale_[0], scale_[1], scale_[2]}, flag_});
    }
    void SetTransform(const float* p, const float* r) override
    {
        // Entries 0 to 2 are p's three coordinates and 3 to 6 are r's four rotation components,
        // the order the tests index them by.
        transforms.push_back({p[0], p[1], p[2], r[0], r[1], r[2], r[3]});
    }
    // Sets all three scale components to s, giving the object a scale of its own that the tests
    // expect back after the player's calls.
    void SetScale(float s) { scale_[0] = scale_[1] = scale_[2] = s; }

    float position[4] = {0, 0, 0, 1};
    float rotation[4] = {0, 0, 0, 1};
    std::vector<AnimationCall> animations;
    std::vector<std::array<float, 7>> transforms;
};

// Stands in for the animation object: current is the character handed back to the player, and each
// Refresh is logged with the flag as it was during the call.
class FakeAnimationObject final : public ScriptAnimationObject {
public:
    ScriptActorObject* GetCurrentObject() override { return current; }
    bool GetFlag() const override { return flag; }
    void SetFlag(bool value) override { flag = value; }
    void Refresh(float a, float b) override { refreshes.push_back({a, b, flag}); }

    struct Refreshing {
        float a;
        float b;
        bool flag;  // the flag while refreshing
    };
    FakeActorObject* current = nullptr;
    bool flag = false;
    std::vector<Refreshing> refreshes;
};

class FakeListener final : public YOM::Listener {
public:
    int OnNotify(void* argument) override
    {
        // The argument is taken as a TypedValue; its first four value bytes are copied into a
        // uint32 with memcpy, which needs no alignment of value.
        const auto* value = static_cast<const YOM::TypedValue*>(argument);
        std::uint32_t payload = 0;
        std::memcpy(&payload, value->value, sizeof(payload));
        payloads.push_back(payload);
        return 0;
    }
    std::vector<std::uint32_t> payloads;
};

// Everything FakeScriptCallback logs and serves, reached through g_fakeScripter; a test fills the
// maps before Play and reads requests and updates afterwards.
struct FakeScripter {
    struct Request {
        std::int32_t code;
        std::uint32_t object;  // record id, 0 for none
        std::int32_t value;
        std::int32_t inOut;    // the flag or mirror flags handed in, else 0
    };
    struct UpdateCall {
        std::uint32_t object;
        std::vector<float> values;
    };

    std::vector<Request> requests;
    std::vector<UpdateCall> updates;
    // Served requests.
    std::int32_t mirrorFlags = 0;
    ZK::Math::Matrix44 origin = Identity();
    // When false, object init is refused and no update function is handed out.
    bool giveUpdate = true;
    // Keyed by record id; an id missing here makes the actor or animation request fail.
    std::map<std::uint32_t, FakeActorObject*> actors;
    std::map<std::uint32_t, FakeAnimationObject*> animations;
    std::map<std::uint32_t, bool> flagsToGive;  // per actor, for requests 2 and 5
    // Keyed by the attachment number the request carries in value, not by record id.
    std::map<std::int32_t, ZK::Math::Matrix44> attachments;
    // Multiplies each of the three scale floats in place: a scale of 3 comes back as 6 with a
    // factor of 2.
    float scaleFactor = 1.0f;
    FakeListener* listener = nullptr;

    static ZK::Math::Matrix44 Identity()
    {
        ZK::Math::Matrix44 m;
        ZK::Math::Matrix44::SetIdentity(&m);
        return m;
    }
    std::vector<std::int32_t> Codes() const
    {
        std::vector<std::int32_t> codes;
        for (const Request& request : requests) codes.push_back(request.code);
        return codes;
    }
};

// The callback and update function are plain functions with no context argument, so they reach the
// fixture's scripter through this pointer, set in SetUp and reset in TearDown.
inline FakeScripter* g_fakeScripter = nullptr;

inline void FakeScriptUpdate(Dravo::ScriptObject* object, std::int32_t count, float* values)
{
    g_fakeScripter->updates.push_back({object->GetId(), std::vector<float>(values, values + count)});
}

inline bool FakeScriptCallback(std::int32_t code, Dravo::Record* object, std::int32_t value, void* inOut, void* out)
{
    FakeScripter& s = *g_fakeScripter;
    const std::uint32_t id = object ? object->GetId() : 0;
    std::int32_t handedIn = 0;
    // The flags handed in are read before any case overwrites inOut, so the log keeps what the
    // player passed.
    if (code == Dravo::kScriptOrigin) handedIn = *static_cast<std::int32_t*>(inOut);
    if (code == Dravo::kScriptActor || code == Dravo::kScriptAnimationObject) handedIn = *static_cast<bool*>(inOut);
    s.requests.push_back({code, id, value, handedIn});
    switch (code) {
    case Dravo::kScriptStart:
        return true;
    case Dravo::kScriptOrigin:
        *static_cast<std::int32_t*>(inOut) = s.mirrorFlags;
        *static_cast<ZK::Math::Matrix44*>(out) = s.origin;
        return true;
    case Dravo::kScriptActor:
    case Dravo::kScriptAnimationObject: {
        // The flag is written only for ids in flagsToGive; other ids keep the value the player
        // handed in. count is checked first so operator[] adds no entry.
        if (s.flagsToGive.count(id)) *static_cast<bool*>(inOut) = s.flagsToGive[id];
        if (code == Dravo::kScriptActor) {
            if (!s.actors.count(id)) return false;
            *static_cast<ScriptActorObject**>(out) = s.actors[id];
        } else {
            if (!s.animations.count(id)) return false;
            *static_cast<ScriptAnimationObject**>(out) = s.animations[id];
        }
        return true;
    }
    case Dravo::kScriptAttachment:
        if (!s.attachments.count(value)) return false;
        *static_cast<ZK::Math::Matrix44*>(out) = s.attachments[value];
        return true;
    case Dravo::kScriptScale:
        for (int i = 0; i < 3; ++i) static_cast<float*>(out)[i] *= s.scaleFactor;
        return true;
    case Dravo::kScriptEventListener:
        *static_cast<YOM::Listener**>(out) = s.listener;
        return s.listener != nullptr;
    case Dravo::kScriptObjectInit:
        if (!s.giveUpdate) return false;
        *static_cast<Dravo::ScriptUpdateFunction*>(out) = FakeScriptUpdate;
        return true;
    default:
        return false;
    }
}

class ScriptTest : public AnimGraphTest {
protected:
    // The global is set after the base set-up and cleared before the base tear-down, so it points
    // to this scripter while the test body runs.
    void SetUp() override
    {
        AnimGraphTest::SetUp();
        g_fakeScripter = &scripter_;
    }
    void TearDown() override
    {
        g_fakeScripter = nullptr;
        AnimGraphTest::TearDown();
    }

    // Finds the record by id through HandleOf and casts it to R with static_cast, which checks
    // nothing: R must match the record's real type.
    template <typename R = Dravo::ScriptObject>
    R* Object(std::uint32_t id) const
    {
        return static_cast<R*>(Dravo::ScriptObject::Of(HandleOf(id)));
    }

    FakeScripter scripter_;
};
