// Generated text: formatting from bound data objects, with the data's
// format read safely, the dirty flag on a change, and the listener lists
// made and taken down with the bindings.
#include "cmn/core/generatedtext/GeneratedText.h"

#include "cmn/behaviour/Engine.h"
#include "cmn/behaviour/EngineHost.h"
#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/StdTypes.h"
#include "support/LowMemory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>

namespace {

// Engine blocks below 4 GB, counted by name.
class NamedLowAllocator : public YOM::Allocator {
public:
    // Every block is noted with its name, or an empty string for a null name. Tests can then count
    // live blocks of one name, and TearDown can find any left over.
    void* Alloc(std::size_t size, const char* name) override
    {
        void* block = lowmem::Alloc(size);
        if (block) names_[block] = name ? name : "";
        return block;
    }
    void Free(void* block) override
    {
        names_.erase(block);
        lowmem::Free(block);
    }
    // Counts the blocks still held under exactly this name.
    int Live(const std::string& name) const
    {
        int count = 0;
        for (const auto& [block, blockName] : names_) count += blockName == name;
        return count;
    }
    std::size_t Outstanding() const { return names_.size(); }

private:
    std::map<void*, std::string> names_;
};

class GeneratedTexts : public testing::Test {
protected:
    // The engine core allocates through allocator_, so every block it takes is tracked from here
    // on.
    void SetUp() override
    {
        YOM::EngineConfig config;
        config.allocator = &allocator_;
        config.registryMode = 1;
        ASSERT_TRUE(YOM::StartEngineCore(config));
        text_.Init();
    }
    // Texts are released before the objects they bind, and both before the engine stops. No block
    // may remain afterwards, so a leak from any binding fails the test.
    void TearDown() override
    {
        text_.Release();
        for (YOM::RegisteredDataObject* object : objects_) object->Release();
        YOM::StopEngineCore();
        EXPECT_EQ(allocator_.Outstanding(), 0u);
    }

    // Creates a registered data object at path and sets its value if one is given. Each object
    // made is released in TearDown.
    YOM::RegisteredDataObject* Make(std::uint32_t type, const char* path, const void* value)
    {
        YOM::RegisteredDataObject* object = nullptr;
        YOM::CreateDataObject(&object, type, path);
        if (object && value) object->SetValue(value);
        objects_.push_back(object);
        return object;
    }
    YOM::RegisteredDataObject* MakeInt(const char* path, int value) { return Make(YOM::kTypeInt, path, &value); }
    YOM::RegisteredDataObject* MakeText(std::uint32_t type, const char* path, const std::string& text)
    {
        // The value comes from a zeroed 128-byte block, so shorter text is followed by zeros and
        // longer text is cut at 128 bytes.
        char bytes[128] = {};
        std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), sizeof bytes));
        return Make(type, path, bytes);
    }

    std::string Formatted(std::size_t size = 256)
    {
        // The buffer is filled with a non-zero byte so that unwritten bytes show. Format's return
        // must equal the length up to the terminator it wrote, and the text is taken up to that
        // terminator.
        std::string buffer(size, '\x7F');
        const int length = text_.Format(buffer.data(), buffer.size());
        EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer.c_str()));
        return buffer.c_str();
    }

    NamedLowAllocator allocator_;
    GeneratedText text_;
    std::vector<YOM::RegisteredDataObject*> objects_;
};

} // namespace

TEST_F(GeneratedTexts, FormatsTheCurrentValuesOfItsObjects)
{
    // Format reads each object's value when it is called, so a changed score shows in the next
    // text without binding again.
    MakeInt("hud/score", 7);
    MakeText(YOM::kTypeString32, "hud/name", "Ronnie");
    const float speed = 12.5f;
    Make(YOM::kTypeFloat, "hud/speed", &speed);
    const char* names[] = {"hud/score", "hud/name", "hud/speed"};
    ASSERT_TRUE(text_.Bind("%d pts for %s at %.1f km/h", 3, names));
    EXPECT_EQ(Formatted(), "7 pts for Ronnie at 12.5 km/h");
    const int score = -3;
    objects_[0]->SetValue(&score);
    EXPECT_EQ(Formatted(), "-3 pts for Ronnie at 12.5 km/h");
}

