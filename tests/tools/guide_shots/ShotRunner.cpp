/*
 * Walks through a list of steps from a starting window to the last one named, and returns a
 * picture of that window. run() applies steps until one opens another window, then hands the rest
 * to viaModal() or viaF1(), which call run() again on the new window, so the image travels back
 * through the nested calls while the windows close from the innermost out. Modal windows are
 * handled from a timer, because the click that opens one may not return until it closes. Messages
 * collected by the shared ScriptedPrompts explain a window that did not open and make problem()
 * reject a picture.
 */
#include "ShotRunner.h"

#include "ScriptedPrompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

namespace {

// How long viaModal() waits for a window to open and be ready. notOpened() reports it in whole
// seconds, here 8.
constexpr int WaitMs = 8000;

// Processes events for a while, so that a window shown a moment ago has its final layout.
void pause(int ms)
{
    // processEvents() returns as soon as nothing is pending, so the loop repeats it until the time
    // is up, and the short sleep keeps it from spinning. Timers fire in here too, among them the
    // poll of viaModal().
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// "name=value" of a step such as "text:E_New_Proj=Hall-C".
std::pair<QString, QString> nameAndValue(const QString &step)
{
    // Takes everything after the first colon and splits it at the first "=":
    // "text:E_New_Proj=Hall-C" gives E_New_Proj and Hall-C. A value may be empty or hold further
    // colons and equals signs; an empty name ends the program.
    const QString rest = step.section(QLatin1Char(':'), 1);
    const int eq = rest.indexOf(QLatin1Char('='));
    if (eq <= 0)
        ShotRunner::stop(QStringLiteral("the step %1 needs NAME=VALUE").arg(step));
    return {rest.left(eq), rest.mid(eq + 1)};
}

int number(const QString &step, const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0)
        ShotRunner::stop(QStringLiteral("the step %1 needs a number").arg(step));
    return n;
}

}

QString ShotRunner::notOpened(const QWidget *window, const QString &button, const QString &className,
                              const QString &view, const QWidget *shown) const
{
    QString why = QStringLiteral("%1 of %2 did not open %3%4 within %5 s")
                      .arg(button, QLatin1String(window->metaObject()->className()), className,
                           view.isEmpty() ? QString() : QStringLiteral(" with something in ") + view)
                      .arg(WaitMs / 1000);
    // Names the modal window that is in the way, if there is one, so that a wrong class in the
    // step can be told from a window that never came.
    if (shown && shown != window)
        why += QStringLiteral(" (%1 is open)").arg(QLatin1String(shown->metaObject()->className()));
    if (!m_prompts.shown.isEmpty())
        why += QStringLiteral(" (a message said: %1)").arg(m_prompts.shown.last().text);
    return why;
}

ShotRunner::ShotRunner(ScriptedPrompts &prompts)
    : m_prompts(prompts)
{
}

QImage ShotRunner::take(QWidget *main, const QStringList &steps)
{
    settle(main);
    return run(main, steps, 0);
}

// Only the last window's run() gets to the end of the loop and grabs. A step that opens a window
// returns from inside the loop, with the index after it as the start for the next window.
QImage ShotRunner::run(QWidget *window, const QStringList &steps, int from)
{
    for (int i = from; i < steps.size(); ++i) {
        const QString &step = steps[i];
        // Looked for before the kind of step, so the value of a text or select step must not
        // contain ">".
        const int arrow = step.indexOf(QLatin1Char('>'));
        if (arrow <= 0) {
            apply(window, step);
            continue;
        }
        const QString button = step.left(arrow);
        QString className = step.mid(arrow + 1);
        QString view;
        if (const int at = className.indexOf(QLatin1Char('@')); at >= 0) {
            view = className.mid(at + 1);
            className.truncate(at);
        }
        if (button == QLatin1String("F1"))
            return viaF1(window, className, steps, i + 1);
        return viaModal(window, button, className, view, steps, i + 1);
    }
    return grab(window);
}

