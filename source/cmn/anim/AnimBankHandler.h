// AnimBankHandler: the file handler of one animation bank, a binary object
// block linked into the graphics runtime's type registry. Its names are the
// animations the registry exports; the manager's file look-ups never choose
// it (kind 1). Banks need the graphics runtime: without it they are refused.
#pragma once

#include "file/manager/FileHandler.h"

#include <cstdint>

class AnimBankHandler : public Fsm::FileHandler {
public:
    AnimBankHandler() = default;
    ~AnimBankHandler() override;
    AnimBankHandler(const AnimBankHandler&) = delete;
    AnimBankHandler& operator=(const AnimBankHandler&) = delete;

    // Reads the bank file found on the search paths into a block of its own
    // ("AnimBankHandler::fileMem") and links it; false when it is missing,
    // cannot be read or does not link, or without a runtime. The routine
    // gets the block.
    bool Open(const char* path, int flags, VorAllocator* allocator, Fsm::Completion completion, void* user,
              std::uint8_t priority) override;
    // Serves a bank already in memory, which stays the caller's, registered
    // with the runtime; the runtime's result (1 on success), 0 without a
    // runtime.
    int SetBank(void* data);
    // The animation object exported under the name, or null; a routine is
    // told either way.
    void* Load(const char* name, int flags, VorAllocator* allocator, std::uint32_t* size, bool takeReference,
               Fsm::Completion completion, void* user, std::uint8_t priority) override;
    bool LoadRequest(const Fsm::LoadRequestRecord&) override { return false; }
    bool Exists(const char* name) override;
    std::uint32_t EntrySize(const char*) override { return 0; }
    // Unlinks and frees an owned bank, or removes a bank it was given from
    // the runtime.
    void Close() override;
    int GetKind() const override { return Fsm::kHandlerKindAnimBank; }

    void* Bank() const { return data_; }

private:
    void* Find(const char* name) const;

    void* data_ = nullptr;
    bool owned_ = false;
};
