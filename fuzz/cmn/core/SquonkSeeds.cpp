// Writes the seed corpus of the Squonk fuzzer: streams made by the packer from
// varied inputs, plus the header forms the packer never writes.
#include "cmn/core/SquonkCodec.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns false when the file cannot be opened, when fewer bytes than asked are written, or when
// closing fails; the file is closed in every case once opened.
bool Write(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    const std::string path = folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing is checked as well, because buffered bytes may only fail to reach the file when it
    // is flushed at close.
    return std::fclose(file) == 0 && ok;
}

// The stream is sized by MeasureEncoded before Encode fills it, so the result has no unused
// trailing bytes.
Bytes Pack(const Bytes& input)
{
    Bytes stream(SquonkCodec().MeasureEncoded(input.data(), input.size()));
    SquonkCodec().Encode(input.data(), input.size(), stream.data(), stream.size());
    return stream;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // A fixed seed of 1 makes every run write the same corpus.
    std::mt19937 rng(1);
    // Each byte is rng() % alphabet, so an alphabet of 4 gives only values 0 to 3 with many
    // repeats, and 256 gives any byte.
    auto random = [&rng](std::size_t count, unsigned alphabet) {
        Bytes bytes(count);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng() % alphabet);
        return bytes;
    };
    std::string abc;
    // 100 copies of "abc" make 300 bytes of one short repeating pattern.
    for (int i = 0; i < 100; ++i)
        abc += "abc";
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "the goalie covers the puck and the referee blows the whistle; ";

    // The inputs run from empty and three bytes through repeating text and zeros to random bytes,
    // so both literal and repeat paths of the packer appear in the corpus.
    const std::vector<std::pair<std::string, Bytes>> inputs = {
        {"empty", {}},
        {"three", {'x', 'y', 'z'}},
        {"abc", Bytes(abc.begin(), abc.end())},
        {"text", Bytes(text.begin(), text.end())},
        {"zeros", Bytes(3000, 0)},
        {"few-symbols", random(2000, 4)},
        {"random", random(1500, 256)},
    };
    bool ok = true;
    // Each write comes before && ok, so one failure does not stop the remaining seeds from being
    // written.
    for (const auto& [name, input] : inputs)
        ok = Write(folder, "packed-" + name, Pack(input)) && ok;
    // Header forms with 4-byte sizes and with a packed-size field.
    ok = Write(folder, "wide", {0x90, 0xFB, 0, 0, 0, 2, 0xFE, 'h', 'i'}) && ok;
    ok = Write(folder, "packed-size-field", {0x11, 0xFB, 0, 0, 8, 0, 0, 2, 0xFE, 'h', 'i'}) && ok;
    ok = Write(folder, "wide-packed-size-field", {0x91, 0xFB, 0, 0, 0, 9, 0, 0, 0, 2, 0xFE, 'h', 'i'}) && ok;
    // Exits with 1 if any seed could not be written.
    return ok ? 0 : 1;
}
