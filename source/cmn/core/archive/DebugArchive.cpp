// The state archive's buffer, its field tables and the transfer of fields.
#include "cmn/core/archive/DebugArchive.h"

#include "cmn/core/Print.h"
#include "cmn/core/VorMemory.h"
#include "cmn/core/archive/XmlDump.h"

#include <cstring>
#include <new>

namespace {

// Sorts by offset with a two-way bubble sort; each pass ends where the last
// swap of the pass before happened.
void SortByOffset(ArchiveField* fields, int count)
{
    int low = 0;
    int high = count - 1;
    while (low < high) {
        int lastSwap = low;
        for (int i = low; i < high; ++i) {
            if (fields[i].offset > fields[i + 1].offset) {
                const ArchiveField swapped = fields[i];
                fields[i] = fields[i + 1];
                fields[i + 1] = swapped;
                lastSwap = i;
            }
        }
        // Everything above the last swap of the forward pass is already in place, so later passes
        // stop there; with no swap high drops to low and the loop ends.
        high = lastSwap;
        for (int i = high; i > low; --i) {
            if (fields[i - 1].offset > fields[i].offset) {
                const ArchiveField swapped = fields[i];
                fields[i] = fields[i - 1];
                fields[i - 1] = swapped;
                lastSwap = i;
            }
        }
        // Everything below the backward pass's last swap is in place too. Only strictly greater
        // offsets swap, so equal offsets keep their order. Offsets 8,0,4 become 0,4,8 with high 1;
        // the backward pass swaps nothing, low becomes 1 and the sort ends.
        low = lastSwap;
    }
}

// Two neighbours merge into one run of bytes when both are copied as bytes,
// they touch, and the run's size still fits its field.
bool Merges(const ArchiveField& first, const ArchiveField& second, int runSize)
{
    // 0xFFFF is the largest size the 16-bit size field holds; a converted field never merges, so
    // its converter always sees it alone.
    return !IsConvertedKind(first.kind) && !IsConvertedKind(second.kind) &&
           first.offset + first.size == second.offset && runSize + second.size <= 0xFFFF;
}

// A converted field's value: its bytes as a little-endian number. Fields of
// more than 8 bytes cannot be converted and are copied as they are.
bool Convertible(const ArchiveField& field)
{
    return IsConvertedKind(field.kind) && field.size <= 8;
}

std::uint64_t ValueOf(const std::uint8_t* at, int size)
{
    std::uint64_t value = 0;
    // Built from the highest byte down: bytes 34 12 with size 2 give 0x1234.
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

void PutValue(std::uint8_t* at, int size, std::uint64_t value)
{
    // Only the lowest size bytes are stored; higher bits of the value are dropped.
    for (int i = 0; i < size; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The converter of a slot; without one the value passes unchanged.
std::uint64_t Convert(int slot, std::uint64_t value)
{
    const XmlDump* dump = XmlDump::Instance();
    const ArchiveConverter converter = dump ? dump->Converter(slot) : nullptr;
    return converter ? converter(value) : value;
}

// Writes one field's archived bytes from the object's field.
void WriteField(const ArchiveField& field, const std::uint8_t* object, std::uint8_t* at)
{
    // A converted field is read from the object as a number, passed through the converter of the
    // slot its kind names and stored little-endian.
    if (Convertible(field))
        PutValue(at, field.size, Convert(field.kind, ValueOf(object + field.offset, field.size)));
    else
        std::memcpy(at, object + field.offset, field.size);
}

} // namespace

DebugArchive::DebugArchive(int capacity, int slot) : capacity_(capacity > 0 ? capacity : 0), slot_(slot & 1)
{
    // MemAllocUnnamed gives null for sizes of 0 or less, so a zero capacity still takes one byte
    // instead of stopping the program.
    start_ = static_cast<std::uint8_t*>(MemAllocUnnamed(capacity_ > 0 ? capacity_ : 1));
    if (!start_) FatalError("DebugArchive: no memory for an archive of %d bytes\n", capacity_);
    position_ = start_;
}

DebugArchive::DebugArchive(const DebugArchive& other)
    : capacity_(other.capacity_), used_(other.used_), slot_(other.slot_), mode_(other.mode_),
      partner_(other.partner_)
{
    start_ = static_cast<std::uint8_t*>(MemAllocUnnamed(capacity_ > 0 ? capacity_ : 1));
    if (!start_) FatalError("DebugArchive: no memory for an archive of %d bytes\n", capacity_);
    // The whole capacity is copied, not only the used part; the copy starts with no current object
    // and no open tags.
    std::memcpy(start_, other.start_, static_cast<std::size_t>(capacity_));
    position_ = start_;
}

DebugArchive::~DebugArchive()
{
    MemFree(start_);
}

ArchiveFieldTable* DebugArchive::Open(ArchiveField* descriptors, int count)
{
    if (count <= 0 || !descriptors) return nullptr;
    SortByOffset(descriptors, count);

    // Runs are counted with the same Merges test the build below uses, so the compiled array gets
    // exactly that many entries.
    int runs = 1;
    int runSize = descriptors[0].size;
    for (int i = 1; i < count; ++i) {
        if (Merges(descriptors[i - 1], descriptors[i], runSize)) {
            runSize += descriptors[i].size;
        } else {
            ++runs;
            runSize = descriptors[i].size;
        }
    }

    // Both arrays start as the caller's; when nothing merges, runs equals count and no copy is
    // made.
    auto* table = new (std::nothrow) ArchiveFieldTable{{-1, -1}, count, count, descriptors, descriptors};
    if (!table) return nullptr;
    if (runs == count) return table;

    auto* compiled = new (std::nothrow) ArchiveField[static_cast<std::size_t>(runs)];
    if (!compiled) {
        delete table;
        return nullptr;
    }
    int run = 0;
    compiled[0] = descriptors[0];
    for (int i = 1; i < count; ++i) {
        // (offset 0, size 4, plain), (4, 4, plain), (8, 2, kind 11) give two runs: 8 plain bytes
        // at 0, then the converted field alone.
        if (Merges(descriptors[i - 1], descriptors[i], compiled[run].size)) {
            compiled[run].size = static_cast<std::uint16_t>(compiled[run].size + descriptors[i].size);
            compiled[run].kind = kArchivePlain;
        } else {
            compiled[++run] = descriptors[i];
        }
    }
    table->compiled = compiled;
    table->compiledCount = runs;
    return table;
}

void DebugArchive::Close(ArchiveFieldTable* table)
{
    if (!table) return;
    // compiled is freed only when Open made its own array; the given array stays the caller's.
    if (table->compiled != table->given) delete[] table->compiled;
    table->savedOffset[0] = table->savedOffset[1] = -1;
    delete table;
}

void DebugArchive::SetMode(int mode, DebugArchive* partner)
{
    mode_ = mode;
    partner_ = partner;
    // Rewinding lets a read start at the first byte written; used_ keeps the end of the last
    // write, which bounds reads.
    position_ = start_;
}

void DebugArchive::NeedRoom(std::uint8_t* at, int n, int limit) const
{
    // n is compared with the room between at and the limit: 96 bytes in with a limit of 100, 8
    // bytes stop the program.
    if (n > limit - static_cast<int>(at - start_))
        FatalError("DebugArchive: %d bytes at %d reach past the %d bytes of the archive\n", n,
                   static_cast<int>(at - start_), limit);
}

std::uint8_t* DebugArchive::WriteFields(const ArchiveFieldTable& table, const std::uint8_t* object, std::uint8_t* at)
{
    for (int i = 0; i < table.compiledCount; ++i) {
        const ArchiveField& field = table.compiled[i];
        // Writes are checked against the capacity, reads against used_.
        NeedRoom(at, field.size, capacity_);
        WriteField(field, object, at);
        at += field.size;
    }
    return at;
}

void DebugArchive::Transfer(ArchiveFieldTable* table)
{
    if (!table) return;
    auto* object = static_cast<std::uint8_t*>(current_);
    if (mode_ == kModeWrite) {
        // Records where this table's image starts in archives of this slot, for Rewrite and
        // PatchField.
        table->savedOffset[slot_] = static_cast<std::int32_t>(position_ - start_);
        position_ = WriteFields(*table, object, position_);
        // used_ follows the write position, so after a rewind the new write sets how far a read
        // may go.
        used_ = static_cast<int>(position_ - start_);
    } else if (mode_ == kModeRead) {
        for (int i = 0; i < table->compiledCount; ++i) {
            const ArchiveField& field = table->compiled[i];
            NeedRoom(position_, field.size, used_);
            // Reads go through the converter at kind plus 16: kinds 11 to 15 write through slots
            // 11 to 15 and read back through 27 to 31.
            if (Convertible(field))
                PutValue(object + field.offset, field.size, Convert(field.kind + 16, ValueOf(position_, field.size)));
            else
                std::memcpy(object + field.offset, position_, field.size);
            position_ += field.size;
        }
    }
}

void DebugArchive::TransferWith(ArchiveFieldTable* table, void* block)
{
    // Restoring current_ afterwards lets a member block be transferred between its owner's own
    // fields.
    void* const previous = current_;
    current_ = block;
    Transfer(table);
    current_ = previous;
}

void DebugArchive::Rewrite(ArchiveFieldTable* table, const void* object)
{
    // A negative saved offset means this table was never written in an archive of this slot.
    if (!table || table->savedOffset[slot_] < 0) return;
    // position_ and used_ stay; only the bytes of the earlier image change.
    WriteFields(*table, static_cast<const std::uint8_t*>(object), start_ + table->savedOffset[slot_]);
}

bool DebugArchive::PatchField(ArchiveFieldTable* table, int fieldOffset, const void* value)
{
    if (!table || table->savedOffset[slot_] < 0) return false;
    int before = 0;
    // The image holds the sorted fields back to back, runs being their concatenations, so the
    // sizes of the given fields before the match give its place: sizes 4, 4, 2 put the field at
    // offset 8 eight bytes in.
    for (int i = 0; i < table->givenCount; ++i) {
        const ArchiveField& field = table->given[i];
        if (field.offset == fieldOffset) {
            std::uint8_t* at = start_ + table->savedOffset[slot_] + before;
            NeedRoom(at, field.size, used_);
            ArchiveField atZero = field;
            // value points at the field itself rather than at an object, so the field is read from
            // offset 0.
            atZero.offset = 0;
            WriteField(atZero, static_cast<const std::uint8_t*>(value), at);
            return true;
        }
        before += field.size;
    }
    return false;
}

void DebugArchive::ReadBytes(void* out, int n)
{
    if (n <= 0) return;
    NeedRoom(position_, n, used_);
    std::memcpy(out, position_, static_cast<std::size_t>(n));
    position_ += n;
}

std::uint32_t DebugArchive::Checksum() const
{
    std::uint32_t sum = 0;
    int i = 0;
    // 6 used bytes 01 00 00 00 05 07 sum to 1 + 5 + 7 = 13.
    for (; i + 4 <= used_; i += 4) sum += static_cast<std::uint32_t>(ValueOf(start_ + i, 4));
    for (; i < used_; ++i) sum += start_[i];
    return sum;
}

// Tags past the stack's room are not kept but still count, so that their
// closes leave the stack as it was.
bool DebugArchive::PushTag(const char* name, void* object)
{
    if (depth_ >= kMaxTagDepth) {
        ++depth_;
        return false;
    }
    tags_[depth_++] = Tag{name, object};
    return true;
}

const char* DebugArchive::PopTag()
{
    if (depth_ == 0) return nullptr;
    --depth_;
    // At depth 34, two tags past the room, a pop leaves 33, returns null and makes the object of
    // tags_[31] current; popping the last tag leaves no current object.
    const char* name = depth_ < kMaxTagDepth ? tags_[depth_].name : nullptr;
    const int top = (depth_ < kMaxTagDepth ? depth_ : kMaxTagDepth) - 1;
    current_ = top >= 0 ? tags_[top].object : nullptr;
    return name;
}
