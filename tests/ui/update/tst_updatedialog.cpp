#include "core/shell/Globals.h"
#include "core/update/IcmpEchoClient.h"
#include "core/update/ProgramLauncher.h"
#include "core/update/UpdateJob.h"
#include "ui/update/TFBoot.h"

#include "NamedControl.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// A device that answers every echo request, or never; counts what it was asked.
struct FakeEcho final : IcmpEchoClient {
    // Both switches are read at the time of the call, so a test can set them after init() has
    // handed the object to the dialog.
    bool answers = true;
    bool canOpen = true;
    // Grows together with "cursors", one entry for each request, including those refused for a bad
    // address. Its size is how the tests tell whether the check ran and when it ended.
    QStringList hosts;
    QList<Qt::CursorShape> cursors;
    bool open() override { return canOpen; }
    QString openError() const override { return QStringLiteral("no ICMP socket: Operation not permitted"); }
    // Notes the request first and judges it afterwards. A host that is no IPv4 address fails, so
    // an address such as 192.168.2.x is not taken for a silent device. An answer reports the data
    // plus the 8 bytes of the ICMP echo header, so 32 bytes sent come back as 40.
    Reply echo(const QString &host, const QByteArray &data, int, int) override
    {
        hosts << host;
        // Qt returns null when no override cursor is set; that is noted as the plain arrow.
        const QCursor *c = QGuiApplication::overrideCursor();
        cursors << (c ? c->shape() : Qt::ArrowCursor);
        if (!IcmpEcho::parseIPv4(host))
            return {Reply::Kind::Failed, 0, QStringLiteral("bad host")};
        return answers ? Reply {Reply::Kind::Answered, int(data.size()) + 8, {}} : Reply {Reply::Kind::TimedOut, 0, {}};
    }
};

// The real launcher, noting each start and the cursor shown while it waits; duringWait stands for
// what the user does while the program runs.
struct NotingLauncher final : ProgramLauncher {
    QStringList programs;
    QList<Qt::CursorShape> cursors;
    std::function<void()> duringWait;
    // Notes the call before the real start, so a program that cannot be started still appears in
    // "programs". duringWait runs before the base class too: events it posts are already queued
    // while the program is waited for.
    Outcome Start_Program(const QString &NomeSW, const QString &Parameter, bool tipo) override
    {
        programs << NomeSW;
        const QCursor *c = QGuiApplication::overrideCursor();
        cursors << (c ? c->shape() : Qt::ArrowCursor);
        if (duringWait)
            duringWait();
        return ProgramLauncher::Start_Program(NomeSW, Parameter, tipo);
    }
};

}

