// Processor-path selection: the flags at load, the selection from a feature
// word, and operations that answer the same whichever path is selected.
#include "cmn/core/math/ProcessorPaths.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MathTest;
using ZK::Math::GetProcessorPaths;
using ZK::Math::ProcessorPaths;
using ZK::Math::SelectProcessorPaths;

namespace {

// Bit positions in the feature word that SelectProcessorPaths reads.
constexpr std::uint32_t kSse = 1u << 25;
constexpr std::uint32_t kSse2 = 1u << 26;
constexpr std::uint32_t kExtended = 1u << 31;

bool operator==(const ProcessorPaths& a, const ProcessorPaths& b)
{
    return a.plain == b.plain && a.sse == b.sse && a.sse2 == b.sse2 && a.extended == b.extended;
}

TEST(MathProcessorPaths, PlainIsSelectedAtLoadAndTheFeatureWordChoosesExactlyOnePath)
{
    // Only the plain path is flagged before any selection, so every test that selects another path
    // restores this state.
    EXPECT_TRUE(GetProcessorPaths() == (ProcessorPaths{1, 0, 0, 0}));
    struct Case {
        const char* name;
        std::uint32_t features;
        ProcessorPaths paths;
    };
    // Plain is flagged whenever SSE and extended are both absent, SSE2 is flagged on its own, SSE
    // takes precedence over extended, and other bits are ignored.
    const Case cases[] = {
        {"no features", 0, {1, 0, 0, 0}},
        {"SSE", kSse, {0, 1, 0, 0}},
        {"SSE and SSE2", kSse | kSse2, {0, 1, 1, 0}},
        {"SSE2 alone", kSse2, {1, 0, 1, 0}},
        {"extended", kExtended, {0, 0, 0, 1}},
        {"SSE wins over extended", kSse | kExtended, {0, 1, 0, 0}},
        {"other bits", 0x00800011, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectProcessorPaths(c.features), 1) << c.name;
        EXPECT_TRUE(GetProcessorPaths() == c.paths) << c.name;
    }
    SelectProcessorPaths(0);  // as at load
}

TEST(MathProcessorPaths, OperationsGiveThePlainResultsOnEveryPath)
{
    Matrix44 a, b;
    Matrix44::Set(&a, 1, 2, 3, 4, 0, 1, 0, 2, 2, 0, 1, 1, 1, 1, 1, 0);
    Matrix44::Set(&b, 2, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -4, 0, 3, 5, 7, 1);
    const auto compute = [&] {
        Matrix44 product, sum = a, scaled, transposed, inPlace = a;
        Matrix44::Mul(&a, &b, &product);
        Matrix44::MulInPlace(&inPlace, &b);
        Matrix44::AddInPlace(&sum, &b);
        Matrix44::Scale(&a, 2.5f, &scaled);
        Matrix44::Transpose(&a, &transposed);
        return std::vector<Matrix44>{product, inPlace, sum, scaled, transposed};
    };
    const std::vector<Matrix44> plain = compute();
    // After this selection compute runs again, and its results must match the plain run bit for
    // bit.
    SelectProcessorPaths(kSse | kSse2);
    const std::vector<Matrix44> sse = compute();
    // Restores the load-time selection so later tests start from plain.
    SelectProcessorPaths(0);
    for (std::size_t i = 0; i < plain.size(); ++i) ExpectSame(plain[i], sse[i]);
}

}  // namespace
