/*
 * Runs the options dialog against a temporary language folder, scripted answers and a local HTTP
 * server, and checks the language pages, the flag pictures, the check boxes and the version check
 * by hand. Options builds the dialog with its callbacks and offers short helpers that find
 * controls by object name. A test usually writes its language files, shows the dialog, queues an
 * answer for each question it will raise, clicks, and then compares the labels with Globals. A
 * choice of language changes the texts at once, but the settings are stored only on OK. For the
 * version check, the server's answer is set first and can be held back, to look at the dialog
 * while a check is pending.
 */
#include "LocalHttpServer.h"
#include "ScriptedPrompts.h"
#include "TestLinks.h"
#include "TestSupport.h"

#include "core/shell/Globals.h"
#include "core/shell/VersionCheck.h"
#include "ui/common/LinkOpener.h"
#include "ui/shell/TFSoftOptions.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The options dialog on its own, over a temporary language folder.
struct Options {
    // Declared before the dialog, as are the globals, prompts and version check. Members are
    // destroyed in reverse order, so the dialog goes first and never outlives what it was given.
    QTemporaryDir dir;
    Globals globals;
    ScriptedPrompts prompts;
    VersionCheck versionCheck;
    std::unique_ptr<TFSoftOptions> dialog;
    // Each call of enableUpdateTimer adds its argument, so a test can tell no call from a call
    // with false.
    QList<bool> timerSwitches;
    int languageChanges = 0;

