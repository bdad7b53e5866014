// Database files and table images: reading the tables of a database file
// into a database in one of four modes, writing a database's persistent
// tables with their check words, moving single tables in and out of memory
// buffers as table images, the read and write jobs that lock a database
// while a runner of the caller's performs them, and the database checksum.
// All file access goes through the caller's I/O table.
#pragma once

#include "cmn/db/Records.h"

#include <cstdint>

enum Q7DB_ReadMode : std::int32_t {
    kDbReadReplace = 0, // a file table replaces the table of its code
    kDbReadNew = 1,     // a table of the same code is an error
    kDbReadMerge = 2,   // file rows are added to the table of the same code
    kDbReadRefill = 3,  // the table of the same code is emptied, then merged into
};

// Reads every table of the file (mode 0 drops every table of the database
// first); then the database is unlocked. A file that fails to read leaves
// every table of the database as it was.
std::int32_t Q7DB_ReadDatabase(std::int32_t database, const char* name, std::int32_t mode, const Q7DB_IoTable* io);
// Reads the listed tables (codes ending with kDbEndOfList);
// kDbTableDoesNotExist before anything is read when the file lacks one.
std::int32_t Q7DB_ReadTables(std::int32_t database, const std::uint32_t* tables, const char* name, std::int32_t mode,
                             const Q7DB_IoTable* io);
std::int32_t Q7DB_ReadTable(std::int32_t database, std::uint32_t table, const char* name, std::int32_t mode,
                            const Q7DB_IoTable* io);
// Writes every table that carries the persistent flag, in table order.
std::int32_t Q7DB_WriteDatabase(std::int32_t database, const char* name, const Q7DB_IoTable* io);

// A read or write handed to a runner.
struct Q7DB_JobRecord {
    std::int32_t database;
    std::int32_t mode;          // reading mode
    std::int32_t* result;       // receives kDbJobQueued, kDbJobRunning, then the final code
    const char* name;
    const Q7DB_IoTable* io;
    std::int32_t read;          // 1 for a read, 0 for a write
};

struct Q7DB_JobStart {
    void* first;
    void* second;
    Q7DB_JobRecord* job;
    void (*body)(Q7DB_JobRecord* job); // the runner calls it once, when it chooses
};

using Q7DB_JobRunner = void (*)(const Q7DB_JobStart* start);

// Lock the job's database (kDbBusy when it runs a job already,
// kDbDoesNotExist when it is not attached, both stored in the job's result)
// and hand the job to the runner with the two values.
void Q7DB_StartReadJob(Q7DB_JobRecord* job, Q7DB_JobRunner runner, void* first, void* second);
void Q7DB_StartWriteJob(Q7DB_JobRecord* job, Q7DB_JobRunner runner, void* first, void* second);

// Writes the table's image into the buffer (only the size when the buffer
// is null) and stores the image's size. Tables with a text pool have no
// image (kDbNotSupported).
std::int32_t Q7DB_SerializeTable(std::int32_t database, std::uint32_t table, void* buffer, std::uint32_t* size);
// Makes a table of the code from the image at *image, of which *remaining
// bytes may be read, and moves both past the image. An existing table is
// left alone (result 0, nothing read) unless replace is set; then it is
// replaced, keeping its change callbacks. A bad image changes nothing.
std::int32_t Q7DB_LoadTableImage(std::int32_t database, std::uint32_t table, const std::uint8_t** image,
                                 std::uint32_t* remaining, bool replace);

// The check-word CRC, carried from table to table, of the row storage of
// every persistent table.
std::int32_t Q7DB_GetDatabaseChecksum(std::int32_t database, std::uint32_t* checksum);
