#include "ui/common/InputDiscard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>

namespace InputDiscard {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

class InputEater final : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override { return isUserInput(event->type()); }
};

}

void discardPendingInput()
{
    InputEater eater;
    QCoreApplication::instance()->installEventFilter(&eater);
    // A round trip to the window system first, so that everything it holds for us has arrived.
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&eater);
}

}
