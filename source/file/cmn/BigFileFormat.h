// Big-file archives (.bnd): the header kinds, the directory of named entries,
// the optional version trailer, look-ups by index and by name, the structural
// check of an archive read from outside, and reading an archive's header from
// disk.
//
// Header kinds, from the first four bytes: 1 = 0xC0 0xFB (16-bit header size
// minus 4 at 2, 16-bit entry count at 4, directory from 6, 3-byte fields);
// 2 = "BIGF" or "Shp" and any byte (32-bit entry count at 8, 32-bit header
// size at 12, directory from 16, 4-byte fields); 3 = "BIG" and a width digit c
// (as kind 2; offsets of c - '0' bytes, sizes of the same width below '5',
// else 4 bytes). All numbers are big-endian; entry offsets count from the
// start of the archive file. An entry is {offset, size, NUL-terminated name}
// with no padding. When the header's last 8 bytes are a letter, three decimal
// digits and a 4-byte value, they are the version trailer and the directory
// ends before them.
//
// Every operation is given the number of bytes the caller holds at the header
// pointer, and reads nothing beyond them or beyond the header size. Look-ups
// that need the directory answer null or 0 when the header size lies beyond
// the bytes held. A walk ends at the first entry that does not fit its
// directory (a tail of zero bytes is padding); BigFileCheck refuses such an
// archive outright, so holders check once before serving entries. Look-ups
// print nothing.
#pragma once

#include <cstddef>
#include <cstdint>

enum class BigFileStatus {
    Ok,
    NotArchive,        // none of the header kinds (or fewer than 4 bytes)
    ShortHeader,       // the bytes end inside the fixed header fields
    BadFieldWidth,     // a "BIG" width digit outside '1' to '8'
    HeaderPastFile,    // the header size reaches past the end of the file
    HeaderNotHeld,     // the header size reaches past the bytes held
    EntryCrossesEnd,   // an entry's offset and size fields cross the directory end
    NameUnterminated,  // an entry's name has no terminator inside the directory
    CountPastEnd,      // the entry count exceeds the entries in the directory
    EntryPastFile,     // an entry's data reaches past the end of the file
    OpenFailed,        // ReadBigFileHeader: the file cannot be opened
    ReadFailed,        // ReadBigFileHeader: the file ends or fails before the header does
    OutOfMemory,       // ReadBigFileHeader: the header block cannot be allocated
};

// A short English description of a status, for messages.
const char* BigFileStatusText(BigFileStatus status);

// 0 for no archive, else 1, 2 or 3.
int BigFileKind(const void* header, std::size_t length);
// Kind 1: the 16-bit field + 4; kinds 2 and 3: the 32-bit field at 12; 0 for
// no archive or when the fixed fields are not all held.
std::uint32_t BigFileHeaderSize(const void* header, std::size_t length);
// 8 when the trailer is present, with its version (0 to 999) and value stored
// where asked; else 0 with both set to 0.
int BigFileTrailer(const void* header, std::size_t length, int* version, std::uint32_t* value);
// The trailer's version number, 0 without a trailer.
int BigFileVersion(const void* header, std::size_t length);
// Kind 1: the 16-bit field at 4; kinds 2 and 3: the 32-bit field at 8; 0 for
// no archive.
std::uint32_t BigFileEntryCount(const void* header, std::size_t length);

// With a name, the first entry whose name equals it ignoring case; with null,
// the entry at index (from 0). Returns the entry's name inside the directory
// and stores its offset and size where asked; without a match returns null
// and stores 0 in both.
const char* BigFileFindEntry(const void* header, std::size_t length, const char* name, int index,
                             std::uint64_t* offset, std::uint32_t* size);
// The named entry's offset; 0 for a null name or no such entry.
std::uint64_t BigFileEntryOffset(const void* header, std::size_t length, const char* name);

// archive + the entry's offset when the whole archive is held, or null: also
// when the entry's data reaches past archiveSize.
void* BigFileEntryData(void* archive, std::size_t archiveSize, const char* name);
void* BigFileEntryDataAt(void* archive, std::size_t archiveSize, int index);

// Calls visit(user, name, offset, size) for the entries in directory order
// until it returns false; the name lies inside the directory, terminated
// there. The walk's status: Ok, or why the directory cannot be walked.
using BigFileEntryVisitor = bool (*)(void* user, const char* name, std::uint64_t offset, std::uint32_t size);
BigFileStatus BigFileWalkEntries(const void* header, std::size_t length, BigFileEntryVisitor visit, void* user);

// Copies the name of the entry at index into the buffer and returns it; for no
// such entry, or a name that does not fit bufferSize, the buffer becomes empty
// and the result is null.
char* BigFileEntryName(const void* header, std::size_t length, int index, char* buffer, std::size_t bufferSize);

// For each name of a comma-separated list, stores BigFileEntryData (or null)
// in consecutive slots; returns the last pointer stored. The list must not
// hold more names than slotCount.
void* BigFileEntryList(void* archive, std::size_t archiveSize, const char* names, void** slots, int slotCount);

// The structural check of an archive header from outside, against the size of
// the archive file it describes (the header may be the archive's own or a
// separate header file). Ok when the header is held whole, lies inside the
// file, every entry fits the directory with its name terminated, the entry
// count does not exceed the entries found, and every entry's data lies inside
// the file. badEntry (when given) receives the index of the entry at fault, or
// -1 when the fault is not an entry's.
BigFileStatus BigFileCheck(const void* header, std::size_t length, std::uint64_t fileSize, int* badEntry = nullptr);

// Reads an archive's header from disk into a new block of the file layer's
// allocator, named "BigFile Header (<path>)", with the allocation flags
// (0x100 from the top, 0x400 with the alternate alignment). The block is checked against the file
// (BigFileCheck); a malformed archive is refused with a message on the file
// channel. Returns null when the file is missing, not an archive, malformed,
// or the block cannot be had; heldSize receives the block's length (the header
// size, or the fixed fields when the header size is smaller) and status the
// outcome, where asked. It runs inside a synchronous run on the path's device
// (the file system must be started); free the block with FileFree.
void* ReadBigFileHeader(const char* path, int flags, std::uint32_t* heldSize = nullptr,
                        BigFileStatus* status = nullptr);

// Compares two names character by character after lowering A to Z: the
// difference of the first differing lowered characters, 0 when equal.
int CompareNoCase(const char* a, const char* b);
