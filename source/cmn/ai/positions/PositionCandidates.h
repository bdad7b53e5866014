// The order in which the line code ranks candidates for a position: class 1
// before everyone, classes 2 and 3 before the classes outside 1 to 3, and the
// higher rating first where the classes do not decide. The comparison never
// answers "equal", so it is not a strict weak ordering: candidates are sorted
// with SortPositionCandidates, whose outcome is fixed for every input, never
// with a library sort.
#pragma once

#include <cstdint>

struct PositionCandidate {
    std::int32_t slot;
    std::int32_t rating;
    std::int8_t positionClass;
};

// Negative: x first. -1 or +1, never 0.
std::int32_t ComparePositionCandidates(const PositionCandidate& x, const PositionCandidate& y);
// Insertion sort: each candidate in turn moves left past the earlier ones
// that the comparison puts after it whichever way round it is asked. Pairs
// it cannot order (it puts its left operand first both ways: equal ratings
// where the ratings decide, a class 2 against a class 3, a candidate of class
// 1 to 3 against a better-rated one of a class outside them) keep their
// input order.
void SortPositionCandidates(PositionCandidate* candidates, std::int32_t count);
