// Damaged words of a linked block, one at a time, for the tests of the
// record checks: each damage alone must make the check refuse the block.
#pragma once

#include "cmn/gfx/core/ResultCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

struct WordDamage {
    const char* what;
    std::uint32_t* word;
    std::uint32_t value;
};

// check() answers the check's result; every word is put back after it.
template <typename Check>
void ExpectEachDamageRefused(std::initializer_list<WordDamage> damages, Check check)
{
    for (const WordDamage& d : damages) {
        const std::uint32_t kept = *d.word;
        *d.word = d.value;
        EXPECT_EQ(check(), ZkglCore::kResultBlockMalformed) << d.what;
        *d.word = kept;
    }
    EXPECT_EQ(check(), ZkglCore::kResultOk);
}
