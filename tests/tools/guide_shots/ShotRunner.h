#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

class ScriptedPrompts;
class TFGuide;

// Reaches windows through their controls and takes their pictures. A control that is missing or
// cannot be used, and a window that does not open, end the program with a line naming them.
class ShotRunner {
public:
    struct Shot {
        const char *name;
        const char *file;
        std::function<QImage(ShotRunner &)> take;
        bool needsLink = false; // the search window's shots: devices on the test link
        Shot(const char *n, const char *f, std::function<QImage(ShotRunner &)> t) : name(n), file(f), take(std::move(t)) {}
        Shot(const char *n, const char *f, bool link, std::function<QImage(ShotRunner &)> t)
            : name(n), file(f), take(std::move(t)), needsLink(link) {}
    };
    enum class Close { Reject, Accept };

    explicit ShotRunner(ScriptedPrompts &prompts);

    template <class T>
    static T *control(const QWidget *window, const char *name)
    {
        T *c = window->findChild<T *>(QLatin1String(name));
        if (!c)
            stop(QStringLiteral("%1 has no control %2").arg(window->metaObject()->className(), QLatin1String(name)));
        return c;
    }
    [[noreturn]] static void stop(const QString &why)
    {
        std::fprintf(stderr, "guide_shots: %s\n", qPrintable(why));
        std::fflush(stderr);
        std::_Exit(1);
    }

    // Clicks the named button of the window, which has to be there, shown and enabled.
    void click(QWidget *window, const char *button);
    // Lets the window lay itself out and paint.
    void settle(QWidget *window);
    // The window alone as it is now.
    QImage window(QWidget *window);
    // Runs open (a click that opens a modal window), waits for the modal window of the class (and until
    // ready says it is, where given: a window that works on its own after it opened), lets prepare set
    // it up, takes its picture and closes it again.
    QImage viaModal(const char *className, const std::function<void()> &open,
                    const std::function<void(QWidget *)> &prepare = {}, Close close = Close::Reject,
                    const std::function<bool(QWidget *)> &ready = {});
    // Opens the update dialog and its device search from the main window, searches, chooses the first
    // device and hands the search window to inside.
    QImage inSearch(QWidget *main, const std::function<QImage(QWidget *)> &inside);
    // Presses F1 in the main window and takes the picture of the guide it opens.
    QImage guideByF1(QWidget *main, TFGuide *guide);

    // Why the picture cannot go into the guide (empty when it can): nothing grabbed, a picture of one
    // colour, or a message box that was shown on the way to the window.
    QString problem(const QImage &image);

private:
    ScriptedPrompts &m_prompts;
};
