// The ranking of position candidates: the comparison's class and rating rules
// and the fixed insertion sort that orders candidates with it.
#include "cmn/ai/positions/PositionCandidates.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

PositionCandidate Candidate(std::int32_t slot, std::int32_t rating, std::int8_t positionClass)
{
    return {slot, rating, positionClass};
}

// Sorts a copy of the candidates and returns only their slots, so a case can state the order as
// slot numbers.
std::vector<std::int32_t> SortedSlots(std::vector<PositionCandidate> candidates)
{
    SortPositionCandidates(candidates.data(), static_cast<std::int32_t>(candidates.size()));
    std::vector<std::int32_t> slots;
    for (const PositionCandidate& c : candidates) slots.push_back(c.slot);
    return slots;
}

}  // namespace

// -1 puts x first and 1 puts y first. The class-1 rule is applied only from x's side: class 1 in x
// wins outright, but with class 1 in y and class 4 in x the ratings decide, 60 over 50.
TEST(PositionCandidates, ComparisonByClassThenRating)
{
    struct Case {
        const char* name;
        PositionCandidate x, y;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"class 1 first regardless of rating", Candidate(0, 10, 1), Candidate(1, 90, 4), -1},
        {"two of class 1 by rating", Candidate(0, 10, 1), Candidate(1, 90, 1), 1},
        {"class 2 after class 1", Candidate(0, 90, 2), Candidate(1, 10, 1), 1},
        {"class 2 before class 0", Candidate(0, 10, 2), Candidate(1, 90, 0), -1},
        {"class 2 before class 3", Candidate(0, 10, 2), Candidate(1, 90, 3), -1},
        {"class 3 before class 2", Candidate(0, 10, 3), Candidate(1, 90, 2), -1},
        {"class 3 after class 1", Candidate(0, 90, 3), Candidate(1, 10, 1), 1},
        {"classes 4 and 0 by rating alone", Candidate(0, 40, 4), Candidate(1, 50, 0), 1},
        {"a class outside 1-3 against class 1 by rating", Candidate(0, 60, 4), Candidate(1, 50, 1), -1},
        {"equal ratings never compare equal", Candidate(0, 50, 2), Candidate(1, 50, 2), -1},
    };
    // A result of 0 is never expected, even for equal ratings, which answer -1.
    for (const Case& c : cases) EXPECT_EQ(ComparePositionCandidates(c.x, c.y), c.expected) << c.name;
}

// Because equal or unorderable pairs answer -1 for the earlier one, nothing moves past it. For
// example, 90 of class 2, 80 of class 3, 10 of class 1 sorts to slots 2, 0, 1.
TEST(PositionCandidates, SortPutsTheBestFirstAndKeepsUnorderablePairsInInputOrder)
{
    struct Case {
        const char* name;
        std::vector<PositionCandidate> input;
        std::vector<std::int32_t> expected;
    };
    const Case cases[] = {
        {"class 1 moves ahead of classes 2 and 3 whatever their ratings",
         {Candidate(0, 90, 2), Candidate(1, 80, 3), Candidate(2, 10, 1)},
         {2, 0, 1}},
        {"by rating within a class", {Candidate(0, 50, 0), Candidate(1, 70, 0), Candidate(2, 60, 0)}, {1, 2, 0}},
        {"class 3 ahead of a lower-rated class 0", {Candidate(0, 30, 0), Candidate(1, 40, 3)}, {1, 0}},
        {"equal ratings keep their order", {Candidate(0, 50, 0), Candidate(1, 50, 0), Candidate(2, 50, 0)}, {0, 1, 2}},
        {"class 2 against class 3 keeps its order", {Candidate(0, 10, 3), Candidate(1, 90, 2)}, {0, 1}},
        // Asked the other way round, the comparison lets the ratings decide.
        {"class 1 behind a better-rated class 4 stays behind", {Candidate(0, 90, 4), Candidate(1, 10, 1)}, {0, 1}},
        {"class 3 behind a better-rated class 0 stays behind", {Candidate(0, 90, 0), Candidate(1, 10, 3)}, {0, 1}},
        {"nothing to sort", {}, {}},
    };
    // The empty case passes a size of 0, so nothing is compared.
    for (const Case& c : cases) EXPECT_EQ(SortedSlots(c.input), c.expected) << c.name;
}
