// Validators of registered values: the base accepts everything, the range
// validator checks a value against a minimum and a maximum of its type.
// Validators check and never change a value.
#pragma once

#include "cmn/behaviour/EngineHost.h"

#include <cstdint>

namespace YOM {

class DataObjectValidator : public EngineAllocated<"DataObjectValidator"> {
public:
    virtual ~DataObjectValidator() = default;
    virtual bool AcceptsAll() const { return true; }
    virtual bool Check(const void*) const { return true; }
    // Null when memory runs out.
    virtual DataObjectValidator* Clone() const { return new DataObjectValidator(); }
};

class RangeValidator : public DataObjectValidator {
public:
    RangeValidator(std::uint32_t typeWord, const void* minimum, const void* maximum);
    ~RangeValidator() override;
    RangeValidator(const RangeValidator&) = delete;
    RangeValidator& operator=(const RangeValidator&) = delete;

    bool IsReady() const { return size_ == 0 || (minimum_ && maximum_); }
    bool AcceptsAll() const override { return false; }
    // Primitives compare by their primitive code, inclusive at both ends;
    // structs member by member; arrays and unknown types fail.
    bool Check(const void* value) const override;
    DataObjectValidator* Clone() const override;

private:
    std::uint32_t type_;
    int size_;
    void* minimum_;
    void* maximum_;
};

} // namespace YOM
