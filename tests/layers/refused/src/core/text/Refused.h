// Goes up: a room includes a subsystem.
#include "core/shell/Workspace.h"
