// Goes across: the command-line companion includes a window.
#include "ui/shell/MainWindow.h"
