// The scripter's callback while the match binds nothing to its scripts: it
// serves the start, the origin and the scale without changing what the
// script player preset, and no other request.
#include "cmn/present/ScriptCallback.h"

#include "cmn/anim/ScriptActorObject.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

TEST(ScriptCallback, ServesTheStartOriginAndScaleAndBindsNothing)
{
    struct Case {
        std::int32_t code;
        bool served;
    };
    const Case cases[] = {
        {Dravo::kScriptStart, true},         {Dravo::kScriptOrigin, true},
        {Dravo::kScriptActor, false},        {Dravo::kScriptAttachment, false},
        {Dravo::kScriptScale, true},         {Dravo::kScriptAnimationObject, false},
        {Dravo::kScriptEventListener, false}, {Dravo::kScriptObjectInit, false},
        {8, false},                           {-1, false},
    };
    for (const Case& c : cases) {
        std::int32_t inOut = 3;
        std::array<float, 16> out;
        out.fill(0.5f);
        EXPECT_EQ(ScriptCallback(c.code, nullptr, 7, &inOut, out.data()), c.served) << c.code;
        EXPECT_EQ(inOut, 3) << c.code;
        for (float value : out) EXPECT_EQ(value, 0.5f) << c.code;
    }
}
