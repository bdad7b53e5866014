// The statement work pools.
#include "cmn/db/StatementPools.h"

Q7DB_StatementPools g_statementPools{};
