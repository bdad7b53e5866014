// The morph builder and the morph records: streams of one name interleaved
// target by target in one header, quantisation and the run-length coding of
// the stored values byte for byte, the limits and the calling order, and
// morph records checked against their block.
#include "cmn/gfx/core/BuiltBlock.h"
#include "cmn/gfx/core/MorphBuilder.h"
#include "cmn/gfx/core/MorphCoding.h"
#include "cmn/gfx/core/QfmFile.h"
#include "cmn/gfx/core/TypeRegistry.h"

#include "cmn/core/ByteOrder.h"

#include "support/GfxRecordDeclarations.h"

#include "GfxCorruption.h"
#include "GfxRuntimeFixture.h"

#include <cstring>
#include <vector>

namespace {

using namespace ZkglCore;
using ZkglRend::Morph;
using ZkglRend::MorphBuilder;
using ZkglRend::MorphStreamHeader;

platform::LocalDateTime MorphBuildTime() { return {2006, 11, 5, 21, 47, 3}; }

// Release callback handed to RemoveMemoryRange in TearDown: it frees the block with the size
// passed in, cast to int, and ignores its third argument.
void FreeMorphBlock(void* block, std::uint32_t size, void*) { Free(block, static_cast<int>(size)); }

// Keeps only the low 8 bits of each int, so expected bytes can be written as hex literals such as
// 0xFF without narrowing casts.
std::vector<std::uint8_t> MorphBytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

class GfxMorphBuilder : public GfxRuntimeFixture {
protected:
    void SetUp() override
    {
        GfxRuntimeFixture::SetUp();
        // The morph record types must be declared before any Build or Compile in the tests below.
        ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxMorphDeclarations), kResultOk);
        // A fixed compile clock makes compiled output repeat byte for byte and gives the compiled
        // stamp known fields.
        SetCompileClock(MorphBuildTime);
    }
    void TearDown() override
    {
        // The clock is cleared before the morph blocks are released and before the base TearDown
        // runs.
        SetCompileClock(nullptr);
        // Each morph that Build returned still has its block registered; removing the range hands
        // the block to FreeMorphBlock.
        for (Morph* m : built) EXPECT_EQ(Rt().RemoveMemoryRange(m->GetBlock(), FreeMorphBlock, nullptr), kResultOk);
        GfxRuntimeFixture::TearDown();
    }

    // Records every morph it returns so TearDown can release it; on failure it returns null and
    // the test is already marked failed.
    Morph* Build(MorphBuilder& builder)
    {
        Morph* morph = nullptr;
        EXPECT_EQ(builder.Build(&morph), kResultOk);
        if (morph) built.push_back(morph);
        return morph;
    }
    // One target named name with one stream.
    static void AddTarget(MorphBuilder& builder, AssetName name, const char* stream, const void* data,
                          std::uint32_t size, const char* format, const MorphBuilder::Quantisation* q = nullptr)
    {
        // A failed ASSERT here leaves only this helper, so the caller's own ASSERT on the built
        // morph stops the test.
        ASSERT_EQ(builder.BeginTarget(name), kResultOk);
        ASSERT_EQ(builder.AddStream(stream, data, size, format, q), kResultOk);
        ASSERT_EQ(builder.EndTarget(), kResultOk);
    }
    // The stored values of a header, decoded.
    static std::vector<std::uint8_t> Values(const MorphStreamHeader& header)
    {
        // First pass with a null buffer and zero capacity returns only the decoded size; the
        // second pass fills the vector. A negative size leaves the vector empty.
        const std::int64_t size = ZkglRend::ReadMorphValues(header, nullptr, 0);
        EXPECT_GE(size, 0);
        std::vector<std::uint8_t> values(static_cast<std::size_t>(size < 0 ? 0 : size));
        ZkglRend::ReadMorphValues(header, values.data(), values.size());
        return values;
    }

    std::vector<Morph*> built;
};

