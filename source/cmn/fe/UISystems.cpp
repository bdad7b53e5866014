// The front end's systems and the UI runtime's start and stop on them.
#include "cmn/fe/UISystems.h"

#include <cstring>
#include <new>

namespace FE {

namespace {

constexpr const char* kFrontEndSystemName = "FrontEndUISystem";
constexpr const char* kInGameSystemName = "InGameUISystem";
constexpr const char* kBrowserSystemName = "BrowserContext";

} // namespace

UISystem::UISystem(const char* name, const SYSTEM::SystemDescription& description) : System(name, description) {}

// The legal-screens flag is ignored; each Create function answers null when nothrow new fails.
UISystem* CreateFrontEndSystem(const SYSTEM::SystemDescription& description, bool)
{
    return new (std::nothrow) UISystem(kFrontEndSystemName, description);
}

UISystem* CreateInGameSystem(const SYSTEM::SystemDescription& description)
{
    return new (std::nothrow) UISystem(kInGameSystemName, description);
}

UISystem* CreateBrowserSystem(const SYSTEM::SystemDescription& description, std::int32_t, std::int32_t)
{
    return new (std::nothrow) UISystem(kBrowserSystemName, description);
}

void StopBrowserTasks(UISystem&) {}

void StartKivFrontEnd(UISystem& system, const char* package, int, int)
{
    // At most 63 bytes are copied and package_ starts zeroed, so its last byte stays zero and the
    // name is always terminated; a longer name is cut.
    std::strncpy(system.package_, package, UISystem::kPackageNameSize - 1);
}

void StopKivFrontEnd(UISystem& system)
{
    // Zeroing the first byte makes GetPackage answer an empty name.
    system.package_[0] = '\0';
}

void SetMovieScreenScale(int, int) {}

void StartExhibitionGame(UISystem&) {}

} // namespace FE
