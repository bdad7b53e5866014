// The misc, native, string and time libraries run by scripts: printing,
// seeded random numbers, conversions and comparisons, texts, and the timer,
// activation timer and delay nodes driven by explicit time steps.
#include "LibraryFixture.h"

#include "cmn/core/CrtRandom.h"
#include "cmn/behaviour/TypeLibrary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using namespace YOM;
using namespace yomtest;
using namespace behaviourtest;

namespace {

constexpr std::uint32_t kPrint = 0x5638F2;
constexpr std::uint32_t kTimer = 0x129B66;
constexpr std::uint32_t kActivationTimer = 0x128B38;
constexpr std::uint32_t kDelay = 0x129D14;
constexpr std::uint32_t kRandomInt = 0x562224;
constexpr std::uint32_t kRandomFloat = 0x563DE5;
constexpr std::uint32_t kStringAdd = 0xFF9837;

// The random functions share the program's sequence: each test seeds it and
// leaves it seeded as at start.
class MiscLibraries : public LibraryTest {
protected:
    void TearDown() override
    {
        // Reseeding with 1 here puts back the sequence the next test expects.
        CrtSrand(1);
        LibraryTest::TearDown();
    }
};

using NativeStringLibraries = LibraryTest;
using TimeLibrary = LibraryTest;

Bytes Text(const std::string& text)
{
    // The buffer is always 128 zero-filled bytes; a text of 128 or more characters is cut there
    // and has no terminating zero.
    Bytes bytes(128, 0);
    std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), 128));
    return bytes;
}

std::string TextOf(const Bytes& bytes)
{
    const char* text = reinterpret_cast<const char*>(bytes.data());
    // strnlen stops at the first zero or at the buffer's end, so an unterminated buffer yields all
    // of its bytes.
    return std::string(text, strnlen(text, bytes.size()));
}


// A graph whose pins are the node's pins one to one.
Script OneNodeGraph(std::uint32_t classId, int inputs, int outputs, std::vector<ValueRef> values)
{
    Script script;
    script.classId = kGraphClass;
    // Graph activation input N goes to pin N of node 0, and node output N fires graph output N;
    // the value references feed the node's value inputs.
    for (int pin = 0; pin < inputs; ++pin) script.inputs.push_back(ToNode(0, static_cast<std::uint16_t>(pin)));
    Node node{classId, static_cast<std::uint8_t>(inputs), 0, {}, {}, {}, std::move(values)};
    for (int output = 0; output < outputs; ++output) node.outputs.push_back(FireGraphOutput(static_cast<std::uint16_t>(output)));
    script.nodes = {node};
    return script;
}

} // namespace

TEST_F(MiscLibraries, PrintWritesItsTextAsItStands)
{
    Script script = OneNodeGraph(kPrint, 1, 1, {Constant(0)});
    // The percent sequences must come out literally, so the text is not used as a format.
    script.constants = {Text("100% sure %s %n\n")};
    StartGraph(script, GraphPins{1, 1, {}, {}});
    Update(0);
    EXPECT_EQ(TakePrinted(), "100% sure %s %n\n");
    // Print fires no output, and the graph has ended after one update.
    EXPECT_TRUE(TakeLog().empty()) << "print fires nothing";
    EXPECT_FALSE(GraphRunning());
    // A text filling all 128 bytes is printed without reading beyond them.
    script.constants = {Bytes(128, 'x')};
    StartGraph(script, GraphPins{1, 1, {}, {}});
    Update(0);
    EXPECT_EQ(TakePrinted(), std::string(128, 'x'));
}

TEST_F(MiscLibraries, RandomIntegersCoverBothBoundsFromTheSeededSequence)
{
    CrtSrand(1); // the sequence starts 41, 18467, 6334
    // Bounds 0 and 9 span 10 values: 41 % 10 = 1.
    EXPECT_EQ(CallAs<int>(kRandomInt, {BytesOf(0), BytesOf(9)}), 1);
    // Reversed bounds 9 and 3 act as 3 to 9, a span of 7, so 18467 gives 3 + 18467 % 7.
    EXPECT_EQ(CallAs<int>(kRandomInt, {BytesOf(9), BytesOf(3)}), 3 + 18467 % 7);
    // Across the full Int range, the draw 6334 lands at INT_MIN + 6334.
    EXPECT_EQ(CallAs<int>(kRandomInt, {BytesOf(INT_MIN), BytesOf(INT_MAX)}), INT_MIN + 6334);
    EXPECT_EQ(CallAs<int>(kRandomInt, {BytesOf(5), BytesOf(5)}), 5);
    bool seen[7] = {};
    // 200 draws must hit all seven values from 3 to 9, so both bounds are reachable.
    for (int i = 0; i < 200; ++i) {
        const int value = CallAs<int>(kRandomInt, {BytesOf(9), BytesOf(3)});
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 9);
        seen[value - 3] = true;
    }
    for (bool value : seen) EXPECT_TRUE(value);
}

