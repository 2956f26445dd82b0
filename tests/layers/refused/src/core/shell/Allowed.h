// Allowed: a subsystem beside it, a room.
#include "core/dali/DaliAccess.h"
#include "core/fields/TableRows.h"
