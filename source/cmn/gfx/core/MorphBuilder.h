// MorphBuilder: compiles a morph, a set of named targets (shapes) that each
// give new values for some named vertex streams ("coord", "normal" ...) of a
// geometry. Streams of one name are grouped across the targets into one
// stream header, their values interleaved element by element, optionally
// quantised to 8 or 16 bits and run-length coded when that is smaller. Build
// writes the result as a block whose entry is the "Morph" record and
// registers it with the runtime. The caller keeps the stream data and the
// texts naming the streams alive until Build returns; the built morph lives
// in its own block and outlives the builder. Main thread only.
#pragma once

#include "cmn/gfx/core/AssetName.h"
#include "cmn/gfx/core/GrowableArray.h"
#include "cmn/gfx/core/MorphRecords.h"

#include <cstdint>

namespace ZkglCore {
class QfmBuilder;
}

namespace ZkglRend {

class MorphBuilder {
public:
    enum : int {
        kResultAlreadyBuilt = -10703,
        kResultNoRuntime = -10702,
    };

    // How a floating-point stream is stored: a component x becomes
    // (bias + x) / scale x 255 (8-bit) or x 65535 (16-bit), truncated.
    struct Quantisation {
        float scale;
        float bias;
        std::int32_t kind;  // MorphQuantisation
    };

    MorphBuilder() = default;
    ~MorphBuilder();
    MorphBuilder(const MorphBuilder&) = delete;
    MorphBuilder& operator=(const MorphBuilder&) = delete;

    // 1.
    int SetName(ZkglCore::AssetName name);
    // Opens a new target: 1; 0 while one is open or when the morph already
    // has its 255 targets.
    int BeginTarget(ZkglCore::AssetName name);
    // 0 when no target is open.
    int EndTarget();
    // Appends a stream to the open target. Each 'f', 'c' or 'i' among the
    // first 7 characters of the format is a 4-byte component; with a 'c' or
    // an 'i' the stream is not floating point and is stored as it is. A null
    // quantisation stores the stream as it is. 1; 0 without an open target,
    // for a null name, format or data, or a quantisation kind other than 0
    // to 2.
    int AddStream(const char* name, const void* data, std::uint32_t byteSize, const char* format,
                  const Quantisation* quantisation);
    // Compiles the morph into a block, registers it and answers its morph:
    // 1; kResultAlreadyBuilt; kResultNoRuntime; -98 without memory; the
    // compile's, the block builder's or the registration's failure, or 0
    // when the block holds no sound morph.
    int Build(Morph** morph);
    // Writes the morph into the block builder: 1; 0 while a target is open,
    // once compiled, or when more than 256 streams of one name were added;
    // -98 without memory.
    int Compile(ZkglCore::QfmBuilder& builder);

private:
    struct Stream {
        const char* name;
        const std::uint8_t* data;
        std::uint32_t sourceByteSize;
        std::uint32_t storedByteSize;
        std::uint32_t sourceElementSize;
        std::uint32_t storedElementSize;
        float scale;
        float bias;
        std::int32_t kind;
        char format[MorphStreamHeader::kFormatLength + 1];
    };
    struct Target;

    // The distinct stream names in first-seen order: false without memory.
    bool GatherNames(ZkglCore::GrowableArray<const char*>& names) const;
    int CompileHeaders(ZkglCore::QfmBuilder& builder, int section, std::uint32_t headers);
    MorphStreamHeader* HeaderFor(const Stream& stream) const;
    // The header's interleaved values, coded when that is smaller.
    int StoreValues(ZkglCore::QfmBuilder& builder, int section, MorphStreamHeader& header);
    void FillColumns(const MorphStreamHeader& header, std::uint8_t* values, std::uint32_t size) const;

    ZkglCore::AssetName name_;
    std::int32_t targetCount_ = 0;
    ZkglCore::GrowableArray<Target*> targets_;
    std::uint8_t targetOpen_ = 0;
    Morph* morph_ = nullptr;
    std::uint32_t morphSize_ = 0;
    ZkglCore::GrowableArray<MorphStreamHeader*> headers_;
};

} // namespace ZkglRend
