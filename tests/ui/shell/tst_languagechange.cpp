#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "core/text/StringTable.h"
#include "core/shell/Globals.h"
#include "ui/comm/TFParGen.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"

#include "ui/common/Prompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Every text a window shows: caption, labels, buttons, tabs, list entries, table headings and hints.
QStringList shownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() != window) // a dialog owned by this window speaks for itself
            continue;
        if (!w->toolTip().isEmpty())
            texts << w->toolTip();
        if (auto *l = qobject_cast<QLabel *>(w))
            texts << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *m = view->model();
            for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
                for (int i = 0; i < (o == Qt::Horizontal ? m->columnCount() : m->rowCount()); ++i)
                    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                        texts << m->headerData(i, o, role).toString();
            // Tables keep some headings in cells of their own (row names, a heading row).
            for (int r = 0; r < m->rowCount(); ++r)
                for (int c = 0; c < m->columnCount(); ++c)
                    for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)})
                        texts << m->index(r, c).data(role).toString();
        }
    }
    texts.removeAll(QString());
    return texts;
}

// A language in which every text of the table is marked with its number, so that a text still in
// English on screen stands out.
QByteArray markedLanguage()
{
    QByteArray file;
    for (int n = 0; n < StringTable::StringTableSize; ++n) {
        const QString english = StringTable::englishText(n);
        if (english != QLatin1String(" "))
            file += "STR" + QByteArray::number(n) + " = \xC2\xB6<" + QByteArray::number(n) + ">" + english.toUtf8()
                    + "\xC2\xB6\n";
    }
    return file;
}

// The shipped languages and Qt's translations, placed in a program folder as a build places them.
void placeShippedLanguages(const QDir &programFolder)
{
    for (const auto &[from, to] : {std::pair{QStringLiteral(TESSORA_BUILD_LANGUAGE), QStringLiteral("LANGUAGE")},
                                   std::pair{QStringLiteral(TESSORA_BUILD_TRANSLATIONS), QStringLiteral("translations")}}) {
        QDir().mkpath(programFolder.filePath(to));
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::copy(QDir(from).filePath(name), programFolder.filePath(to + '/' + name));
    }
}

// The texts Qt gives the buttons of a question and the labels of the save dialog, read from the real
// windows the program shows, which are then closed.
QStringList qtTexts()
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            texts << box->button(button)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    DialogPrompts prompts;
    prompts.confirmYesNoCancel(nullptr, QStringLiteral("?"));
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const char *label : {"lookInLabel", "fileNameLabel"})
            texts << dialog->findChild<QLabel *>(label)->text();
        texts << dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save)->text();
        dialog->reject();
    });
    prompts.saveFileName(nullptr, QString(), QDir::tempPath(), QStringLiteral("x.xml"), QStringLiteral("XML (*.xml)"));
    return texts;
}

}

// The configurator's windows as the program creates them, in a temporary program folder.
struct App {
    QTemporaryDir dir;
    Globals globals;
    ScriptedPrompts prompts;
    std::unique_ptr<TFTessoraFirmWare> main;
    TFTessoraFirmWare::Windows windows;

    // before: what the program folder holds before the program starts.
    explicit App(const std::function<void(const QDir &)> &before = {})
    {
        TestSupport::writeFile(dir.filePath("LANGUAGE/Marked.lng"), markedLanguage());
        if (before)
            before(QDir(dir.path()));
        main = std::make_unique<TFTessoraFirmWare>(globals, prompts, dir.path());
        windows.newProject = new TFNew_Project(globals, prompts, main.get());
        windows.openConf = new TFOpenConf(globals, main.get());
        windows.about = new TFAbout(globals, main.get());
        windows.softOptions = new TFSoftOptions(globals, prompts, main.get());
        windows.parGen = new TFParGen(globals, prompts, main.get());
        windows.daliAccess = new TFDALI_Access(globals, prompts, main.get());
        windows.boot = new TFBoot(globals, prompts, main.get());
        windows.profinetFileName = new TFProfinetFileName(globals, prompts, main.get());
        main->setWindows(windows);
    }
};

class TestLanguageChange : public QObject {
    Q_OBJECT

