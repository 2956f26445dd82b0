/*
 * Builds the main window and five dialogs over a temporary folder before each test and drives them
 * with show, focus, key and mouse events. init() makes the folder, the fresh Globals and the
 * scripted prompts, then the windows, and hands the dialogs to the main window; cleanup() destroys
 * the main window. Some _data functions name a dialog, which dialog() turns into a window, so one
 * test body covers several of them. Outcomes are read from the dialogs' public members, from
 * QDialog::result() and from the folders on disk.
 */
#include "NamedControl.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "core/shell/Globals.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Captions, placement, the first focus and the Enter key of the windows, assembled as the program
// assembles them.
class TestShellWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<TFTessoraFirmWare> m_main;
    // The dialogs are created with m_main as their last argument and are not deleted in this
    // class. Use these pointers only between init() and cleanup().
    TFNew_Project *m_new = nullptr;
    TFOpenConf *m_open = nullptr;
    TFAbout *m_about = nullptr;
    TFBoot *m_boot = nullptr;
    TFProfinetFileName *m_fileName = nullptr;

    QString projects() const { return m_dir->filePath("PROJECTS"); }

    // Turns the name column of the data tables into a window. A name without a branch of its own,
    // such as "file name", ends at m_fileName, so a row for a new dialog needs a branch here.
    QDialog *dialog(const QString &name) const
    {
        if (name == "new")
            return m_new;
        if (name == "open")
            return m_open;
        if (name == "about")
            return m_about;
        if (name == "update")
            return m_boot;
        return m_fileName;
    }

    // Shown and active, with the focus moved to the named control.
    void showWithFocus(QDialog *d, const char *focus)
    {
        d->show();
        // QApplication::focusWidget() is null as long as no window of the program is active, so
        // the wait below has to succeed before the focus can be compared.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QWidget *w = namedControl<QWidget>(d, focus);
        w->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), w);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // These two folders are the projects the open dialog lists; openFollowsWhatTheListShows()
        // counts on exactly two entries.
        QVERIFY(QDir().mkpath(projects() + "/Hall"));
        QVERIFY(QDir().mkpath(projects() + "/Plant"));
        // Settings and prompts are reset before any window is built, so nothing a former test
        // changed or answered is left for the next one.
        m_globals = Globals();
        m_prompts = ScriptedPrompts();
        m_main = std::make_unique<TFTessoraFirmWare>(m_globals, m_prompts, m_dir->path());
        m_new = new TFNew_Project(m_globals, m_prompts, m_main.get());
        m_open = new TFOpenConf(m_globals, m_main.get());
        m_about = new TFAbout(m_globals, m_main.get());
        m_boot = new TFBoot(m_globals, m_prompts, m_main.get());
        m_fileName = new TFProfinetFileName(m_globals, m_prompts, m_main.get());
        // Comes last because the main window is given all five dialogs in one call.
        m_main->setWindows({m_new, m_open, m_about, m_boot, m_fileName});
    }
    // The windows go while m_globals and m_prompts, which they were built with, are still alive.
    // The temporary folder stays until the next init() replaces it.
    void cleanup() { m_main.reset(); }

    void captionsAreTheirOwnText()
    {
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Tarvik - Configurator GS30517 - DALI / PROFINET "));
        QCOMPARE(m_new->windowTitle(), QStringLiteral("Create New Configuration"));
        QCOMPARE(m_open->windowTitle(), QStringLiteral("Open Configuration"));
        QCOMPARE(m_about->windowTitle(), QStringLiteral("About..."));
        // The form type is chosen before show(), and the caption is compared only after the dialog
        // is up.
        m_boot->setFormType(TFBoot::EthernetForm);
        m_boot->show();
        QCOMPARE(m_boot->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
        QCOMPARE(m_fileName->windowTitle(), QStringLiteral("PROFINET XML File Name"));
    }

    void mainWindowCentredWithFocusOnNew()
    {
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        const QRect screen = m_main->screen()->availableGeometry();
        // One pixel of difference is allowed because QRect::center() rounds down. A frame 4 wide
        // on a screen 7 wide sits at 1 to 4 with centre 2, while the screen's centre is 3.
        QVERIFY2(qAbs(m_main->frameGeometry().center().x() - screen.center().x()) <= 1
                     && qAbs(m_main->frameGeometry().center().y() - screen.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3 %4").arg(m_main->x()).arg(m_main->y()).arg(QDebug::toString(m_main->frameGeometry()), QDebug::toString(screen))));
        // Space right after the start must not open About.
        QTRY_COMPARE(QApplication::focusWidget(), namedControl<QWidget>(m_main.get(), "Btn_New"));
    }

    // Centred on the main window's screen, not over the main window.
    void dialogsCentredOnTheScreen_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"new", "open", "about", "update", "file name"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void dialogsCentredOnTheScreen()
    {
        QFETCH(QString, name);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // In the corner, the main window's centre is far from the screen's, so a dialog centred
        // over its parent would fail the check below.
        m_main->move(0, 0);
        QDialog *d = dialog(name);
        for (int showing = 0; showing < 2; ++showing) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            const QPoint centre = m_main->screen()->availableGeometry().center();
            const QPoint at = d->frameGeometry().center();
            QVERIFY2(qAbs(at.x() - centre.x()) <= 1 && qAbs(at.y() - centre.y()) <= 1,
                     qPrintable(QStringLiteral("centre %1,%2").arg(at.x()).arg(at.y())));
            // Moved by the user, it opens centred again the next time.
            d->hide();
            // Left off centre while hidden, so the second pass passes only if show() places the
            // dialog again.
            d->move(5, 5);
        }
    }

    // Enter means OK wherever the focus is, except on Cancel, which Enter presses as on every desktop.
    void enterMeansOk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("focus");
        // An int, because QDialog::result() returns one and QCOMPARE wants the same type on both
        // sides.
        QTest::addColumn<int>("result");
        QTest::newRow("new: name field") << "new" << "E_New_Proj" << int(QDialog::Accepted);
        QTest::newRow("new: OK button") << "new" << "Btn_OK" << int(QDialog::Accepted);
        QTest::newRow("new: Cancel button") << "new" << "Btn_Cancel" << int(QDialog::Rejected);
        QTest::newRow("open: list") << "open" << "ListBox1" << int(QDialog::Accepted);
        QTest::newRow("open: OK button") << "open" << "Btn_OK" << int(QDialog::Accepted);
        QTest::newRow("open: Cancel button") << "open" << "Btn_Cancel" << int(QDialog::Rejected);
        QTest::newRow("file name: user part") << "file name" << "E_XML_User" << int(QDialog::Accepted);
        QTest::newRow("file name: OK button") << "file name" << "Btn_OK" << int(QDialog::Accepted);
        QTest::newRow("about: OK button") << "about" << "Btn_OK" << int(QDialog::Accepted);
    }
    void enterMeansOk()
    {
        QFETCH(QString, name);
        QFETCH(QString, focus);
        QFETCH(int, result);
        QDialog *d = dialog(name);
        showWithFocus(d, focus.toLatin1().constData());
        // The name is new beside Hall and Plant, so accepting has a folder to create.
        if (name == "new")
            namedControl<QLineEdit>(d, "E_New_Proj")->setText(QStringLiteral("Annex"));
        // Sent to the focused control and not to the dialog, so the control gets the key first, as
        // it does from the keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), result);
        QVERIFY(m_prompts.shown.isEmpty());
        // Compares both ways: the folder must exist after OK and must be absent after Cancel.
        if (name == "new")
            QCOMPARE(QFileInfo(projects() + "/Annex").isDir(), result == QDialog::Accepted);
        // No entry was clicked, so the dialog must have chosen one by itself on opening.
        if (name == "open" && result == QDialog::Accepted)
            QVERIFY(!m_open->Name_Conf.isEmpty());
        if (name == "file name" && result == QDialog::Accepted)
            QVERIFY(m_fileName->Name_File_XML().startsWith("GSDML-V2.31-Tarvik-GX30517-"));
    }

    // A click on the empty area below the entries leaves no entry selected: OK then opens nothing,
    // whatever entry was current before.
    void openFollowsWhatTheListShows()
    {
        m_open->resize(377, 351);
        m_open->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_open));
        auto *list = namedControl<QListWidget>(m_open, "ListBox1");
        QCOMPARE(list->count(), 2);
        QVERIFY(!m_open->Name_Conf.isEmpty());
        // Twenty pixels under the second and last entry, in viewport coordinates, which
        // visualItemRect() uses too.
        const QPoint below(10, list->visualItemRect(list->item(1)).bottom() + 20);
        // Guards the test itself: if the list were too short, the click would miss the empty area
        // it is meant for.
        QVERIFY(list->viewport()->rect().contains(below));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!list->currentItem());
        QCOMPARE(m_open->Name_Conf, QString());

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(m_open->Name_Conf, list->item(1)->text());
    }
};

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