void ShotRunner::apply(QWidget *window, const QString &step)
{
    if (step == QLatin1String("accept") || step.startsWith(QLatin1String("enabled:")))
        return; // read by viaModal: when the window closes, and when it is ready
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    if (kind == QLatin1String("page")) {
        const auto [name, value] = nameAndValue(step);
        auto *tabs = control<QTabWidget>(window, name);
        const int n = number(step, value);
        if (n >= tabs->count())
            stop(QStringLiteral("%1 has no page %2").arg(name).arg(n));
        tabs->setCurrentIndex(n);
    } else if (kind == QLatin1String("text")) {
        const auto [name, value] = nameAndValue(step);
        control<QLineEdit>(window, name)->setText(value);
    } else if (kind == QLatin1String("select")) {
        const auto [name, value] = nameAndValue(step);
        auto *list = control<QListWidget>(window, name);
        const auto found = list->findItems(value, Qt::MatchExactly);
        if (found.isEmpty())
            stop(QStringLiteral("%1 does not list %2").arg(name, value));
        list->setCurrentItem(found.first());
    } else if (kind == QLatin1String("row")) {
        const auto [name, value] = nameAndValue(step);
        auto *view = control<QAbstractItemView>(window, name);
        const int n = number(step, value);
        if (!view->model() || n >= view->model()->rowCount())
            stop(QStringLiteral("%1 has no row %2").arg(name).arg(n));
        // setCurrentIndex() selects as the view's own selection mode says, so the row is then
        // selected through the model, which leaves exactly row n selected across its columns.
        view->selectionModel()->clearSelection();
        view->setCurrentIndex(view->model()->index(n, 0));
        view->selectionModel()->select(view->model()->index(n, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        stop(QStringLiteral("the step %1 is not understood").arg(step));
    }
    settle(window);
}

void ShotRunner::click(QWidget *window, const QString &button)
{
    auto *b = control<QAbstractButton>(window, button);
    // click() does nothing on a disabled button but works on a hidden one, which no user could
    // press. Checking first names the cause at once instead of after the full wait.
    if (!b->isVisible() || !b->isEnabled())
        stop(QStringLiteral("%1 of %2 cannot be clicked (hidden or disabled)")
                 .arg(button, QLatin1String(window->metaObject()->className())));
    b->click();
}

void ShotRunner::settle(QWidget *window)
{
    window->activateWindow();
    pause(150);
}

QImage ShotRunner::grab(QWidget *window)
{
    if (!window->isVisible())
        stop(QStringLiteral("%1 is not shown").arg(QLatin1String(window->metaObject()->className())));
    settle(window);
    return window->grab().toImage();
}

// The click may sit in the new window's exec() until that window closes, so the work is set up
// beforehand in a timer that fires inside that nested event loop: it waits for the window, runs
// the remaining steps, keeps the picture and closes the window, which lets the click return.
QImage ShotRunner::viaModal(QWidget *window, const QString &button, const QString &className, const QString &view,
                            const QStringList &steps, int from)
{
    // The steps that belong to the new window, up to the next one it opens: whether it closes with OK.
    bool accept = false;
    QString enabled;
    // Stops at the next opening step, since later words belong to the window opened there. In
    // "A>W1 accept B>W2" W1 closes with OK and W2 with Cancel.
    for (int i = from; i < steps.size() && !steps[i].contains(QLatin1Char('>')); ++i) {
        accept = accept || steps[i] == QLatin1String("accept");
        if (steps[i].startsWith(QLatin1String("enabled:")))
            enabled = steps[i].section(QLatin1Char(':'), 1);
    }
    const QByteArray name = className.toLatin1();

    QImage shot;
    bool reached = false;
    QDeadlineTimer deadline(WaitMs);
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // This runs inside whatever event loop is turning, also one of the window's own work: a window
        // with a view to wait for is left to that work until the view shows something.
        const bool ready = w && w->inherits(name.constData()) && w->isVisible()
                           && (view.isEmpty() || control<QAbstractItemView>(w, view)->model()->rowCount() > 0)
                           && (enabled.isEmpty() || control<QAbstractButton>(w, enabled)->isEnabled());
        if (reached || !ready) {
            // Another window holding the click's exec() would never let it return.
            if (deadline.hasExpired())
                stop(notOpened(window, button, className, view, w));
            return;
        }
        // Both are set before run(), which turns the event loop again; otherwise this handler
        // could start a second time on the same window. A window opened further on has a poll of
        // its own.
        reached = true;
        poll.stop();
        settle(w);
        shot = run(w, steps, from);
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog)
            stop(QStringLiteral("%1 is not a dialog").arg(className));
        // A window busy with its own work refuses to close until it is done: ask again until it closes.
        auto *closer = new QTimer(dialog);
        QObject::connect(closer, &QTimer::timeout, dialog, [dialog, accept] {
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        QObject::connect(dialog, &QDialog::finished, closer, [closer] {
            closer->stop();
            closer->deleteLater();
        });
        // Started before the first attempt, so that finished, when that attempt succeeds, finds a
        // running timer to stop. A refused attempt is repeated every 50 ms.
        closer->start(50);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    poll.start();
    // The click returns when the window it opened was closed again (or at once when none opened).
    click(window, button);
    // Covers a window that opens without blocking the click. The poll goes on firing in here and
    // ends the program itself once the deadline has passed.
    while (!reached && poll.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!reached)
        stop(notOpened(window, button, className, view, QApplication::activeModalWidget()));
    return shot;
}

QImage ShotRunner::viaF1(QWidget *window, const QString &className, const QStringList &steps, int from)
{
    // The key goes to the focused control if it lies in this window, as from a keyboard, and
    // otherwise to the window itself. It is sent synchronously, so the opened window is looked for
    // right after, without a wait.
    QWidget *target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                          ? QApplication::focusWidget()
                          : window;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    QWidget *opened = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className.toLatin1().constData()))
            opened = w;
    if (!opened)
        stop(QStringLiteral("F1 in %1 did not open %2").arg(QLatin1String(window->metaObject()->className()), className));
    // The first screen of a window the program sizes itself (the guide), at a size for the page.
    opened->resize(760, 560);
    const QImage shot = run(opened, steps, from);
    opened->hide();
    return shot;
}

QString ShotRunner::problem(const QImage &image)
{
    QString why;
    if (!m_prompts.shown.isEmpty())
        why = QStringLiteral("a message was shown on the way: %1").arg(m_prompts.shown.first().text);
    // Emptied for each picture, so that a message is charged to the shot it appeared in and not to
    // the next one.
    m_prompts.shown.clear();
    if (!why.isEmpty())
        return why;
    if (image.isNull() || image.width() < 50 || image.height() < 50)
        return QStringLiteral("the picture is empty");
    // A window that did not paint comes out as one colour.
    QSet<QRgb> colours;
    // Looks at every third pixel of every third row and stops at eight colours. A window of 760 by
    // 560 needs at most 254 * 187 = 47498 samples.
    for (int y = 0; y < image.height() && colours.size() < 8; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 8; x += 3)
            colours.insert(image.pixel(x, y));
    if (colours.size() < 8)
        return QStringLiteral("the picture shows next to nothing (%1 colours)").arg(colours.size());
    return QString();
}
