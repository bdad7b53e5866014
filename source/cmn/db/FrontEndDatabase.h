// The front end's database: the database heap and object, the database
// session and the open of the database archive, which each front end makes
// and its end tears down. As yet there is no database engine: the objects
// exist while made, and an open database holds no tables.
#pragma once

namespace FE::DB {

class Database {
public:
    // Opens the database archive; opening an opened database does nothing.
    void              Open() { opened_ = true; }
    // Unloads the roster store; the database is then no longer open.
    void              UnloadRosterStore() { opened_ = false; }
    bool              IsOpen() const { return opened_; }

private:
    bool              opened_ = false;
};

// Each does nothing when its object exists (or, destroying, does not).
void CreateDatabase();
void DestroyDatabase();
void CreateSession();
void DestroySession();
// The database, or null.
Database* GetDatabase();
bool HasSession();

} // namespace FE::DB