    enum Texts { FollowTheLanguage, StayEnglish };
    struct Window {
        const char *name;
        QWidget *widget;
        Texts texts;
    };
    // Every window that exists; a new window is one more line.
    static QList<Window> everyWindow(App &app)
    {
        return {
            {"main window", app.main.get(), FollowTheLanguage},
            {"new configuration", app.windows.newProject, FollowTheLanguage},
            {"open configuration", app.windows.openConf, FollowTheLanguage},
            {"about", app.windows.about, StayEnglish},
            {"software options", app.windows.softOptions, FollowTheLanguage},
            {"update", app.windows.boot, FollowTheLanguage},
            {"communication settings", app.windows.parGen, FollowTheLanguage},
            {"dali access", app.windows.daliAccess, FollowTheLanguage},
            {"profinet file name", app.windows.profinetFileName, FollowTheLanguage},
        };
    }

private slots:
    void choosingALanguageChangesEveryWindowAtOnce()
    {
        App app;
        QSet<QString> english;
        for (int n = 0; n < StringTable::StringTableSize; ++n)
            english.insert(StringTable::englishText(n));
        english.remove(QStringLiteral(" "));

        // Before: English everywhere.
        const QList<Window> windows = everyWindow(app);
        QMap<QString, QStringList> before;
        for (const Window &w : windows) {
            before[w.name] = shownTexts(w.widget);
            QVERIFY2(!before[w.name].join('\n').contains(QRegularExpression("<\\d+>")), w.name);
        }

        // The user picks the language in the options dialog and says Yes.
        auto *options = app.windows.softOptions;
        options->show();
        app.prompts.answers << Prompts::Answer::Yes;
        QTest::mouseClick(options->findChild<QWidget *>("L_L1"), Qt::LeftButton);
        QCOMPARE(app.prompts.texts(), QStringList{"Do you want to change the Language from English to Marked?"});

        for (const Window &w : windows) {
            const QStringList texts = shownTexts(w.widget);
            if (w.texts == StayEnglish) {
                QCOMPARE(texts, before[w.name]);
                continue;
            }
            QVERIFY2(texts.join('\n').contains(QRegularExpression("<\\d+>")), w.name);
            for (const QString &text : texts)
                QVERIFY2(!english.contains(text), qPrintable(QStringLiteral("%1 still shows \"%2\"").arg(w.name, text)));
        }
        // Only OK makes the language the setting.
        QCOMPARE(app.globals.languageName, QString("English"));
    }

    // Qt's own texts follow the language: at start from the setting, then at each choice, English included.
    void qtTextsFollowTheLanguage()
    {
        App app([](const QDir &folder) {
            placeShippedLanguages(folder);
            TestSupport::writeFile(folder.filePath("Tessora.xml"),
                                   "<Conf_Settings><lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
        });
        const QStringList english{"&Yes", "&No", "Cancel", "Look in:", "File &name:", "&Save"};
        const QStringList german{"&Ja", "&Nein", "Abbrechen", "Suchen in:", "Datei&name:", "S&peichern"};
        QCOMPARE(qtTexts(), german);
        QVERIFY(app.main->qtTranslationFile().endsWith("translations/qtbase_de.qm"));

        auto *options = app.windows.softOptions;
        options->show();
        auto choose = [&](const QString &language) {
            for (int k = 1; k <= TFSoftOptions::SlotCount; ++k) {
                auto *slot = options->findChild<QLabel *>(QStringLiteral("L_L%1").arg(k));
                if (slot->isVisible() && slot->text() == language) {
                    app.prompts.answers << Prompts::Answer::Yes;
                    QTest::mouseClick(slot, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        };
        QVERIFY(choose("Italiano"));
        QCOMPARE(qtTexts(), (QStringList{"&Sì", "&No", "Annulla", "Cerca in:", "&Nome del file:", "&Salva"}));
        // English is listed like the others and brings every text back.
        QVERIFY(choose("English"));
        QCOMPARE(qtTexts(), english);
        QVERIFY(app.main->qtTranslationFile().isEmpty());
        QCOMPARE(app.main->findChild<QPushButton *>("Btn_New")->text(), StringTable::englishText(15));
        // A language of the user's without a code of its own leaves Qt's texts in English.
        QVERIFY(choose("Deutsch"));
        QVERIFY(choose("Marked"));
        QCOMPARE(qtTexts(), english);
    }
};

QTEST_MAIN(TestLanguageChange)
#include "tst_languagechange.moc"
