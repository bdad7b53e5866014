// The controller configuration file over fake controller objects: the
// keyboard profile and every pad's bits round-trip, records find their pads
// by name, a tampered keyboard profile or another version is refused whole,
// a file cut short keeps what it holds, and the file lies in the save
// folder.
#include "SettingsFixture.h"

#include "cmn/app/settings/ControllerConfigFile.h"
#include "cmn/app/settings/SaveFolder.h"
#include "cmn/core/ByteOrder.h"
#include "file/cmn/FileLayer.h"
#include "platform/fs/FsDrives.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace INPUT;

// The controller list: the keyboard (slot 0) first, then the pads.
struct FakeController {
    int slot;
    std::string name;
    std::int32_t bits[kPadProfileBits];
};
// The keyboard profile is handed to the code as this array itself, so applying a file writes
// straight into it.
KeyboardProfileEntry g_fakeKeyboard[kKeyboardProfileEntries];
std::vector<FakeController> g_fakeControllers;

// Index 0 of the controller list is the keyboard record. Every lambda indexes g_fakeControllers,
// so tests change the list by reassigning the vector.
const ControllerConfigAccess kFakeAccess = {
    g_fakeKeyboard,
    [] { return static_cast<int>(g_fakeControllers.size()); },
    [](int i) { return g_fakeControllers[static_cast<std::size_t>(i)].slot; },
    [](int i) { return g_fakeControllers[static_cast<std::size_t>(i)].name.c_str(); },
    [](int i) { return g_fakeControllers[static_cast<std::size_t>(i)].bits; },
};

// Entry i gets scan code (seed + i) % 256, seed & 3 and i. With seed 7, entry 0's scan code is 7,
// the value later tests look for.
void FillKeyboard(int seed)
{
    for (int i = 0; i < kKeyboardProfileEntries; ++i) g_fakeKeyboard[i] = {(seed + i) % 256, seed & 3, i};
}

// bits[b] = seed * 100 + b, so bits[0] identifies the pad: seed 1 gives 100, seed 2 gives 200.
FakeController Pad(int slot, const std::string& name, int seed)
{
    FakeController pad{slot, name, {}};
    for (int b = 0; b < kPadProfileBits; ++b) pad.bits[b] = seed * 100 + b;
    return pad;
}

class ControllerConfigFileTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        FillKeyboard(7);
        g_fakeControllers = {{0, "Keyboard", {}}, Pad(1, "Gamepad F310", 1), Pad(2, "Dual Action", 2)};
    }
    void TearDown() override
    {
        // Clears the registered access, so the next test starts with no controllers to ask.
        SetControllerConfigAccess(nullptr);
        g_fakeControllers.clear();
        SettingsTest::TearDown();
    }
};

TEST_F(ControllerConfigFileTest, TheProfilesRoundTrip)
{
    const std::vector<std::uint8_t> bytes = MakeControllerConfig(kFakeAccess);
    // One record per pad; the keyboard lives in the header. The word at 364 counts the records,
    // and the header alone is 368 bytes, as the keyboard-only file shows.
    ASSERT_EQ(bytes.size(), kControllerConfigHeaderSize + 2 * kControllerRecordSize);
    EXPECT_EQ(LoadLE32(bytes.data()), 0x5A4B5202u);
    EXPECT_EQ(LoadLE32(bytes.data() + 364), 2u);
    const std::vector<FakeController> saved = g_fakeControllers;
    KeyboardProfileEntry expected[kKeyboardProfileEntries];
    std::memcpy(expected, g_fakeKeyboard, sizeof expected);
    // Wipes the keyboard and every pad before applying, so matching values can only come from the
    // bytes.
    FillKeyboard(0);
    for (FakeController& c : g_fakeControllers) std::fill(std::begin(c.bits), std::end(c.bits), 0);
    ASSERT_EQ(ApplyControllerConfig(bytes.data(), bytes.size(), kFakeAccess), kControllerConfigOk);
    EXPECT_EQ(std::memcmp(expected, g_fakeKeyboard, sizeof expected), 0);
    for (std::size_t c = 1; c < saved.size(); ++c)
        EXPECT_TRUE(std::equal(std::begin(saved[c].bits), std::end(saved[c].bits), g_fakeControllers[c].bits)) << c;

    g_fakeControllers.resize(1);
    EXPECT_EQ(MakeControllerConfig(kFakeAccess).size(), 368u) << "only the keyboard";
}