TEST_F(MiscLibraries, RandomFloatsStepFromTheLowerBoundAndStayBelowTheHigher)
{
    const float step = FloatBits(0x379A6DF1);
    CrtSrand(1);
    // With the bounds given as 4 and 2, the lower one, 2, is the start: the first draw, 41, times
    // the step, times the span of 2, is added to it.
    EXPECT_FLOAT_EQ(CallAs<float>(kRandomFloat, {BytesOf(4.0f), BytesOf(2.0f)}), 2.0f + 41 * step * 2.0f);
    for (int i = 0; i < 100; ++i) {
        const float value = CallAs<float>(kRandomFloat, {BytesOf(-1.0f), BytesOf(1.0f)});
        ASSERT_GE(value, -1.0f);
        ASSERT_LT(value, 1.0f);
    }
}

TEST_F(NativeStringLibraries, ConversionsAndComparisonsGiveTheirTableResults)
{
    // Only the low byte survives: 0x1234 gives 0x34.
    EXPECT_EQ(CallFunction(0xA19AED, {BytesOf(0x1234)}), Bytes{0x34});
    EXPECT_EQ(CallAs<float>(0xA18245, {BytesOf(-3)}), -3.0f);
    // A byte of 0xFF reads back as -1 and 0x7F as 127, so the byte is read as signed.
    EXPECT_EQ(CallAs<int>(0xA199AD, {{0xFF}}), -1);
    EXPECT_EQ(CallAs<int>(0xA199AD, {{0x7F}}), 127);
    // Float to Int truncates toward zero: -2.7 gives -2 and 2.7 gives 2.
    EXPECT_EQ(CallAs<int>(0xA182E5, {BytesOf(-2.7f)}), -2);
    EXPECT_EQ(CallAs<int>(0xA182E5, {BytesOf(2.7f)}), 2);
    // Out of range and NaN give the smallest Int, as the processor does.
    for (float outside : {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(CallAs<int>(0xA182E5, {BytesOf(outside)}), INT_MIN) << outside;
    // Each row compares a with b and expects 1 or 0; the id that finds two 0.5s equal gives 0 for
    // two NaNs.
    const struct {
        std::uint32_t id;
        Bytes a, b;
        int expected;
    } comparisons[] = {
        {0xA18613, BytesOf(3), BytesOf(3), 1},       {0xA18AD1, BytesOf(-3), BytesOf(3), 1},
        {0xA18C61, BytesOf(3), BytesOf(3), 1},       {0xA18C77, BytesOf(3), BytesOf(3), 0},
        {0xA192A7, BytesOf(2), BytesOf(3), 0},       {0xA19969, BytesOf(0.5f), BytesOf(0.5f), 1},
        {0xA182E7, BytesOf(0.5f), BytesOf(0.25f), 0}, {0xA19E37, BytesOf(0.25f), BytesOf(0.5f), 1},
        {0xA1864D, BytesOf(0.5f), BytesOf(0.25f), 1}, {0xA18E3D, BytesOf(0.25f), BytesOf(0.5f), 0},
        {0xA19969, BytesOf(std::numeric_limits<float>::quiet_NaN()),
         BytesOf(std::numeric_limits<float>::quiet_NaN()), 0},
        {0xA18E7F, BytesOf(0x1000u), BytesOf(0x1000u), 1}, {0xA18E7F, BytesOf(0x1000u), BytesOf(0x1004u), 0},
    };
    for (const auto& c : comparisons) EXPECT_EQ(CallAs<int>(c.id, {c.a, c.b}), c.expected) << std::hex << c.id;
}

TEST_F(NativeStringLibraries, TextsArePrintedAndJoinedWithinOneHundredTwentySevenCharacters)
{
    EXPECT_EQ(TextOf(CallFunction(0xFF9F41, {BytesOf(-123)})), "-123");
    EXPECT_EQ(TextOf(CallFunction(0xFF9234, {{'x'}})), "x");
    // Floats print with three decimals, and -2.0625 shows as -2.062.
    EXPECT_EQ(TextOf(CallFunction(0xFF856C, {BytesOf(1.0f)})), "1.000");
    EXPECT_EQ(TextOf(CallFunction(0xFF856C, {BytesOf(-2.0625f)})), "-2.062");
    // The % in the second text is copied unchanged.
    EXPECT_EQ(TextOf(CallFunction(kStringAdd, {Text("abc"), Text("de%sf")})), "abcde%sf");
    const std::string joined = TextOf(CallFunction(kStringAdd, {Text(std::string(100, 'a')), Text(std::string(100, 'b'))}));
    // The joined text stops at 127 characters: 100 a's and only 27 b's.
    EXPECT_EQ(joined, std::string(100, 'a') + std::string(27, 'b'));
    // Unterminated texts are cut at their 128 bytes.
    EXPECT_EQ(TextOf(CallFunction(kStringAdd, {Bytes(128, 'q'), Text("z")})), std::string(127, 'q'));
}

TEST_F(TimeLibrary, ATimerCountsItsStepsWhileNotPaused)
{
    // Pin 1 freezes the count, pin 2 lets it run again and pin 3 ends the graph; each fires the
    // output with its own number.
    StartGraph(OneNodeGraph(kTimer, 4, 4, {}), GraphPins{4, 4, {}, {}});
    Update(0.5f); // starts, then counts this frame's step
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    // Node output 0 holds the elapsed time counted so far.
    EXPECT_FLOAT_EQ(*static_cast<const float*>(NodeOutput(0, 0)), 0.5f);
    Update(0.25f);
    EXPECT_FLOAT_EQ(*static_cast<const float*>(NodeOutput(0, 0)), 0.75f);
    Activate(1);
    Update(1.0f);
    Update(1.0f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 1"});
    EXPECT_FLOAT_EQ(*static_cast<const float*>(NodeOutput(0, 0)), 0.75f);
    Activate(2);
    Update(0.25f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 2"});
    // Once resumed, the 0.25 step brings the count from 0.75 to 1.0.
    EXPECT_FLOAT_EQ(*static_cast<const float*>(NodeOutput(0, 0)), 1.0f);
    Activate(3);
    Update(0.25f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 3"});
    EXPECT_FALSE(GraphRunning());
}

TEST_F(TimeLibrary, AnActivationTimerTicksOncePerIntervalAndKeepsTheRemainder)
{
    auto ticks = [](const std::vector<std::string>& log) { return std::count(log.begin(), log.end(), "out 4"); };
    const Script script = OneNodeGraph(kActivationTimer, 4, 5, {GraphInput(0)});
    // A rate of 2.0 gives a half-second interval, so a step of 1.2 makes two ticks on output 4 and
    // leaves 0.2.
    host_.inputs[0] = BytesOf(2.0f);
    StartGraph(script, GraphPins{4, 5, {kFloat}, {}});
    Update(1.2f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"out 0", "out 4", "out 4"}));
    Update(0.25f); // the phase goes from 0.2 to 0.45
    EXPECT_EQ(ticks(TakeLog()), 0);
    Update(0.1f);
    // 0.45 + 0.1 = 0.55 passes 0.5, giving one tick, while output 0 sums every step: 1.2 + 0.25 +
    // 0.1 = 1.55.
    EXPECT_EQ(ticks(TakeLog()), 1);
    EXPECT_FLOAT_EQ(*static_cast<const float*>(NodeOutput(0, 0)), 1.55f);

    host_.inputs[0] = BytesOf(0.0f);
    StartGraph(script, GraphPins{4, 5, {kFloat}, {}});
    // With rate 0 only the start output fires, however long the step.
    Update(1000.0f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    EXPECT_TRUE(GraphRunning()) << "rate 0 runs but never ticks";

    host_.inputs[0] = BytesOf(-1.0f);
    StartGraph(script, GraphPins{4, 5, {kFloat}, {}});
    // A negative rate fires the start output, and then the graph ends.
    Update(1.0f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    EXPECT_FALSE(GraphRunning()) << "a negative rate leaves the timer stopped";

    // An infinite rate ticks a bounded number of times per update.
    host_.inputs[0] = BytesOf(std::numeric_limits<float>::infinity());
    StartGraph(script, GraphPins{4, 5, {kFloat}, {}});
    Update(1.0f);
    // With an infinite rate, each update stops at 100 ticks.
    EXPECT_EQ(ticks(TakeLog()), 100);
    Update(1.0f);
    EXPECT_EQ(ticks(TakeLog()), 100);
}

TEST_F(TimeLibrary, ADelayFiresOnceItsTimeHasPassedOrWhenCancelled)
{
    const Script script = OneNodeGraph(kDelay, 2, 2, {GraphInput(0)});
    host_.inputs[0] = BytesOf(1.0f);
    // A one-second delay arrives through graph input 0 as kTime.
    StartGraph(script, GraphPins{2, 2, {kTime}, {}});
    Update(0.5f);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(IntOf(NodeOutput(0, 0)), 1) << "waiting";
    Update(0.5f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"});
    EXPECT_FALSE(GraphRunning());

    host_.inputs[0] = BytesOf(-5.0f);
    StartGraph(script, GraphPins{2, 2, {kTime}, {}});
    // A negative delay fires on the first update even with a zero step.
    Update(0.0f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 0"}) << "a negative delay is 0";

    host_.inputs[0] = BytesOf(10.0f);
    StartGraph(script, GraphPins{2, 2, {kTime}, {}});
    Update(1.0f);
    // After 1 of the 10 seconds, pin 1 fires output 1 in place of output 0 and ends the graph.
    Activate(1);
    Update(1.0f);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"out 1"});
    EXPECT_FALSE(GraphRunning());
}

TEST_F(TimeLibrary, GetTimeIsBoundAndLeavesTheResultAsItWas)
{
    float result = 7.5f;
    // Called directly with no context and a result slot; the slot keeps 7.5, and nothing is
    // printed.
    FindFunction(0x128EB0)->Call(nullptr, &result, 0);
    EXPECT_EQ(result, 7.5f);
    EXPECT_EQ(TakePrinted(), "");
}
