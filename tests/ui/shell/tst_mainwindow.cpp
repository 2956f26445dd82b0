/*
 * Clicks through the assembled main window and its dialogs in a throwaway program folder, then
 * judges the outcome by labels, globals, recorded error messages and files on disk. App builds the
 * windows and swaps the blocking execution of a dialog for a callback, drive, that plays the user.
 * A test first prepares the folder, because the start already reads it, then constructs App, sets
 * drive and clicks a button by its object name. The dialog runs inside that click, so its results
 * can be checked on the next line. Answers for message and save boxes are queued in
 * ScriptedPrompts beforehand.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "core/text/StringTable.h"
#include "core/shell/Globals.h"
#include "ui/common/LinkOpener.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// Checks inside a dialog driver, which returns the dialog's result and so cannot use QVERIFY.
#define DRIVE_CHECK(cond)                                                                              \
    do {                                                                                               \
        if (!(cond)) {                                                                                 \
            app.failures << QStringLiteral(#cond);                                                     \
            return int(QDialog::Rejected);                                                             \
        }                                                                                              \
    } while (false)

// The configurator as the program assembles it, in a temporary program folder.
struct App {
    // Declaration order matters: members are destroyed in reverse, so the window in main goes
    // before the globals and prompts it was given by reference.
    Globals globals;
    ScriptedPrompts prompts;
    std::unique_ptr<TFTessoraFirmWare> main;
    // The dialogs are created with main.get() as their last argument and App never deletes them
    // itself, so these pointers must not be used once main is gone.
    TFNew_Project *newProject = nullptr;
    TFOpenConf *openConf = nullptr;
    TFAbout *about = nullptr;
    TFBoot *boot = nullptr;
    TFProfinetFileName *fileName = nullptr;
    // Every dialog the main window asked to run, in order, including those turned away because no
    // drive was set. An empty list therefore proves that no dialog was reached.
    QList<QDialog *> opened;
    // Conditions of failed DRIVE_CHECKs as source text. They are collected here because a driver
    // must return a result, and click reports them once the driver is through.
    QStringList failures;
    // Its return value becomes the dialog's result for the main window. While it is empty, a
    // dialog is only recorded and rejected without being shown.
    std::function<int(QDialog *)> drive; // what the "user" does in a modal dialog

    explicit App(const QString &programFolder)
    {
        // The main window comes first because the dialogs below need its pointer, and setWindows
        // can only follow once all of them exist.
        main = std::make_unique<TFTessoraFirmWare>(globals, prompts, programFolder);
        newProject = new TFNew_Project(globals, prompts, main.get());
        openConf = new TFOpenConf(globals, main.get());
        about = new TFAbout(globals, main.get());
        boot = new TFBoot(globals, prompts, main.get());
        fileName = new TFProfinetFileName(globals, prompts, main.get());
        boot->setReadBack(true);
        main->setWindows({newProject, openConf, about, boot, fileName});
        // Stands in for the modal loop: the driver runs synchronously and nothing waits for input.
        // The lambda keeps this, so an App has to stay where it was constructed.
        main->execDialog = [this](QDialog *d) {
            opened.append(d);
            if (!drive)
                return int(QDialog::Rejected);
            // Shown before the driver runs, so that simulated clicks reach visible controls and a
            // driver can tell from isVisible whether the dialog closed itself.
            d->show();
            const int r = drive(d);
            // A dialog that was accepted or cancelled is hidden already; this covers drivers that
            // return without pressing a button.
            d->hide();
            return r;
        };
    }

    // Looks through the whole tree of children for the object name and the type together, and
    // gives null when nothing fits. The object names are thus part of what these tests rely on.
    template <class T> T *find(QObject *in, const char *name) { return in->findChild<T *>(QLatin1String(name)); }
    QString label(const char *name) { return find<QLabel>(main.get(), name)->text(); }
    // Returns only after the button's action is over, including any dialog it opened. A failed
    // check in here marks the test as failed but leaves only this function, so the calling test
    // runs on.
    void click(const char *button)
    {
        // The common base class finds push buttons such as Btn_CreateBin as well as tool buttons
        // such as Btn_Close.
        QAbstractButton *b = find<QAbstractButton>(main.get(), button);
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
        // The earliest point where a driver's failures can be reported, as the driver ran inside
        // the click above.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
    }
};

// QtTest calls init and cleanup around every data row, not just every test function, so each row
// starts with an empty program folder and no row sees the files of another.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->path(); }
    QString projects() const { return folder() + "/PROJECTS"; }
    // Call this before constructing App: the remembered project is taken up during construction,
    // and a file written later would not be noticed by that start.
    void writeSettings(const QString &projectName)
    {
        QVERIFY(TestSupport::writeFile(folder() + "/Tessora.xml",
                                       "<Conf_Settings><lastproj><projectname>" + projectName.toUtf8()
                                           + "</projectname></lastproj></Conf_Settings>"));
    }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    // The handler is shared by the whole process and may capture locals of a test by reference, so
    // it must not outlive the test that set it.
    void cleanup() { LinkOpener::setHandler({}); }

    // Four buttons that need an open configuration. Each gets its own row and so its own untouched
    // folder.
    void firstStartGuardsEveryStep_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("set communication") << "Btn_Prm_Gen";
        QTest::newRow("dali access") << "Btn_DALI_Access";
        QTest::newRow("profinet xml") << "Btn_PROFINET_XML";
        QTest::newRow("update device") << "Btn_CreateBin";
    }
    // With no configuration open, a step has to stop at one error message, without a dialog and
    // without leaving anything in PROJECTS.
    void firstStartGuardsEveryStep()
    {
        QFETCH(QString, button);
        App app(folder());
        // Nothing was put into the folder beforehand, so these three directories can only come
        // from the start itself.
        for (const char *name : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(folder() + "/" + name).isDir());
        QCOMPARE(app.globals.languageName, QString("English"));
        // The blank at the end belongs to the title and is compared too; the same goes for the
        // label below.
        QCOMPARE(app.main->windowTitle(), QString("Tarvik - Configurator GS30517 - DALI / PROFINET "));
        QCOMPARE(app.label("L_Name_Conf"), QString("None Configuration Opened "));
        QCOMPARE(app.label("L_Name_Conf_L2"), QString("Use Step1 to open or create new configuration"));

        // The temporary byte array lives until the end of the full expression, so the pointer
        // stays valid for the whole click.
        app.click(button.toLatin1().constData());
        QCOMPARE(app.prompts.errors(), QStringList{"Error! Project not Valid"});
        QVERIFY(app.opened.isEmpty());
        // An absent directory would count as empty too; the check above has already shown that
        // this one exists.
        QVERIFY(QDir(projects()).isEmpty());
    }

    void captionsAndHints()
    {
        App app(folder());
        QCOMPARE(app.label("L_SW_Code"), QString("GS30517"));
        QCOMPARE(app.label("L_SW_Desc"), QString("DALI / PROFINET - Converter"));
        QCOMPARE(app.label("L_Begin"), QString("Begin"));
        QCOMPARE(app.label("L_Step_5"), QString("Step 5"));
        auto *update = app.find<QPushButton>(app.main.get(), "Btn_CreateBin");
        QCOMPARE(update->text(), QString("Update Device UDP"));
        QCOMPARE(update->toolTip(), QString("Update the actual Firmware and/or Configuration in the device"));
        QCOMPARE(update->geometry(), QRect(80, 288, 170, 36));
        QCOMPARE(app.find<QToolButton>(app.main.get(), "Btn_Close")->toolTip(), QString("Close Configurator"));
        QCOMPARE(app.main->size(), QSize(694, 440));
        // The main window is never shown here, so isVisible would be false for every child.
        // isVisibleTo asks instead whether the label would appear along with its window.
        QVERIFY(!app.find<QLabel>(app.main.get(), "LL_Update")->isVisibleTo(app.main.get()));
    }

    void rememberedConfiguration_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("reopened") << true;
        QTest::newRow("folder deleted") << false;
    }
    // A remembered name counts as open only while its folder exists under PROJECTS; otherwise the
    // window looks as on a first start.
    void rememberedConfiguration()
    {
        QFETCH(bool, folderExists);
        writeSettings("Plant");
        if (folderExists)
            QVERIFY(QDir().mkpath(projects() + "/Plant/bin"));
        {
            // The block destroys App before the settings file is read, so whatever closing or
            // destruction writes is already on disk.
            App app(folder());
            QCOMPARE(app.globals.configurationOpen(), folderExists);
            QCOMPARE(app.label("L_Name_Conf"), folderExists ? QString("Opened Configuration of the Converter : ")
                                                            : QString("None Configuration Opened "));
            QCOMPARE(app.label("L_Name_Conf_L2"),
                     folderExists ? QString("Plant") : QString("Use Step1 to open or create new configuration"));
            app.main->close();
        }
        // The remembered name is written back unchanged either way.
        QVERIFY(TestSupport::readAll(folder() + "/Tessora.xml").contains("<projectname>Plant</projectname>"));
    }

    // An empty error column marks the rows that must succeed; the test branches on it. Enter and
    // OK are mixed across the rows because both have to lead to the same checks.
    void newConfiguration_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pressEnter");
        QTest::addColumn<QString>("error");
        QTest::newRow("enter on empty name") << "" << true << "Error! Name Project is not valid";
        QTest::newRow("existing") << "Plant" << false << "Error! Name project is not valid because directory already exists";
        // In C++ this is ..\Evil with one backslash. Taken as a path from PROJECTS it would land
        // in the program folder itself, which is where the test looks for a stray Evil folder.
        QTest::newRow("outside the projects") << "..\\Evil" << false << "Error! Name project is not valid";
        QTest::newRow("hidden folder") << ".Hall" << true << StringTable::englishText(111);
        // Only the blank at the end sets this apart from the valid name Hall below, so it shows
        // that the name is refused and not silently trimmed.
        QTest::newRow("trailing blank") << "Hall " << false << StringTable::englishText(111);
        QTest::newRow("created by OK") << "Hall" << false << "";
        QTest::newRow("created by Enter") << "Hall" << true << "";
    }
    void newConfiguration()
    {
        QFETCH(QString, name);
        QFETCH(bool, pressEnter);
        QFETCH(QString, error);
        // Needed by the row "existing"; the other names do not collide with it.
        QVERIFY(QDir().mkpath(projects() + "/Plant"));
        App app(folder());
        // Runs once per showing. A refused name leaves the dialog open, so the driver has to press
        // Cancel itself before it can return a result.
        app.drive = [&](QDialog *d) -> int {
            auto *edit = app.find<QLineEdit>(d, "E_New_Proj");
            DRIVE_CHECK(edit->text().isEmpty());
            // For the empty name this types nothing, so Enter meets an untouched field.
            QTest::keyClicks(edit, name);
            if (pressEnter)
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::mouseClick(app.find<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            if (!error.isEmpty()) {
                DRIVE_CHECK(d->isVisible()); // stays open with the typed name
                DRIVE_CHECK(edit->text() == name);
                QTest::mouseClick(app.find<QPushButton>(d, "Btn_Cancel"), Qt::LeftButton);
            }
            // Accepted after a valid name, rejected after the Cancel above; the main window opens
            // the new configuration only in the first case.
            return d->result();
        };
        app.click("Btn_New");
        QCOMPARE(app.opened, QList<QDialog *>{app.newProject});
        if (error.isEmpty()) {
            QVERIFY(app.prompts.errors().isEmpty());
            QCOMPARE(app.label("L_Name_Conf"), QString("Opened Configuration of the Converter : "));
            QCOMPARE(app.label("L_Name_Conf_L2"), name);
            QVERIFY(QFileInfo(projects() + "/" + name + "/bin").isDir());
        } else {
            // Comparing the whole list also proves that the message came once and that no other
            // went with it.
            QCOMPARE(app.prompts.errors(), QStringList{error});
            QVERIFY(!app.globals.configurationOpen());
            QCOMPARE(app.label("L_Name_Conf"), QString("None Configuration Opened "));
            QVERIFY(!QFileInfo::exists(folder() + "/Evil"));
        }
        // The next showing starts with an empty name again.
        app.drive = [&](QDialog *d) -> int {
            // After a refused name the field still held the text when Cancel was pressed, so it
            // has to be emptied between showings.
            DRIVE_CHECK(app.find<QLineEdit>(d, "E_New_Proj")->text().isEmpty());
            return int(QDialog::Rejected);
        };
        app.click("Btn_New");
    }

    // Follows the selection through two showings: the open folder is preselected, a click changes
    // the choice, OK applies it, and the next showing starts from the new choice.
    void openPreselectsTheOpenConfiguration()
    {
        QVERIFY(QDir().mkpath(projects() + "/Hall"));
        QVERIFY(QDir().mkpath(projects() + "/PLANT"));
        // A plain file among the project folders, which must not turn up in the list.
        QVERIFY(TestSupport::writeFile(projects() + "/readme.txt", "x"));
        writeSettings("Plant"); // the folder differs in letter case from the remembered name
        App app(folder());
        // Set by hand so that the open folder is known in the spelling on disk, whatever the start
        // made of the name Plant.
        app.globals.activeConfigFolder = projects() + "/PLANT";
        QString preselected;
        QStringList listed;
        app.drive = [&](QDialog *d) -> int {
            auto *list = app.find<QListWidget>(d, "ListBox1");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // The current item is null when nothing is selected; the empty string then makes the
            // comparison fail instead of crashing.
            preselected = list->currentItem() ? list->currentItem()->text() : QString();
            // The dialog's choice must match the preselection before any click, so that pressing
            // OK at once keeps the open configuration.
            DRIVE_CHECK(app.openConf->Name_Conf == preselected);
            // A click on the other entry chooses it.
            const int hall = listed.indexOf("Hall");
            // Item rectangles are in viewport coordinates, so the click goes to the viewport and
            // not to the list widget around it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(hall)).center());
            DRIVE_CHECK(app.openConf->Name_Conf == QString("Hall"));
            QTest::mouseClick(app.find<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            return d->result();
        };
        app.click("Btn_Open");
        // Sorted because only the set of names is tested, not the order in which the dialog lists
        // them.
        listed.sort();
        QCOMPARE(listed, (QStringList{"Hall", "PLANT"}));
        QCOMPARE(preselected, QString("PLANT"));
        QCOMPARE(app.globals.activeConfigFolder, projects() + "/Hall");
        QCOMPARE(app.label("L_Name_Conf_L2"), QString("Hall"));

        // A folder made with the file manager meanwhile shows up at the next showing.
        QVERIFY(QDir().mkpath(projects() + "/Annex"));
        app.drive = [&](QDialog *d) -> int {
            auto *list = app.find<QListWidget>(d, "ListBox1");
            // Hall, PLANT and Annex make three; readme.txt is still left out.
            DRIVE_CHECK(list->count() == 3);
            DRIVE_CHECK(list->currentItem()->text() == QString("Hall"));
            return int(QDialog::Rejected);
        };
        app.click("Btn_Open");
        QCOMPARE(app.globals.activeConfigFolder, projects() + "/Hall"); // Cancel changes nothing
    }

    // OK with nothing to choose ends in no open configuration, even though one was set before.
    void openWithAnEmptyListClosesTheConfiguration()
    {
        App app(folder());
        // Names a folder that was never created, as if it had been deleted while the program was
        // running. PROJECTS itself is empty, hence the empty list.
        app.globals.activeConfigName = "Gone";
        app.globals.activeConfigFolder = projects() + "/Gone";
        app.drive = [&](QDialog *d) -> int {
            DRIVE_CHECK(app.find<QListWidget>(d, "ListBox1")->count() == 0);
            DRIVE_CHECK(app.openConf->Name_Conf.isEmpty());
            QTest::mouseClick(app.find<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            return d->result();
        };
        app.click("Btn_Open");
        QVERIFY(!app.globals.configurationOpen());
        QCOMPARE(app.label("L_Name_Conf"), QString("None Configuration Opened "));
    }

    void languageChangeReappliesEveryText()
    {
        // The ¶ signs, written as UTF-8 bytes, bracket a text: they vanish on loading and the
        // blank before the closing one survives. The literal is split before "ffnen" because f is
        // a hex digit and would otherwise be read as part of the escape.
        QVERIFY(TestSupport::writeFile(folder() + "/LANGUAGE/Deutsch.lng",
                                       "STR15 = Neue Konfiguration\nSTR9 = \xC2\xB6Keine Konfiguration \xC2\xB6\n"
                                       "STR100 = Neue Konfiguration anlegen\nSTR200 = Konfiguration \xC3\xB6" "ffnen\n"));
        App app(folder());
        app.globals.languageName = "Deutsch";
        // Loading only replaces the table. The captions change with Change_Language, which reaches
        // the dialogs as well as the main window.
        app.globals.strings.Load_Language(app.globals.languageFolder, app.globals.languageName);
        app.main->Change_Language();
        QCOMPARE(app.find<QPushButton>(app.main.get(), "Btn_New")->text(), QString("Neue Konfiguration"));
        QCOMPARE(app.label("L_Name_Conf"), QString("Keine Konfiguration "));
        // The language file has no line for this text, so the English one stays in place.
        QCOMPARE(app.label("L_Name_Conf_L2"), QString("Use Step1 to open or create new configuration"));
        QCOMPARE(app.newProject->windowTitle(), QString("Neue Konfiguration anlegen"));
        QCOMPARE(app.openConf->windowTitle(), QString::fromUtf8("Konfiguration \xC3\xB6" "ffnen"));
    }

    void aboutStaysEnglishAndOpensTheHomePage()
    {
        App app(folder());
        QList<QUrl> links;
        LinkOpener::setHandler([&](const QUrl &u) { links << u; });
        // Replaces one text and reapplies all, so that a translated title would show up if the
        // about dialog took it from the table.
        app.globals.strings.set(12, "Info");
        app.main->Change_Language();
        app.drive = [&](QDialog *d) -> int {
            QStringList texts;
            for (QLabel *l : d->findChildren<QLabel *>())
                texts << l->text();
            for (const char *t : {"1.301", "GS30517", "GM30517", "Software Tessora ", "Version :", "Document Code :"})
                DRIVE_CHECK(texts.contains(t));
            // The label acts as a link; the handler set above catches the address, so no browser
            // starts.
            QTest::mouseClick(app.find<QLabel>(d, "L_Tarvik"), Qt::LeftButton);
            return int(QDialog::Accepted);
        };
        app.click("Btn_Info");
        QCOMPARE(app.opened, QList<QDialog *>{app.about});
        QCOMPARE(app.about->windowTitle(), QString("About..."));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().path(), QString("/HOME/default.asp"));
        QCOMPARE(links.first().query(), QString("frompg=GS30517"));
        // The main window's web label opens the same page.
        app.click("Btn_Info"); // harmless second showing
        QTest::mouseClick(app.find<QLabel>(app.main.get(), "L_Tarvik"), Qt::LeftButton);
        // One link from the first showing, one from the second, because drive is still set and
        // clicks the label again, and one from the main window: three.
        QCOMPARE(links.size(), 3);
        QCOMPARE(links.last(), links.first());
    }

    // The image has to be complete on disk by the time the update dialog appears, so its size is
    // measured inside the driver and not only afterwards.
    void updateWritesTheImageBeforeTheDialog()
    {
        QVERIFY(QDir().mkpath(projects() + "/Plant/bin"));
        writeSettings("Plant");
        App app(folder());
        bool imageBeforeDialog = false;
        app.drive = [&](QDialog *) -> int {
            // The size of a missing file reads as 0, so this one comparison covers both existence
            // and length.
            imageBeforeDialog = QFileInfo(projects() + "/Plant/bin/bank.bin").size() == 10496;
            return int(QDialog::Rejected);
        };
        app.click("Btn_CreateBin");
        QCOMPARE(app.opened, QList<QDialog *>{app.boot});
        QVERIFY(imageBeforeDialog);
        QVERIFY(app.prompts.errors().isEmpty());
        // Cancelling the update dialog keeps the freshly written image.
        QCOMPARE(QFileInfo(projects() + "/Plant/bin/bank.bin").size(), 10496);
    }

    void profinetXmlWritesTheComposedFile()
    {
        QVERIFY(QDir().mkpath(projects() + "/Plant/bin"));
        QVERIFY(QDir().mkpath(folder() + "/out"));
        writeSettings("Plant");
        App app(folder());
        // Only the folder of this answer is used. The file name in it is made different from the
        // composed one on purpose, so that the checks at the end can tell which name won.
        app.prompts.saveAnswers << folder() + "/out/typed-name.xml";
        app.prompts.answers << Prompts::Answer::Yes; // no ParGen.xml yet: no input data, written anyway
        QString composed;
        app.drive = [&](QDialog *d) -> int {
            QTest::keyClicks(app.find<QLineEdit>(d, "E_XML_User"), "Hall");
            QTest::mouseClick(app.find<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
            // Asked for after OK, so it is the name as built from the finished input.
            composed = app.fileName->Name_File_XML();
            return d->result();
        };
        app.click("Btn_PROFINET_XML");
        QCOMPARE(app.opened, QList<QDialog *>{app.fileName});
        QVERIFY(composed.contains("Hall"));
        // The save dialog is offered the project's own folder, although the answer then goes
        // elsewhere.
        QCOMPARE(app.prompts.lastSaveFolder, projects() + "/Plant");
        // The file takes the composed name in the folder chosen in the save dialog.
        QVERIFY(app.prompts.errors().isEmpty());
        QVERIFY(QFileInfo::exists(folder() + "/out/" + composed));
        QVERIFY(!QFileInfo::exists(folder() + "/out/typed-name.xml"));
    }

    // A plain file named bin makes it impossible to create bank.bin beneath it. One error must
    // appear and the update dialog must stay away, since there is no image to send.
    void updateStopsWhenTheImageCannotBeWritten()
    {
        QVERIFY(QDir().mkpath(projects() + "/Plant"));
        QVERIFY(TestSupport::writeFile(projects() + "/Plant/bin", "not a folder"));
        writeSettings("Plant");
        App app(folder());
        app.click("Btn_CreateBin");
        QCOMPARE(app.prompts.errors().size(), 1);
        QVERIFY(app.opened.isEmpty());
    }

    void closingSurvivesAnUnwritableSettingsFile()
    {
        QVERIFY(QDir().mkpath(folder() + "/Tessora.xml")); // a folder where the file should be
        App app(folder());
        // The window must really be visible first, otherwise the last check would hold without any
        // closing.
        app.main->show();
        app.click("Btn_Close");
        QVERIFY(!app.main->isVisible());
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
