// Recorders for the replay tests: rows of 16-bit fields that evolve like a
// match frame (most fields unchanged, a few nudged, now and then one jumps),
// and what playback handed back to them.
#pragma once

#include "cmn/app/framework/Recorder.h"
#include "cmn/app/framework/ReplayStream.h"

#include <cstdint>
#include <random>
#include <vector>

namespace replaytest {

using Fields = std::vector<std::uint16_t>;

class FieldRecorder : public REPLAY::Recorder {
public:
    FieldRecorder(SYSTEM::System& system, const char* name, int count)
        : Recorder(system, name, 0), fields(static_cast<std::size_t>(count))
    {
    }

    void Record(REPLAY::StreamWriter& writer) override
    {
        for (std::uint16_t value : fields)
            writer.Write(&value, 2);
        writer.Align();
    }

    void Playback(REPLAY::StreamReader& a, REPLAY::StreamReader& b, float factor) override
    {
        shownA = ReadRow(a);
        shownB = ReadRow(b);
        blend = factor;
        ++playbacks;
    }

    // A few fields move a little, one in eight frames one jumps.
    void Evolve(std::mt19937& random)
    {
        for (int n = 0; n < 3; ++n)
            fields[random() % fields.size()] += static_cast<std::uint16_t>(random() % 9);
        if (random() % 8 == 0)
            fields[random() % fields.size()] = static_cast<std::uint16_t>(random());
    }

    Fields fields;
    Fields shownA;
    Fields shownB;
    float blend = -1.0f;
    int playbacks = 0;

private:
    Fields ReadRow(REPLAY::StreamReader& reader) const
    {
        Fields row(fields.size());
        for (std::uint16_t& value : row)
            reader.Read(&value, 2);
        reader.Align();
        return row;
    }
};

} // namespace replaytest
