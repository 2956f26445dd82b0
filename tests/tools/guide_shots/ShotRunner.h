#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

class ScriptedPrompts;

// Reaches a window by a list of steps, as a user would, and takes its picture. The steps start in the
// main window; each acts on the window reached so far:
//
//   BUTTON>CLASS        click the button; the modal window of that class it opens is the next window
//   BUTTON>CLASS@VIEW   the same, and wait until the window's list or table VIEW shows something
//                       (a window that works on its own once open, such as the device search)
//   F1>CLASS            press F1; the window of that class it opens (the guide) is the next window
//   page:TABS=N         show page N (from 0) of the page control TABS
//   text:EDIT=TEXT      put TEXT into the edit field EDIT
//   select:LIST=TEXT    choose the entry TEXT of the list LIST
//   row:VIEW=N          choose row N (from 0) of the table VIEW
//   enabled:BUTTON      wait until the button BUTTON can be clicked (the window's own work is done)
//   accept              close this window with OK once the picture is taken (Cancel otherwise), so
//                       that what it did holds for the pictures after it
//
// The picture is of the last window reached. A control that is missing or cannot be used, a window
// that does not open, and a step that is not understood end the program with a line naming them.
class ShotRunner {
public:
    explicit ShotRunner(ScriptedPrompts &prompts);

    QImage take(QWidget *main, const QStringList &steps);

    // Why the picture cannot go into the guide (empty when it can): nothing grabbed, a picture of one
    // colour, or a message box that was shown on the way to the window.
    QString problem(const QImage &image);

    template <class T>
    static T *control(const QWidget *window, const QString &name)
    {
        T *c = window->findChild<T *>(name);
        if (!c)
            stop(QStringLiteral("%1 has no control %2").arg(QLatin1String(window->metaObject()->className()), name));
        return c;
    }
    [[noreturn]] static void stop(const QString &why)
    {
        std::fprintf(stderr, "guide_shots: %s\n", qPrintable(why));
        std::fflush(stderr);
        std::_Exit(1);
    }

private:
    QImage run(QWidget *window, const QStringList &steps, int from);
    void apply(QWidget *window, const QString &step);
    void click(QWidget *window, const QString &button);
    void settle(QWidget *window);
    QImage grab(QWidget *window);
    QImage viaModal(QWidget *window, const QString &button, const QString &className, const QString &view,
                    const QStringList &steps, int from);
    QString notOpened(const QWidget *window, const QString &button, const QString &className, const QString &view,
                      const QWidget *shown) const;
    QImage viaF1(QWidget *window, const QString &className, const QStringList &steps, int from);

    ScriptedPrompts &m_prompts;
};
