// Fill and copy routines, byte-order helpers, CRC-16 and the memory-
// accessibility test.
#include "cmn/core/MemHelpers.h"

#include "cmn/core/ByteOrder.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Visits [0, count) of a destination in the order of the word-wise routines: a
// byte to reach 2-alignment and a half-word to reach 4-alignment (each only as
// far as the count allows), then every aligned word in ascending order, then a
// last half-word and byte. piece(offset, width) handles width bytes.
template <typename Piece>
inline void ForEachPiece(const void* destination, std::size_t count, Piece piece)
{
    const auto address = reinterpret_cast<std::uintptr_t>(destination);
    std::size_t at = 0;
    const auto take = [&](int width) {
        piece(at, width);
        at += static_cast<std::size_t>(width);
    };
    if ((address & 1) && count - at >= 1) take(1);
    if (((address + at) & 2) && count - at >= 2) take(2);
    while (count - at >= 4) take(4);
    if (count - at >= 2) take(2);
    if (count - at >= 1) take(1);
}

constexpr std::array<std::uint16_t, 256> kCrc16Table = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

enum class ReadProbe { Readable, Unreadable, Refused };

// Reads one byte of every page in [begin, end) through the kernel's copy from
// this process's own memory: an unmapped or protected page ends the copy early
// instead of faulting. Refused when the system forbids the call.
ReadProbe ProbeReadable(std::uintptr_t begin, std::uintptr_t end)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    constexpr int kBatch = 64;
    char sink[kBatch];
    iovec remote[kBatch];
    std::uintptr_t at = begin;
    while (at < end) {
        int n = 0;
        for (; n < kBatch && at < end; ++n) {
            remote[n] = iovec{reinterpret_cast<void*>(at), 1};
            const std::uintptr_t next = (at & ~(page - 1)) + page;
            at = next > at ? next : end;
        }
        iovec local{sink, static_cast<std::size_t>(n)};
        const ssize_t got = process_vm_readv(getpid(), &local, 1, remote, static_cast<unsigned long>(n), 0);
        if (got == n) continue;
        if (got < 0 && (errno == ENOSYS || errno == EPERM)) return ReadProbe::Refused;
        return ReadProbe::Unreadable;
    }
    return ReadProbe::Readable;
}

// Whether mappings listed in /proc/self/maps cover [begin, end) without a gap,
// all with the permission at permission index 0 ('r') or 1 ('w'). Plain system
// calls and a stack buffer: heap validation calls this under its lock.
bool MappedWith(std::uintptr_t begin, std::uintptr_t end, int permission)
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    enum Field { kStart, kStop, kPermissions, kRest };
    Field field = kStart;
    std::uintptr_t start = 0, stop = 0;
    int permissionAt = 0;
    bool allowed = false;
    std::uintptr_t covered = begin; // every byte below is known to qualify
    bool gap = false;

    const auto endLine = [&] {
        // Mappings are listed in ascending order, so one starting above the
        // covered mark leaves a hole that no later line fills.
        if (start > covered) gap = true;
        else if (covered < stop) {
            if (allowed) covered = stop;
            else gap = true;
        }
        field = kStart;
        start = stop = 0;
        permissionAt = 0;
        allowed = false;
    };
    const auto hexDigit = [](char c) -> std::uintptr_t {
        if (c >= '0' && c <= '9') return static_cast<std::uintptr_t>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<std::uintptr_t>(c - 'a' + 10);
        return 0;
    };

    char buffer[4096];
    ssize_t got;
    while (covered < end && !gap && (got = read(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < got && covered < end && !gap; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                endLine();
                continue;
            }
            switch (field) {
            case kStart:
                if (c == '-') field = kStop;
                else start = start * 16 + hexDigit(c);
                break;
            case kStop:
                if (c == ' ') field = kPermissions;
                else stop = stop * 16 + hexDigit(c);
                break;
            case kPermissions:
                if (permissionAt == permission) allowed = c != '-';
                if (++permissionAt == 4) field = kRest;
                break;
            case kRest:
                break;
            }
        }
    }
    close(fd);
    return covered >= end;
}

} // namespace

void MemSet(void* destination, std::uint32_t value, std::size_t count)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    ForEachPiece(destination, count, [&](std::size_t at, int width) { StoreLE(bytes + at, value, width); });
}

void MemCopy(void* destination, const void* source, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    // Each piece is read whole before it is written, so a destination below an
    // overlapping source copies correctly.
    ForEachPiece(destination, count, [&](std::size_t at, int width) {
        unsigned char piece[4];
        std::memcpy(piece, from + at, static_cast<std::size_t>(width));
        std::memcpy(to + at, piece, static_cast<std::size_t>(width));
    });
}

void MemMove(void* destination, const void* source, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    if (to > from && to < from + count) {
        while (count > 0) {
            --count;
            to[count] = from[count];
        }
        return;
    }
    MemCopy(destination, source, count);
}

void MemZero(void* pointer, std::size_t count)
{
    MemSet(pointer, 0, count);
}

bool IsMemoryAccessible(const void* pointer, std::size_t length, bool checkWrite)
{
    if (!pointer) return false;
    if (length == 0) return true;
    const auto begin = reinterpret_cast<std::uintptr_t>(pointer);
    if (length > UINTPTR_MAX - begin) return false;
    const std::uintptr_t end = begin + length;
    switch (ProbeReadable(begin, end)) {
    case ReadProbe::Unreadable:
        return false;
    case ReadProbe::Refused:
        if (!MappedWith(begin, end, 0)) return false;
        break;
    case ReadProbe::Readable:
        break;
    }
    return !checkWrite || MappedWith(begin, end, 1);
}

std::uint16_t Crc16(const void* data, std::size_t length, std::uint16_t initial)
{
    std::uint16_t crc = initial;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < length; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

void PutIntLE(void* buffer, std::uint32_t value, int n)
{
    if (n >= 1 && n <= 4) StoreLE(buffer, value, n);
}

std::uint32_t GetIntLE(const void* buffer, int n)
{
    return n >= 1 && n <= 4 ? static_cast<std::uint32_t>(LoadLE(buffer, n)) : 0;
}

void* PutIntBE(void* buffer, std::uint32_t value, int n)
{
    if (n >= 1 && n <= 4) StoreBE(buffer, value, n);
    return buffer;
}

std::uint32_t ReadBigEndian(const void* bytes, int width)
{
    return width >= 1 && width <= 4 ? static_cast<std::uint32_t>(LoadBE(bytes, width)) : 0;
}

std::uint64_t ReadBigEndian64(const void* bytes, int width)
{
    return width >= 1 && width <= 8 ? LoadBE(bytes, width) : 0;
}
