// Shorthands of the heap tests: block headers, and addresses as numbers.
#pragma once

#include "cmn/core/VorHeap.h"

#include <cstdint>

using Block = VorHeap::BlockHeader;

inline std::uintptr_t Addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