    Options()
    {
        globals.languageFolder = dir.path();
        globals.softwareCode = "GS30517";
        // The English texts are the starting point; tests compare with them until a language is
        // chosen.
        globals.strings.Build_English_Table();
        dialog = std::make_unique<TFSoftOptions>(globals, prompts);
        // Takes the place of the program's own reaction to a new language: it counts the call and
        // has the dialog set its texts again. The lambda captures this, so an Options object must
        // stay where it was built.
        dialog->changeLanguage = [this] {
            ++languageChanges;
            dialog->Set_Lang();
        };
        dialog->enableUpdateTimer = [this](bool on) { timerSwitches << on; };
        dialog->versionCheck = &versionCheck;
    }
    // Writes one language file, given without its extension. The default content is enough for
    // tests that look only at the list.
    void language(const QString &name, const QByteArray &content = "STR302 = Sprache\n")
    {
        QVERIFY(TestSupport::writeFile(dir.filePath(name + ".lng"), content));
    }
    // Opens the dialog on its connection page, both options on and the version server at server.
    void openForCheck(const LocalHttpServer &server)
    {
        // The address is set before the dialog is shown, so it is in place before a click can
        // start a check.
        versionCheck.setServer(server.url());
        globals.enableInternet = globals.checkUpdateAtStart = true;
        dialog->show();
        dialog->findChild<QTabWidget *>("PC_Options")->setCurrentIndex(1);
    }
    // Gives null when no child has this name and type; the helpers below use the result unchecked,
    // so the name must be one the dialog really uses.
    template <class T> T *find(const char *name) { return dialog->findChild<T *>(QLatin1String(name)); }
    QString text(const char *name) { return find<QLabel>(name)->text(); }
    // Asked relative to the dialog, so the answer tells whether the control itself or a parent
    // inside the dialog is hidden, even while the dialog is closed.
    bool shown(const char *name) { return find<QWidget>(name)->isVisibleTo(dialog.get()); }
    void click(const char *name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    // Collects the texts of the visible slots from L_L1 to L_L6 in order. Unused slots are
    // skipped, so the size of the list is the number of languages on the page.
    QStringList slotNames()
    {
        QStringList names;
        for (int k = 1; k <= 6; ++k) {
            const QByteArray label = "L_L" + QByteArray::number(k);
            if (shown(label.constData()))
                names << text(label.constData());
        }
        return names;
    }
};

// Clicks a check box on its mark, as a user does.
static void tick(QCheckBox *box)
{
    // A check box reacts only on its mark and text, so a click in the middle of a wide box could
    // miss. Eight pixels from the left is on the mark.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

class TestSoftOptions : public QObject {
    Q_OBJECT

private slots:
    // A handler set by a test refers to that test's local variables, so it is taken away before
    // the next test can call it.
    void cleanup() { LinkOpener::setHandler({}); }

    void pages_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<int>("slotCount");
        QTest::addColumn<bool>("next");
        // Six languages fill a page, so the seventh needs a second one and Btn_Next. Exactly six
        // still make one page.
        QTest::newRow("seven") << 7 << "Page 1 / 2" << 6 << true;
        QTest::newRow("six") << 6 << "Page 1 / 1" << 6 << false;
        // With no files the page count is 0 while the current page stays 1, and Btn_Next is
        // visible; nextDoesNothingWithoutLanguages() clicks it.
        QTest::newRow("none") << 0 << "Page 1 / 0" << 0 << true;
    }
    void pages()
    {
        QFETCH(int, files);
        QFETCH(QString, pageText);
        QFETCH(int, slotCount);
        QFETCH(bool, next);
        Options o;
        for (int i = 0; i < files; ++i)
            o.language(QStringLiteral("Lang%1").arg(i));
        o.dialog->show();
        QCOMPARE(o.text("L_Page_Lang"), pageText);
        QCOMPARE(int(o.slotNames().size()), slotCount);
        QVERIFY(!o.shown("Btn_Prev"));
        QCOMPARE(o.shown("Btn_Next"), next);
        QCOMPARE(o.dialog->findChild<QTabWidget *>("PC_Options")->currentIndex(), 0);
    }

    void nextAndPreviousWalkThePages()
    {
        Options o;
        // Sorted ignoring case; the extension is not shown.
        for (const char *name : {"gamma", "Alpha", "delta", "Beta", "eta", "Zeta", "epsilon"})
            o.language(name);
        o.dialog->show();
        // Sorted by character code, Zeta would come third, before the names in small letters.
        // Ignoring case, it is the seventh and moves to page 2.
        QCOMPARE(o.slotNames(), (QStringList{"Alpha", "Beta", "delta", "epsilon", "eta", "gamma"}));
        o.click("Btn_Next");
        // showPage() counts from 1, as the page label does.
        QCOMPARE(o.dialog->showPage(), 2);
        QCOMPARE(o.slotNames(), QStringList{"Zeta"});
        QCOMPARE(o.text("L_Page_Lang"), QString("Page 2 / 2"));
        QVERIFY(o.shown("Btn_Prev"));
        QVERIFY(!o.shown("Btn_Next"));
        o.click("Btn_Prev");
        QCOMPARE(o.dialog->showPage(), 1);
        // Coming back from a page with one name, all six slots must be visible again.
        QCOMPARE(o.slotNames().size(), 6);
        QVERIFY(!o.shown("Btn_Prev"));
    }

    void nextDoesNothingWithoutLanguages()
    {
        Options o;
        o.dialog->show();
        // The button is visible here although there is no page to go to, so the click itself must
        // leave the page number alone.
        o.click("Btn_Next");
        QCOMPARE(o.dialog->showPage(), 1);
        QCOMPARE(o.text("L_Page_Lang"), QString("Page 1 / 0"));
        QVERIFY(o.slotNames().isEmpty());
    }

    void aLongNameIsCutAndHinted()
    {
        Options o;
        const QString name = "Schweizerdeutsch mit allen Fachbegriffen der Inbetriebnahme";
        o.language(name);
        o.dialog->show();
        auto *label = o.find<QLabel>("L_L1");
        // U+2026 is the ellipsis character, the sign that the text was cut.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->width() <= TFSoftOptions::SlotLabelWidth);
        // The tooltip carries the full name, since the label can no longer show it.
        QCOMPARE(label->toolTip(), name);
        // The whole name is still the language chosen.
        o.prompts.answers << Prompts::Answer::Yes;
        o.click("L_L1");
        QCOMPARE(o.dialog->languageInUse(), name);
    }

    void onlyPlainWritableFilesAreListed()
    {
        Options o;
        o.language("Deutsch");
        o.language("ReadOnly");
        // Without write permission for anyone the file is left out of the list, although it can be
        // read.
        QVERIFY(QFile::setPermissions(o.dir.filePath("ReadOnly.lng"), QFile::ReadOwner | QFile::ReadGroup));
        o.language(".Hidden");
        // A folder whose name ends in .lng must not pass for a language file.
        QVERIFY(QDir(o.dir.path()).mkdir("Folder.lng"));
        QVERIFY(TestSupport::writeFile(o.dir.filePath("Notes.txt"), "STR1 = x\n"));
        // Where the system makes no such link, the list is the same without it.
        const TestSupport::Made link = TestSupport::makeSymlink(o.dir.filePath("Deutsch.lng"), o.dir.filePath("Link.lng"));
        // Only a failed attempt stops the test. A system without such links reports another kind,
        // and the expected list is the same.
        QVERIFY2(link.kind != TestSupport::Made::Failed, qPrintable(link.why));
        const TestSupport::Made pipe = TestSupport::makeFifo(o.dir.filePath("Pipe.lng"));
        QVERIFY2(pipe.kind != TestSupport::Made::Failed, qPrintable(pipe.why));
#ifdef Q_OS_UNIX
        // Loaded as name + ".lng", which would not find it here.
        QVERIFY(TestSupport::writeFile(o.dir.filePath("Upper.LNG"), "STR1 = x\n"));
#endif
        o.dialog->show();
        // languages() keeps the extension that the slots leave out. A name with a leading dot is
        // listed and sorts before the letters.
        QCOMPARE(o.dialog->languages(), (QStringList{".Hidden.lng", "Deutsch.lng"}));
    }

    void shippedLanguagesJoinTheUsersOwn()
    {
        Options o;
        QTemporaryDir shipped;
        // Set before the dialog is shown, so the first listing already covers both folders.
        o.globals.shippedLanguageFolder = shipped.path();
        QVERIFY(TestSupport::writeFile(shipped.filePath("Deutsch.lng"), "STR302 = Sprache (shipped)\n"));
        QVERIFY(TestSupport::writeFile(shipped.filePath("Italiano.lng"), "STR302 = Lingua\n"));
        QImage green(48, 48, QImage::Format_RGB888);
        green.fill(Qt::green);
        QVERIFY(green.save(shipped.filePath("DefaultFlag.bmp")));
        // The same name as a shipped file but with another text, so the string loaded later tells
        // which of the two was read.
        o.language("Deutsch", "STR302 = Sprache (mine)\n");
        o.dialog->show();
        // Deutsch is in both folders but appears once.
        QCOMPARE(o.dialog->languages(), (QStringList{"Deutsch.lng", "Italiano.lng"}));
        QVERIFY(o.shown("I_L1") && o.shown("I_L2")); // the shipped default picture serves both
        o.prompts.answers << Prompts::Answer::Yes << Prompts::Answer::Yes;
        o.click("L_L1");
        // The user's own file wins over the shipped one of the same name.
        QCOMPARE(o.globals.strings.at(302), QString("Sprache (mine)"));
        o.click("L_L2");
        // Italiano exists only in the shipped folder, so the text must have been read from there.
        QCOMPARE(o.globals.strings.at(302), QString("Lingua"));
    }

    void flagsFallBackToTheDefaultPicture()
    {
        Options o;
        for (const char *name : {"Deutsch", "Italiano", "Klingon"})
            o.language(name);
        QImage red(48, 48, QImage::Format_RGB888);
        red.fill(Qt::red);
        QVERIFY(red.save(o.dir.filePath("Deutsch.bmp")));
        // The name fits the language but the content is no image, so this language counts as
        // having no picture.
        QVERIFY(TestSupport::writeFile(o.dir.filePath("Klingon.bmp"), "not a picture"));
        o.dialog->show();
        // Without DefaultFlag.bmp only the language with a readable picture of its own has one.
        QVERIFY(o.shown("I_L1"));
        QVERIFY(!o.shown("I_L2"));
        QVERIFY(!o.shown("I_L3"));
        QCOMPARE(o.slotNames(), (QStringList{"Deutsch", "Italiano", "Klingon"}));
        QImage grey(48, 48, QImage::Format_RGB888);
        grey.fill(Qt::gray);
        QVERIFY(grey.save(o.dir.filePath("DefaultFlag.bmp")));
        // Opening the dialog again makes it look for the pictures anew, which brings in the
        // default flag just saved.
        o.dialog->hide();
        o.dialog->show();
        for (const char *picture : {"I_L1", "I_L2", "I_L3"})
            QVERIFY2(o.shown(picture), picture);
        // The colour of one pixel tells the pictures apart: red is the language's own, grey the
        // default.
        QCOMPARE(o.find<QLabel>("I_L1")->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(o.find<QLabel>("I_L2")->pixmap().toImage().pixelColor(10, 10), QColor(Qt::gray));
    }

    void aFlagPictureIsABitmapOnly()
    {
        // A picture of another format, found by its content, is not taken: an SVG image names files
        // that Qt would open in turn (a FIFO there hangs the window).
        Options o;
        o.language("Deutsch");
        QImage red(48, 48, QImage::Format_RGB888);
        red.fill(Qt::red);
        // Red is the colour that would show if the SVG were drawn and its linked image opened.
        QVERIFY(red.save(o.dir.filePath("elsewhere.png")));
        QVERIFY(TestSupport::writeFile(
            o.dir.filePath("Deutsch.bmp"),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"48\" "
            "height=\"48\"><image width=\"48\" height=\"48\" xlink:href=\""
                + QFile::encodeName(o.dir.filePath("elsewhere.png")) + "\"/></svg>"));
        QImage grey(48, 48, QImage::Format_RGB888);
        grey.fill(Qt::gray);
        QVERIFY(grey.save(o.dir.filePath("DefaultFlag.bmp")));
        o.dialog->show();
        QVERIFY(o.shown("I_L1"));
        // Grey proves that the file was refused and the default flag taken, as for a language
        // without a picture.
        QCOMPARE(o.find<QLabel>("I_L1")->pixmap().toImage().pixelColor(10, 10), QColor(Qt::gray));
    }

    void choosingALanguageAsksFirst_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("language");
        QTest::newRow("by the label") << "L_L1" << "Deutsch";
        // Uses the second slot and its picture, so the test also shows that each slot leads to its
        // own language.
        QTest::newRow("by the picture") << "I_L2" << "Italiano";
    }
    void choosingALanguageAsksFirst()
    {
        QFETCH(QString, slot);
        QFETCH(QString, language);
        Options o;
        // The bytes C2 B6 are the sign ¶ in UTF-8. STR304 and STR305 end with it, yet the labels
        // checked below must end with ": Deutsch" and "1 / 1".
        o.language("Deutsch", "STR302 = Sprache\nSTR304 = \xC2\xB6" "Gew\xC3\xA4hlte Sprache: \xC2\xB6\nSTR305 = Seite \xC2\xB6\n");
        o.language("Italiano", "STR302 = Lingua\nSTR304 = \xC2\xB6Lingua selezionata: \xC2\xB6\nSTR305 = Pagina \xC2\xB6\n");
        // Without a default flag the picture slots would be hidden, and the row that clicks I_L2
        // would have nothing to click.
        QImage flag(48, 48, QImage::Format_RGB888);
        flag.fill(Qt::green);
        QVERIFY(flag.save(o.dir.filePath("DefaultFlag.bmp")));
        o.dialog->show();
        QCOMPARE(o.text("L_Sel_Lang"), QString("Selected Language : English"));

        // No: nothing changes.
        o.prompts.answers << Prompts::Answer::No;
        o.click(slot.toLatin1().constData());
        QCOMPARE(o.prompts.texts(), QStringList{"Do you want to change the Language from English to " + language + "?"});
        // After No the callback has not run, so no window was asked to change its texts.
        QCOMPARE(o.languageChanges, 0);
        QCOMPARE(o.dialog->languageInUse(), QString("English"));

        // Yes: the table and every window take the language at once; the setting stays until OK.
        o.prompts.answers << Prompts::Answer::Yes;
        o.click(slot.toLatin1().constData());
        QCOMPARE(o.languageChanges, 1);
        QCOMPARE(o.dialog->languageInUse(), language);
        // languageInUse() already gives the new language, while the stored setting still says
        // English.
        QCOMPARE(o.globals.languageName, QString("English"));
        const QString tab = language == "Deutsch" ? "Sprache" : "Lingua";
        QCOMPARE(o.dialog->findChild<QTabWidget *>("PC_Options")->tabText(0), tab);
        QVERIFY(o.text("L_Sel_Lang").endsWith(": " + language));
        QVERIFY(o.text("L_Page_Lang").endsWith("1 / 1"));
        // This holds for Italian too: "Pagina" and "Page" part at the fourth letter.
        QVERIFY(!o.text("L_Page_Lang").startsWith("Page"));

        // The same language again is still asked.
        o.prompts.answers << Prompts::Answer::Yes;
        o.click(slot.toLatin1().constData());
        // One No and two Yes: choosing the language already in use raises the question like any
        // other choice.
        QCOMPARE(o.prompts.shown.size(), 3);
        QCOMPARE(o.prompts.shown.last().text, "Do you want to change the Language from " + language + " to " + language + "?");
    }

    void cancelKeepsTheTextsButNotTheSetting()
    {
        Options o;
        o.language("Deutsch", "STR302 = Sprache\n");
        o.dialog->show();
        o.prompts.answers << Prompts::Answer::Yes;
        o.click("L_L1");
        o.click("Btn_Cancel");
        QCOMPARE(o.dialog->result(), int(QDialog::Rejected));
        QCOMPARE(o.globals.languageName, QString("English"));
        // Cancel does not load English again: the texts stay German while the stored name is still
        // English.
        QCOMPARE(o.globals.strings.at(302), QString("Sprache"));
        // The update timer is not touched on Cancel, not even with false.
        QVERIFY(o.timerSwitches.isEmpty());
        // Opened again, the dialog names the language in force.
        o.dialog->show();
        QCOMPARE(o.text("L_Sel_Lang"), QString("Selected Language : English"));
    }

    void aVanishedLanguageFileLeavesEnglish()
    {
        Options o;
        o.language("Deutsch", "STR302 = Sprache\n");
        // A stale text in the table. It must be gone afterwards, which shows that the English
        // texts are set again even when the file cannot be read.
        o.globals.strings.set(302, "left over");
        o.dialog->show();
        // Removed after the dialog has listed it, so the slot is still there to be clicked.
        QVERIFY(QFile::remove(o.dir.filePath("Deutsch.lng")));
        o.prompts.answers << Prompts::Answer::Yes;
        o.click("L_L1");
        QCOMPARE(o.globals.strings.at(302), QString("Language"));
        // The dialog still names the language chosen, though the texts are English.
        QCOMPARE(o.dialog->languageInUse(), QString("Deutsch"));
        QCOMPARE(o.globals.languageName, QString("English"));
    }

    void checkBoxesEnableTheControlsBelow()
    {
        Options o;
        o.globals.enableInternet = true;
        o.globals.checkUpdateAtStart = true;
        o.dialog->show();
        auto *internet = o.find<QCheckBox>("CB_En_Con");
        auto *update = o.find<QCheckBox>("CB_Update");
        auto *check = o.find<QPushButton>("Btn_Check_Update");
        QVERIFY(internet->isChecked() && update->isChecked());
        QVERIFY(update->isEnabled() && check->isEnabled());
        QVERIFY(!o.shown("LL_Check_Update"));

        o.dialog->findChild<QTabWidget *>("PC_Options")->setCurrentIndex(1);
        // The update box controls only the button; it stays enabled itself, so it can be ticked
        // again.
        tick(update);
        QVERIFY(update->isEnabled() && !check->isEnabled());
        tick(update);
        QVERIFY(check->isEnabled());
        // The connection box is above both others, so turning it off disables the update box and
        // the button together.
        tick(internet);
        QVERIFY(!update->isEnabled() && !check->isEnabled());
        QVERIFY(update->isChecked()); // the mark stays
        tick(internet);
        QVERIFY(update->isEnabled() && check->isEnabled());
    }

    void okTakesTheChoices_data()
    {
        QTest::addColumn<bool>("internet");
        QTest::addColumn<bool>("update");
        QTest::newRow("both on") << true << true;
        // The two settings are stored as marked, even though the update box is disabled while the
        // connection is off.
        QTest::newRow("internet off, update mark kept") << false << true;
        QTest::newRow("update off") << true << false;
    }
    void okTakesTheChoices()
    {
        QFETCH(bool, internet);
        QFETCH(bool, update);
        Options o;
        o.language("Italiano", "STR302 = Lingua\n");
        o.globals.checkUpdateAtStart = true;
        o.globals.enableInternet = true;
        o.dialog->show();
        o.prompts.answers << Prompts::Answer::Yes;
        o.click("L_L1");
        o.find<QCheckBox>("CB_Update")->setChecked(update);
        // Set after the update box, so that box gets its mark while it is still enabled.
        o.find<QCheckBox>("CB_En_Con")->setChecked(internet);
        o.find<QCheckBox>("CB_Soft_Set_Jump_Table")->setChecked(true);
        o.find<QCheckBox>("CB_DoubleClick_Auto_Size")->setChecked(true);
        o.click("Btn_OK");
        QCOMPARE(o.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(o.globals.languageName, QString("Italiano"));
        QCOMPARE(o.globals.enableInternet, internet);
        QCOMPARE(o.globals.checkUpdateAtStart, update);
        QVERIFY(o.globals.enterJumpsToNextField);
        QVERIFY(o.globals.doubleClickAutoSize);
        // Expects exactly one call, with true only if both options are on. For internet off and
        // update on, the list is {false}, although checkUpdateAtStart is stored as true.
        QCOMPARE(o.timerSwitches, QList<bool>{internet && update});
    }

    // The shipped translations fit their places: a text cut with "…" is a text the user cannot read.
    void shippedTextsFit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("German") << "Deutsch";
        QTest::newRow("Italian") << "Italiano";
    }
    void shippedTextsFit()
    {
        QFETCH(QString, language);
        Options o;
        QString loaded = language;
        // The name is passed in a variable of its own; comparing it afterwards shows whether the
        // language asked for was kept.
        o.globals.strings.Load_Language(TestSupport::dataPath(QStringLiteral("../../packaging/language")), loaded);
        QCOMPARE(loaded, language);
        // Puts the loaded texts on the controls; until then the dialog still carries the ones it
        // was built with.
        o.dialog->Set_Lang();
        // QAbstractButton is the base of push buttons and check boxes, so one loop covers both.
        for (const QAbstractButton *b : o.dialog->findChildren<QAbstractButton *>())
            QVERIFY2(!b->text().contains(QChar(0x2026)), qPrintable(b->objectName() + ": " + b->text()));
        for (const QLabel *l : o.dialog->findChildren<QLabel *>())
            QVERIFY2(!l->text().contains(QChar(0x2026)), qPrintable(l->objectName() + ": " + l->text()));
    }

    void enterMeansOk()
    {
        Options o;
        o.dialog->show();
        // Sent to the dialog itself and not to a focused control, so it tests the dialog's own
        // handling of Enter.
        QTest::keyClick(o.dialog.get(), Qt::Key_Return);
        QCOMPARE(o.dialog->result(), int(QDialog::Accepted));
    }

    void checkByHand_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The line break after the number must not disturb the comparison of versions; the next
        // row comes without one.
        QTest::newRow("newer") << QByteArray("200 OK") << QByteArray("VER. 1.302\r\n")
                               << "New Version Available. Click Here for more Details";
        QTest::newRow("same") << QByteArray("200 OK") << QByteArray("VER. 1.301") << "No Update Available";
        // An error from the server reads the same to the user as being up to date.
        QTest::newRow("not found") << QByteArray("404 Not Found") << QByteArray() << "No Update Available";
    }
    void checkByHand()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        LocalHttpServer server;
        server.reply(status, body);
        Options o;
        o.openForCheck(server);
        QList<QUrl> links;
        LinkOpener::setHandler([&](const QUrl &u) { links << u; });

