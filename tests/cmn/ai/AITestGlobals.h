// Keeps a process-wide record of the AI as a test found it: the guard copies
// the record on construction and writes the copy back on destruction, so a
// test may change the record freely.
#pragma once

namespace AITest {

template <typename Record>
class KeepGlobal {
public:
    explicit KeepGlobal(Record& global) : global_(global), saved_(global) {}
    ~KeepGlobal() { global_ = saved_; }
    KeepGlobal(const KeepGlobal&) = delete;
    KeepGlobal& operator=(const KeepGlobal&) = delete;

private:
    Record& global_;
    Record saved_;
};

}  // namespace AITest
