// The program-wide allocation interface.
#pragma once

void* MemAlloc(int size, int flags);
void* MemAllocNamed(int size, const char* name, int flags);
void* MemAllocNamedAlt(int size, const char* name, int flags);
void* MemAllocUnnamed(int size);
void MemFree(void* block);
