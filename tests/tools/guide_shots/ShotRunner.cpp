#include "ShotRunner.h"

#include "ScriptedPrompts.h"

#include "ui/shell/TFGuide.h"
#include "ui/update/TFBoot.h"
#include "ui/update/TFDeviceSearch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QSet>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

namespace {

constexpr int WaitMs = 8000;

// Processes events for a while, so that a window shown a moment ago has its final layout.
void pause(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

}

ShotRunner::ShotRunner(ScriptedPrompts &prompts)
    : m_prompts(prompts)
{
}

void ShotRunner::click(QWidget *window, const char *button)
{
    auto *b = control<QAbstractButton>(window, button);
    if (!b->isVisible() || !b->isEnabled())
        stop(QStringLiteral("%1 of %2 cannot be clicked (hidden or disabled)")
                 .arg(QLatin1String(button), window->metaObject()->className()));
    b->click();
}

void ShotRunner::settle(QWidget *window)
{
    window->activateWindow();
    pause(150);
}

QImage ShotRunner::window(QWidget *window)
{
    if (!window->isVisible())
        stop(QStringLiteral("%1 is not shown").arg(window->metaObject()->className()));
    settle(window);
    return window->grab().toImage();
}

QImage ShotRunner::viaModal(const char *className, const std::function<void()> &open,
                            const std::function<void(QWidget *)> &prepare, Close close,
                            const std::function<bool(QWidget *)> &ready)
{
    QImage shot;
    bool reached = false;
    QDeadlineTimer deadline(WaitMs);
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // This runs inside whatever event loop is turning, also one of the window's own work: the
        // window is left to it until it is ready.
        if (reached || !w || !w->inherits(className) || !w->isVisible() || (ready && !ready(w))) {
            if (deadline.hasExpired())
                poll.stop();
            return;
        }
        reached = true;
        poll.stop();
        settle(w);
        if (prepare) {
            prepare(w);
            settle(w);
        }
        shot = w->grab().toImage();
        auto *dialog = qobject_cast<QDialog *>(w);
        if (close == Close::Accept)
            dialog->accept();
        else
            dialog->reject();
    });
    poll.start();
    // The click returns when the window it opened was closed again (or at once when none opened).
    open();
    while (!reached && poll.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!reached)
        stop(QStringLiteral("the window %1 did not open (or did not get ready) within %2 s").arg(QLatin1String(className)).arg(WaitMs / 1000));
    return shot;
}

QImage ShotRunner::inSearch(QWidget *main, const std::function<QImage(QWidget *)> &inside)
{
    QImage shot;
    viaModal("TFBoot", [&] { click(main, "Btn_CreateBin"); }, [&](QWidget *boot) {
        auto *search = static_cast<TFBoot *>(boot)->deviceSearch();
        search->setResponseDelay(300);
        // The window searches as it opens; the picture is taken when the devices are listed.
        const auto listed = [](QWidget *w) {
            return control<QAbstractButton>(w, "Btn_Find")->isEnabled()
                   && control<QTableWidget>(w, "ASG_Devices")->rowCount() > 0;
        };
        viaModal("TFDeviceSearch", [&] { click(boot, "Btn_Search"); }, [&](QWidget *w) {
            control<QTableWidget>(w, "ASG_Devices")->selectRow(0);
            settle(w);
            shot = inside(w);
        }, Close::Reject, listed);
    });
    return shot;
}

QImage ShotRunner::guideByF1(QWidget *main, TFGuide *guide)
{
    settle(main);
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : main;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    if (!guide->isVisible())
        stop(QStringLiteral("F1 in the main window did not open the guide (%1)").arg(guide->page()));
    // A picture of the guide's first screen, at a size that shows a heading, text and a picture.
    guide->resize(760, 560);
    const QImage shot = window(guide);
    guide->hide();
    return shot;
}

QString ShotRunner::problem(const QImage &image)
{
    QString why;
    if (!m_prompts.shown.isEmpty())
        why = QStringLiteral("a message was shown on the way: %1").arg(m_prompts.shown.first().text);
    m_prompts.shown.clear();
    if (!why.isEmpty())
        return why;
    if (image.isNull() || image.width() < 50 || image.height() < 50)
        return QStringLiteral("the picture is empty");
    // A window that did not paint comes out as one colour.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 8; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 8; x += 3)
            colours.insert(image.pixel(x, y));
    if (colours.size() < 8)
        return QStringLiteral("the picture shows next to nothing (%1 colours)").arg(colours.size());
    return QString();
}
