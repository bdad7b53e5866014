// The XML trace of the state archives and their converter routines.
#include "cmn/core/archive/XmlDump.h"

#include "cmn/core/Print.h"
#include "cmn/core/archive/DebugArchive.h"
#include "file/cmn/FileDevice.h"
#include "file/cmn/FileSync.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The one instance, made by Create and deleted by Destroy; OpenTag and CloseTag reach it through
// this pointer and write nothing while it is null.
XmlDump* g_xmlDump = nullptr;

constexpr std::uint8_t kDumpPriority = 1;
constexpr int kMaxDumpIndex = 99;

} // namespace

void XmlDump::Create()
{
    // A failed allocation leaves the pointer null, so Instance returns null and the static tag
    // calls stay silent.
    if (!g_xmlDump) g_xmlDump = new (std::nothrow) XmlDump();
}

void XmlDump::Destroy()
{
    // Deleting runs the destructor, which closes any open dump and so flushes its buffer before
    // the pointer is cleared.
    delete g_xmlDump;
    g_xmlDump = nullptr;
}

XmlDump* XmlDump::Instance()
{
    return g_xmlDump;
}

XmlDump::~XmlDump()
{
    Close();
    delete[] objects_;
}

void XmlDump::SetConverter(int writeKind, ArchiveConverter write, int readKind, ArchiveConverter read)
{
    // Each slot is checked on its own, so an out-of-range kind leaves that slot as it was while
    // the other one is still set.
    if (writeKind >= 0 && writeKind < kConverterSlots) converters_[writeKind] = write;
    if (readKind >= 0 && readKind < kConverterSlots) converters_[readKind] = read;
}

ArchiveConverter XmlDump::Converter(int slot) const
{
    return slot >= 0 && slot < kConverterSlots ? converters_[slot] : nullptr;
}

void XmlDump::Open(const char* name)
{
    Close();
    char stem[kTextSize];
    std::snprintf(stem, sizeof stem, "%s", name ? name : "");
    const std::size_t length = std::strlen(stem);
    // Cuts the last four characters, taken as the extension: "DESYNCH.XML" becomes "DESYNCH", and
    // a name of four characters or fewer becomes empty.
    stem[length > 4 ? length - 4 : 0] = '\0';

    char path[kTextSize + 8];
    // When index 99 exists too, the loop runs out with path still naming 99, so that file is
    // opened again in create mode.
    for (int i = 0; i <= kMaxDumpIndex; ++i) {
        std::snprintf(path, sizeof path, "%s%d.XML", stem, i);
        if (!FileExists(path, kDumpPriority)) break;
    }
    file_ = FileOpen(path, kFileModeCreate | kFileModeSequential, kDumpPriority);
    if (!file_) return;
    buffer_ = new (std::nothrow) char[kBufferSize];
    if (!buffer_) {
        FileClose(file_, kDumpPriority);
        file_ = nullptr;
        return;
    }
    // A new file starts writing at offset 0 and numbers its objects from 1 again.
    filePosition_ = 0;
    used_ = 0;
    objectCount_ = 0;
}

void XmlDump::Print(const char* format, ...)
{
    if (!file_) return;
    char text[kTextSize];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (written <= 0) return;
    // vsnprintf returns the untruncated length, so a longer text is cut to the 255 characters that
    // fit in text.
    const int length = written < kTextSize ? written : kTextSize - 1;
    // Flushes only when the text would not fit behind what is buffered; a text is at most 255
    // bytes, so it always fits an empty buffer.
    if (used_ > 0 && used_ + length > kBufferSize - 1) Flush();
    std::memcpy(buffer_ + used_, text, static_cast<std::size_t>(length));
    used_ += length;
}

void XmlDump::Flush()
{
    if (!file_ || used_ == 0) return;
    // The position advances by what FileWrite reports, so the next flush appends behind it.
    filePosition_ += static_cast<std::int32_t>(
        FileWrite(file_, filePosition_, buffer_, static_cast<std::uint32_t>(used_), kDumpPriority));
    used_ = 0;
}

// The writes are synchronous, so the file can close as soon as the buffer
// is written.
void XmlDump::Close()
{
    if (!file_) return;
    Flush();
    FileClose(file_, kDumpPriority);
    file_ = nullptr;
    delete[] buffer_;
    buffer_ = nullptr;
    // The numbering restarts with the next dump while the array keeps its capacity.
    objectCount_ = 0;
}

std::uint32_t XmlDump::NumberOf(const void* object)
{
    // A linear search; numbers are 1-based positions in the array, so the third distinct object
    // seen gets 3.
    for (int i = 0; i < objectCount_; ++i)
        if (objects_[i] == object) return static_cast<std::uint32_t>(i + 1);
    if (objectCount_ == objectCapacity_) {
        const int capacity = objectCapacity_ ? objectCapacity_ * 2 : 64;
        auto* grown = new (std::nothrow) const void*[static_cast<std::size_t>(capacity)];
        // 0 on a failed growth, so the object is then printed as 0x0 and is not remembered.
        if (!grown) return 0;
        if (objectCount_) std::memcpy(grown, objects_, sizeof(const void*) * static_cast<std::size_t>(objectCount_));
        delete[] objects_;
        objects_ = grown;
        objectCapacity_ = capacity;
    }
    objects_[objectCount_++] = object;
    return static_cast<std::uint32_t>(objectCount_);
}

void XmlDump::OpenTag(DebugArchive* archive, const char* name, void* object)
{
    if (!archive) return;
    archive->SetCurrentObject(object);
    if (!archive->PushTag(name, object)) {
        PrintDebug("XmlDump: tags nest deeper than %d; \"%s\" is not traced\n", DebugArchive::kMaxTagDepth, name);
        return;
    }
    if (g_xmlDump && g_xmlDump->IsOpen())
        g_xmlDump->Print("<%s this=\"0x%x\">\n", name, g_xmlDump->NumberOf(object));
}

void XmlDump::CloseTag(DebugArchive* archive)
{
    if (!archive) return;
    const char* name = archive->PopTag();
    if (name && g_xmlDump) g_xmlDump->Print("</%s>\n", name);
}

void XmlDump::BeginCompare(DebugArchive* a, DebugArchive* b)
{
    Open("DESYNCH.XML");
    Print("<ArchiveCompare>\n");
    if (a) a->SetMode(DebugArchive::kModeCompare, b);
    if (b) b->SetMode(DebugArchive::kModeCompare, a);
}

void XmlDump::EndCompare()
{
    Print("</ArchiveCompare>\n");
    Close();
}
