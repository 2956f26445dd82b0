#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

namespace {

QMargins frameMargins(const QWidget *w)
{
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

}

QMargins expectedFrame(const QWidget *window, const QWidget *mainWindow)
{
    // Before its first show a window's frame is not known yet; the main window's frame, drawn by the same
    // window manager, is the best guess of its size.
    QMargins margins = frameMargins(window);
    if (margins.isNull() && mainWindow && mainWindow != window && mainWindow->isVisible())
        margins = frameMargins(mainWindow);
    return margins;
}

void centreOnScreen(QWidget *window, const QWidget *mainWindow)
{
    const QScreen *screen = mainWindow ? mainWindow->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !window)
        return;
    const QMargins margins = expectedFrame(window, mainWindow);
    const QPoint frameOffset = window->pos() - window->frameGeometry().topLeft();
    QRect target(QPoint(0, 0), window->size().grownBy(margins));
    target.moveCenter(screen->availableGeometry().center());
    window->move(target.topLeft() + frameOffset);
}

}
