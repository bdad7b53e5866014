// An I/O table of the database engine over files on disk, for the tests
// that write databases into a temporary folder and read them back: the
// name argument is the file's path.
#pragma once

#include "cmn/db/Records.h"

extern const Q7DB_IoTable kDatabaseFileIo;
