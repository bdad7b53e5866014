// The front-end data holder and data manager.
#include "cmn/league/FrontEndData.h"

#include <new>

namespace {

FrontEndDataHolder* g_frontEndDataHolder = nullptr;

} // namespace

void FrontEndDataHolder::Create()
{
    // Create does nothing while a holder exists. A failed nothrow allocation leaves the pointer
    // null, so a later Create tries again.
    if (!g_frontEndDataHolder) g_frontEndDataHolder = new (std::nothrow) FrontEndDataHolder();
}

void FrontEndDataHolder::Free()
{
    // Deleting null does nothing, so Free works before Create or twice in a row.
    delete g_frontEndDataHolder;
    g_frontEndDataHolder = nullptr;
}

FrontEndDataHolder* FrontEndDataHolder::GetInstance()
{
    return g_frontEndDataHolder;
}

namespace FE {

DataManager* DataManager::GetInstance()
{
    // A function-local static, built on the first call; since C++11 its construction runs once
    // even when threads race.
    static DataManager manager;
    return &manager;
}

} // namespace FE