        o.click("Btn_Check_Update");
        o.click("Btn_Check_Update"); // while the first is pending: nothing more
        QTRY_VERIFY(!o.dialog->checkPending());
        // Two clicks but one request: the second came while the first check was pending and
        // started nothing.
        QCOMPARE(server.requests.size(), 1);
        auto *result = o.find<QLabel>("LL_Check_Update");
        QVERIFY(result->isVisible());
        if (shown.startsWith("New")) {
            QVERIFY(result->text().contains(">" + shown + "</a>"));
            // The signal is sent directly, as if the link had been clicked. section() takes what
            // stands between the first and second quotation mark, which is the link target.
            emit result->linkActivated(result->text().section('"', 1, 1));
            QCOMPARE(links, QList<QUrl>{o.versionCheck.downloadPage()});
            QCOMPARE(links.first().path(), QString("/Home/download/download.asp"));
            QCOMPARE(links.first().fragment(), QString("GX30517"));
        } else {
            // Only the message about a newer version is a link; the others are shown as plain
            // text.
            QCOMPARE(result->textFormat(), Qt::PlainText);
            QCOMPARE(result->text(), shown);
        }
        QVERIFY(o.prompts.shown.isEmpty());
        // The next opening starts without the old result.
        o.dialog->hide();
        o.dialog->show();
        QVERIFY(!result->isVisible());
    }

    // While the server has not answered, the line says so, the button waits and the cursor is busy; the
    // result of the check before is gone.
    void aCheckByHandShowsThatItRuns()
    {
        LocalHttpServer server;
        server.reply("200 OK", "VER. 1.301");
        Options o;
        o.openForCheck(server);
        auto *result = o.find<QLabel>("LL_Check_Update");
        auto *button = o.find<QPushButton>("Btn_Check_Update");
        // This first check leaves a finished result on the line, which the second one must replace
        // as soon as it starts.
        o.click("Btn_Check_Update");
        QTRY_VERIFY(!o.dialog->checkPending());
        QCOMPARE(result->text(), QString("No Update Available"));

        server.reply("200 OK", "VER. 1.302");
        // From here requests reach the server but get no answer until releaseAnswers(), so the
        // pending state lasts long enough to look at.
        server.holdAnswers();
        o.click("Btn_Check_Update");
        QTRY_COMPARE(server.requests.size(), 2);
        QVERIFY(o.dialog->checkPending());
        QVERIFY(result->isVisible());
        QCOMPARE(result->text(), QString("Checking for a newer version ..."));
        QVERIFY(!button->isEnabled());
        QCOMPARE(o.dialog->cursor().shape(), Qt::BusyCursor);

        server.releaseAnswers();
        QTRY_VERIFY(!o.dialog->checkPending());
        QVERIFY(result->text().contains(">New Version Available. Click Here for more Details</a>"));
        QVERIFY(button->isEnabled());
        QCOMPARE(o.dialog->cursor().shape(), Qt::ArrowCursor);
    }

    // An answer that comes after the user switched the connection off or left the dialog is not shown;
    // the check that was left does not keep the next one from starting.
    void anAnswerToACheckLeftIsDropped_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("internet switched off") << "CB_En_Con";
        QTest::newRow("update switched off") << "CB_Update";
        QTest::newRow("Cancel") << "Btn_Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("OK") << "Btn_OK";
    }
    void anAnswerToACheckLeftIsDropped()
    {
        QFETCH(QString, how);
        LocalHttpServer server;
        // The held answer announces a newer version, so it would be plain to see if it still came
        // through.
        server.reply("200 OK", "VER. 1.302");
        server.holdAnswers();
        Options o;
        o.openForCheck(server);
        auto *result = o.find<QLabel>("LL_Check_Update");
        o.click("Btn_Check_Update");
        // The request must have reached the server before the dialog is left; otherwise no late
        // answer would be tested.
        QTRY_COMPARE(server.requests.size(), 1);

        if (how == "Esc")
            QTest::keyClick(o.dialog.get(), Qt::Key_Escape);
        else if (how.startsWith("CB_"))
            tick(o.find<QCheckBox>(how.toLatin1().constData()));
        else
            o.click(how.toLatin1().constData());
        // The check ends at the moment it is left, while the server is still holding its answer.
        QVERIFY(!o.dialog->checkPending());
        QCOMPARE(o.dialog->cursor().shape(), Qt::ArrowCursor);
        server.releaseAnswers();
        // Gives the released answer time to arrive. There is no event to wait for, since nothing
        // is supposed to happen.
        QTest::qWait(200);
        QVERIFY(!result->isVisibleTo(o.dialog.get()));
        QVERIFY(!result->text().contains("New Version"));

        // Back on (or opened again), a new check starts and is answered.
        if (how.startsWith("CB_"))
            tick(o.find<QCheckBox>(how.toLatin1().constData()));
        else
            o.dialog->show();
        // A dialog opened again may be on another page, so the connection page is chosen before
        // the click.
        o.dialog->findChild<QTabWidget *>("PC_Options")->setCurrentIndex(1);
        o.click("Btn_Check_Update");
        // The second request shows that the check that was left does not block a new one.
        QTRY_COMPARE(server.requests.size(), 2);
        QTRY_VERIFY(result->text().contains("New Version"));
    }

    // The result line speaks the language chosen after the check, as every other text does.
    void theResultFollowsALanguageChange()
    {
        LocalHttpServer server;
        server.reply("200 OK", "VER. 1.301");
        Options o;
        // Holds just the two texts that the result line needs here: no update, and a check still
        // running.
        o.language("Deutsch", "STR315 = Kein Update verf\xC3\xBCgbar\nSTR322 = Suche ...\n");
        o.openForCheck(server);
        o.click("Btn_Check_Update");
        QTRY_VERIFY(!o.dialog->checkPending());
        auto *result = o.find<QLabel>("LL_Check_Update");
        QCOMPARE(result->text(), QString("No Update Available"));
        o.prompts.answers << Prompts::Answer::Yes;
        o.click("L_L1");
        // No new check was made: the line already on display was written again in the new
        // language.
        QCOMPARE(result->text(), QString("Kein Update verf\u00FCgbar"));
        // isHidden() looks at the label alone, whichever page is open: the change of language must
        // not hide the result.
        QVERIFY(!result->isHidden());

        // And so does the line of a check still running.
        server.holdAnswers();
        o.click("Btn_Check_Update");
        QTRY_COMPARE(server.requests.size(), 2);
        QCOMPARE(result->text(), QString("Suche ..."));
        server.releaseAnswers();
        // The answer that arrives after the change is worded in the new language as well.
        QTRY_COMPARE(result->text(), QString("Kein Update verf\u00FCgbar"));
    }
};

QTEST_MAIN(TestSoftOptions)
#include "tst_softoptions.moc"
