// Dravo::VariableScriptRecord ("VariableScriptRecord", kind 24): a named
// table of sampled curves, row by row; row i becomes a curve with one point
// per column at times column / columns.
#pragma once

#include "cmn/anim/Curve.h"
#include "cmn/anim/ObjectArray.h"
#include "cmn/anim/Record.h"

namespace Dravo {

class VariableScriptRecord final : public Record {
public:
    VariableScriptRecord(const char* recordName, std::uint32_t id, Handle* headerHandle, Database* database);
    ~VariableScriptRecord() override;

    const char* GetClassName() const override { return "VariableScriptRecord"; }
    // Replaces an earlier table. False when the body cannot be read whole.
    bool Read(DataStream& stream, Database& database) override;

    const char* GetName() const { return name_; }
    std::int32_t RowCount() const { return rows_; }
    std::int32_t ColumnCount() const { return columns_; }
    float GetSample(std::int32_t row, std::int32_t column) const { return samples_[row * columns_ + column]; }
    const Curve& GetCurve(std::int32_t row) const { return curves_[row]; }

private:
    void FreeTable();

    char name_[128] = {};
    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    float* samples_ = nullptr;  // rows x columns, row by row
    ObjectArray<Curve> curves_;
};

} // namespace Dravo
