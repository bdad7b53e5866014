// XmlDump: the program-wide manager of the state archives' XML trace (the
// nesting of the archived objects, written into numbered files through the
// file layer), the converter routines of the archives' converted fields, and
// the comparison of two archives into "DESYNCH<n>.XML".
#pragma once

#include <cstdint>

class DebugArchive;
struct FileNode;

// Converts a field's value (its bytes as a little-endian number) on its way
// into an archive or back out, such as an actor's address to a handle.
using ArchiveConverter = std::uint64_t (*)(std::uint64_t value);

class XmlDump {
public:
    static constexpr int kBufferSize = 5000;
    static constexpr int kTextSize = 256;
    static constexpr int kConverterSlots = 32;

    // Makes the instance unless it exists.
    static void       Create();
    // Closes the dump and deletes the instance.
    static void       Destroy();
    static XmlDump*   Instance();

    // Fills two converter slots: writeKind (11 to 15) converts for writing,
    // readKind (writeKind + 16) converts back when reading.
    void              SetConverter(int writeKind, ArchiveConverter write, int readKind, ArchiveConverter read);
    // The routine of a slot, or null.
    ArchiveConverter  Converter(int slot) const;

    // Opens "<name without its extension><i>.XML" for the first i from 0 to
    // 99 that does not exist yet (99 when all do). A failed open leaves the
    // dump closed, and every Print is then ignored.
    void              Open(const char* name);
    // Appends a text of at most 255 characters; nothing while no dump is
    // open. The format is always the program's own.
    void              Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes what is buffered and closes the file.
    void              Close();
    bool              IsOpen() const { return file_ != nullptr; }

    // Pushes the tag on the archive's stack, makes the object the archive's
    // current object and writes the opening tag line. The object is named by
    // its number in this dump (first seen first), so two runs' dumps of the
    // same state compare equal. A 33rd nested tag is refused with a message.
    static void       OpenTag(DebugArchive* archive, const char* name, void* object);
    // Pops the innermost tag, writes its closing line and makes the object of
    // the tag below current.
    static void       CloseTag(DebugArchive* archive);

    // Opens "DESYNCH.XML", writes "<ArchiveCompare>", rewinds both archives
    // and sets them to compare mode, each the other's partner.
    void              BeginCompare(DebugArchive* a, DebugArchive* b);
    void              EndCompare();

private:
                      XmlDump() = default;
                      ~XmlDump();
    void              Flush();
    // The object's number in this dump, given on first sight.
    std::uint32_t     NumberOf(const void* object);

    FileNode*         file_ = nullptr;
    std::int32_t      filePosition_ = 0;
    char*             buffer_ = nullptr;
    int               used_ = 0;
    ArchiveConverter  converters_[kConverterSlots] = {};
    const void**      objects_ = nullptr;   // numbered objects of this dump
    int               objectCount_ = 0;
    int               objectCapacity_ = 0;
};
