// RenderMethodRuntime: the descriptor of one render method's compiled
// drawing code: per pass a vertex-element list and a compiled shader block,
// and the routine table that loaded geometry binds to. The program's
// descriptors are registered at start-up, each under "g" + render-method
// name + "_RMRuntime"; when the graphics device starts it gives every
// descriptor its device objects and publishes the routine table under that
// name as a "ptr" symbol. The shader blocks are the device's data; nothing
// here reads them.
#pragma once

#include "platform/d3d/VertexElement.h"

#include <cstdint>

namespace ZkglRend {

// The routines of a render method, named as game rendering names them, which
// fills them in; the table's address is what geometry binds to.
struct RenderMethodRoutines {
    using DrawRoutine = void (*)(void* camera, void* entry);
    using InstanceRoutine = void (*)(void* instance);
    using BindRoutine = void (*)(void* variables, void* entry);

    const DrawRoutine* Draw;  // one per pass
    InstanceRoutine CreateInstanceData;
    InstanceRoutine ReleaseInstanceData;
    BindRoutine BindParameters;
};

class RenderMethodRuntime {
public:
    // Stores the five values, clears the reserved word and pushes the
    // descriptor at the front of the global list; answers it.
    static RenderMethodRuntime* Register(RenderMethodRuntime* descriptor, std::uint32_t passCount,
                                         const platform::VertexElement* const* vertexDeclarations,
                                         const void* const* shaderBlocks, const char* name,
                                         RenderMethodRoutines* routines);
    // The last registered descriptor; the list runs newest first.
    static RenderMethodRuntime* GetListHead();

    std::uint32_t GetPassCount() const { return passCount_; }
    const platform::VertexElement* GetVertexDeclaration(std::uint32_t pass) const { return vertexDeclarations_[pass]; }
    const void* GetShaderBlock(std::uint32_t pass) const { return shaderBlocks_[pass]; }
    const char* GetName() const { return name_; }
    RenderMethodRoutines* GetRoutines() const { return routines_; }
    RenderMethodRuntime* GetNext() const { return next_; }

    // The device's objects made from the passes: pass-count arrays, null
    // while the device is not started.
    void** GetCreatedDeclarations() const { return createdDeclarations_; }
    void** GetCreatedPrograms() const { return createdPrograms_; }
    void SetCreatedObjects(void** declarations, void** programs)
    {
        createdDeclarations_ = declarations;
        createdPrograms_ = programs;
    }

private:
    std::uint32_t passCount_ = 0;
    const platform::VertexElement* const* vertexDeclarations_ = nullptr;
    const void* const* shaderBlocks_ = nullptr;
    const char* name_ = nullptr;
    RenderMethodRoutines* routines_ = nullptr;
    void** createdDeclarations_ = nullptr;
    void** createdPrograms_ = nullptr;
    std::uint32_t reserved_ = 0;
    RenderMethodRuntime* next_ = nullptr;
};

// Registers the program's 32 descriptors in their fixed order (the list then
// starts with gTextureSkin_RMRuntime); the library's start-up registration
// (RegisterStartupData) calls it. Registering again starts the list afresh.
void RegisterRenderMethodRuntimes();

} // namespace ZkglRend
