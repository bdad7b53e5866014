// KeyboardTextEntry: the one queue of entry codes that the front end reads
// once per frame while the user types: the characters of the window's
// character ring, and a code for each arrow key pressed, repeated while it is
// held. Also the key-state tests of the text entry.
#pragma once

#include <cstdint>

namespace INPUT {
class DeviceManager;
}

// Entry codes of the arrow keys; characters are below them.
constexpr int kEntryUp = 300;
constexpr int kEntryDown = 301;
constexpr int kEntryLeft = 302;
constexpr int kEntryRight = 303;

// The window's character ring, which the shell installs: the oldest unread
// character, 0 when there is none.
using TextCharSource = int (*)();
void SetTextCharSource(TextCharSource source);

class KeyboardTextEntry {
public:
    static constexpr int kQueueSize = 1024;
    static constexpr int kRepeatDelay = 10;

    // Whether the key of the two-entry key table is down: 0 F1, 1 left Alt.
    virtual bool      IsKeyDown(int keyIndex) const;
    // Takes itself off the controller-state table.
    virtual           ~KeyboardTextEntry();

    // Takes the input system's device manager and becomes the text receiver
    // of the controller-state table.
                      KeyboardTextEntry();
                      KeyboardTextEntry(const KeyboardTextEntry&) = delete;
    KeyboardTextEntry& operator=(const KeyboardTextEntry&) = delete;

    // Once per frame. Every character typed since the last frame is queued;
    // without any, the first arrow key held (scan codes 200 to 208) gives its
    // code at once and again every 12 frames while held. A full queue takes
    // nothing more: characters it leaves stay in the character ring.
    void              Poll();
    // The next entry when it is a character, else 0; consumed either way.
    int               TakeChar();
    int               PeekChar() const;
    // The next entry, with tab (9) as 18; 0 when the queue is empty.
    int               TakeEntry();
    // Consumes the next entry and, when it is a character, writes it to both;
    // false when the queue is empty.
    bool              TakeEntryPair(int* character, int* code);
    // The state of the key that types the character in the layout in use:
    // its high byte, and 1 in the low byte while any bit is set.
    std::uint16_t     IsCharKeyDown(int character) const;
    bool              IsValid() const { return valid_; }

private:
    bool              Append(int entry);
    bool              IsEmpty() const { return readIndex_ == writeIndex_; }
    std::uint8_t      KeyState(int scanCode) const;

    INPUT::DeviceManager* manager_ = nullptr;
    std::int32_t      repeatDelay_ = kRepeatDelay;
    std::int32_t      repeatCounter_ = 0;
    std::int32_t      repeatedKey_ = 0;
    std::int32_t      writeIndex_ = 0;
    std::int32_t      readIndex_ = 0;
    std::int32_t      queue_[kQueueSize] = {};
    bool              valid_ = false;
};

// Makes the one instance, kept only when it is valid; Destroy deletes it.
void CreateKeyboardTextEntry();
void DestroyKeyboardTextEntry();
KeyboardTextEntry* GetKeyboardTextEntry();
