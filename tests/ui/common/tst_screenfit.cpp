// Windows on the screen they open on: unchanged where they fit, inside the screen's available area with
// every control reachable and OK and Cancel in view where they do not (a laptop at 125 %, full HD at
// 175 %), and fitted again when their design changes while they are open.
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"
#include "ui/comm/TFParGen.h"
#include "ui/common/ScreenFit.h"
#include "ui/dali/TFDALI_Access.h"
#include "NamedControl.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// The offscreen platform's screens for this suite, in device pixels with their scaling as dots per inch
// (96 is 100 %); the heights leave out the taskbar, as the available area of the real screens does.
const char *const Screens = R"({ "screens": [
    { "name": "desktop 100 %", "x": 0, "y": 0, "width": 1920, "height": 1040, "logicalDpi": 96, "logicalBaseDpi": 96 },
    { "name": "laptop 125 %", "x": 1920, "y": 0, "width": 1366, "height": 718, "logicalDpi": 120, "logicalBaseDpi": 96 },
    { "name": "full HD 175 %", "x": 3286, "y": 0, "width": 1920, "height": 1010, "logicalDpi": 168, "logicalBaseDpi": 96 }
] })";

QScreen *screenNamed(const QString &name)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

enum class Window { ParGen, DaliAccess };

// A window of the configurator, opened over a main window on the given screen, as the program opens it.
struct Opened {
    QTemporaryDir dir;
    Globals g;
    ScriptedPrompts prompts;
    QWidget main;
    std::unique_ptr<QDialog> dialog;

    Opened(Window which, QScreen *screen)
    {
        g.strings.Build_English_Table();
        g.softwareCode = QStringLiteral("GS30517");
        g.programFolder = dir.path();
        g.activeConfigFolder = dir.path();
        Workspace::Set_Files(g);
        main.setScreen(screen);
        main.setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(20, 20), QSize(300, 200)));
        main.show();
        if (which == Window::ParGen)
            dialog = std::make_unique<TFParGen>(g, prompts, &main);
        else
            dialog = std::make_unique<TFDALI_Access>(g, prompts, &main);
        dialog->show();
    }
};

QSize designedSize(Window which)
{
    return which == Window::DaliAccess ? QSize(TFDALI_Access::ClientWidth, TFDALI_Access::ClientHeight)
                                       : QSize(312, 0); // the height follows the groups
}

// Whether a control shows on the window: not clipped away by the scroll area, and what a click on its
// middle reaches.
bool inView(QWidget *window, QWidget *control)
{
    if (control->visibleRegion().isEmpty())
        return false;
    const QPoint middle = control->mapTo(window, control->visibleRegion().boundingRect().center());
    QWidget *hit = window->childAt(middle);
    return window->rect().contains(middle) && (hit == control || control->isAncestorOf(hit));
}

}

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unchangedWhereItFits_data();
    void unchangedWhereItFits();
    void insideTheScreenWithEveryControlReachable_data();
    void insideTheScreenWithEveryControlReachable();
    void aChangedDesignIsFittedAgain();
    void paintedAfterAnotherWindowWasRendered();
};

void TestScreenFit::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 3);
    // The scaling is the system's: 1366 device pixels at 125 % are 1093 of the windows'.
    QCOMPARE(screenNamed("laptop 125 %")->availableGeometry().width(), 1093);
}

void TestScreenFit::unchangedWhereItFits_data()
{
    QTest::addColumn<Window>("window");
    QTest::newRow("communication settings") << Window::ParGen;
    QTest::newRow("DALI Access") << Window::DaliAccess;
}

void TestScreenFit::unchangedWhereItFits()
{
    QFETCH(Window, window);
    Opened o(window, screenNamed("desktop 100 %"));
    QVERIFY(QTest::qWaitForWindowExposed(o.dialog.get()));
    const ScreenFit *fit = ScreenFit::of(o.dialog.get());
    QVERIFY(fit);
    QCOMPARE(o.dialog->size(), fit->designedSize());
    if (window == Window::DaliAccess)
        QCOMPARE(o.dialog->size(), designedSize(window));
    else
        QCOMPARE(o.dialog->width(), designedSize(window).width());
    // Built exactly as designed: no scroll area, the buttons where the window put them.
    QVERIFY(!fit->scrollArea());
    QVERIFY(!o.dialog->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly));
    QPushButton *ok = namedControl<QPushButton>(o.dialog.get(), "Btn_OK");
    QVERIFY(ok->window() == o.dialog.get());
    QVERIFY(inView(o.dialog.get(), ok));
}

void TestScreenFit::insideTheScreenWithEveryControlReachable_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("screen");
    for (const char *screen : {"laptop 125 %", "full HD 175 %"}) {
        QTest::addRow("communication settings, %s", screen) << Window::ParGen << screen;
        QTest::addRow("DALI Access, %s", screen) << Window::DaliAccess << screen;
    }
}

