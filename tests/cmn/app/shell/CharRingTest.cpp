// The ring of typed characters: order, the low byte, wrap-around and the
// overrun that makes 64 unread characters read as none.
#include "cmn/app/shell/CharRing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Put passes each byte through unsigned char, so bytes above 0x7F go in as 128 to 255. Drain stops
// at the first 0 GetChar returns, so a zero character would end it early.
class CharRing : public testing::Test {
protected:
    void SetUp() override { ClearCharRing(); }

    static void Put(const std::string& text)
    {
        for (unsigned char c : text) PutChar(c);
    }
    static std::string Drain()
    {
        std::string text;
        while (int c = GetChar()) text += static_cast<char>(c);
        return text;
    }
};

TEST_F(CharRing, ReadsInTypingOrderThenZero)
{
    EXPECT_EQ(GetChar(), 0);
    Put("abc");
    EXPECT_EQ(GetChar(), 'a');
    EXPECT_EQ(Drain(), "bc");
    EXPECT_EQ(GetChar(), 0);
}

TEST_F(CharRing, KeepsTheLowByte)
{
    // Only the low byte is kept, so 0x141 reads back as 0x41. 0xE4 comes back as 228, not
    // sign-extended.
    PutChar(0x141);
    PutChar(0xE4);
    EXPECT_EQ(GetChar(), 0x41);
    EXPECT_EQ(GetChar(), 0xE4);
}

// 63 unread characters read back in full, 64 read as none, and 65 read as only the last one. This
// holds whatever the ring's starting position, whether 0, 40 or 63 characters were put and read
// first.
TEST_F(CharRing, UnreadCharactersAcrossTheWrap)
{
    const struct {
        int readFirst;   // characters put and read before the test
        int unread;
        int expected;    // characters that read back
    } cases[] = {
        {0, 63, 63}, {0, 64, 0}, {0, 65, 1}, {40, 63, 63}, {40, 64, 0}, {63, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.readFirst << " read first, " << c.unread << " unread");
        ClearCharRing();
        Put(std::string(c.readFirst, '.'));
        Drain();
        std::string typed;
        // The characters cycle through 90 values from '!', so neighbouring characters differ and
        // any wrongly chosen slice fails the comparison.
        for (int i = 0; i < c.unread; ++i) typed += static_cast<char>('!' + i % 90);
        Put(typed);
        EXPECT_EQ(Drain(), typed.substr(typed.size() - c.expected));
    }
}

TEST_F(CharRing, ClearForgetsUnreadCharacters)
{
    Put("xyz");
    ClearCharRing();
    EXPECT_EQ(GetChar(), 0);
    Put("q");
    EXPECT_EQ(Drain(), "q");
}

} // namespace
