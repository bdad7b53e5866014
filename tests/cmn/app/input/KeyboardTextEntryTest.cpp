// Keyboard text entry: every typed character queued, a full queue that takes
// no more, the arrow keys with their repeat, the readers of the queue, the
// key tests, and the key tables.
#include "InputSystemFixture.h"

#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/KeyTables.h"
#include "cmn/app/input/KeyboardTextEntry.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// The characters a test has typed; TakeTypedChar hands them out one per call and returns 0 when
// the queue is empty or unset. It is installed as the text character source.
std::deque<int>* g_typedChars = nullptr;

int TakeTypedChar()
{
    if (!g_typedChars || g_typedChars->empty()) return 0;
    const int c = g_typedChars->front();
    g_typedChars->pop_front();
    return c;
}

class KeyboardTextEntryTest : public InputSystemFixture {
protected:
    // The base SetUp runs first to create the listener nodes. The keyboard is attached before
    // StartInput so it holds slot 0 from the start, and the button states exist before the text
    // entry is created.
    void SetUp() override
    {
        InputSystemFixture::SetUp();
        g_typedChars = &typed;
        SetTextCharSource(&TakeTypedChar);
        keyboard = devices.AttachKeyboard();
        StartInput();
        INPUT::CButtonStates::Create();
        CreateKeyboardTextEntry();
        ASSERT_NE(GetKeyboardTextEntry(), nullptr);
    }
    // Teardown runs in reverse order. The entry goes before the controller layer, and the
    // character source is cleared before the base class destroys the input system.
    void TearDown() override
    {
        DestroyKeyboardTextEntry();
        INPUT::DestroyControllerLayer();
        SetTextCharSource(nullptr);
        g_typedChars = nullptr;
        InputSystemFixture::TearDown();
    }

    // One frame: the devices are polled, then the text entry.
    void Frame()
    {
        UpdateFrame();
        GetKeyboardTextEntry()->Poll();
    }

    std::deque<int> typed;
    std::uint32_t keyboard = 0;
};

TEST_F(KeyboardTextEntryTest, EveryCharacterTypedInAFrameIsQueued)
{
    KeyboardTextEntry& entry = *GetKeyboardTextEntry();
    typed = {'a', 'b', 'c'};
    devices.SetKey(keyboard, 203, true);   // an arrow held too: characters come first
    Frame();
    EXPECT_EQ(entry.PeekChar(), 'a');
    EXPECT_EQ(entry.TakeChar(), 'a');
    EXPECT_EQ(entry.TakeChar(), 'b');
    EXPECT_EQ(entry.TakeChar(), 'c');
    EXPECT_EQ(entry.TakeChar(), 0);
}

TEST_F(KeyboardTextEntryTest, AFullQueueLeavesTheRestInTheCharacterRing)
{
    KeyboardTextEntry& entry = *GetKeyboardTextEntry();
    // kQueueSize plus 10 characters are typed, and the queue takes kQueueSize minus one, leaving
    // 11. Each later frame moves over only as many as have been taken, so the final 'z' arrives
    // last.
    typed.assign(KeyboardTextEntry::kQueueSize + 10, 'x');
    typed.back() = 'z';
    Frame();
    EXPECT_EQ(typed.size(), 11u);   // the queue holds one entry fewer than its size
    EXPECT_EQ(entry.TakeChar(), 'x');
    Frame();
    EXPECT_EQ(typed.size(), 10u);
    for (int i = 0; i < KeyboardTextEntry::kQueueSize - 1; ++i) entry.TakeChar();
    Frame();
    EXPECT_TRUE(typed.empty());
    int last = 0;
    while (const int c = entry.TakeChar()) last = c;
    EXPECT_EQ(last, 'z');
}

TEST_F(KeyboardTextEntryTest, AHeldArrowRepeatsEveryTwelveFrames)
{
    KeyboardTextEntry& entry = *GetKeyboardTextEntry();
    devices.SetKey(keyboard, 203, true);   // left
    std::vector<int> framesWithCode;
    // The held key gives a code on its first frame and then every twelfth frame: frames 0, 12 and
    // 24 out of 30.
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        if (const int code = entry.TakeEntry()) {
            EXPECT_EQ(code, kEntryLeft);
            framesWithCode.push_back(frame);
        }
    }
    EXPECT_EQ(framesWithCode, (std::vector<int>{0, 12, 24}));

    // Released and pressed again: a code at once.
    devices.SetKey(keyboard, 203, false);
    // One frame with nothing held ends the repeat, so the next key pressed gives its code at once.
    Frame();
    devices.SetKey(keyboard, 200, true);
    Frame();
    EXPECT_EQ(entry.TakeEntry(), kEntryUp);
    devices.SetKey(keyboard, 200, false);
    devices.SetKey(keyboard, 201, true);   // page up: in the range, no code
    Frame();
    EXPECT_EQ(entry.TakeEntry(), 0);
}

