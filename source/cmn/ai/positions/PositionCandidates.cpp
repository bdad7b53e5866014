// Ranking of position candidates.
#include "cmn/ai/positions/PositionCandidates.h"

namespace {

// Equal ratings answer -1, so the comparison never says "equal"; otherwise the higher rating goes
// first.
std::int32_t ByRating(const PositionCandidate& x, const PositionCandidate& y) { return x.rating < y.rating ? 1 : -1; }

// x goes before y only when the comparison says so both ways round.
bool PrecedesBothWays(const PositionCandidate& x, const PositionCandidate& y)
{
    // Requiring both directions keeps every pair that the comparison cannot order in its input
    // order.
    return ComparePositionCandidates(x, y) < 0 && ComparePositionCandidates(y, x) > 0;
}

}  // namespace

std::int32_t ComparePositionCandidates(const PositionCandidate& x, const PositionCandidate& y)
{
    const std::int32_t a = x.positionClass;
    const std::int32_t b = y.positionClass;
    // Class 1 goes first against any other class; two class-1 candidates fall through to the
    // ratings.
    if (a == 1 && b != 1) return -1;
    if (a == 2 || a == 3) {
        if (b == 1) return 1;
        // Class 2 against class 3 answers -1 both ways round.
        if (b != a) return -1;
    }
    // A class outside 1 to 3 facing a class-2 or class-3 candidate, and equal classes, are settled
    // by the ratings alone.
    return ByRating(x, y);
}

void SortPositionCandidates(PositionCandidate* candidates, std::int32_t count)
{
    for (std::int32_t i = 1; i < count; ++i) {
        const PositionCandidate moving = candidates[i];
        std::int32_t j = i;
        // The loop stops at the first earlier candidate that moving does not precede both ways,
        // which keeps the sort stable.
        for (; j > 0 && PrecedesBothWays(moving, candidates[j - 1]); --j)
            candidates[j] = candidates[j - 1];
        candidates[j] = moving;
    }
}
