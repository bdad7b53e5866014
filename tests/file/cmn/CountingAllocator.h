// A FileAllocator that records what it is asked for (name, alignment, top,
// source position), counts frees by name and can refuse a name.
#pragma once

#include "file/cmn/FileServices.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Every call to Allocate is recorded before the refused name is checked, so refused requests still
// show in Requests(). Only blocks that were handed out enter names_, and Live() counts exactly
// those.
class CountingAllocator : public FileAllocator {
public:
    struct Request {
        std::string name;
        std::size_t size = 0;
        std::intptr_t alignment = 0;
        bool top = false;
        std::string sourceFile;
        std::intptr_t sourceLine = 0;
    };

    void* Allocate(std::size_t size, const FileAllocOption* options) override
    {
        Request request;
        request.size = size;
        // Options form a list linked through next. If a kind appears twice, the later value wins,
        // and kinds the switch does not name are skipped.
        for (const FileAllocOption* option = options; option; option = option->next) {
            switch (option->kind) {
            case kFileAllocName: request.name = reinterpret_cast<const char*>(option->value); break;
            case kFileAllocAlignment: request.alignment = option->value; break;
            case kFileAllocTop: request.top = option->value != 0; break;
            case kFileAllocSourceFile: request.sourceFile = reinterpret_cast<const char*>(option->value); break;
            case kFileAllocSourceLine: request.sourceLine = option->value; break;
            }
        }
        // The request is built without the lock because it is local; only the shared containers
        // need it.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        if (request.name == refused) return nullptr;
        void* block = std::malloc(size);
        // The name is kept against the block's address so that Free can credit the right name.
        names_[block] = request.name;
        return block;
    }
    void Free(void* block, const FileAllocOption*) override
    {
        std::lock_guard lock(mutex_);
        // at() throws std::out_of_range for a block this allocator never handed out or has already
        // freed.
        ++freed_[names_.at(block)];
        names_.erase(block);
        std::free(block);
    }

    std::vector<Request> Requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int Allocated(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        int count = 0;
        // This counts requests rather than live blocks, and requests under the refused name are
        // left out because they got nullptr.
        for (const Request& request : requests_) count += request.name == name && request.name != refused;
        return count;
    }
    int Freed(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        // operator[] inserts a zero entry for a name never freed, so unknown names read as 0.
        return freed_[name];
    }
    int Live()
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(names_.size());
    }

    // It is compared with the name of each request, and a match makes Allocate return nullptr.
    std::string refused;  // allocations of this name fail

private:
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<void*, std::string> names_;
    std::map<std::string, int> freed_;
};
