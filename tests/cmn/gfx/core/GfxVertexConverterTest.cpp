// The vertex converter table: the documented conversions, the boxed round
// trip, shared routines found at their first slot, and the primitive and
// platform colour conversions of the built-in formats.
#include "cmn/gfx/core/BuiltinVertexFormats.h"
#include "cmn/gfx/core/VertexConverters.h"
#include "cmn/gfx/core/VertexFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace ZkglRend;

// Runs the routine in one converter slot on the input, writing into a fresh vector of outCount
// elements that must hold everything the routine writes. box is passed through for the boxed
// routines.
template <typename Out, typename In>
std::vector<Out> Convert(int slot, const std::vector<In>& in, int outCount, const float* box = nullptr)
{
    std::vector<Out> out(static_cast<std::size_t>(outCount));
    GetConverter(slot)(out.data(), in.data(), box);
    return out;
}

TEST(GfxVertexConverter, ColourWordsAndFixedPointConvertAsDocumented)
{
    using W = std::vector<std::uint32_t>;
    using H = std::vector<std::uint16_t>;
    // Slot 39 keeps the top four bits of each byte: 0x80808080 becomes 0x8888.
    EXPECT_EQ((Convert<std::uint16_t, std::uint32_t>(39, {0x80808080}, 1)), H{0x8888});
    EXPECT_EQ((Convert<std::uint16_t, std::uint32_t>(39, {0xFFFFFFFF}, 1)), H{0xFFFF});
    // Slot 40 goes back without filling the low bits: nibbles 1 2 3 4 become bytes 0x10 0x20 0x30
    // 0x40.
    EXPECT_EQ((Convert<std::uint32_t, std::uint16_t>(40, {0x1234}, 1)), W{0x10203040});
    EXPECT_EQ((Convert<std::uint16_t, std::uint32_t>(41, {0xFFFFFF00}, 1)), H{0xFFFF});
    // Slot 42 moves the top five bits into the top byte and sets the low byte to 0xFF.
    EXPECT_EQ((Convert<std::uint32_t, std::uint16_t>(42, {0xF800}, 1)), W{0xF80000FF});
    // Slot 15 rotates the word right by one byte and slot 19 rotates it left by one, so each
    // undoes the other; slot 16 reverses the byte order.
    EXPECT_EQ((Convert<std::uint32_t, std::uint32_t>(15, {0x11223344}, 1)), W{0x44112233});
    EXPECT_EQ((Convert<std::uint32_t, std::uint32_t>(19, {0x11223344}, 1)), W{0x22334411});
    EXPECT_EQ((Convert<std::uint32_t, std::uint32_t>(16, {0x11223344}, 1)), W{0x44332211});
    // Six bits a channel survive the round trip with their low bits cleared.
    const auto packed = Convert<std::uint8_t, std::uint32_t>(37, {0xFF8040C3}, 3);
    EXPECT_EQ((Convert<std::uint32_t, std::uint8_t>(38, packed, 1)), W{0xFC8040C0});

    // Slot 1 divides the first two values by the third: 2/2 and 4/2.
    EXPECT_EQ((Convert<float, float>(1, {2, 4, 2}, 2)), (std::vector<float>{1, 2}));
    // Slot 46 divides by 4096 and slot 3 multiplies by it, so -1.25 * 4096 gives -5120.
    EXPECT_EQ((Convert<float, std::int16_t>(46, {2048, -4096}, 2)), (std::vector<float>{0.5f, -1}));
    EXPECT_EQ((Convert<float, float>(2, {3, 4}, 3)), (std::vector<float>{3, 4, 1}));
    EXPECT_EQ((Convert<std::int16_t, float>(3, {0.5f, -1.25f}, 2)), (std::vector<std::int16_t>{2048, -5120}));
    // Slot 8 scales by 127 and truncates toward zero: -63.5 gives -63 and 31.75 gives 31, with the
    // fourth byte 0.
    EXPECT_EQ((Convert<std::int8_t, float>(8, {1, -0.5f, 0.25f}, 4)), (std::vector<std::int8_t>{127, -63, 31, 0}));
    EXPECT_EQ((Convert<std::int16_t, float>(27, {0.5f, 1, -1}, 3)), (std::vector<std::int16_t>{8192, 16384, -16384}));
}