TEST_F(KeyboardTextEntryTest, ReadersTellCharactersFromNavigationCodes)
{
    KeyboardTextEntry& entry = *GetKeyboardTextEntry();
    typed = {'\t'};
    Frame();
    devices.SetKey(keyboard, 208, true);   // down
    Frame();
    devices.SetKey(keyboard, 208, false);
    typed = {'q', 'r'};
    Frame();

    // Tab, the down code, then q and r are queued in that order. While the down code is at the
    // front, PeekChar gives 0; TakeChar also gives 0 but removes it.
    EXPECT_EQ(entry.TakeEntry(), 18);      // tab
    EXPECT_EQ(entry.PeekChar(), 0);
    EXPECT_EQ(entry.TakeChar(), 0);        // the navigation code is consumed
    // Both start at -1 so that an output left unwritten would show.
    int character = -1, code = -1;
    // For a character, TakeEntryPair writes it to both outputs. It returns false once the queue is
    // empty.
    EXPECT_TRUE(entry.TakeEntryPair(&character, &code));
    EXPECT_EQ(character, 'q');
    EXPECT_EQ(code, 'q');
    EXPECT_EQ(entry.TakeEntry(), 'r');
    EXPECT_FALSE(entry.TakeEntryPair(&character, &code));
    EXPECT_EQ(entry.TakeEntry(), 0);
}

TEST_F(KeyboardTextEntryTest, KeyTestsReadTheKeyboard)
{
    KeyboardTextEntry& entry = *GetKeyboardTextEntry();
    // Creating the entry makes it the button states' text receiver, and destroying it clears the
    // receiver.
    EXPECT_EQ(INPUT::CButtonStates::Instance()->GetTextReceiver(), &entry);
    devices.SetKey(keyboard, 59, true);    // F1
    devices.SetKey(keyboard, 30, true);    // A
    UpdateFrame();
    // Only the devices are updated, with no Poll, so the key tests read the keyboard state
    // directly. Both cases of a letter give the same value, and a key that is not held or the
    // character 0x80 gives 0.
    EXPECT_TRUE(entry.IsKeyDown(0));
    EXPECT_FALSE(entry.IsKeyDown(1));      // left Alt
    EXPECT_FALSE(entry.IsKeyDown(2));
    EXPECT_EQ(entry.IsCharKeyDown('a'), 0x8001);
    EXPECT_EQ(entry.IsCharKeyDown('A'), 0x8001);
    EXPECT_EQ(entry.IsCharKeyDown('b'), 0);
    EXPECT_EQ(entry.IsCharKeyDown(0x80), 0);
    DestroyKeyboardTextEntry();
    EXPECT_EQ(INPUT::CButtonStates::Instance()->GetTextReceiver(), nullptr);
}

TEST(InputKeyTables, CharactersOfKeysAndKeysOfCharacters)
{
    const struct {
        int key;
        bool shifted;
        int character;
    } ofKey[] = {
        {30, false, 'a'}, {30, true, 'A'}, {2, true, '!'}, {43, false, '\\'}, {43, true, kNoCharacter},
        {14, false, kKeyCharBackspace}, {28, true, kKeyCharEnter}, {71, false, '7'}, {84, false, kNoCharacter},
        {85, false, kNoCharacter}, {200, false, kNoCharacter}, {-1, true, kNoCharacter},
    };
    // Key 43 gives a backslash without Shift but no character with it. The pad key 71 gives '7',
    // while 84, 85, 200 and -1 give kNoCharacter.
    for (const auto& k : ofKey) EXPECT_EQ(CharOfKey(k.key, k.shifted), k.character) << k.key << k.shifted;

    const struct {
        int character;
        int key;
    } ofChar[] = {
        {'A', 30}, {'a', 30}, {'|', kNoCharacter}, {'!', 2}, {'5', 6}, {'*', 9}, {' ', 57}, {'\\', 43},
        {'~', kNoCharacter}, {kNoCharacter, kNoCharacter},
    };
    // Both cases of a letter map to one key. '|', '~' and kNoCharacter itself have no key.
    for (const auto& c : ofChar) EXPECT_EQ(KeyCodeOfChar(c.character), c.key) << c.character;
}

} // namespace
