// Style ratings from the packed attribute words.
#include "cmn/ai/ratings/StyleRatings.h"

#include "cmn/ai/actors/Player.h"
#include "cmn/ai/lines/LineTables.h"
#include "cmn/ai/tables/ActorTables.h"

#include <algorithm>
#include <cassert>

namespace {

// The packed fields: f(w, b) six bits and f4(w, b) four bits at bit b.
float PackedField6(const std::uint32_t* words, int word, int bit) { return static_cast<float>((words[word] >> bit) & 63u); }

// Four-bit fields give 0 to 15. Several ratings use 15 minus such a field, so a low field value
// raises them.
float PackedField4(const std::uint32_t* words, int word, int bit) { return static_cast<float>((words[word] >> bit) & 15u); }

// These are the clamp bounds of FinishStyleRating. The 1.9 and 2.9 caps return before the clamp
// and already lie inside it.
constexpr float kLowestStyleRating = 1.001f;
constexpr float kHighestStyleRating = 3.999f;

// The raw value r held by the overall score: below the first score limit a
// raw value of 2 or more gives 1.9, below the second one of 3 or more 2.9.
float FinishStyleRating(const std::uint32_t* words, float r, std::int32_t firstLimit, std::int32_t secondLimit)
{
    // The first limit is checked before the second, so a low score with r of 3 or more gets 1.9,
    // not 2.9. Example with limits 20 and 30: score 25 and r 3.4 give 2.9, while score 25 and r
    // 2.5 pass both checks and come back clamped as 2.5.
    const std::int32_t score = ComputeSkaterOverallScore(words);
    if (score < firstLimit && r >= 2.0f) return 1.9f;
    if (score < secondLimit && r >= 3.0f) return 2.9f;
    return std::clamp(r, kLowestStyleRating, kHighestStyleRating);
}

float FinishStyleRating(const std::uint32_t* words, float r) { return FinishStyleRating(words, r, 20, 30); }

}  // namespace

std::int32_t ComputeSkaterOverallScore(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    // The weights add up to 18, so s reaches 1134 with every field at 63. 1134 x 0.05780347 + 0.5
    // is about 66, which the 49.9 cap turns into 49. All fields at 20 give s = 360 and a score of
    // 21, because the 0.5 rounds 20.81 to the nearest integer before truncation.
    const float s = PackedField6(w, 1, 18) + PackedField6(w, 0, 26) + 2.0f * PackedField6(w, 1, 24) +
                    PackedField6(w, 4, 24) + 2.0f * PackedField6(w, 5, 0) + 2.0f * PackedField6(w, 2, 0) +
                    PackedField6(w, 2, 6) + 2.0f * PackedField6(w, 3, 24) + PackedField6(w, 3, 6) +
                    5.0f * PackedField6(w, 4, 12);
    const float score = s * 0.05780347f + 0.5f;
    return static_cast<std::int32_t>(score < 49.9f ? score : 49.9f);
}

float RateAllAroundPlayer(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    const float sum = PackedField6(w, 2, 0) + PackedField6(w, 3, 24) + PackedField6(w, 3, 6) + PackedField6(w, 1, 12) +
                      PackedField6(w, 1, 18) + PackedField6(w, 1, 24) + PackedField6(w, 3, 18) + PackedField6(w, 3, 0);
    // 0.375 x 0.02 weighs each field 0.0075. Eight fields of 40 sum to 320 and give r = 3.4 before
    // the score check; all eight at 63 give 4.78, which is clamped to 3.999.
    return FinishStyleRating(w, 1.0f + 0.375f * 0.02f * sum);
}

float RateDefensiveDefenseman(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    const float topOfWord2 = static_cast<float>(w[2] >> 28);
    // With every field used here at 0, the bracket is 2 + 0 + 1 + 0, so r is 2.5. Low four-bit
    // fields at word 4 bit 18 and word 2 bit 28 push it up.
    const float r = 1.0f + 0.5f * ((15.0f - PackedField4(w, 4, 18)) * 0.13333334f + PackedField6(w, 3, 6) * 0.02f +
                                   (15.0f - topOfWord2) * 0.06666667f + PackedField4(w, 2, 24) * 0.06666667f);
    return FinishStyleRating(w, r);
}

float RateSkaterStyleA(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    const float sum = PackedField6(w, 3, 6) + PackedField6(w, 1, 12) + PackedField6(w, 3, 18) + PackedField6(w, 3, 0);
    return FinishStyleRating(w, 1.0f + 0.02f * sum);
}

float RateOffensiveDefenseman(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    const float sum = PackedField6(w, 1, 18) + PackedField6(w, 1, 24) + PackedField6(w, 4, 24) + PackedField6(w, 5, 0) +
                      PackedField6(w, 3, 24);
    return FinishStyleRating(w, 1.0f + 0.5142857f * (0.02f * sum + PackedField4(w, 4, 18) * 0.13333334f));
}

float RateSkaterStyleB(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    const float r = 1.0f + 0.76086956f * ((15.0f - PackedField4(w, 4, 18)) * 0.06666667f + PackedField6(w, 3, 6) * 0.06f);
    return FinishStyleRating(w, r, 12, 22);
}

float RatePlayMaker(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    // The two-bit field at word 4 bit 22 (0 to 3) subtracts up to 1. With all other fields at 0
    // and that field at 3, r is 1 - 0.714, below the floor, and the clamp returns 1.001.
    const float r = 1.0f + 0.71428573f * (PackedField6(w, 2, 12) * 0.04f + PackedField6(w, 2, 0) * 0.04f +
                                          PackedField4(w, 2, 24) * 0.06666667f -
                                          static_cast<float>((w[4] >> 22) & 3u) * 0.33333334f);
    return FinishStyleRating(w, r);
}

float RateSkaterStyleC(const std::uint32_t words[kPackedAttributeWords])
{
    const std::uint32_t* w = words;
    const float r = 1.0f + 0.61538464f * (PackedField6(w, 1, 18) * 0.03f + PackedField6(w, 1, 24) * 0.02f +
                                          PackedField6(w, 2, 6) * 0.02f + PackedField4(w, 4, 18) * 0.033333335f +
                                          (15.0f - PackedField4(w, 2, 24)) * 0.13333334f);
    return FinishStyleRating(w, r);
}

bool IsHighSkillPlayer(const tPlayer* player)
{
    const auto a = [player](std::int32_t n) { return player->GetAttribute(n); };
    // Goalies and skaters sum a different set of four base attributes. Four attributes of 90 sum
    // to exactly 360 and pass.
    const std::int32_t sum = player->GetKind() == kActorKindGoalie ? a(14) + a(2) + a(3) + a(0) : a(14) + a(5) + a(9) + a(2);
    return sum > 359;
}

std::int32_t SixSkillAverage(const tPlayer* player)
{
    std::int32_t sum = 0;
    for (std::int32_t n : {0, 4, 5, 6, 7, 10}) sum += player->GetAttribute(n);
    // Integer division rounds towards zero: a sum of 500 gives 83.
    return sum / 6;
}

float GetLineSkillAverage(std::int32_t team, std::int32_t line)
{
    // Each player's average is truncated before the line mean is taken. A mean of 75.4 gives
    // 0.754.
    return LineSkaterMean(team, line, [](const tPlayer* player) { return static_cast<float>(SixSkillAverage(player)); }) *
           0.01f;
}
