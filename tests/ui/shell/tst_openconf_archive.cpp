/*
 * Exercises the archive buttons of the dialog that opens configurations, without a main window.
 * Before each case init() builds a new program folder with one configuration, Plant, and shows the
 * dialog on it. File names and the name for an import come from ScriptedPrompts, where they must
 * be queued before the button is clicked. The results are checked on disk, in the list and through
 * ConfigArchive, which also makes the archives for the import cases.
 */
#include "ScriptedPrompts.h"
#include "TestSupport.h"
#include "core/archive/ConfigArchive.h"
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"
#include "ui/shell/TFOpenConf.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The Open Configuration dialog's Export and Import buttons, driven through their controls.
class TestOpenConfArchive : public QObject {
    Q_OBJECT
private slots:
    void init();
    void buttonsLeaveTheStatedControlsInPlace();
    void exportWritesTheSelectedConfiguration();
    void exportCancelledOrWithoutSelection();
    void importAddsAndChoosesTheConfiguration();
    void importRefusals_data();
    void importRefusals();

private:
    // The dialog is declared after the folder, the globals and the prompts it works with, so it is
    // destroyed before them.
    std::unique_ptr<QTemporaryDir> dir;
    Globals g;
    ScriptedPrompts prompts;
    std::unique_ptr<TFOpenConf> dialog;
    QPushButton *button(const char *name) { return dialog->findChild<QPushButton *>(name); }
    QString zip;
};

// Runs before each case and each data row. The members live on between cases, so g and prompts are
// replaced; otherwise unused answers and old messages would reach the next case.
void TestOpenConfArchive::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    g = Globals();
    g.strings.Build_English_Table();
    g.softwareCode = "GS30517";
    // Sets the folders in g, so it must come before projectsFolder is used. Plant is created
    // before the dialog is shown, because the list is filled at the showing.
    Workspace::initFolders(g, dir->filePath("program"));
    QVERIFY(TestSupport::writeFile(g.projectsFolder + "/Plant/ParGen.xml", "<Par_Gen/>"));
    // A uniform filling of known length, so that the import test can compare the whole file after
    // its way through an archive.
    QVERIFY(TestSupport::writeFile(g.projectsFolder + "/Plant/bin/bank.bin", QByteArray(10496, '\x11')));
    prompts = ScriptedPrompts();
    dialog = std::make_unique<TFOpenConf>(g, nullptr, &prompts);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Only a path so far; no file exists yet. It lies outside the program folder, so an archive
    // cannot turn up among the projects.
    zip = dir->filePath("Plant.zip");
}

void TestOpenConfArchive::buttonsLeaveTheStatedControlsInPlace()
{
    QPushButton *exp = button("Btn_Export");
    QPushButton *imp = button("Btn_Import");
    QVERIFY(exp && imp);
    QCOMPARE(exp->text(), QString("Export"));
    QCOMPARE(imp->text(), QString("Import"));
    QCOMPARE(exp->toolTip(), g.str(210));
    // Without autoDefault neither button becomes the default by taking the focus, so Enter does
    // not start an export or import that way.
    QVERIFY(!exp->autoDefault() && !imp->autoDefault());
    QCOMPARE(dialog->size(), QSize(377, 351));
    // OK and Cancel stay 110 x 28 at the bottom right, the list where it was; the new buttons touch none.
    const auto place = [&](QWidget *w) { return QRect(w->mapTo(dialog.get(), QPoint()), w->size()); };
    QWidget *ok = button("Btn_OK");
    QWidget *cancel = button("Btn_Cancel");
    // With the numbers worked out, Cancel starts at x = 377 - 8 - 110 = 259 and OK at 259 - 8 -
    // 110 = 141, both at y = 351 - 40 + 6 = 317.
    QCOMPARE(place(cancel), QRect(377 - 8 - 110, 351 - 40 + 6, 110, 28));
    QCOMPARE(place(ok), QRect(377 - 8 - 110 - 8 - 110, 351 - 40 + 6, 110, 28));
    QWidget *list = dialog->findChild<QListWidget *>("ListBox1");
    QCOMPARE(list->pos(), QPoint(16, 94));
    for (QWidget *w : {static_cast<QWidget *>(exp), static_cast<QWidget *>(imp)})
        for (QWidget *stated : {ok, cancel, list})
            QVERIFY(!place(w).intersects(place(stated)));
    QVERIFY(!place(exp).intersects(place(imp)));
    // The window is sizeable: made narrow, it never covers OK or Cancel with a new button.
    for (const int width : {300, 200}) {
        dialog->resize(width, 351);
        // Lets pending layout work finish before positions are read. A new button may then be
        // hidden for lack of room, but must not overlap OK or Cancel.
        QCoreApplication::processEvents();
        for (QWidget *w : {static_cast<QWidget *>(exp), static_cast<QWidget *>(imp)})
            for (QWidget *stated : {ok, cancel})
                QVERIFY2(!w->isVisible() || !place(w).intersects(place(stated)), qPrintable(QString::number(width)));
    }
    // Back at full width, buttons that were hidden have to return.
    dialog->resize(377, 351);
    QCoreApplication::processEvents();
    QVERIFY(exp->isVisible() && imp->isVisible());

    // A language text too long for the small button is cut, not spilled over its neighbours.
    g.strings.set(208, "Konfiguration exportieren");
    dialog->Set_Lang();
    // The cut text must end in an ellipsis and fit the width, and the button must not have grown
    // to make room for it.
    QVERIFY(exp->text().endsWith(QChar(0x2026)));
    QVERIFY(exp->fontMetrics().horizontalAdvance(exp->text()) <= exp->width());
    QCOMPARE(exp->size(), QSize(60, 28));
}

