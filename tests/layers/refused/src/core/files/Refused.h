// Goes up: a room includes a room above it.
#include "core/xml/XmlTree.h"
#include "core/common/Result.h"