TEST(GfxVertexConverter, BoxedPositionsComeBackWithinOneStep)
{
    const float box[6] = {10, 4, 200, 5, 1, 100};  // extents, then offsets
    const std::vector<float> in = {-4.999f, 2.5f, 99.75f};
    // Slot 6 packs against the box and slot 7 unpacks. The error allowed is one 16-bit step of
    // each extent, which for x is 10 / 65535.
    const auto packed = Convert<std::uint16_t, float>(6, in, 3, box);
    const auto back = Convert<float, std::uint16_t>(7, packed, 3, box);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], in[c], box[c] / 65535.0f) << c;

    // Slot 14 writes four floats from two inputs; 65535 giving 3 in the second float fits the full
    // extent 4 less the offset 1.
    const auto uv = Convert<float, std::uint16_t>(14, {0, 65535}, 4, box);
    EXPECT_EQ(uv[2], -1.0f);
    EXPECT_EQ(uv[3], 1.0f);
    EXPECT_NEAR(uv[1], 3.0f, 4.0f / 65535.0f);
}

TEST(GfxVertexConverter, OutOfRangeFloatsTruncateLikeTheProcessor)
{
    // Truncation is toward zero. Values beyond the int32 range and NaN both give INT32_MIN, the
    // x86 integer-indefinite result.
    EXPECT_EQ(TruncateToInt32(-2.75f), -2);
    EXPECT_EQ(TruncateToInt32(3e9f), INT32_MIN);
    EXPECT_EQ(TruncateToInt32(std::nanf("")), INT32_MIN);
}

TEST(GfxVertexConverter, RoutinesAreFoundAtTheirFirstSlot)
{
    // An attribute outside any format's lists is enough for the look-up.
    class Bare final : public VertexFormat {
    public:
        // Bare exists only so that a VertexAttribute has a format to belong to; its overrides
        // return fixed values.
        Bare() : VertexFormat(false) {}
        VertexFormat* Create() const override { return nullptr; }
        void Destroy(VertexFormat*) const override {}
        const char* GetName() const override { return "bare"; }
        std::uint32_t GetPlatform() const override { return 9; }
        int AcceptsRenderMethod(const RenderMethod&) const override { return 0; }
        int SelectOutputs(const char* const*, int, const char* const*, int, std::int32_t**, int*) const override
        {
            return 1;
        }
        int Reset() override { return 1; }
        bool CompileBatch() override { return false; }
        VertexAttribute colour{*this, kVertexInput, "colour", "colour"};
    } bare;
    // Slots 17 and 21 hold routines first placed at 15 and 19, and the attribute records those
    // lowest slots.
    FindConverterIndices(GetConverter(17), GetConverter(21), bare.colour);
    EXPECT_EQ(bare.colour.GetPackConverter(), 15);
    EXPECT_EQ(bare.colour.GetUnpackConverter(), 19);
    // A null unpack routine leaves the stored unpack index at 19.
    FindConverterIndices(GetConverter(45), nullptr, bare.colour);
    EXPECT_EQ(bare.colour.GetPackConverter(), 3);
    EXPECT_EQ(bare.colour.GetUnpackConverter(), 19);
    // Slot 0 and the slot count itself hold no routine.
    EXPECT_EQ(GetConverter(0), nullptr);
    EXPECT_EQ(GetConverter(kConverterSlots), nullptr);
    EXPECT_EQ(bare.FindInput("colour", "colour"), &bare.colour);
    EXPECT_EQ(bare.FindInput("colour", "float3"), nullptr);
}

TEST(GfxVertexConverter, PrimitiveTypesAndPlatformColours)
{
    // Device codes for primitives 0 to 7; primitives 3 and 7 have none and map to -1.
    const std::int32_t device[] = {1, 2, 3, -1, 4, 5, 6, -1};
    for (std::int32_t primitive = 0; primitive < 8; ++primitive) {
        EXPECT_EQ(ToDevicePrimitiveType(primitive), device[primitive]) << primitive;
    }
    const float colour[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    struct Case {
        std::uint32_t platform;
        std::uint32_t word;
    };
    // The channels are R 0xFF, G 0x7F (127.5 truncated), B 0 and A 0x3F. Platforms 1 and 3 give A
    // R G B, 2 gives A B G R, 4 gives R G B A, and 7 leaves the word untouched.
    for (const Case& c : {Case{1, 0x3FFF7F00}, Case{3, 0x3FFF7F00}, Case{2, 0x3F007FFF}, Case{4, 0xFF7F003F}, Case{7, 0xDEAD}}) {
        std::uint32_t word = 0xDEAD;
        PackPlatformColour(c.platform, colour, &word);
        EXPECT_EQ(word, c.word) << c.platform;
    }
}

} // namespace