TEST_F(ControllerConfigFileTest, RecordsFindThePadWhoseNameTheyHold)
{
    // Both stored records are named "Dual Action", holding seeds 1 and 2.
    g_fakeControllers = {{0, "Keyboard", {}}, Pad(1, "Dual Action", 1), Pad(2, "Dual Action", 2)};
    const std::vector<std::uint8_t> bytes = MakeControllerConfig(kFakeAccess);
    // Now: another pad first, then one whose name lies inside the stored one.
    g_fakeControllers = {{0, "Keyboard", {}}, Pad(1, "Wheel", 5), Pad(2, "Action", 6), Pad(3, "Dual Action", 7)};
    ASSERT_EQ(ApplyControllerConfig(bytes.data(), bytes.size(), kFakeAccess), kControllerConfigOk);
    EXPECT_EQ(g_fakeControllers[1].bits[0], 500) << "no record names it";
    // "Action" comes before "Dual Action" in the new list, so both records land on it and the
    // second one's 200 remains. "Wheel" and "Dual Action" keep their own values.
    EXPECT_EQ(g_fakeControllers[2].bits[0], 200) << "both records go to the first pad they name, the last wins";
    EXPECT_EQ(g_fakeControllers[3].bits[0], 700);
}

TEST_F(ControllerConfigFileTest, ATamperedOrForeignFileIsRefusedWhole)
{
    const std::vector<std::uint8_t> good = MakeControllerConfig(kFakeAccess);
    // Keyboard entries are 12 bytes from offset 4: 4 + 12 * 5 is entry 5's scan code, and + 8
    // reaches an entry's third field. Offset 0 holds the version word checked at 399.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int result;
    } cases[] = {
        {"a scan code of 256", 4 + 12 * 5, 256, kControllerConfigRefused},
        {"a negative scan code", 4, 0xFFFFFFFFu, kControllerConfigRefused},
        {"a control of 31", 4 + 12 * 29 + 8, 31, kControllerConfigRefused},
        {"another version", 0, 0x5A4B5201, kControllerConfigOtherVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        StoreLE32(bytes.data() + c.at, c.value);
        // Fresh sentinels each round: keyboard seed 3 and pad bit -1. Any refusal must leave both
        // in place.
        FillKeyboard(3);
        g_fakeControllers[1].bits[0] = -1;
        EXPECT_EQ(ApplyControllerConfig(bytes.data(), bytes.size(), kFakeAccess), c.result);
        EXPECT_EQ(g_fakeKeyboard[0].scanCode, 3) << "the keyboard profile is untouched";
        EXPECT_EQ(g_fakeControllers[1].bits[0], -1) << "so are the pads";
    }
    // 200 bytes ends inside the keyboard block, which is refused rather than partly applied.
    EXPECT_EQ(ApplyControllerConfig(good.data(), 200, kFakeAccess), kControllerConfigRefused) << "keyboard cut short";
}

TEST_F(ControllerConfigFileTest, AFileCutInsideARecordKeepsTheWholeRecordsBefore)
{
    const std::vector<std::uint8_t> bytes = MakeControllerConfig(kFakeAccess);
    g_fakeControllers[1].bits[0] = -1;
    g_fakeControllers[2].bits[0] = -1;
    FillKeyboard(0);
    // Dropping 10 bytes cuts the second record; the first record and the keyboard still apply, and
    // the result is Ok.
    ASSERT_EQ(ApplyControllerConfig(bytes.data(), bytes.size() - 10, kFakeAccess), kControllerConfigOk);
    EXPECT_EQ(g_fakeKeyboard[0].scanCode, 7);
    EXPECT_EQ(g_fakeControllers[1].bits[0], 100);
    EXPECT_EQ(g_fakeControllers[2].bits[0], -1);
}

TEST_F(ControllerConfigFileTest, TheFileLiesInTheSaveFolder)
{
    // The file goes through the file layer, which needs FileSystemInit; shutdown and a drive reset
    // at the end undo it.
    ASSERT_TRUE(FileSystemInit(nullptr, 0));
    EXPECT_EQ(SaveControllerConfig(), kControllerConfigNoFile) << "no controllers to ask";
    SetControllerConfigAccess(&kFakeAccess);
    EXPECT_EQ(LoadControllerConfig(), kControllerConfigNoFile) << "no file yet";
    ASSERT_EQ(SaveControllerConfig(), kControllerConfigOk);
    // The file is user.log in the QOR06 folder under the test's data folder, sized as header plus
    // two records.
    EXPECT_EQ(std::filesystem::file_size(data_.Path() / "QOR06" / "user.log"),
              kControllerConfigHeaderSize + 2 * kControllerRecordSize);
    FillKeyboard(1);
    ASSERT_EQ(LoadControllerConfig(), kControllerConfigOk);
    EXPECT_EQ(g_fakeKeyboard[0].scanCode, 7);
    FileSystemShutdown();
    platform::FsResetDrives();
}

} // namespace
