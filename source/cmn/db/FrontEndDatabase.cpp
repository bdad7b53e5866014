// The front end's database object and session.
#include "cmn/db/FrontEndDatabase.h"

#include <new>

namespace FE::DB {

namespace {

// This stays null until CreateDatabase succeeds. Because the allocation is nothrow, a failed
// allocation leaves it null and a later call tries again.
Database* g_frontEndDatabase = nullptr;
bool g_databaseSession = false;

} // namespace

void CreateDatabase()
{
    if (!g_frontEndDatabase) g_frontEndDatabase = new (std::nothrow) Database();
}

void DestroyDatabase()
{
    // Deleting null does nothing, so repeated calls have no effect.
    delete g_frontEndDatabase;
    g_frontEndDatabase = nullptr;
}

void CreateSession()
{
    // The session flag is independent of the database object.
    g_databaseSession = true;
}

void DestroySession()
{
    g_databaseSession = false;
}

Database* GetDatabase()
{
    return g_frontEndDatabase;
}

bool HasSession()
{
    return g_databaseSession;
}

} // namespace FE::DB
