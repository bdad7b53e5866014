// Registry files: binding, refreshing and unbinding their values in held
// objects, values of another size, malformed files and unregistered values.
#include "BehaviourTestTypes.h"
#include "EngineFixture.h"

#include "cmn/behaviour/Registry.h"
#include "cmn/behaviour/RegistryLoader.h"
#include "support/RegistryFileBuilder.h"

#include <cstring>
#include <unistd.h>

using namespace YOM;
using namespace behaviourtest;
using yomtest::BuildRegistryFile;
using yomtest::RegistryGroup;
using yomtest::RegistryValue;

namespace {


// Copies an int into four bytes in native byte order, the form that Profile and the other cases
// give to their int values.
std::vector<std::uint8_t> IntBytes(int v)
{
    std::vector<std::uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}

// Returns the int stored in the value of the entry at path. Find's result is used directly, so the
// path must name an existing data object.
int IntAt(const char* path)
{
    int value = 0;
    std::memcpy(&value, GetRegistry()->Find(path)->Value(), 4);
    return value;
}

// Builds a tree with a group skater holding a subgroup shot with power = 80, plus skater/speed =
// 7. It also puts level = 3 at the root.
RegistryGroup Profile()
{
    RegistryGroup root;
    // The trailing 2 on the speed value is the flags the loader gives that object, which the first
    // test reads back after binding.
    root.groups.push_back({"skater", {{"shot", {}, {{"power", kInt, IntBytes(80)}}}}, {{"speed", kInt, IntBytes(7), 2}}});
    root.values.push_back({"level", kInt, IntBytes(3)});
    return root;
}

using RegistryLoaderTest = EngineTest;

} // namespace

TEST_F(RegistryLoaderTest, BindRefreshAndUnbindLeaveTheValuesInHeldObjects)
{
    RegisteredDataObject* held = nullptr;
    // The test takes its own reference first. Bind then shares this object, and its count reaches
    // 2 instead of the loader creating a new entry.
    CreateDataObject(&held, kInt, "skater/shot/power");
    const std::vector<std::uint8_t> file = BuildRegistryFile(Profile());
    RegistryLoader* loader = new RegistryLoader();
    ASSERT_TRUE(loader->Load(file.data(), file.size()));
    // In mode 1, values that are not yet registered are created: skater/speed and level exist
    // after this call. In mode 0 such a value stops the program, as the death test shows.
    loader->Bind(GetRegistry(), 1);
    EXPECT_EQ(held->ReferenceCount(), 2);
    ASSERT_NE(GetRegistry()->Find("skater/speed"), nullptr);
    EXPECT_EQ(GetRegistry()->Find("skater/speed")->Flags(), 2);
    // Bind alone does not promise the file's numbers. Refresh writes the loaded values into every
    // bound object, and only after it are 80, 7 and 3 checked.
    loader->Refresh();
    EXPECT_EQ(IntAt("skater/shot/power"), 80);
    EXPECT_EQ(IntAt("skater/speed"), 7);
    EXPECT_EQ(IntAt("level"), 3);
    loader->Unbind();
    // Unbind drops only the loader's references. The held object falls back to a count of 1 and
    // keeps the last value written.
    EXPECT_EQ(held->ReferenceCount(), 1);
    EXPECT_EQ(IntAt("skater/shot/power"), 80);
    // Values only the loader held are gone.
    EXPECT_EQ(GetRegistry()->Find("skater/speed"), nullptr);
    EXPECT_EQ(GetRegistry()->Find("level"), nullptr);
    delete loader;
    held->Release();
    // The loader's own allocation is tracked by name, so a count of 0 means deleting it freed
    // everything it allocated.
    EXPECT_EQ(allocator_.Live("RegistryLoader"), 0);
}

TEST_F(RegistryLoaderTest, AValueOfAnotherSizeIsNotWritten)
{
    RegisteredDataObject* held = CreateInt("level", 9);
    RegistryGroup root;
    // A one-byte value is given for a path the test already created as a four-byte int.
    root.values.push_back({"level", kByte, {5}});
    const std::vector<std::uint8_t> file = BuildRegistryFile(root);
    RegistryLoader loader;
    ASSERT_TRUE(loader.Load(file.data(), file.size()));
    loader.Bind(GetRegistry(), 0);
    loader.Refresh();
    loader.Unbind();
    // The sizes differ, so Refresh leaves the old 9 in place. The printed message reports the
    // file's size, 1.
    EXPECT_EQ(IntAt("level"), 9);
    EXPECT_NE(TakePrinted().find("the file gives 1"), std::string::npos);
    held->Release();
}

TEST_F(RegistryLoaderTest, MalformedFilesAndOverlongPathsAreRefused)
{
    const std::vector<std::uint8_t> good = BuildRegistryFile(Profile());
    RegistryGroup longPaths;
    RegistryGroup* group = &longPaths;
    // Each level adds a 31-character name and a slash, so the sixteen levels give a path of 512
    // characters before the value's own name.
    for (int i = 0; i < 16; ++i) { // 16 levels of 31 characters and slashes exceed 511
        group->groups.push_back({std::string(31, static_cast<char>('a' + i)), {}, {}});
        group = &group->groups.back();
    }
    group->values.push_back({"v", kInt, IntBytes(1)});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"no root group", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"paths beyond 511 characters", BuildRegistryFile(longPaths)},
    };
    // The remaining cases damage a copy of the valid file, so that each one fails for a single
    // reason.
    std::vector<std::uint8_t> shortGroup = good;
    // Writes the length 10 into the four bytes at offset 12, low byte first with the upper three
    // bytes cleared.
    shortGroup[12] = 10;
    shortGroup[13] = shortGroup[14] = shortGroup[15] = 0;
    cases.push_back({"group shorter than its header", shortGroup});
    std::vector<std::uint8_t> shortValue = good;
    // Offset size() - 44 is where the last value record starts, since that record is a 40-byte
    // header followed by its 4-byte int.
    shortValue[good.size() - 44] = 41; // the last value record's length: 41 < 40 + 4
    cases.push_back({"value record shorter than its value", shortValue});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryLoader loader;
        EXPECT_FALSE(loader.Load(c.bytes.data(), c.bytes.size()));
        // Binding after a failed Load must register nothing, so the registry root is still
        // childless for every case.
        loader.Bind(GetRegistry(), 1);
        EXPECT_EQ(GetRegistry()->FirstChild(), nullptr);
    }
}

using RegistryLoaderDeathTest = RegistryLoaderTest;

// Mode 0 with a value that no one has registered ends the process, and the death test matches the
// fatal message.
TEST_F(RegistryLoaderDeathTest, AnUnregisteredValueInModeZeroStopsTheProgram)
{
    const std::vector<std::uint8_t> file = BuildRegistryFile(Profile());
    EXPECT_DEATH(
        {
            dup2(2, 1);
            RegistryLoader loader;
            loader.Load(file.data(), file.size());
            loader.Bind(GetRegistry(), 0);
        },
        "the value skater/shot/power is not registered");
}