// The dialog works on m_globals and m_prompts themselves, so a test can change a folder or the
// last address after init() and before open() and the dialog follows. Each test gets its own
// TFBoot; the folder and the copied program are shared by all.
class TestUpdateDialog : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<TFBoot> m_boot;
    // Not owned: the dialog holds the object, and this pointer is for switches and records only.
    // It is good until the dialog is destroyed or given another client. The same goes for
    // m_launcher.
    FakeEcho *m_echo = nullptr;
    NotingLauncher *m_launcher = nullptr;
    // The clock of the reachability check in milliseconds. Only the check's own pauses move it, so
    // a timeout runs out without real waiting.
    qint64 m_now = 0;
    // Called once, at the first moment the check lets events through; see init().
    std::function<void()> m_duringCheck;

    template <class T>
    T *control(const char *name) const
    {
        return namedControl<T>(m_boot.get(), name);
    }
    // Counts from 1, as the control names do. The temporary QByteArray lives until the end of the
    // full expression, so the pointer is valid throughout the lookup.
    QLineEdit *field(int i) const { return control<QLineEdit>(QByteArray("E_IP" + QByteArray::number(i)).constData()); }
    QStringList fields() const { return {field(1)->text(), field(2)->text(), field(3)->text(), field(4)->text()}; }
    // Expects four parts. The text is set directly and not typed, so the handling of the dot key
    // plays no part.
    void typeAddress(const QStringList &parts)
    {
        for (int i = 0; i < 4; ++i)
            field(i + 1)->setText(parts[i]);
    }
    QString jobPath() const { return m_dir.filePath("Ethernet_Update.xml"); }
    QString seenPath() const { return m_dir.filePath("seen_job.xml"); }
    // The update program of a program folder, as the dialog hands it to the launcher.
    static QString updateProgram(const QString &folder)
    {
        return QDir::toNativeSeparators(folder + '/' + UpdateJob::updateProgramName());
    }

    // The form type is set before the window is shown. Waiting for exposure makes the size,
    // visibility and mouse checks meaningful.
    void open()
    {
        m_boot->setFormType(TFBoot::EthernetForm);
        m_boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_boot.get()));
    }
    // Hiding first makes the following show a real one, which loads the remembered values into the
    // controls again.
    void reopen()
    {
        m_boot->hide();
        open();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The update program is the suites' stand-in, which keeps a copy of the job it was started with.
        QVERIFY(QFile::copy(qEnvironmentVariable("TESSORA_CHILD_PROGRAM"), updateProgram(m_dir.path())));
        qputenv("TESSORA_CHILD_COPY", QDir::toNativeSeparators(jobPath() + '|' + seenPath()).toLocal8Bit());
    }

    // Puts the shared state back before each test: default globals with English texts, no prompts,
    // no job files and a firmware image. Some tests delete the image or point to other folders, so
    // nothing here may be left to the test before.
    void init()
    {
        m_globals = Globals();
        m_globals.strings.Build_English_Table();
        m_globals.softwareCode = QStringLiteral("GS30517");
        m_globals.programFolder = m_dir.path();
        m_globals.masterFolder = m_dir.filePath("MASTER");
        m_globals.activeConfigFolder = m_dir.filePath("PROJECTS/Hall");
        m_prompts = ScriptedPrompts();
        QFile::remove(jobPath());
        QFile::remove(seenPath());
        QVERIFY(QDir().mkpath(m_globals.masterFolder));
        QVERIFY(TestSupport::writeFile(m_globals.masterFolder + "/Sim30517.sim", "firmware"));

        m_boot = std::make_unique<TFBoot>(m_globals, m_prompts);
        auto echo = std::make_unique<FakeEcho>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        m_echo = echo.get();
        m_boot->setEchoClient(std::move(echo));
        auto launcher = std::make_unique<NotingLauncher>();
        m_launcher = launcher.get();
        m_boot->setProgramLauncher(std::move(launcher));
        m_now = 0;
        m_duringCheck = nullptr;
        // Three functions: read the clock, pause, and let events through. The pause only adds to
        // m_now, so the check sees time pass although nothing waits.
        m_boot->setReachabilityTiming({[this] { return m_now; }, [this](int ms) { m_now += ms; },
                                       [this] {
                                           // The hook is emptied before it is called. It clicks
                                           // buttons, which may lead back into this function, and
                                           // must not run a second time then.
                                           if (auto f = std::exchange(m_duringCheck, nullptr))
                                               f();
                                           // Lets the dialog handle what the hook has set off, as
                                           // it would between two real requests.
                                           QCoreApplication::processEvents();
                                       }});
        m_boot->setReadBack(true); // as startup does
    }

    // Ends the life of the fakes as well, so m_echo and m_launcher must not be used until init()
    // has run again.
    void cleanup() { m_boot.reset(); }

    void ethernetForm()
    {
        open();
        QCOMPARE(m_boot->size(), QSize(449, 230));
        QCOMPARE(m_boot->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
        QCOMPARE(control<QLabel>("L_SW_Code")->text(), QStringLiteral("GS30517"));
        QCOMPARE(control<QLabel>("L_SW_Desc")->text(), QStringLiteral("Update Device Using the Ethernet Port"));
        QVERIFY(control<QWidget>("P_IP_Address")->isVisible());
        QVERIFY(control<QWidget>("P_Options")->isVisible());
        QVERIFY(!control<QWidget>("P_Serial")->isVisible());
        QCOMPARE(control<QLabel>("L_IP_Address")->text(), QStringLiteral("Insert the IP Address of Device"));
        QCOMPARE(field(4)->toolTip(), QStringLiteral("Insert fourth byte of IP Address"));
        auto *options = control<QComboBox>("CB_Update_Options");
        // The order of the entries matters, because other tests choose by index: 0 is firmware
        // with configuration, 1 firmware and 2 configuration.
        QCOMPARE(options->count(), 3);
        QCOMPARE(options->itemText(0), QStringLiteral("Firmware + Configuration"));
        QCOMPARE(options->itemText(2), QStringLiteral("Configuration"));
        QVERIFY(!options->isEditable());
        QCOMPARE(control<QPushButton>("Btn_Update")->text(), QStringLiteral("Execute Update Firmware"));
        QCOMPARE(control<QPushButton>("Btn_Cancel")->toolTip(), QStringLiteral("Exit without to do the Update"));
        QCOMPARE(control<QCheckBox>("CB_Update_Option_Read_Back")->text(), QStringLiteral("Read Back"));
    }

    // In the serial form the Update button only stores the chosen option. No echo request, no job
    // file and no program start may follow, which the last three checks rule out one by one.
    void serialFormOnlyRemembers()
    {
        m_boot->setFormType(TFBoot::SerialForm);
        m_boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_boot.get()));
        QCOMPARE(m_boot->size(), QSize(449, 232));
        QCOMPARE(m_boot->windowTitle(), QStringLiteral("Update Device by Serial"));
        QVERIFY(control<QWidget>("P_Serial")->isVisible());
        QVERIFY(!control<QWidget>("P_IP_Address")->isVisible());

        control<QComboBox>("CB_Update_Options")->setCurrentIndex(1);
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        QCOMPARE(m_boot->rememberedUpdateOption(), 1);
        QVERIFY(m_echo->hosts.isEmpty());
        QVERIFY(m_launcher->programs.isEmpty());
        QVERIFY(!QFile::exists(jobPath()));
    }

    void fieldsFromLastDeviceAddress_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("expected");
        // Stands in the fields before the dialog opens. A last address that is not usable must
        // leave them as they are, and not fill in the parts that could be read.
        const QStringList before {"10", "1", "1", "9"};
        QTest::newRow("device") << "192.168.2.205" << QStringList {"192", "168", "2", "205"};
        QTest::newRow("blanks around the parts") << " 192 . 168.2.205 " << QStringList {"192", "168", "2", "205"};
        QTest::newRow("part above 255") << "192.168.2.256" << before;
        QTest::newRow("three parts") << "192.168.2" << before;
        QTest::newRow("empty") << "" << before;
    }
    void fieldsFromLastDeviceAddress()
    {
        QFETCH(QString, last);
        QFETCH(QStringList, expected);
        // Typed before open(), because the fields are filled from the last address when the dialog
        // is shown.
        typeAddress({"10", "1", "1", "9"});
        m_globals.lastDeviceAddress = last;
        open();
        QCOMPARE(fields(), expected);
        // First opening of the run: the first option, read back on, the focus in the first field.
        QCOMPARE(control<QComboBox>("CB_Update_Options")->currentText(), QStringLiteral("Firmware + Configuration"));
        QVERIFY(control<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
        // The focus arrives with the activation of the window, which may come after its exposure,
        // so the check is repeated for a while.
        QTRY_COMPARE(QApplication::focusWidget(), field(1));
    }

    void dotMovesToNextField()
    {
        open();
        m_boot->activateWindow();
        // QApplication::focusWidget() is null until a window of the program is active, and the
        // loop below sends its keys there.
        QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));
        field(1)->setFocus();
        field(1)->clear();
        // The focus widget is read again for each character, since a dot moves it on. The closing
        // dot comes in the fourth field, where there is no next one: the focus stays and the dot
        // is not entered.
        for (QChar c : QStringLiteral("192.168.2.205."))
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCOMPARE(fields(), (QStringList {"192", "168", "2", "205"}));
        QCOMPARE(QApplication::focusWidget(), field(4));
    }

    void successfulUpdate()
    {
        open();
        // The leading zero is deliberate: "07" has to reach the echo requests, the remembered
        // address, the job and the reopened fields exactly as typed.
        typeAddress({"10", "0", "0", "07"});
        control<QComboBox>("CB_Update_Options")->setCurrentIndex(2);
        control<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(false);
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);

        QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.texts().join('|')));
        // Two answered requests are enough for the check to pass.
        QCOMPARE(m_echo->hosts, (QStringList {"10.0.0.07", "10.0.0.07"}));
        QCOMPARE(m_globals.lastDeviceAddress, QStringLiteral("10.0.0.07"));
        QCOMPARE(m_launcher->programs, QStringList {updateProgram(m_dir.path())});
        // The launcher notes the cursor during the run, so the busy cursor is still up while the
        // update program works and gone after it.
        QCOMPARE(m_launcher->cursors, QList<Qt::CursorShape> {Qt::WaitCursor});
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(m_boot->isVisible());

        // The program found the job written for it.
        const QByteArray job = TestSupport::readAll(seenPath());
        QVERIFY(job.contains("<IP_Address_Dev>10.0.0.07</IP_Address_Dev>"));
        QCOMPARE(job.count("<Operation>"), 1);
        QVERIFY(job.contains("<Ope_Start_Address>0x66000</Ope_Start_Address>"));
        QVERIFY(job.contains("<Ope_Read_Back>0</Ope_Read_Back>"));
        QVERIFY(job.contains(QDir::toNativeSeparators(m_dir.filePath("PROJECTS/Hall/bin/bank.bin")).toUtf8()));

        // Shown again the next time.
        typeAddress({"1", "1", "1", "1"});
        reopen();
        QCOMPARE(fields(), (QStringList {"10", "0", "0", "07"}));
        QCOMPARE(control<QComboBox>("CB_Update_Options")->currentText(), QStringLiteral("Configuration"));
        QVERIFY(!control<QCheckBox>("CB_Update_Option_Read_Back")->isChecked());
    }

    void failedCheckChangesNothing_data()
    {
        QTest::addColumn<QStringList>("address");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("icmp");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Each row fails for one reason only: the other two rows have a device that would answer,
        // so their message can come only from the bad field or from the socket that does not open.
        QTest::newRow("device silent") << QStringList {"192", "168", "2", "9"} << false << true << "warning"
                                       << "Device Not Found!";
        QTest::newRow("letter in a field") << QStringList {"192", "168", "2", "x"} << true << true << "error"
                                           << "Error!!! Check the Ip Address";
        QTest::newRow("no ICMP at all") << QStringList {"192", "168", "2", "9"} << true << false << "error"
                                        << "The device cannot be checked: no ICMP socket: Operation not permitted";
    }
    void failedCheckChangesNothing()
    {
        QFETCH(QStringList, address);
        QFETCH(bool, answers);
        QFETCH(bool, icmp);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        m_echo->answers = answers;
        m_echo->canOpen = icmp;
        open();
        typeAddress(address);
        // Both choices differ from the remembered ones, option 0 and read back on. Otherwise the
        // checks below could not tell that a failed check remembers nothing.
        control<QComboBox>("CB_Update_Options")->setCurrentIndex(1);
        control<QCheckBox>("CB_Update_Option_Read_Back")->setChecked(false);
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);

        QCOMPARE(m_prompts.shown.size(), 1);
        QCOMPARE(m_prompts.shown[0].kind, kind);
        QCOMPARE(m_prompts.shown[0].text, message);
        // The address a default Globals starts with, so the typed one was not taken over.
        QCOMPARE(m_globals.lastDeviceAddress, QStringLiteral("192.168.2.205"));
        QCOMPARE(m_boot->rememberedUpdateOption(), 0);
        QVERIFY(m_boot->rememberedReadBack());
        QVERIFY(!QFile::exists(jobPath()));
        QVERIFY(m_launcher->programs.isEmpty());
        QVERIFY(m_boot->isVisible());
        QCOMPARE(fields(), address); // the user's input stays
    }

    // Cancel closes the dialog as rejected and drops the choice: option 2 was selected, yet the
    // next opening shows option 0 again.
    void cancelKeepsRememberedChoices()
    {
        open();
        control<QComboBox>("CB_Update_Options")->setCurrentIndex(2);
        QTest::mouseClick(control<QPushButton>("Btn_Cancel"), Qt::LeftButton);
        QVERIFY(!m_boot->isVisible());
        QCOMPARE(m_boot->result(), int(QDialog::Rejected));
        open();
        QCOMPARE(control<QComboBox>("CB_Update_Options")->currentIndex(), 0);
    }

    void jobThatCannotBeWrittenStartsNothing()
    {
        // This folder is not created, so the job file cannot be written into it. The check has
        // passed by then; the error names the file and the program is not started.
        m_globals.programFolder = m_dir.filePath("missing");
        open();
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        QCOMPARE(m_prompts.errors().size(), 1);
        QVERIFY(m_prompts.errors()[0].contains("Ethernet_Update.xml"));
        QVERIFY(m_launcher->programs.isEmpty());
    }

    // The check lets events through; a second click then must not start a second update inside the
    // first, and Cancel meanwhile means no update at all.
    void clicksDuringTheCheck_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("starts");
        // The second click must add nothing, which leaves one start. With Cancel there is no start
        // and no job file.
        QTest::newRow("second update click") << false << 1;
        QTest::newRow("cancel") << true << 0;
    }
    void clicksDuringTheCheck()
    {
        QFETCH(bool, cancel);
        QFETCH(int, starts);
        open();
        // Queued for the pause of the check, so the click happens inside the handling of the first
        // one, on a dialog that is still busy.
        m_duringCheck = [&] {
            QTest::mouseClick(control<QPushButton>(cancel ? "Btn_Cancel" : "Btn_Update"), Qt::LeftButton);
        };
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        QCOMPARE(int(m_launcher->programs.size()), starts);
        // The job file exists exactly when the program was started.
        QCOMPARE(QFile::exists(jobPath()), starts > 0);
        // Closing the dialog ends the check at once: no request after the one under way.
        QCOMPARE(m_echo->hosts.size(), cancel ? 1 : 2);
        QVERIFY(m_prompts.shown.isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The check takes seconds with a silent device: the cursor says the program is busy.
    void busyCursorDuringTheCheck()
    {
        m_echo->answers = false;
        open();
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        // A device that answers gets two requests; a silent one is asked again until the time is
        // up. The counted clock lets that happen without delay.
        QVERIFY(m_echo->hosts.size() > 2);
        // One cursor was noted for each request, so the list must be as long as "hosts" and hold
        // nothing but the wait cursor.
        QCOMPARE(m_echo->cursors, QList<Qt::CursorShape>(m_echo->hosts.size(), Qt::WaitCursor));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void missingFirmwareStartsNothing_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("refused");
        // Both options that include the firmware are refused without the image; the configuration
        // alone is sent without it.
        QTest::newRow("firmware + configuration") << 0 << true;
        QTest::newRow("firmware") << 1 << true;
        QTest::newRow("configuration needs no firmware") << 2 << false;
    }
    void missingFirmwareStartsNothing()
    {
        QFETCH(int, option);
        QFETCH(bool, refused);
        QVERIFY(QFile::remove(m_globals.masterFolder + "/Sim30517.sim"));
        open();
        control<QComboBox>("CB_Update_Options")->setCurrentIndex(option);
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        // The option that needs no firmware runs through to the start, so the checks for a refusal
        // do not apply to it.
        if (!refused) {
            QVERIFY(m_prompts.shown.isEmpty());
            QCOMPARE(m_launcher->programs.size(), 1);
            return;
        }
        const QString firmware = QDir::toNativeSeparators(m_globals.masterFolder + "/Sim30517.sim");
        QCOMPARE(m_prompts.errors(),
                 QStringList {QStringLiteral("The firmware image \"%1\" is missing: the update needs it.").arg(firmware)});
        // No echo request either: the image is looked for before the device is asked.
        QVERIFY(m_echo->hosts.isEmpty());
        QVERIFY(!QFile::exists(jobPath()));
        QVERIFY(m_launcher->programs.isEmpty());
        // It is the row with option 1 that gives this check its force, since 0 is also the value
        // before the click.
        QCOMPARE(m_boot->rememberedUpdateOption(), 0);
    }

    void programThatCannotStartIsReported()
    {
        // The folder exists but holds no program. The job can be written there, so the update gets
        // as far as the start, unlike with the missing folder above.
        QTemporaryDir empty;
        m_globals.programFolder = empty.path();
        open();
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        const QString program = updateProgram(empty.path());
        // The attempt is noted because the launcher records the name before it tries to start.
        QCOMPARE(m_launcher->programs, QStringList {program});
        QCOMPARE(m_prompts.errors().size(), 1);
        QVERIFY2(m_prompts.errors()[0].startsWith(
                     QStringLiteral("The update program \"%1\" cannot be started: ").arg(program)),
                 qPrintable(m_prompts.errors()[0]));
        QVERIFY(m_prompts.errors()[0].size() > program.size() + 40); // the system's reason follows
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // An installed configurator: the workspace in the user's folder (blanks and umlauts in its path), the
    // installation read-only. The update program put into the workspace is started there, with the job's
    // path; one found only in the installation would not find its job beside itself, and is not started.
    void theUpdateProgramIsStartedWhereItsJobIs_data()
    {
        QTest::addColumn<bool>("inWorkspace");
        QTest::newRow("in the workspace") << true;
        QTest::newRow("only in the read-only installation") << false;
    }
    void theUpdateProgramIsStartedWhereItsJobIs()
    {
        QFETCH(bool, inWorkspace);
        QTemporaryDir root;
        const QString workspace = root.filePath(QStringLiteral("J\u00f6rg M\u00fcller/Tessora Data"));
        const QString installation = root.filePath("Program Files/Tessora");
        QVERIFY(QDir().mkpath(workspace) && QDir().mkpath(installation));
        const QString child = qEnvironmentVariable("TESSORA_CHILD_PROGRAM");
        // The program is in one of the two folders only. It has to be copied before the
        // installation is made read-only.
        QVERIFY(QFile::copy(child, (inWorkspace ? workspace : installation) + '/' + UpdateJob::updateProgramName()));
        // Declared after "root" and so destroyed before it: the folder's guard ends before the
        // temporary tree is removed. It is optional because only the second row needs it.
        std::optional<TestSupport::UnwritableFolder> readOnly;
        if (!inWorkspace) {
            readOnly.emplace(installation);
            // Where the folder cannot be made unwritable, the row is skipped with the reason.
            if (!readOnly->made())
                QSKIP(qPrintable(readOnly->why()));
        }
        m_globals.programFolder = workspace;
        m_globals.updateProgramFolder = installation;
        qputenv("TESSORA_CHILD_OUT", QDir::toNativeSeparators(root.path()).toLocal8Bit());
        open();
        const QString lastAddress = m_globals.lastDeviceAddress;
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        qunsetenv("TESSORA_CHILD_OUT");

        const QString job = QDir::toNativeSeparators(workspace + "/Ethernet_Update.xml");
        if (inWorkspace) {
            QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.texts().join('|')));
            // The program from the workspace is chosen although updateProgramFolder names the
            // installation.
            QCOMPARE(m_launcher->programs, QStringList {updateProgram(workspace)});
            QCOMPARE(m_launcher->workingFolder(), workspace);
            // The whole content is compared, so the job's path is the only argument and its blanks
            // and umlauts arrive unharmed.
            QCOMPARE(QString::fromUtf8(TestSupport::readAll(root.filePath("argv.txt"))), job + '\n');
            const QString cwd = QString::fromUtf8(TestSupport::readAll(root.filePath("cwd.txt"))).trimmed();
            // Canonical paths are compared, because the working folder may be reported with
            // symbolic links resolved.
            QCOMPARE(QFileInfo(QDir::fromNativeSeparators(cwd)).canonicalFilePath(), QFileInfo(workspace).canonicalFilePath());
            QVERIFY(QFileInfo(job).isFile());
            // Windows lets go of a program file a moment after the program ended.
            QVERIFY(QTest::qWaitFor([&root] { return QDir(root.path()).removeRecursively(); }, 5000));
            return;
        }
        const QString program = updateProgram(installation);
        QCOMPARE(m_prompts.errors(),
                 QStringList {QStringLiteral("The update program \"%1\" is not in the folder its job is written to, "
                                             "\"%2\", and may not find the job there: put the update program into "
                                             "that folder.")
                                  .arg(program, QDir::toNativeSeparators(workspace))});
        // Said before anything else happens.
        QVERIFY(m_echo->hosts.isEmpty());
        QVERIFY(m_launcher->programs.isEmpty());
        QVERIFY(!QFileInfo::exists(job));
        // Nothing is remembered from an update that was refused, as with a failed check.
        QCOMPARE(m_globals.lastDeviceAddress, lastAddress);
    }

    // The messages that stop an update come from the string table, so a language file translates them.
    void stopMessagesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected"); // %1: the firmware image, %2: the update program
        QTest::newRow("firmware missing") << "STR850 = Firmware fehlt: %1" << "Firmware fehlt: %1";
        QTest::newRow("no ICMP") << "STR851 = Gerät nicht prüfbar: %1"
                                 << "Gerät nicht prüfbar: no ICMP socket: Operation not permitted";
        // The placeholders differ between the columns. In the language line %1 is the program and
        // %2 the system's reason, while in the expected text %2 stands for the program. That text
        // ends at the bracket, because the reason varies with the system.
        QTest::newRow("program cannot start") << "STR852 = Programm %1 startet nicht (%2)" << "Programm %2 startet nicht (";
    }
    void stopMessagesFollowTheLanguage()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        // The dialog was built in init() with the English table, so its messages have to be looked
        // up later than that to show the new text.
        m_globals.strings.applyLanguageText(line);
        QTemporaryDir empty;
        // Brings about the one failure whose message the line translates: no image, no ICMP
        // socket, or a folder without the update program.
        if (line.startsWith("STR850"))
            QVERIFY(QFile::remove(m_globals.masterFolder + "/Sim30517.sim"));
        else if (line.startsWith("STR851"))
            m_echo->canOpen = false;
        else
            m_globals.programFolder = empty.path();
        const QString firmware = QDir::toNativeSeparators(m_globals.masterFolder + "/Sim30517.sim");
        const QString program = updateProgram(empty.path());
        open();
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        QCOMPARE(m_prompts.errors().size(), 1);
        const QString text = m_prompts.errors()[0];
        const QString start = QString(expected).replace("%1", firmware).replace("%2", program);
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY2(!text.contains(u'%'), qPrintable(text)); // every placeholder filled
    }

    // Input made while the update program runs is dropped when it ends, not replayed.
    void inputDuringTheWaitIsDropped()
    {
        open();
        auto *update = control<QPushButton>("Btn_Update");
        // Posts a full click on Update and an Escape just before the program is waited for. If
        // they were handled afterwards, the click would start a second update and Escape would
        // close the dialog. Qt owns posted events and deletes them, so they have to come from new.
        m_launcher->duringWait = [&] {
            const QPoint at = update->rect().center();
            const QPointF global = update->mapToGlobal(QPointF(at));
            QCoreApplication::postEvent(update, new QMouseEvent(QEvent::MouseButtonPress, QPointF(at), global,
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(update, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), global,
                                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(m_boot.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        };
        QTest::mouseClick(update, Qt::LeftButton);
        // Emptied before the second click further down, which would otherwise post the same input
        // again.
        m_launcher->duringWait = nullptr;
        // Runs the event loop for a moment, so that any event still queued would take effect
        // before the checks.
        QTest::qWait(50);
        QCOMPARE(m_launcher->programs.size(), 1);
        QVERIFY(m_boot->isVisible());
        QVERIFY(!QGuiApplication::overrideCursor());

        // Input after the wait is handled again.
        QTest::mouseClick(update, Qt::LeftButton);
        // The dropping ends with the wait: a new click starts the second update.
        QCOMPARE(m_launcher->programs.size(), 2);
    }

    // No key starts an update by accident: Enter is inert wherever the focus is.
    void enterStartsNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("address field") << "E_IP4";
        QTest::newRow("update button") << "Btn_Update";
        QTest::newRow("cancel button") << "Btn_Cancel";
        QTest::newRow("option list") << "CB_Update_Options";
    }
    void enterStartsNothing()
    {
        QFETCH(QString, focus);
        open();
        m_boot->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_boot.get()));
        // Looked up as QWidget, since the rows name an edit field, buttons and a combo box.
        auto *w = control<QWidget>(focus.toLatin1().constData());
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
        // Return and the Enter of the number block are different keys in Qt, so both are tried. On
        // the cancel button they must not close the dialog either.
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(m_echo->hosts.isEmpty());
        QVERIFY(m_launcher->programs.isEmpty());
        QVERIFY(m_boot->isVisible());
    }

    // The one test with a real echo client. It is skipped where no ICMP socket can be opened,
    // which often depends on the rights of the user.
    void updateOnLoopback()
    {
        auto client = createPlatformIcmpEchoClient();
        if (!client->open())
            QSKIP("no ICMP socket can be opened here");
        m_boot->setEchoClient(std::move(client));
        // Real replies need real time, so the counted clock from init() is replaced too. m_echo is
        // no longer the client in use here, while the launcher is still the one from init().
        m_boot->setReachabilityTiming(ReachabilityCheck::systemTiming());
        open();
        typeAddress({"127", "0", "0", "1"});
        QTest::mouseClick(control<QPushButton>("Btn_Update"), Qt::LeftButton);
        QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.texts().join('|')));
        QCOMPARE(m_boot->ping_res(), 1);
        QCOMPARE(m_globals.lastDeviceAddress, QStringLiteral("127.0.0.1"));
        QVERIFY(TestSupport::readAll(seenPath()).contains("<IP_Address_Dev>127.0.0.1</IP_Address_Dev>"));
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
