// Test guard for the string heaps: both heaps start empty, and at the end of
// the test they must be consistent and hold nothing but the empty texts.
// Declare it before any string of the test, so the strings are gone first.
#pragma once

#include "cmn/core/StringHeap.h"

#include <gtest/gtest.h>

class FreshStringHeaps {
public:
    FreshStringHeaps()
    {
        StringHeap<char>::Destroy();
        StringHeap<char16_t>::Destroy();
    }
    ~FreshStringHeaps()
    {
        End<char>();
        End<char16_t>();
    }
    FreshStringHeaps(const FreshStringHeaps&) = delete;
    FreshStringHeaps& operator=(const FreshStringHeaps&) = delete;

private:
    template <typename Char>
    static void End()
    {
        const auto stats = StringHeap<Char>::GetStats();
        EXPECT_TRUE(stats.consistent);
        EXPECT_LE(stats.usedBlocks, 1) << "a text outlived its strings";
        if (stats.consistent && stats.usedBlocks <= 1) StringHeap<Char>::Destroy();
    }
};
