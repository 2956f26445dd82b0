#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "core/shell/Globals.h"
#include "ui/comm/TFParGen.h"
#include "ui/shell/TFTessoraFirmWare.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Step 2 as the main window runs it: the one dialog, opened only with a configuration, texts kept
// in step with the language.
class TestParGenStep : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Globals g;
    ScriptedPrompts prompts;
    std::unique_ptr<TFTessoraFirmWare> main;
    TFParGen *parGen = nullptr;
    QList<QDialog *> opened;
    QString shownName;

    void start()
    {
        main = std::make_unique<TFTessoraFirmWare>(g, prompts, m_dir.path());
        parGen = new TFParGen(g, prompts, main.get());
        TFTessoraFirmWare::Windows windows;
        windows.parGen = parGen;
        main->setWindows(windows);
        main->execDialog = [this](QDialog *d) {
            opened << d;
            d->show();
            shownName = d->findChild<QLineEdit *>("E_Profinet_Name_Station")->text();
            d->reject();
            return int(QDialog::Rejected);
        };
    }
    void clickStep() { QTest::mouseClick(main->findChild<QPushButton *>("Btn_Prm_Gen"), Qt::LeftButton); }

private slots:
    void opensTheDialogOfTheOpenConfiguration()
    {
        QVERIFY(TestSupport::writeFile(m_dir.filePath("Tessora.xml"),
                                       "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"));
        QVERIFY(TestSupport::writeFile(m_dir.filePath("PROJECTS/Plant/ParGen.xml"),
                                       "<Par_Gen><PROFINET_NAME_STA>plant-gw</PROFINET_NAME_STA></Par_Gen>"));
        start();
        QVERIFY(g.configurationOpen());
        clickStep();
        clickStep();
        QCOMPARE(opened, (QList<QDialog *>{parGen, parGen})); // the same window every time
        QCOMPARE(shownName, QString("plant-gw"));
        QVERIFY(prompts.shown.isEmpty());

        g.strings.applyLanguageText(u"STR400 = Kommunikation einstellen\nSTR402 = Gut");
        main->Change_Language();
        QCOMPARE(parGen->windowTitle(), QString("Kommunikation einstellen"));
        QCOMPARE(parGen->findChild<QPushButton *>("Btn_OK")->text(), QString("Gut"));
    }
};

QTEST_MAIN(TestParGenStep)
#include "tst_pargenstep.moc"
