// The result codes of the database engine: every public operation returns one
// of them, 0 for success. 20, 21 and 23 are outcomes rather than failures
// (the edges of a fetch, an empty result).
#pragma once

#include <cstdint>

enum Q7DB_ResultCode : std::int32_t {
    kDbNone = 0,
    kDbUnexpectedError = 1,      // too many tables, an unknown cursor kind, a bad value width
    kDbNoMemory = 2,             // an allocation or a pool without growth failed, a full table of slots
    kDbBadArgument = 3,
    kDbAlreadyExists = 4,        // the database id is attached
    kDbDoesNotExist = 5,         // the database id is not attached
    kDbTableExists = 6,
    kDbTableDoesNotExist = 7,
    kDbColumnExists = 8,
    kDbColumnDoesNotExist = 9,
    kDbKeyInUse = 10,            // an update function is registered under the key
    kDbUnknownUpdateFunction = 11,
    kDbIndexExists = 12,
    kDbIndexDoesNotExist = 13,
    kDbAlreadyRegistered = 14,   // a table callback or cursor callback is set already
    kDbNotRegistered = 15,       // the table callback is not there
    kDbTableInUse = 16,          // an open cursor reads the table
    kDbUnknownCursor = 17,
    kDbUniquenessViolation = 18,
    kDbMaxRowsExceeded = 19,
    kDbBeforeFirst = 20,
    kDbAfterLast = 21,
    kDbRowDeleted = 22,
    kDbNoRows = 23,
    kDbLayoutMismatch = 24,      // a file table's columns differ from the table in memory
    kDbBusy = 25,                // the database runs a read or write job
    kDbNotSynchronized = 26,
    kDbClientOnly = 27,
    kDbServerOnly = 28,
    kDbNetworkError = 29,
    kDbTableBusy = 30,           // a running statement changes rows of the table
    kDbLocked = 31,
    kDbNoConnection = 32,
    kDbSessionExists = 33,
    kDbInvalidExpr = 34,
    kDbIoFailure = 36,
    kDbVersionMismatch = 37,
    kDbResourceOpenError = 38,
    kDbResourceCloseError = 39,
    kDbCheckFailed = 43,         // a check word of a database file differs
    kDbNotDatabaseFile = 44,
    kDbJobRunning = 45,
    kDbJobQueued = 46,
    kDbTooManyColumns = 47,
    kDbNotSupported = 49,
};
