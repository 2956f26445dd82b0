#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

void centreOnScreen(QWidget *window, const QWidget *mainWindow)
{
    const QScreen *screen = mainWindow ? mainWindow->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !window)
        return;
    // The frame may not be known before the first show; its size is then the client size.
    const QRect frame = window->frameGeometry();
    const QPoint frameOffset = window->pos() - frame.topLeft();
    QRect target(QPoint(0, 0), frame.size());
    target.moveCenter(screen->availableGeometry().center());
    window->move(target.topLeft() + frameOffset);
}

}
