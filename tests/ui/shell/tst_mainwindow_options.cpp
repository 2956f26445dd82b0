/*
 * Tests the version check of the main window together with the options that switch it. Shell
 * writes the two options into a settings file, builds the window on it and points the check at a
 * local server whose answers each test sets. The timer waits a first interval, a request goes out,
 * and when it has ended the second, longer-term interval applies; the outcome shows or hides the
 * link label. Tests shorten both intervals to milliseconds and wait in the event loop, since
 * timer, request and answer all run there.
 */
#include "LocalHttpServer.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "core/shell/Globals.h"
#include "core/shell/VersionCheck.h"
#include "ui/common/LinkOpener.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The main window with the options dialog, its version server on 127.0.0.1: the Options button, the
// settings it writes and the version-check timer.
struct Shell {
    // Members are destroyed in reverse order, so the window goes first, while the folder, the
    // globals, the prompts and the server it works with still exist.
    QTemporaryDir dir;
    Globals globals;
    ScriptedPrompts prompts;
    LocalHttpServer server;
    std::unique_ptr<TFTessoraFirmWare> main;
    TFSoftOptions *options = nullptr;
    std::function<int(QDialog *)> drive;

    // The settings file has to be there before the window is constructed, because the timer is
    // armed, or not, from what the window finds in it.
    explicit Shell(bool internet, bool update)
    {
        TestSupport::writeFile(dir.filePath("Tessora.xml"),
                               "<Conf_Settings><lastinternet><enable_internet>" + QByteArray(internet ? "1" : "0")
                                   + "</enable_internet><enable_update>" + QByteArray(update ? "1" : "0")
                                   + "</enable_update></lastinternet></Conf_Settings>");
        main = std::make_unique<TFTessoraFirmWare>(globals, prompts, dir.path());
        options = new TFSoftOptions(globals, prompts, main.get());
        // Only the options dialog is supplied, so the tests press no button that opens another
        // dialog.
        TFTessoraFirmWare::Windows windows;
        windows.softOptions = options;
        main->setWindows(windows);
        // Setting the server after the window is built is early enough: the first check is due
        // only after 60000 ms.
        main->versionCheck().setServer(server.url());
        main->execDialog = [this](QDialog *d) {
            d->show();
            const int r = drive ? drive(d) : int(QDialog::Rejected);
            d->hide();
            return r;
        };
    }
    QTimer *timer() { return main->findChild<QTimer *>("Timer_Update"); }
    QLabel *link() { return main->findChild<QLabel *>("LL_Update"); }
    // Confirms the options dialog with the two connection options set as given.
    void confirmOptions(bool internet, bool update)
    {
        // Captures by value, because the lambda stays in drive after this method has returned and
        // its parameters are gone.
        drive = [=](QDialog *d) {
            d->findChild<QCheckBox *>("CB_En_Con")->setChecked(internet);
            d->findChild<QCheckBox *>("CB_Update")->setChecked(update);
            QTest::mouseClick(d->findChild<QWidget *>("Btn_OK"), Qt::LeftButton);
            return d->result();
        };
        QTest::mouseClick(main->findChild<QWidget *>("Btn_Opz"), Qt::LeftButton);
    }
};