TEST_F(GfxMorphBuilder, StreamsOfOneNameShareAHeaderTargetByTarget)
{
    // Each target is 12 floats, so with the "fff" format each holds 4 elements of 12 bytes.
    const float smile[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const float frown[12] = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12};
    MorphBuilder builder;
    EXPECT_EQ(builder.SetName(AssetName::FromValue(Name("face").Handle())), kResultOk);
    AddTarget(builder, AssetName::FromValue(Name("smile").Handle()), "coord", smile, sizeof smile, "fff");
    AddTarget(builder, AssetName::FromValue(Name("frown").Handle()), "coord", frown, sizeof frown, "fff");
    Morph* morph = Build(builder);
    ASSERT_NE(morph, nullptr);

    EXPECT_STREQ(morph->name.AsString().Text(), "face");
    EXPECT_EQ(morph->built, 1u);
    Morph* found = nullptr;
    ASSERT_EQ(ZkglRend::FindMorph(morph->GetBlock(), &found), kResultOk);
    // The morph found from its block is the same object as the one Build returned.
    EXPECT_EQ(found, morph);  // the word at 8 names the morph's own block
    ASSERT_EQ(morph->GetTargetCount(), 2u);
    EXPECT_STREQ(morph->GetTargetName(0).AsString().Text(), "smile");
    EXPECT_STREQ(morph->GetTargetName(1).AsString().Text(), "frown");
    // Both streams are named "coord", so they are merged into one header with one entry per target
    // rather than one header each.
    ASSERT_EQ(morph->headerCount, 1u);

    const MorphStreamHeader& header = *morph->GetHeader(0);
    EXPECT_STREQ(header.name.Text(), "coord");
    // The format is copied into a 7-byte field and padded with zero bytes.
    EXPECT_EQ(std::string(header.format, 7), std::string("fff\0\0\0\0", 7));
    EXPECT_EQ(header.kind, ZkglRend::kMorphUnquantised);
    // 2 targets x 4 elements x 12 bytes = 96.
    EXPECT_EQ(header.byteSize, 96u);
    // No control bytes means the values are stored plain; run-length coding gains nothing here
    // because no two adjacent elements are equal.
    EXPECT_EQ(header.controls.Get(), nullptr);
    ASSERT_EQ(header.entryCount, 2u);
    // An unquantised entry keeps scale 1 and bias 0. Entry 1 belongs to target 1, which is frown.
    EXPECT_EQ(header.entries[1].scale, 1.0f);
    EXPECT_EQ(header.entries[1].bias, 0.0f);
    EXPECT_EQ(header.entries[1].target, 1u);
    // Element i of target k at (i x 2 + k) x 12.
    const std::uint8_t* values = header.values.Get();
    EXPECT_EQ(std::memcmp(values, smile, 12), 0);
    EXPECT_EQ(std::memcmp(values + 12, frown, 12), 0);
    // Element 1 of target 1 is at (1 x 2 + 1) x 12 = 36, and its source is frown + 3.
    EXPECT_EQ(std::memcmp(values + 36, frown + 3, 12), 0);
    // Element 3 of target 1 is at (3 x 2 + 1) x 12 = 84, and its source is frown + 9.
    EXPECT_EQ(std::memcmp(values + 84, frown + 9, 12), 0);
    // 96 stored bytes / 4 = 24. The two zero words that follow are checked as they stand.
    EXPECT_EQ(LoadLE32(values - 12), 24u);  // the MorphData counts: 24 32-bit values
    EXPECT_EQ(LoadLE32(values - 8), 0u);
    EXPECT_EQ(LoadLE32(values - 4), 0u);
}

TEST_F(GfxMorphBuilder, ACompiledMorphIsDatedAndEqualMorphsCompileAlike)
{
    const float lift[3] = {0, 1, 0};
    // Both builders go through this same sequence, so any difference between their outputs would
    // come from the builder itself.
    const auto compile = [&](MorphBuilder& builder) {
        builder.SetName(AssetName::FromValue(Name("brow").Handle()));
        AddTarget(builder, AssetName(), "coord", lift, sizeof lift, "fff");
        QfmBuilder qfm(GetTypeRegistry());
        EXPECT_EQ(builder.Compile(qfm), kResultOk);
        // A builder compiles only once; the second Compile on the same builder fails.
        EXPECT_EQ(builder.Compile(qfm), kResultFailed);
        const int size = qfm.ComputeSize();
        // An empty result makes the ASSERT_FALSE below stop the test instead of writing zero
        // bytes.
        if (size <= 0) return std::vector<std::uint8_t>();
        LibraryCopy block(std::vector<std::uint8_t>(static_cast<std::size_t>(size)), 128);
        EXPECT_EQ(qfm.Write(0, block.Data()), kResultOk);
        return block.Bytes();
    };
    MorphBuilder first, second;
    const std::vector<std::uint8_t> a = compile(first);
    ASSERT_FALSE(a.empty());
    // Equal input and a fixed clock give byte-identical output from two separate builders.
    EXPECT_EQ(a, compile(second));

    LibraryCopy copy(a, 128);
    // The copy is registered with the runtime first, so FindMorph can locate the morph inside it.
    ASSERT_EQ(Rt().RegisterDataObject(copy.Data()), kResultOk);
    Morph* morph = nullptr;
    ASSERT_EQ(ZkglRend::FindMorph(copy.Data(), &morph), kResultOk);
    // A compiled morph has built set to 0, whereas one made by Build has it set to 1.
    EXPECT_EQ(morph->built, 0u);
    // The first four ints of compiled are the clock's month, day, hour and minute; the year is not
    // among them.
    EXPECT_EQ(std::vector<int>(morph->compiled, morph->compiled + 4), (std::vector<int>{11, 5, 21, 47}));
    EXPECT_EQ(Rt().RemoveMemoryRange(copy.Data(), LogRelease, nullptr), kResultOk);
}

