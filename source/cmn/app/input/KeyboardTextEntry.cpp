// The keyboard text entry.
#include "cmn/app/input/KeyboardTextEntry.h"

#include "cmn/app/input/ButtonStates.h"
#include "cmn/app/input/Device.h"
#include "cmn/app/input/DeviceManager.h"
#include "cmn/app/input/InputSystem.h"
#include "platform/input/Input.h"

#include <new>

namespace {

// The only instance, managed by CreateKeyboardTextEntry and DestroyKeyboardTextEntry.
KeyboardTextEntry* g_textEntry = nullptr;
// While this is null, Poll reads no characters and only the arrow keys are queued.
TextCharSource g_textCharSource = nullptr;

// The scan codes of the two-entry key table: F1 and left Alt.
constexpr int kTextEntryKeys[] = {59, 56};

constexpr int kFirstArrowScan = 200;
constexpr int kLastArrowScan = 208;

// Only 200, 203, 205 and 208 give a code. Another held scan code in the 200 to 208 range becomes
// the repeated key but queues nothing.
int EntryOfArrowKey(int scanCode)
{
    switch (scanCode) {
    case 200: return kEntryUp;
    case 208: return kEntryDown;
    case 203: return kEntryLeft;
    case 205: return kEntryRight;
    default: return 0;
    }
}

// Everything below 300 counts as a character; the arrow codes 300 to 303 do not.
bool IsCharacterEntry(int entry)
{
    return entry < kEntryUp;
}

} // namespace

void SetTextCharSource(TextCharSource source)
{
    g_textCharSource = source;
}

KeyboardTextEntry::KeyboardTextEntry()
{
    // Without an input system, manager_ stays null and KeyState answers 0. valid_ is still set.
    if (INPUT::InputSystem* input = INPUT::InputSystem::Instance()) manager_ = input->GetDeviceManager();
    valid_ = true;
    if (INPUT::CButtonStates* states = INPUT::CButtonStates::Instance()) states->SetTextReceiver(this);
}

KeyboardTextEntry::~KeyboardTextEntry()
{
    INPUT::CButtonStates* states = INPUT::CButtonStates::Instance();
    if (states && states->GetTextReceiver() == this) states->SetTextReceiver(nullptr);
}

std::uint8_t KeyboardTextEntry::KeyState(int scanCode) const
{
    // Answers 0 when there is no manager or no keyboard.
    INPUT::Keyboard* keyboard = manager_ ? manager_->GetKeyboard() : nullptr;
    return keyboard ? keyboard->KeyState(scanCode) : 0;
}

bool KeyboardTextEntry::IsKeyDown(int keyIndex) const
{
    if (keyIndex < 0 || keyIndex >= static_cast<int>(sizeof kTextEntryKeys / sizeof kTextEntryKeys[0])) return false;
    return KeyState(kTextEntryKeys[keyIndex]) != 0;
}

bool KeyboardTextEntry::Append(int entry)
{
    // One slot is always left unused so that a full queue (next equals readIndex_) differs from an
    // empty one. At most 1023 entries fit: with write at 1023 and read at 0, next wraps to 0 and
    // the entry is refused.
    const int next = (writeIndex_ + 1) % kQueueSize;
    if (next == readIndex_) return false;
    queue_[writeIndex_] = entry;
    writeIndex_ = next;
    return true;
}

void KeyboardTextEntry::Poll()
{
    bool typed = false;
    // Space is checked before a character is pulled, so a full queue leaves the rest in the
    // source.
    while (g_textCharSource && (writeIndex_ + 1) % kQueueSize != readIndex_) {
        const int c = g_textCharSource();
        if (c == 0) break;
        Append(c);
        typed = true;
    }
    // Frames with typed characters skip the arrow keys and leave the repeat state as it was.
    if (typed) return;
    int key = 0;
    for (int scan = kFirstArrowScan; scan <= kLastArrowScan && !key; ++scan) {
        if (KeyState(scan)) key = scan;
    }
    if (!key) {
        repeatedKey_ = 0;
        return;
    }
    // Trace with a delay of 10: the press appends and sets the counter to 0. The next 11 frames
    // raise it to 11, and the 12th frame appends again.
    if (key == repeatedKey_ && repeatCounter_ <= repeatDelay_) {
        ++repeatCounter_;
        return;
    }
    if (const int entry = EntryOfArrowKey(key)) Append(entry);
    repeatCounter_ = 0;
    repeatedKey_ = key;
}

int KeyboardTextEntry::TakeChar()
{
    if (IsEmpty()) return 0;
    const int entry = queue_[readIndex_];
    readIndex_ = (readIndex_ + 1) % kQueueSize;
    // A non-character entry, such as an arrow code, is consumed and lost.
    return IsCharacterEntry(entry) ? entry : 0;
}

int KeyboardTextEntry::PeekChar() const
{
    if (IsEmpty()) return 0;
    const int entry = queue_[readIndex_];
    return IsCharacterEntry(entry) ? entry : 0;
}

int KeyboardTextEntry::TakeEntry()
{
    if (IsEmpty()) return 0;
    const int entry = queue_[readIndex_];
    readIndex_ = (readIndex_ + 1) % kQueueSize;
    return entry == '\t' ? 18 : entry;
}

bool KeyboardTextEntry::TakeEntryPair(int* character, int* code)
{
    if (IsEmpty()) return false;
    const int entry = queue_[readIndex_];
    readIndex_ = (readIndex_ + 1) % kQueueSize;
    // A non-character entry leaves both outputs unwritten, but it is still consumed and true is
    // returned.
    if (IsCharacterEntry(entry)) *character = *code = entry;
    return true;
}

std::uint16_t KeyboardTextEntry::IsCharKeyDown(int character) const
{
    platform::InputDeviceSystem& system = platform::GetInputDeviceSystem();
    const int key = system.VirtualKeyOfChar(character);
    if (key < 0) return 0;
    const std::uint16_t state = system.AsyncKeyState(key & 0xFF);
    // The high byte is kept, and the low byte is 1 whenever any bit is set: 0x8000 gives 0x8001,
    // and 0 gives 0.
    return static_cast<std::uint16_t>((state & 0xFF00) | (state ? 1 : 0));
}

void CreateKeyboardTextEntry()
{
    if (g_textEntry) return;
    // The nothrow allocation may leave the instance null. An instance that is not valid is deleted
    // at once.
    g_textEntry = new (std::nothrow) KeyboardTextEntry();
    if (g_textEntry && !g_textEntry->IsValid()) DestroyKeyboardTextEntry();
}

void DestroyKeyboardTextEntry()
{
    delete g_textEntry;
    g_textEntry = nullptr;
}

KeyboardTextEntry* GetKeyboardTextEntry()
{
    return g_textEntry;
}
