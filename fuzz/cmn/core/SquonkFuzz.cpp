// Fuzzes the Squonk readers with outside bytes: the bounded unpacker and the
// header walk must stay inside the input and output and agree with each
// other; the same bytes, packed and unpacked, must come back unchanged.
#include "cmn/core/SquonkCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Output larger than this is refused by capacity, which is also a path to
// exercise, and keeps each run fast.
constexpr std::size_t kMaxOutput = 1 << 16;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void UnpackAsFileData(const std::uint8_t* data, std::size_t size)
{
    const std::uint32_t announced = SquonkCodec().GetUncompressedSize(data, size);
    const std::size_t capacity = std::min<std::size_t>(announced, kMaxOutput);
    // Exactly sized and not cleared, so any write past it is caught and large
    // announced sizes cost nothing until written.
    const std::unique_ptr<std::uint8_t[]> output(capacity ? new std::uint8_t[capacity] : nullptr);
    std::uint32_t unpacked = 0;
    const CodecStatus status = SquonkCodec().DecodeBounded(data, size, output.get(), capacity, &unpacked);

    std::uint32_t headerSize = 0;
    std::size_t packed = 0;
    const CodecStatus walk = SquonkCodec().ReadHeader(data, size, &headerSize, &packed);
    Check(headerSize == announced);
    if (announced <= capacity) {
        Check(status == walk);
    } else {
        Check(status == CodecStatus::OutputTooSmall);
    }
    if (status == CodecStatus::Ok) {
        Check(unpacked == announced);
        Check(packed >= 6 && packed <= size);
    }
}

void RoundTrip(const std::uint8_t* data, std::size_t size)
{
    // Room for the worst case: header, all literals, a run byte per 112, the end.
    std::vector<std::uint8_t> stream(6 + size + size / 112 + 1);
    const std::size_t length = SquonkCodec().Encode(data, size, stream.data(), stream.size());
    Check(length > 0 && length == SquonkCodec().MeasureEncoded(data, size));
    stream.resize(length);
    std::vector<std::uint8_t> output(size);
    std::uint32_t unpacked = 0;
    Check(SquonkCodec().DecodeBounded(stream.data(), stream.size(), output.data(), output.size(), &unpacked) ==
          CodecStatus::Ok);
    Check(unpacked == size && (size == 0 || std::memcmp(output.data(), data, size) == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    UnpackAsFileData(data, size);
    RoundTrip(data, size);
    return 0;
}
