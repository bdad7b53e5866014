// Reading a table of sampled curves.
#include "cmn/anim/VariableScriptRecord.h"

#include "cmn/anim/Stream.h"

#include <cstdio>

namespace Dravo {

VariableScriptRecord::VariableScriptRecord(const char* recordName, std::uint32_t id, Handle* headerHandle,
                                           Database* database)
    : Record(recordName, id, headerHandle, kKindVariableScript, database)
{
}

VariableScriptRecord::~VariableScriptRecord() { FreeTable(); }

void VariableScriptRecord::FreeTable()
{
    AnimFree(samples_);
    samples_ = nullptr;
    curves_.Free();
    rows_ = columns_ = 0;
}

bool VariableScriptRecord::Read(DataStream& stream, Database&)
{
    // This returns before FreeTable, so a bad stream leaves the earlier table in place.
    if (!stream.IsGood()) return false;
    FreeTable();
    char name[kStringBufferSize];
    std::int32_t rows = 0;
    std::int32_t columns = 0;
    if (stream.ReadString(name, sizeof(name)) == 0 || stream.ReadInt32(&rows) != 4 ||
        stream.ReadInt32(&columns) != 4 || rows < 0 || columns < 0)
        return false;
    // The name is kept, truncated to name_, even if the sizes that follow are refused.
    std::snprintf(name_, sizeof(name_), "%s", name);
    // Rows without columns take no bytes; they are still bounded by the
    // image, so that a few bytes cannot ask for any number of curves.
    const std::int64_t count = std::int64_t{rows} * columns;
    // For example, 3 rows by 4 columns needs 12 floats, or 48 bytes, still in the stream.
    if (!stream.Holds(count, sizeof(float)) || !stream.Holds(rows, 1)) return false;
    if (count > 0) {
        samples_ = static_cast<float*>(AnimAlloc(static_cast<std::uint32_t>(count * sizeof(float)), "samples", 1));
        if (!samples_) return false;
        // The samples are stored row by row, which is the order GetSample indexes as row * columns
        // + column.
        for (std::int64_t i = 0; i < count; ++i) stream.ReadFloat(&samples_[i]);
    }
    // A curve object is made for every row, even when there are no columns.
    if (!curves_.Allocate(rows)) {
        FreeTable();
        return false;
    }
    // The sizes are set before the curves are filled because GetSample indexes with columns_.
    rows_ = rows;
    columns_ = columns;
    for (std::int32_t row = 0; row < rows_; ++row) {
        Curve& curve = curves_[row];
        if (!curve.SetCapacity(columns_)) return false;
        for (std::int32_t column = 0; column < columns_; ++column)
            curve.SetPoint(column, static_cast<float>(column) / static_cast<float>(columns_), GetSample(row, column));
    }
    return true;
}

} // namespace Dravo