void TestOpenConfArchive::exportWritesTheSelectedConfiguration()
{
    prompts.saveAnswers << zip;
    QTest::mouseClick(button("Btn_Export"), Qt::LeftButton);
    QCOMPARE(prompts.errors(), QStringList());
    QCOMPARE(prompts.lastSaveFileName, QString("Plant.zip"));
    // Reads the archive back from disk, so the test proves a usable file and not merely that one
    // was created. m.ok() has to be checked before the manifest is used.
    const Result<ConfigArchive::Manifest> m = ConfigArchive::readManifest(zip);
    QVERIFY2(m.ok(), qPrintable(m.error()));
    QCOMPARE(m->name, QString("Plant"));
    QCOMPARE(m->programVersion, QString("1.301"));
    QVERIFY(dialog->isVisible()); // the dialog stays open for the user's choice
}

void TestOpenConfArchive::exportCancelledOrWithoutSelection()
{
    QTest::mouseClick(button("Btn_Export"), Qt::LeftButton); // the save dialog is cancelled
    QVERIFY(!QFileInfo::exists(zip));
    QCOMPARE(prompts.errors(), QStringList());

    // Removes the only configuration, so that nothing can be selected at the next showing.
    QVERIFY(QDir(g.projectsFolder + "/Plant").removeRecursively());
    dialog->hide();
    dialog->show(); // the list is rebuilt: empty
    prompts.saveAnswers << zip;
    QTest::mouseClick(button("Btn_Export"), Qt::LeftButton);
    // The message comes instead of an export: a file name was queued, yet no archive may appear.
    QCOMPARE(prompts.errors(), QStringList{g.str(18)});
    QVERIFY(!QFileInfo::exists(zip));
}

void TestOpenConfArchive::importAddsAndChoosesTheConfiguration()
{
    // Makes the archive directly, so this case does not depend on the Export button.
    QVERIFY(ConfigArchive::exportConfiguration(g.projectsFolder + "/Plant", zip, {"1.301", "Plant", {}}).ok());
    prompts.openAnswers << zip;
    // Plant still exists, and importing under that name would be refused, so the user answers with
    // another name.
    prompts.textAnswers << QString("Copy");
    QTest::mouseClick(button("Btn_Import"), Qt::LeftButton);
    QCOMPARE(prompts.errors(), QStringList());
    QCOMPARE(prompts.lastTextInitial, QString("Plant")); // the archive's name is proposed
    QCOMPARE(TestSupport::readAll(g.projectsFolder + "/Copy/bin/bank.bin"), QByteArray(10496, '\x11'));
    auto *list = dialog->findChild<QListWidget *>("ListBox1");
    // Checked first, because the next comparison would use a null item if nothing were selected.
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->text(), QString("Copy"));
    QCOMPARE(dialog->Name_Conf, QString("Copy"));
    // OK opens it as any chosen configuration.
    QTest::mouseClick(button("Btn_OK"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

void TestOpenConfArchive::importRefusals_data()
{
    QTest::addColumn<QString>("name"); // the answer to the name question; "CANCEL" cancels it
    QTest::addColumn<bool>("hostile");
    QTest::addColumn<int>("message"); // the string-table message shown; 0: none; -1: the archive's refusal
    QTest::newRow("existing name") << "Plant" << false << 106;
    QTest::newRow("empty name") << "" << false << 107;
    QTest::newRow("hidden folder") << ".Copy" << false << 111;
    QTest::newRow("name question cancelled") << "CANCEL" << false << 0;
    QTest::newRow("not an archive") << "Copy" << true << -1;
}

void TestOpenConfArchive::importRefusals()
{
    QFETCH(QString, name);
    QFETCH(bool, hostile);
    QFETCH(int, message);
    // Turns the number into the text to look for: 106 gives that entry of the string table, -1 a
    // part of the archive's own message, 0 an empty text that stands for no message.
    const QString error = message > 0 ? g.str(message) : message < 0 ? QString("is refused") : QString();
    // The file begins with the signature of a zip entry but holds nothing valid after it, so
    // looking at the first bytes is not enough to refuse it.
    if (hostile)
        QVERIFY(TestSupport::writeFile(zip, "PK\x03\x04 not really"));
    else
        QVERIFY(ConfigArchive::exportConfiguration(g.projectsFolder + "/Plant", zip, {"1.301", "Plant", {}}).ok());
    // Hidden entries are listed too, so a working folder left over from a refused import would be
    // noticed.
    const QStringList before = QDir(g.projectsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    prompts.openAnswers << zip;
    // With no text answer queued, the name question counts as cancelled.
    if (name != "CANCEL")
        prompts.textAnswers << name;
    QTest::mouseClick(button("Btn_Import"), Qt::LeftButton);
    if (error.isEmpty()) {
        QCOMPARE(prompts.errors(), QStringList());
    } else {
        QCOMPARE(prompts.errors().size(), 1);
        // Searches for a part of the message, because the refusal of an archive may say more than
        // the words expected here.
        QVERIFY2(prompts.errors().first().contains(error), qPrintable(prompts.errors().first()));
    }
    QCOMPARE(QDir(g.projectsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // Matters above all for the row with the existing name: the configuration already there must
    // keep its contents.
    QCOMPARE(TestSupport::readAll(g.projectsFolder + "/Plant/ParGen.xml"), QByteArray("<Par_Gen/>"));
}

QTEST_MAIN(TestOpenConfArchive)
#include "tst_openconf_archive.moc"
