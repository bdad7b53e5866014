// Built-in modules in engine memory.
#include "cmn/behaviour/BuiltInModule.h"

#include "cmn/behaviour/EngineHost.h"

#include <cstring>

namespace YOM {

bool BuiltInModule::Register(const ImageBytes& bytes, const char* allocationName)
{
    // Unregistering first frees the old image even when the new one then fails, so after a failure
    // the module holds nothing.
    Unregister();
    auto* image = static_cast<std::uint8_t*>(EngineAlloc(bytes.size(), allocationName));
    if (!image) return false;
    std::memcpy(image, bytes.data(), bytes.size());
    // On a failed registration the copy is freed and image_ stays null.
    if (LibraryTable::RegisterModule(image, bytes.size()) != kYomOk) {
        EngineFree(image);
        return false;
    }
    image_ = image;
    return true;
}

TypeLibrary BuiltInModule::Library() const
{
    if (!image_) return TypeLibrary();
    const TypeLibrary library = TypeLibrary::OfModule(image_);
    // The table's library for this id is compared with the one read from this image; a later
    // module under the same id makes this return empty.
    return LibraryTable::GetLibrary(library.Id()) == library ? library : TypeLibrary();
}

void BuiltInModule::Unregister()
{
    if (!image_) return;
    LibraryTable::UnregisterModule(image_);
    EngineFree(image_);
    image_ = nullptr;
}

} // namespace YOM
