// CPlayerFloatArray: a flat array of floats read and written one entry at a
// time, such as a value per team.
#pragma once

#include <cassert>
#include <cstdint>

class CPlayerFloatArray {
public:
    CPlayerFloatArray(float* entries, std::int32_t count) : entries_(entries), count_(count) {}

    float Get(std::int32_t index) const
    {
        assert(index >= 0 && index < count_);
        return entries_[index];
    }
    void Set(std::int32_t index, float value)
    {
        assert(index >= 0 && index < count_);
        entries_[index] = value;
    }

private:
    float* entries_;
    std::int32_t count_;
};
