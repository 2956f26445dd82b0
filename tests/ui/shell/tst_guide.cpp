/*
 * Checks that F1, pressed in a window of the program, brings up the guide scrolled to the section
 * belonging to that window. Before each test, a fresh temporary folder, main window, set of
 * dialogs, guide and key filter are built. The filter sits on the application object, so simulated
 * keys pass through it and on to the guide, which attaches itself to the asking window. Messages
 * land in the scripted prompts, where the tests read them. Teardown runs in a fixed order because
 * the guide may by then be a child of one of the windows.
 */
#include "NamedControl.h"
#include "ScriptedPrompts.h"

#include "core/shell/Globals.h"
#include "core/shell/GuideLocation.h"
#include "ui/comm/TFParGen.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/GuideKey.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFGuide.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"
#include "ui/update/TFDeviceSearch.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

// The guide as the program ships it (rendered by the build): F1 in every window opens it at that
// window's section, over that window; the About window's Guide button opens it too.
class TestGuide : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order of declaration, so the state and the prompts outlive
    // the windows built on them.
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<TFTessoraFirmWare> m_main;
    // Plain pointers: each window is created with m_main as its last argument, and nothing in this
    // class deletes them.
    TFTessoraFirmWare::Windows m_windows;
    std::unique_ptr<TFGuide> m_guide;
    std::unique_ptr<GuideKey> m_key;

    // Valid only after init() has filled m_windows.
    QWidget *window(const QString &name) const
    {
        if (name == "main")
            return m_main.get();
        if (name == "new")
            return m_windows.newProject;
        if (name == "open")
            return m_windows.openConf;
        if (name == "about")
            return m_windows.about;
        if (name == "options")
            return m_windows.softOptions;
        if (name == "communication")
            return m_windows.parGen;
        if (name == "dali")
            return m_windows.daliAccess;
        if (name == "gsdml")
            return m_windows.profinetFileName;
        if (name == "update")
            return m_windows.boot;
        // Any name not matched above ends here, so the "search" row relies on this fallback, and a
        // misspelt name would quietly test the search window.
        return m_windows.boot->deviceSearch();
    }

    QTextBrowser *browser() const { return namedControl<QTextBrowser>(m_guide.get(), "M_Guide"); }

    // The heading at the top of what the guide shows, as an anchor.
    QString sectionAtTop() const
    {
        // The point lies just inside the top left corner of the view. The whole block's text is
        // converted, so ordinary paragraph text at the top gives a string that matches no expected
        // section.
        return GuideLocation::anchorOf(browser()->cursorForPosition(QPoint(4, 4)).block().text());
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions.
        QVERIFY2(QFile::exists(TESSORA_BUILD_GUIDE), TESSORA_BUILD_GUIDE " is not built");
    }

    // Runs before every test function and again before every data row.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_dir->filePath("PROJECTS/Hall/bin")));
        // Assigned in place before any window is built, so no state or recorded message carries
        // over; missingGuideIsSaid() counts on starting with none.
        m_globals = Globals();
        m_prompts = ScriptedPrompts();
        m_main = std::make_unique<TFTessoraFirmWare>(m_globals, m_prompts, m_dir->path());
        // The values fill the first five members in their declared order; the other three are set
        // by name below, before the set is handed to the main window.
        m_windows = {new TFNew_Project(m_globals, m_prompts, m_main.get()), new TFOpenConf(m_globals, m_main.get()),
                     new TFAbout(m_globals, m_main.get()), new TFBoot(m_globals, m_prompts, m_main.get()),
                     new TFProfinetFileName(m_globals, m_prompts, m_main.get())};
        m_windows.softOptions = new TFSoftOptions(m_globals, m_prompts, m_main.get());
        m_windows.parGen = new TFParGen(m_globals, m_prompts, m_main.get());
        m_windows.daliAccess = new TFDALI_Access(m_globals, m_prompts, m_main.get());
        m_main->setWindows(m_windows);
        Workspace::openConfiguration(m_globals, QStringLiteral("Hall"));
        // Created without a parent; showSection() later gives it the window it is shown over.
        m_guide = std::make_unique<TFGuide>(m_globals, m_prompts, QStringLiteral(TESSORA_BUILD_GUIDE));
        m_key = std::make_unique<GuideKey>(*m_guide);
        qApp->installEventFilter(m_key.get());
    }
    void cleanup()
    {
        // The filter refers to the guide, so it goes first. The guide goes before the main window:
        // a guide still parented to a window would be deleted along with it, then a second time by
        // its own pointer.
        qApp->removeEventFilter(m_key.get());
        m_key.reset();
        m_guide.reset();
        m_main.reset();
    }

    // A renamed heading would leave F1 at the top of the guide without a word.
    void everyWindowSectionIsInTheGuide()
    {
        QFile page(QStringLiteral(TESSORA_BUILD_GUIDE));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // The anchors are sought as literal text in the raw page, so a page marking its sections
        // in another form would fail even with the right headings.
        for (const auto &[window, anchor] : GuideKey::sections())
            QVERIFY2(html.contains(QStringLiteral("<a name=\"%1\">").arg(anchor)),
                     qPrintable(window + QStringLiteral(": no section ") + anchor));
    }

    void f1OpensTheSectionOfTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        // Tab to select before the key is sent; -1 leaves the window as it opens. Only the dali
        // rows use it, because there the section depends on the current tab.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("section");
        QTest::newRow("main") << "main" << -1 << "the-main-window";
        QTest::newRow("new") << "new" << -1 << "step-1-a-new-configuration";
        QTest::newRow("open") << "open" << -1 << "step-1-open-a-configuration";
        QTest::newRow("about") << "about" << -1 << "the-main-window";
        QTest::newRow("options") << "options" << -1 << "languages-and-the-version-check";
        QTest::newRow("communication") << "communication" << -1 << "step-2-communication-settings";
        QTest::newRow("dali: devices") << "dali" << 0 << "select-device";
        QTest::newRow("dali: rules") << "dali" << 1 << "set-access-the-input-device-rules";
        QTest::newRow("dali: functions") << "dali" << 2 << "functions";
        QTest::newRow("gsdml") << "gsdml" << -1 << "step-4-the-gsdml-file";
        QTest::newRow("update") << "update" << -1 << "step-5-update-the-device";
        QTest::newRow("search") << "search" << -1 << "the-device-search";
    }
    void f1OpensTheSectionOfTheWindow()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(QString, section);
        QWidget *w = window(name);
        w->show();
        if (page >= 0)
            namedControl<QTabWidget>(w, "PC_DALI")->setCurrentIndex(page);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The key goes to the child holding the focus, as with a real user, or to the window
        // itself if none does.
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F1);
        QVERIFY(m_guide->isVisible());
        // (The search window may say on its own that it cannot search here.)
        for (const ScriptedPrompts::Shown &shown : m_prompts.shown)
            QVERIFY2(!shown.text.startsWith(QStringLiteral("The guide cannot be found")), qPrintable(shown.text));
        // A window of its own over the one it was asked from, so that a modal dialog does not block it.
        QVERIFY(m_guide->isWindow());
        QCOMPARE(m_guide->parentWidget(), w);
        QCOMPARE(m_guide->windowTitle(), QStringLiteral("Guide"));
        // Retried for a while, since scrolling may settle only after further events are handled.
        QTRY_COMPARE(sectionAtTop(), section);
    }

    // F1 while a dialog runs modally, as the main window runs them.
    void f1InAModalDialog()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        bool seen = false;
        // Queued before the click, because the click does not return while the dialog runs. The
        // timer fires inside the dialog's own event loop, and the reject() ends that loop.
        QTimer::singleShot(0, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog == m_windows.parGen);
            QTest::keyClick(dialog, Qt::Key_F1);
            seen = m_guide->isVisible() && m_guide->parentWidget() == dialog;
            m_windows.parGen->reject();
        });
        QTest::mouseClick(namedControl<QPushButton>(m_main.get(), "Btn_Prm_Gen"), Qt::LeftButton);
        // Stays false if the timer found no visible guide over the dialog.
        QVERIFY(seen);
    }

    void f1WithAModifierIsNotTheGuide()
    {
        m_main->show();
        // The simulated key is delivered before this call returns, so the guide can be checked at
        // once.
        QTest::keyClick(m_main.get(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(!m_guide->isVisible());
    }

    void aboutGuideButton()
    {
        auto *about = m_windows.about;
        about->show();
        auto *button = namedControl<QPushButton>(about, "Btn_Guide");
        QVERIFY(!button->isVisible()); // nothing to open without the program's guide
        about->hide();
        // The empty section name stands for the top of the guide, hence the scroll value of 0
        // expected below. The window is hidden and shown again so that the button's visibility is
        // settled anew.
        about->openGuide = [this](QWidget *over) { m_guide->showSection(QString(), over); };
        about->show();
        QVERIFY(button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Guide"));
        // The window's fixed layout keeps its place: the button sits beside OK, within the window.
        QVERIFY(about->rect().contains(button->geometry()));
        // Both rectangles are relative to the buttons' parent, so they compare only while the
        // buttons share one.
        QVERIFY(!button->geometry().intersects(namedControl<QPushButton>(about, "Btn_OK")->geometry()));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(m_guide->isVisible());
        QCOMPARE(m_guide->parentWidget(), about);
        QCOMPARE(browser()->verticalScrollBar()->value(), 0);
        // Esc in the guide closes the guide, not the window under it.
        m_guide->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_guide.get()));
        QTest::keyClick(browser(), Qt::Key_Escape);
        QVERIFY(!m_guide->isVisible());
        QVERIFY(about->isVisible());
    }

    void missingGuideIsSaid()
    {
        // init() creates only the PROJECTS tree, and nothing here creates this path.
        const QString missing = m_dir->filePath("guide/guide.html");
        TFGuide guide(m_globals, m_prompts, missing);
        m_main->show();
        guide.showSection(QStringLiteral("the-main-window"), m_main.get());
        QVERIFY(!guide.isVisible());
        // Must precede the lines below: a failed comparison leaves the test, so entry 0 is read
        // only when it exists.
        QCOMPARE(m_prompts.shown.size(), 1);
        QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("error"));
        QCOMPARE(m_prompts.shown[0].text, QStringLiteral("The guide cannot be found: ") + QDir::toNativeSeparators(missing));
    }
};

// The moc include has to follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