TEST_F(GfxMorphBuilder, QuantisedStreamsStoreTheirComponentsInEightOrSixteenBits)
{
    struct Case {
        const char* what;
        const char* format;
        MorphBuilder::Quantisation quantisation;
        std::vector<float> source;
        int kind;
        std::vector<std::uint8_t> stored;
    };
    // Expected bytes fit the formula (v + bias) / scale x full range, rounded down. For 16 bits, 1
    // gives (1+1)/2 = 1, so 0xFFFF; -1 gives 0; 0 gives 0.5 x 65535, so 0x7FFF. For 8 bits, 0.5
    // gives 127.5, stored as 0x7F.
    const std::vector<Case> cases = {
        {"16-bit, scale 2 and bias 1", "f", {2.0f, 1.0f, ZkglRend::kMorph16Bit}, {1.0f, -1.0f, 0.0f}, 2,
         MorphBytes({0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x7F})},
        {"8-bit", "ff", {1.0f, 0.0f, ZkglRend::kMorph8Bit}, {0.5f, 1.0f}, 1, MorphBytes({0x7F, 0xFF})},
        {"a colour is stored as it is", "ci", {2.0f, 1.0f, ZkglRend::kMorph16Bit}, {1.0f, 2.0f}, 0,
         MorphBytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0x40})},
        {"unquantised floats", "f", {3.0f, 2.0f, ZkglRend::kMorphUnquantised}, {1.0f}, 0, MorphBytes({0, 0, 0x80, 0x3F})},
    };
    // Kinds 2, 1 and 0 are 16-bit, 8-bit and unquantised. A colour format ignores the quantisation
    // it is given, and an unquantised stream ignores scale and bias, storing the raw little-endian
    // floats.
    for (const Case& c : cases) {
        MorphBuilder builder;
        AddTarget(builder, AssetName(), "normal", c.source.data(), static_cast<std::uint32_t>(c.source.size() * 4),
                  c.format, &c.quantisation);
        Morph* morph = Build(builder);
        ASSERT_NE(morph, nullptr) << c.what;
        const MorphStreamHeader& header = *morph->GetHeader(0);
        EXPECT_EQ(header.kind, c.kind) << c.what;
        EXPECT_EQ(header.byteSize, c.stored.size()) << c.what;
        EXPECT_EQ(Values(header), c.stored) << c.what;
    }
}

