// Writes the seed corpus of the big-file fuzzer: archives of every header
// kind made by the test writer, with and without the version trailer, one
// with a header larger than the first read from disk, and a separate header.
#include "support/BigFileWriter.h"

#include <cstdio>
#include <string>
#include <vector>

// Takes exactly one argument, the folder the seeds are written into. A file that cannot be saved
// is reported and the rest are still written, so the exit code is 1 if any write failed, 2 on
// wrong usage and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    using Bytes = std::vector<unsigned char>;
    // The four entries cover a one-byte entry, a longer one, a name with a backslash folder part
    // and an entry of zero length.
    const std::vector<BigFileWriterEntry> entries = {
        {"a", Bytes{'x'}},
        {"B.DAT", Bytes(20, 0x5A)},
        {"menus\\title.kiv", Bytes{'K', 'I', 'V'}},
        {"empty", {}},
    };
    // 120 entries whose data lengths cycle through 0 to 4 (i % 5); for example, entry7 gets 2
    // bytes of value 1.
    std::vector<BigFileWriterEntry> many;
    for (int i = 0; i < 120; ++i)
        many.push_back({"gamedata\\entry" + std::to_string(i) + ".bin", Bytes(static_cast<std::size_t>(i % 5), 1)});

    // The name is the prefix of the seed's file name, and the digit is passed to the writer as its
    // width digit.
    struct Kind {
        const char* name;
        BigFileWriterKind kind;
        char digit;
    };
    const Kind kinds[] = {
        {"c0fb", BigFileWriterKind::Compact, '4'}, {"bigf", BigFileWriterKind::Bigf, '4'},
        {"shp", BigFileWriterKind::Shp, '4'},      {"big1", BigFileWriterKind::Big, '1'},
        {"big3", BigFileWriterKind::Big, '3'},     {"big6", BigFileWriterKind::Big, '6'},
        {"big8", BigFileWriterKind::Big, '8'},
    };
    bool ok = true;
    auto write = [&](const std::string& name, const BigFileImage& image) {
        const std::string path = folder + "/" + name;
        if (!SaveBytes(path, image.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ok = false;
        }
    };
    // Seven kinds times two trailer settings give fourteen files, such as "big3" and
    // "big3-trailer".
    for (const Kind& k : kinds) {
        for (const bool trailer : {false, true}) {
            BigFileWriterOptions options;
            options.kind = k.kind;
            options.widthDigit = k.digit;
            options.trailer = trailer;
            options.version = 123;
            write(std::string(k.name) + (trailer ? "-trailer" : ""), WriteBigFile(entries, options));
        }
    }
    // Apart from the trailer, kind and width stay at the options' defaults.
    BigFileWriterOptions large;
    large.trailer = true;
    write("bigf-large-header", WriteBigFile(many, large));
    // The header is written alone, without the entry data that follows it.
    BigFileWriterOptions header;
    header.kind = BigFileWriterKind::Compact;
    header.headerOnly = true;
    write("c0fb-header-only", WriteBigFile(entries, header));
    return ok ? 0 : 1;
}
