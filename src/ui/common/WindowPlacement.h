#pragma once
#include <QMargins>

class QWidget;

namespace WindowPlacement {

// Centres the window on the screen that holds the main window (the primary screen when there is no
// main window yet). Call it once the window has its final size, before or while it is shown.
void centreOnScreen(QWidget *window, const QWidget *mainWindow);

// The frame the window system draws around the window: its own once shown, else the main window's.
QMargins expectedFrame(const QWidget *window, const QWidget *mainWindow);

}
