// Writes the seed corpus of the stream fuzzer: chunk data made by the test
// writer, each file led by the option byte the fuzzer reads first.
#include "support/StreamChunkWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The option byte goes first, then the chunk bytes. The close is tested before the write result,
// so an opened file is closed even when a write failed; any failure returns false.
bool Save(const std::string& path, std::uint8_t options, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fputc(options, file) != EOF && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    StreamChunkWriter movie;
    // Forty chunks alternate between AUDf for even i and VIDf for odd i, with lengths 61 * i %
    // 1500. For example, i = 0 gives 0 and i = 25 gives 1525 % 1500 = 25.
    for (int i = 0; i < 40; ++i) movie.Chunk(i % 2 ? StreamTag("VIDf") : StreamTag("AUDf"), 61 * i % 1500);
    // The XTRa chunk lies after the ENDf chunk.
    movie.Chunk(StreamTag("ENDf"), 0).Chunk(StreamTag("XTRa"), 20);
    StreamChunkWriter ended;
    ended.Chunk(StreamTag("VIDf"), 100).Raw(StreamTag("STOP"), 0x01000000).Chunk(StreamTag("AUDf"), 5);
    StreamChunkWriter bad;
    bad.Chunk(StreamTag("VIDf"), 30).Raw(StreamTag("VIDf"), 4);
    StreamChunkWriter large;
    // Twelve chunks of 1900 to 1977 bytes (1900 + 7 * 11).
    for (int i = 0; i < 12; ++i) large.Chunk(StreamTag("VIDf"), 1900 + 7 * i);
    // The fuzzer reads the option byte's low two bits as the ring size, 4 as cancel and 8 as
    // flush. For example, 0x46 gives the 40000-byte ring with a cancel, and 0x44 gives the
    // 6144-byte ring with a cancel.
    const struct {
        const char* name;
        std::uint8_t options;
        const StreamChunkWriter* writer;
    } seeds[] = {
        {"movie", 0x41, &movie}, {"movie-cancelled", 0x46, &movie}, {"ended", 0x02, &ended},
        {"bad", 0x08, &bad},     {"large", 0x40, &large},            {"large-small-ring", 0x44, &large},
    };
    bool ok = true;
    // A failed seed is reported and the loop goes on to the next one.
    for (const auto& seed : seeds) {
        const std::string path = folder + "/" + seed.name;
        if (!Save(path, seed.options, seed.writer->Bytes())) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
