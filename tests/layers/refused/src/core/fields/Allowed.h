// Allowed: a room below, a neighbour, Qt.
#include "core/text/TextRules.h"
#include "Allowed.h"
#include <QString>