class TestMainWindowOptions : public QObject {
    Q_OBJECT

private slots:
    void armedAtStartOnlyWithBothOptions_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::newRow("both") << true << true;
        QTest::newRow("internet only") << true << false;
        QTest::newRow("update only") << false << true;
    }
    void armedAtStartOnlyWithBothOptions()
    {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        Shell s(internet, update);
        QCOMPARE(s.timer()->isActive(), internet && update);
        // The interval is expected even when the timer is not running, so that switching it on
        // later starts with the first wait.
        QCOMPARE(s.timer()->interval(), 60000);
        QVERIFY(!s.link()->isVisibleTo(s.main.get()));
    }

    void firstCheckThenEveryInterval()
    {
        Shell s(true, true);
        // 1.302 is newer than the program's own 1.301, so this answer must bring up the link. It
        // is set before the intervals are shortened, so that the first request already gets it.
        s.server.reply("200 OK", "VER. 1.302\r\n");
        s.main->setUpdateIntervals(30, 300);
        QCOMPARE(s.timer()->interval(), 30);
        QTRY_VERIFY(s.link()->isVisibleTo(s.main.get()));
        // The interval changes from 30 to 300 once the first check has ended.
        QCOMPARE(s.timer()->interval(), 300);
        // Running again: waiting, or already asking for the next check.
        QVERIFY(s.timer()->isActive() || s.server.requests.size() >= 2);
        QVERIFY(s.link()->text().contains(">New Version Available. Click Here for more Details</a>"));
        QVERIFY(s.link()->text().contains("/Home/download/download.asp#GX30517"));
        QList<QUrl> opened;
        LinkOpener::setHandler([&](const QUrl &u) { opened << u; });
        // Takes what stands between the first and second quotation mark, the link target in the
        // label's HTML. Emitting the signal avoids having to hit the link text with the mouse.
        emit s.link()->linkActivated(s.link()->text().section('"', 1, 1));
        // Removed before the comparison, which leaves the function when it fails, while the
        // handler still refers to the local list.
        LinkOpener::setHandler({});
        QCOMPARE(opened, QList<QUrl>{s.main->versionCheck().downloadPage()});

        // The next check finds nothing newer and takes the announcement away, without a word.
        s.server.reply("200 OK", "VER. 1.301");
        QTRY_VERIFY(!s.link()->isVisibleTo(s.main.get()));
        QVERIFY(s.server.requests.size() >= 2);
        QVERIFY(s.prompts.shown.isEmpty());
    }

    void failedCheckHidesTheLink()
    {
        Shell s(true, true);
        s.server.reply("200 OK", "VER. 1.302");
        s.main->setUpdateIntervals(10, 20);
        QTRY_VERIFY(s.link()->isVisibleTo(s.main.get()));
        // The text still announces a newer version, so only the status 404 can make the link
        // disappear.
        s.server.reply("404 Not Found", "VER. 1.302");
        // Counted after the answer was changed. A higher count later shows that a further request
        // was made, not that the link went away by itself.
        const qsizetype before = s.server.requests.size();
        QTRY_VERIFY(!s.link()->isVisibleTo(s.main.get()));
        QVERIFY(s.server.requests.size() > before);
        QVERIFY(s.prompts.shown.isEmpty());
    }

    void optionsSwitchTheTimer()
    {
        Shell s(false, false);
        QVERIFY(!s.timer()->isActive());
        s.confirmOptions(true, true);
        QVERIFY(s.timer()->isActive());
        QCOMPARE(s.timer()->interval(), 60000);
        // Confirming the options writes the settings at once.
        const QByteArray settings = TestSupport::readAll(s.dir.filePath("Tessora.xml"));
        QVERIFY(settings.contains("<enable_internet>1</enable_internet><enable_update>1</enable_update>"));

        // The update option alone is not enough: without the internet option the timer must stop,
        // while both values are saved as set.
        s.confirmOptions(false, true);
        QVERIFY(!s.timer()->isActive());
        QVERIFY(TestSupport::readAll(s.dir.filePath("Tessora.xml")).contains("<enable_internet>0</enable_internet><enable_update>1</enable_update>"));
    }

    void cancelledLanguageIsNotTheSetting()
    {
        Shell s(false, false);
        QVERIFY(TestSupport::writeFile(s.dir.filePath("LANGUAGE/Deutsch.lng"), "STR15 = Neue Konfiguration\n"));
        const QByteArray before = TestSupport::readAll(s.dir.filePath("Tessora.xml"));
        // Answers the question that comes up when the other language is clicked in the dialog.
        s.prompts.answers << Prompts::Answer::Yes;
        s.drive = [](QDialog *d) {
            QTest::mouseClick(d->findChild<QWidget *>("L_L1"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QWidget *>("Btn_Cancel"), Qt::LeftButton);
            return d->result();
        };
        QTest::mouseClick(s.main->findChild<QWidget *>("Btn_Opz"), Qt::LeftButton);
        // The new texts are on screen at once ...
        QCOMPARE(s.main->findChild<QPushButton *>("Btn_New")->text(), QString("Neue Konfiguration"));
        // ... but the settings keep the language in force before, now and at exit.
        QCOMPARE(TestSupport::readAll(s.dir.filePath("Tessora.xml")), before);
        s.main->close();
        // The file that Shell prepared names no language, so this element was written by the
        // program, and with English although German texts are on screen.
        QVERIFY(TestSupport::readAll(s.dir.filePath("Tessora.xml")).contains("<language>English</language>"));
    }

    void switchingOnAgainKeepsTheCount()
    {
        Shell s(true, true);
        s.main->setUpdateIntervals(5000, 10000);
        // After 1500 of 5000 ms about 3500 remain, or 3750 with 5 % added. A restarted timer would
        // still have at least 4750, so the limit of 4200 tells the two apart.
        QTest::qWait(1500);
        s.confirmOptions(true, true);
        QVERIFY(s.timer()->isActive());
        // A restart would leave about the whole wait (a coarse timer may add up to 5 %).
        QVERIFY2(s.timer()->remainingTime() <= 4200, qPrintable(QString::number(s.timer()->remainingTime())));
        // Off and on again before the first check: still the first wait.
        s.confirmOptions(false, false);
        s.confirmOptions(true, true);
        // No check has taken place yet, so the second wait of 10000 must not be in use.
        QCOMPARE(s.timer()->interval(), 5000);
    }

    void switchedOffDuringACheckStaysOff()
    {
        Shell s(true, true);
        s.server.neverAnswer();
        // Ends the unanswered request after 300 ms, which is what lets the test see the interval
        // change.
        s.main->versionCheck().setTimeout(300);
        s.main->setUpdateIntervals(10, 20);
        QTRY_COMPARE(s.server.requests.size(), 1);
        s.confirmOptions(false, false);
        // The check left unanswered counts for the next wait; the timer stays off.
        QTRY_COMPARE(s.timer()->interval(), 20);
        // Five times the wait of 20 ms: a timer started again by mistake would have sent a second
        // request by now.
        QTest::qWait(100);
        QVERIFY(!s.timer()->isActive());
        QCOMPARE(s.server.requests.size(), 1);
    }

    // An answer that comes after the user switched the check off changes nothing on screen.
    void anAnswerAfterSwitchingOffIsDropped()
    {
        Shell s(true, true);
        s.server.reply("200 OK", "VER. 1.302");
        s.server.holdAnswers();
        // The long second wait keeps another check from getting in between while the held answer
        // is released.
        s.main->setUpdateIntervals(10, 5000);
        QTRY_COMPARE(s.server.requests.size(), 1);
        s.confirmOptions(false, false);
        s.server.releaseAnswers();
        // That something does not happen can only be tested by giving it time, so this is a fixed
        // wait.
        QTest::qWait(200);
        QVERIFY(!s.link()->isVisibleTo(s.main.get()));
        QVERIFY(!s.timer()->isActive());
        // Switched on again, the next check comes after the next wait and is shown.
        s.main->setUpdateIntervals(10, 10);
        // Both waits are now 10 ms, so the next check comes soon whichever of them applies after
        // the dropped answer.
        s.confirmOptions(true, true);
        QTRY_VERIFY(s.link()->isVisibleTo(s.main.get()));
        // The link must come from a new request and not from the answer that was dropped.
        QVERIFY(s.server.requests.size() >= 2);
    }

    void switchedOffKeepsAShownLink()
    {
        Shell s(true, true);
        s.server.reply("200 OK", "VER. 1.302");
        // With 5000 ms until the next check, no second answer can change the link during the test.
        s.main->setUpdateIntervals(10, 5000);
        QTRY_VERIFY(s.link()->isVisibleTo(s.main.get()));
        s.confirmOptions(false, false);
        QVERIFY(!s.timer()->isActive());
        QVERIFY(s.link()->isVisibleTo(s.main.get()));
    }
};

QTEST_MAIN(TestMainWindowOptions)
#include "tst_mainwindow_options.moc"