void TestScreenFit::insideTheScreenWithEveryControlReachable()
{
    QFETCH(Window, window);
    QFETCH(QString, screen);
    QScreen *s = screenNamed(screen);
    Opened o(window, s);
    QDialog *w = o.dialog.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const ScreenFit *fit = ScreenFit::of(w);
    QVERIFY(fit);
    // The design does not fit this screen, the window does.
    const QSize designed = fit->designedSize();
    QVERIFY2(designed.width() > s->availableGeometry().width() || designed.height() > s->availableGeometry().height(),
             "the window fits this screen as designed: the case tests nothing");
    QVERIFY2(s->availableGeometry().contains(w->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(w->width()).arg(w->height()).arg(w->x()).arg(w->y())));
    QVERIFY(fit->scrolls());

    // OK and Cancel are in view without scrolling, whatever the scroll area shows.
    QScrollArea *area = fit->scrollArea();
    QVERIFY(area);
    for (const char *name : {"Btn_OK", "Btn_Cancel"}) {
        QPushButton *b = namedControl<QPushButton>(w, name);
        area->ensureVisible(0, 0);
        QVERIFY2(inView(w, b), name);
        area->ensureVisible(fit->designedSize().width(), fit->designedSize().height());
        QVERIFY2(inView(w, b), name);
    }

    // Every control that Tab reaches comes into view when it gets the focus.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    int reached = 0;
    for (QWidget *control : w->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(w) || !(control->focusPolicy() & Qt::TabFocus) || !control->isEnabled())
            continue;
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QVERIFY2(inView(w, control), qPrintable(control->objectName()));
        ++reached;
    }
    QVERIFY(reached >= 5);

    // And OK can be pressed: the window saves and closes.
    QTest::mouseClick(namedControl<QPushButton>(w, "Btn_OK"), Qt::LeftButton);
    QVERIFY2(o.prompts.shown.isEmpty(), qPrintable(o.prompts.texts().join('|')));
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(!w->isVisible());
}

// The communication settings window changes its height when a group collapses or expands.
void TestScreenFit::aChangedDesignIsFittedAgain()
{
    Opened o(Window::ParGen, screenNamed("laptop 125 %"));
    QDialog *w = o.dialog.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const ScreenFit *fit = ScreenFit::of(w);
    const QSize tall = fit->designedSize();
    QVERIFY(fit->scrolls());
    QPushButton *ok = namedControl<QPushButton>(w, "Btn_OK");
    // The buttons keep their designed distance from the window's bottom edge in every state.
    const auto belowOk = [w, ok] { return w->height() - ok->mapTo(w, QPoint()).y(); };
    const int designedBelowOk = belowOk();

    QTest::mouseClick(namedControl<QToolButton>(w, "Btn_PROFINET_Collapse"), Qt::LeftButton);
    QVERIFY(fit->designedSize().height() < tall.height());
    QVERIFY(!fit->scrolls());
    QCOMPARE(w->size(), fit->designedSize());
    QVERIFY(inView(w, ok));
    QCOMPARE(belowOk(), designedBelowOk);

    QTest::mouseClick(namedControl<QToolButton>(w, "Btn_PROFINET_Expande"), Qt::LeftButton);
    QCOMPARE(fit->designedSize(), tall);
    QVERIFY(fit->scrolls());
    QVERIFY(inView(w, ok));
    QCOMPARE(belowOk(), designedBelowOk);
    QVERIFY(screenNamed("laptop 125 %")->availableGeometry().contains(w->frameGeometry()));
}

// Rendering the main window (a picture of it) also hands its hidden dialogs their pending resize events,
// with updates switched off for that moment: a dialog fitted then would stay unpainted when shown.
void TestScreenFit::paintedAfterAnotherWindowWasRendered()
{
    QTemporaryDir dir;
    Globals g;
    g.strings.Build_English_Table();
    g.softwareCode = QStringLiteral("GS30517");
    g.activeConfigFolder = dir.path();
    Workspace::Set_Files(g);
    ScriptedPrompts prompts;
    QScreen *laptop = screenNamed("laptop 125 %");
    QWidget main;
    main.setScreen(laptop);
    main.setGeometry(QRect(laptop->availableGeometry().topLeft() + QPoint(20, 20), QSize(300, 200)));
    main.show();
    TFDALI_Access w(g, prompts, &main);
    main.grab();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const ScreenFit *fit = ScreenFit::of(&w);
    QVERIFY(fit->scrolls());
    for (QWidget *part : {static_cast<QWidget *>(fit->scrollArea()), fit->scrollArea()->widget(),
                          namedControl<QWidget>(&w, "P_Button")})
        QVERIFY2(part->updatesEnabled(), qPrintable(part->objectName()));
    // What the scroll area shows is drawn, not left black.
    const QImage shown = w.grab().toImage();
    QVERIFY(shown.pixelColor(shown.width() / 4, shown.height() / 4) != QColor(Qt::black));
}

// The screens are the platform's, chosen before the application starts.
int main(int argc, char *argv[])
{
    // In the working folder and named without its path: the platform's options are split at every ":",
    // a drive letter's too.
    QTemporaryFile config(QStringLiteral("tst_screenfit-XXXXXX.json"));
    if (!config.open() || config.write(Screens) != qint64(qstrlen(Screens)) || !config.flush())
        return 1;
    QByteArray platform = "offscreen:configfile=" + QFile::encodeName(QFileInfo(config.fileName()).fileName());
    std::vector<char *> args(argv, argv + argc);
    char platformOption[] = "-platform";
    // Last, so that it wins over one the suites' runner passes.
    args.push_back(platformOption);
    args.push_back(platform.data());
    int count = int(args.size());
    args.push_back(nullptr);
    QApplication app(count, args.data());
    TestScreenFit suite;
    return QTest::qExec(&suite, count, args.data());
}

#include "tst_screenfit.moc"