TEST_F(GfxMorphBuilder, RunLengthCodingGivesTheExampleBytes)
{
    struct Case {
        const char* what;
        int width;
        std::vector<std::uint8_t> values;
        std::vector<std::uint8_t> controls;
        std::vector<std::uint8_t> coded;
    };
    std::vector<std::uint8_t> distinct(300);
    // Neighbouring bytes differ by 7, or by 8 where i/256 steps up, so no two adjacent values are
    // ever equal and no repeat run can form.
    for (int i = 0; i < 300; ++i) distinct[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    // A control byte with its high bit clear is a repeat: (byte + 1) copies of one coded value.
    // With the high bit set it is a literal: (byte & 0x7F) + 1 coded values. So 0x02 is 3 fives
    // and 0x80 is one 7. 300 distinct bytes give 128 + 128 + 44 (0xAB). 1000 equal values give 7 x
    // 128 + 104 (0x67) = 1000, with 8 coded values of 4 bytes each.
    const std::vector<Case> cases = {
        {"a repeat, then the last value alone", 1, MorphBytes({5, 5, 5, 7}), MorphBytes({0x02, 0x80}), MorphBytes({5, 7})},
        {"a literal stops before a repeat", 2, MorphBytes({1, 0, 2, 0, 3, 0, 3, 0}), MorphBytes({0x81, 0x01}),
         MorphBytes({1, 0, 2, 0, 3, 0})},
        {"literal runs close at 128", 1, distinct, MorphBytes({0xFF, 0xFF, 0xAB}), distinct},
        {"1000 equal 32-bit values", 4, std::vector<std::uint8_t>(4000, 0x42),
         MorphBytes({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x67}), std::vector<std::uint8_t>(32, 0x42)},
    };
    for (const Case& c : cases) {
        const auto count = static_cast<std::uint32_t>(c.values.size() / c.width);
        // Passing null outputs measures only. size.values counts coded elements, not bytes, hence
        // the multiply by width below.
        const ZkglRend::RunLengthSize size = ZkglRend::EncodeRunLength(c.values.data(), count, c.width, nullptr, nullptr);
        std::vector<std::uint8_t> controls(size.controls), coded(size.values * c.width);
        const ZkglRend::RunLengthSize wrote =
            ZkglRend::EncodeRunLength(c.values.data(), count, c.width, controls.data(), coded.data());
        EXPECT_EQ(wrote.controls, size.controls) << c.what;
        EXPECT_EQ(controls, c.controls) << c.what;
        EXPECT_EQ(coded, c.coded) << c.what;
        std::vector<std::uint8_t> decoded(c.values.size());
        // DecodeRunLength returns the number of elements it decoded.
        EXPECT_EQ(ZkglRend::DecodeRunLength(controls.data(), size.controls, coded.data(), size.values, c.width,
                                            decoded.data(), count),
                  count)
            << c.what;
        EXPECT_EQ(decoded, c.values) << c.what;
    }
    // Controls that ask for more coded values than there are.
    const std::vector<std::uint8_t> controls = MorphBytes({0x02, 0x81});
    // 0x02 uses one coded value and 0x81 asks for two more: 3 in all against the 2 given, so
    // decoding refuses with -1.
    EXPECT_EQ(ZkglRend::DecodeRunLength(controls.data(), 2, MorphBytes({5, 7}).data(), 2, 1, nullptr, 0), -1);
}

TEST_F(GfxMorphBuilder, AHeaderIsCodedOnlyWhenThatIsSmaller)
{
    // 1000 equal floats code to 8 controls and 8 values, the same as the last run-length case, so
    // coding wins here.
    const std::vector<float> flat(1000, 0.25f);
    const float corner[2] = {0.25f, 0.5f};
    MorphBuilder builder;
    AddTarget(builder, AssetName(), "coord", flat.data(), 4000, "f");
    AddTarget(builder, AssetName(), "uv", corner, sizeof corner, "ff");
    Morph* morph = Build(builder);
    ASSERT_NE(morph, nullptr);
    ASSERT_EQ(morph->headerCount, 2u);

    const MorphStreamHeader& coded = *morph->GetHeader(0);
    // 8 coded values x 4 bytes = 32, against 4000 bytes stored plain.
    EXPECT_EQ(coded.byteSize, 32u);
    ASSERT_NE(coded.controls.Get(), nullptr);
    // The word just before the control bytes holds their count.
    EXPECT_EQ(LoadLE32(coded.controls.Get() - 4), 8u);
    EXPECT_EQ(coded.controls.Get()[7], 0x67);
    // For a coded header, the MorphData count gives the number of coded 32-bit values, not decoded
    // ones.
    EXPECT_EQ(LoadLE32(coded.values.Get() - 12), 8u);
    std::vector<std::uint8_t> expected(4000);
    for (int i = 0; i < 1000; ++i) std::memcpy(expected.data() + 4 * i, &flat[0], 4);
    EXPECT_EQ(Values(coded), expected);

    // Two different values would take a control byte more coded.
    const MorphStreamHeader& plain = *morph->GetHeader(1);
    EXPECT_STREQ(plain.name.Text(), "uv");
    EXPECT_EQ(plain.controls.Get(), nullptr);
    EXPECT_EQ(plain.byteSize, 8u);
    // "uv" was added in the second target, so its one entry names target 1.
    EXPECT_EQ(plain.entries[0].target, 1u);
}

TEST_F(GfxMorphBuilder, LimitsAndCallsOutOfOrderAreRefused)
{
    const float point[3] = {};
    Morph* none = nullptr;
    MorphBuilder orphan;
    AddTarget(orphan, AssetName(), "coord", point, 12, "fff");
    // With the runtime shut down, Build reports kResultNoRuntime even though the builder holds a
    // complete target.
    ASSERT_EQ(Runtime::Shutdown(), kResultOk);
    EXPECT_EQ(orphan.Build(&none), MorphBuilder::kResultNoRuntime);
    ASSERT_EQ(Runtime::Startup(), kResultOk);
    // After the restart the declarations are parsed again, as in SetUp, for the builds that
    // follow.
    ASSERT_EQ(GetTypeRegistry()->ParseText(kGfxMorphDeclarations), kResultOk);

    MorphBuilder builder;
    // Streams and EndTarget are refused until BeginTarget opens a target.
    EXPECT_EQ(builder.AddStream("coord", point, 12, "fff", nullptr), kResultFailed);
    EXPECT_EQ(builder.EndTarget(), kResultFailed);
    ASSERT_EQ(builder.BeginTarget(AssetName()), kResultOk);
    // Targets cannot nest.
    EXPECT_EQ(builder.BeginTarget(AssetName()), kResultFailed);
    // 3 is not a kind the builder knows.
    const MorphBuilder::Quantisation unknown{1.0f, 0.0f, 3};
    EXPECT_EQ(builder.AddStream("coord", point, 12, "fff", &unknown), kResultFailed);
    EXPECT_EQ(builder.AddStream(nullptr, point, 12, "fff", nullptr), kResultFailed);
    QfmBuilder qfm(GetTypeRegistry());
    EXPECT_EQ(builder.Compile(qfm), kResultFailed);  // a target is open
    // Compile and Build both refuse while a target is open.
    EXPECT_EQ(builder.Build(&none), kResultFailed);
    EXPECT_EQ(builder.EndTarget(), kResultOk);
    // The target opened above plus 254 more make 255, the most a builder accepts.
    for (int t = 1; t < 255; ++t) {
        ASSERT_EQ(builder.BeginTarget(AssetName()), kResultOk) << t;
        builder.EndTarget();
    }
    EXPECT_EQ(builder.BeginTarget(AssetName()), kResultFailed);  // the 256th

    // A header holds the entries of 256 streams.
    const auto crowd = [&](MorphBuilder& target, int streams) {
        target.BeginTarget(AssetName());
        for (int s = 0; s < streams; ++s) ASSERT_EQ(target.AddStream("coord", point, 12, "fff", nullptr), kResultOk);
        target.EndTarget();
    };
    MorphBuilder overfull, crowded;
    crowd(overfull, 257);
    crowd(crowded, 256);
    EXPECT_EQ(overfull.Build(&none), kResultFailed);
    EXPECT_NE(Build(crowded), nullptr);
    // A builder builds once. The second call returns kResultAlreadyBuilt, and none stays null
    // through every refused call.
    EXPECT_EQ(crowded.Build(&none), MorphBuilder::kResultAlreadyBuilt);
    EXPECT_EQ(none, nullptr);
}

TEST_F(GfxMorphBuilder, MorphRecordsOutsideTheirBlockAreRefused)
{
    // 100 equal "fff" elements, so the header is run-length coded and has control bytes to damage.
    const std::vector<float> flat(300, 2.0f);
    MorphBuilder builder;
    AddTarget(builder, AssetName(), "coord", flat.data(), 1200, "fff");
    Morph* morph = Build(builder);
    ASSERT_NE(morph, nullptr);
    void* block = morph->GetBlock();
    MorphStreamHeader& header = *morph->GetHeader(0);
    ASSERT_NE(header.controls.Get(), nullptr);
    auto* controlCount = reinterpret_cast<std::uint32_t*>(header.controls.Get() - 4);

    const std::uint32_t huge = 0x10000000;
    // Each case names a word in the block and a value to write there. The check reports
    // FindMorph's result and requires found to be set exactly when the check passes. Byte size 0
    // leaves the controls asking for values that are not stored.
    ExpectEachDamageRefused({{"headers", &morph->headerCount, huge},
                             {"targets past 255", morph->targetNames.Get(), 256},
                             {"entries past 256", &header.entryCount, 257},
                             {"an entry's target", &header.entries[0].target, 1},
                             {"values", &header.byteSize, huge},
                             {"control bytes", controlCount, huge},
                             {"controls asking for more values", &header.byteSize, 0}},
                            [&] {
                                Morph* found = nullptr;
                                const int checked = ZkglRend::FindMorph(block, &found);
                                EXPECT_EQ(found != nullptr, checked == kResultOk);
                                return checked;
                            });
}

} // namespace