// The format is parsed by the text itself. A conversion matching the bound object's kind formats
// its value; a mismatched or unknown conversion is copied as written but still uses up its
// argument.
TEST_F(GeneratedTexts, TheFormatIsDataAndNeverReachesPrintf)
{
    MakeInt("a/int", 255);
    MakeText(YOM::kTypeString4, "a/text", "abcd"); // fills its block: no terminator
    const char* names[] = {"a/int", "a/text"};
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%05X|%.2s|", "000FF|ab|"},
        {"%-4d|%4.1s|", "255 |   a|"},
        {"100%% %n%p%*d", "100% %n%p%*d"},    // unknown conversions stand as written
        {"%s %d", "%s %d"},                  // each of the wrong kind, taking its argument
        {"%d %s %d %s", "255 abcd %d %s"},   // two arguments, no more
        {"%lld%hs end%", "255abcd end%"},    // lengths are ignored; a lone % stays
        {"%99999d", "%99999d"},              // widths beyond 9999 are refused
    };
    for (const auto& c : cases) {
        // The previous binding is dropped before each Bind. 255 is 0xFF, so %05X gives 000FF, and
        // %.2s takes two of the four text bytes.
        text_.Release();
        ASSERT_TRUE(text_.Bind(c.format, 2, names));
        EXPECT_EQ(Formatted(), c.expected) << c.format;
    }
}

TEST_F(GeneratedTexts, OutputIsCutToTheBufferAndMoreThanFiveArgumentsWriteNothing)
{
    MakeInt("n", 123456);
    const char* names[] = {"n", "n", "n", "n", "n", "n"};
    // Both names are n, so the same object is bound twice.
    ASSERT_TRUE(text_.Bind("value %d, again %d", 2, names));
    // Ten bytes leave room for nine characters and the terminator, so the text stops mid-number; a
    // one-byte buffer gets only the terminator.
    EXPECT_EQ(Formatted(10), "value 123");
    EXPECT_EQ(Formatted(1), "");
    text_.Release();
    // Six arguments are one past the limit, so Bind fails and Format then returns 0 and leaves the
    // buffer untouched.
    EXPECT_FALSE(text_.Bind("%d%d%d%d%d%d", 6, names));
    char buffer[8] = "keep";
    EXPECT_EQ(text_.Format(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(GeneratedTexts, AChangedValueMakesTheTextDirty)
{
    YOM::RegisteredDataObject* score = MakeInt("game/score", 1);
    const char* names[] = {"game/score"};
    // Binding starts clean; a SetValue on a bound object marks the text dirty until ClearDirty.
    ASSERT_TRUE(text_.Bind("%d", 1, names));
    EXPECT_FALSE(text_.IsDirty());
    const int two = 2;
    score->SetValue(&two);
    EXPECT_TRUE(text_.IsDirty());
    text_.ClearDirty();
    EXPECT_FALSE(text_.IsDirty());
}

TEST_F(GeneratedTexts, TheLastTextToLeaveAListItMadeTakesItAway)
{
    // The first Bind on an object makes its listener list, one EventEmitter block, and the second
    // text joins that list. Each text holds one reference besides the creator's. The list goes
    // away with the last text to leave it, unless the object already had one.
    YOM::RegisteredDataObject* score = MakeInt("game/score", 1);
    const char* names[] = {"game/score"};
    ASSERT_TRUE(text_.Bind("%d", 1, names));
    GeneratedText second;
    second.Init();
    ASSERT_TRUE(second.Bind("score %d", 1, names));
    ASSERT_NE(score->GetListeners(), nullptr);
    EXPECT_EQ(score->GetListeners()->Count(), 2);
    EXPECT_EQ(allocator_.Live("EventEmitter"), 1);
    EXPECT_EQ(score->ReferenceCount(), 3) << "each binding holds the object";
    text_.Release();
    EXPECT_EQ(score->GetListeners()->Count(), 1);
    second.Release();
    EXPECT_EQ(score->GetListeners(), nullptr);
    EXPECT_EQ(allocator_.Live("EventEmitter"), 0);
    EXPECT_EQ(score->ReferenceCount(), 1);

    // A list the object had before stays with it.
    YOM::ListenerList own;
    // own lives on the stack, so it is detached again before the test returns.
    score->SetListeners(&own);
    ASSERT_TRUE(text_.Bind("%d", 1, names));
    text_.Release();
    EXPECT_EQ(score->GetListeners(), &own);
    score->SetListeners(nullptr);
}

TEST_F(GeneratedTexts, AMissingNameLeavesItsArgumentUnbound)
{
    // Bind reports the missing name but still binds the rest. The unbound first argument formats
    // as 0, and %s, having no third argument, stays as written.
    MakeInt("x", 5);
    const char* names[] = {"missing", "x"};
    EXPECT_FALSE(text_.Bind("%d/%d %s", 2, names));
    EXPECT_EQ(Formatted(), "0/5 %s");
}
