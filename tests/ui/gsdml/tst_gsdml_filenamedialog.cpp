#include "core/gsdml/GsdmlFileName.h"
#include "core/shell/Globals.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ScriptedPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

class TestGsdmlFileNameDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void layoutAndTexts();
    void okComposesName_data();
    void okComposesName();
    void cancelAndCloseKeepLastName();
    void userPartSurvivesShowings();
    void execReturnsAccepted();
    void languageChange();

private:
    template <class T>
    T *control(QWidget &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning("control %s missing", name);
        return c;
    }

    Globals g;
    ScriptedPrompts prompts;
    const QDate day {2013, 1, 9};
};

void TestGsdmlFileNameDialog::init()
{
    g = Globals();
    g.strings.Build_English_Table();
    g.softwareCode = QStringLiteral("GS30517");
    prompts = ScriptedPrompts();
}

void TestGsdmlFileNameDialog::layoutAndTexts()
{
    TFProfinetFileName dlg(g, prompts, day);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.size(), QSize(540, 205));
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("PROFINET XML File Name"));
    QCOMPARE(dlg.palette().color(QPalette::Window), QColor(248, 247, 237));

    QWidget *title = control<QWidget>(dlg, "P_Title");
    QWidget *buttons = control<QWidget>(dlg, "P_Button");
    QVERIFY(title && buttons);
    QCOMPARE(title->geometry(), QRect(0, 0, 540, 69));
    QCOMPARE(buttons->geometry(), QRect(0, 165, 540, 40));

    const struct {
        const char *name;
        const char *text;
    } labels[] = {
        {"L_SW_Code", "GS30517"},
        {"L_SW_Desc", "Create the PROFINET XML GSD File"},
        {"Label1", "Select the PROFINET XML File Name"},
        {"Label2", "Fixed Part"},
        {"L_XML_Fix1", "GSDML-V2.31-Tarvik-GX30517"},
        {"Label4", "User Part"},
        {"Label5", "Fixed Part"},
        {"L_XML_Fix2", "-20130109.xml"},
    };
    for (const auto &l : labels) {
        QLabel *label = control<QLabel>(dlg, l.name);
        QVERIFY(label);
        QCOMPARE(label->text(), QString::fromUtf8(l.text));
        QVERIFY2(label->isVisible() && dlg.rect().contains(label->geometry()), l.name);
    }

    QLineEdit *user = control<QLineEdit>(dlg, "E_XML_User");
    QVERIFY(user);
    QCOMPARE(user->text(), QString());
    QCOMPARE(user->toolTip(), QStringLiteral("Insert here the User part of GSDML file"));
    // The edit field stands between the two fixed parts.
    QVERIFY(user->x() > control<QLabel>(dlg, "L_XML_Fix1")->geometry().right());
    QVERIFY(user->geometry().right() < control<QLabel>(dlg, "L_XML_Fix2")->x());

    QPushButton *ok = control<QPushButton>(dlg, "Btn_OK");
    QPushButton *cancel = control<QPushButton>(dlg, "Btn_Cancel");
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QCOMPARE(ok->toolTip(), QStringLiteral("Confirm and save the GSDML File"));
    QCOMPARE(cancel->toolTip(), QStringLiteral("Exit without save the GSDML File"));
    QCOMPARE(ok->size(), QSize(110, 28));
    QCOMPARE(cancel->size(), QSize(110, 28));
    QVERIFY(buttons->rect().contains(ok->geometry()) && buttons->rect().contains(cancel->geometry()));
}

void TestGsdmlFileNameDialog::okComposesName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "GSDML-V2.31-Tarvik-GX30517-20130109.xml";
    QTest::newRow("spaces") << "   " << "GSDML-V2.31-Tarvik-GX30517-20130109.xml";
    QTest::newRow("plain") << "Gateway1" << "GSDML-V2.31-Tarvik-GX30517_Gateway1-20130109.xml";
    QTest::newRow("underscore") << "_Gateway1" << "GSDML-V2.31-Tarvik-GX30517_Gateway1-20130109.xml";
    QTest::newRow("blank first") << " _A" << "GSDML-V2.31-Tarvik-GX30517_ _A-20130109.xml";
}

void TestGsdmlFileNameDialog::okComposesName()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFProfinetFileName dlg(g, prompts, day);
    dlg.show();
    QTest::keyClicks(control<QLineEdit>(dlg, "E_XML_User"), typed);
    QTest::mouseClick(control<QPushButton>(dlg, "Btn_OK"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.Name_File_XML(), expected);
    QVERIFY(prompts.shown.isEmpty());
}

void TestGsdmlFileNameDialog::cancelAndCloseKeepLastName()
{
    TFProfinetFileName dlg(g, prompts, day);
    dlg.show();
    QTest::keyClicks(control<QLineEdit>(dlg, "E_XML_User"), "one");
    QTest::mouseClick(control<QPushButton>(dlg, "Btn_OK"), Qt::LeftButton);
    const QString first = dlg.Name_File_XML();
    QCOMPARE(first, QStringLiteral("GSDML-V2.31-Tarvik-GX30517_one-20130109.xml"));

    dlg.show();
    control<QLineEdit>(dlg, "E_XML_User")->setText("two");
    QTest::mouseClick(control<QPushButton>(dlg, "Btn_Cancel"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.Name_File_XML(), first);

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.close(); // the window's own close box
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(dlg.Name_File_XML(), first);

    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(prompts.shown.isEmpty());
}

void TestGsdmlFileNameDialog::userPartSurvivesShowings()
{
    TFProfinetFileName dlg(g, prompts, day);
    dlg.show();
    QTest::keyClicks(control<QLineEdit>(dlg, "E_XML_User"), "GW");
    QTest::mouseClick(control<QPushButton>(dlg, "Btn_Cancel"), Qt::LeftButton);
    dlg.show();
    QCOMPARE(control<QLineEdit>(dlg, "E_XML_User")->text(), QStringLiteral("GW"));
    QCOMPARE(control<QLabel>(dlg, "L_XML_Fix2")->text(), QStringLiteral("-20130109.xml"));
    QTest::mouseClick(control<QPushButton>(dlg, "Btn_OK"), Qt::LeftButton);
    QCOMPARE(dlg.Name_File_XML(), QStringLiteral("GSDML-V2.31-Tarvik-GX30517_GW-20130109.xml"));
}

void TestGsdmlFileNameDialog::execReturnsAccepted()
{
    TFProfinetFileName dlg(g, prompts); // today's date
    const QString datePart = control<QLabel>(dlg, "L_XML_Fix2")->text();
    QVERIFY(datePart == GsdmlFileName::datePart(QDate::currentDate())
            || datePart == GsdmlFileName::datePart(QDate::currentDate().addDays(-1)));
    QTimer::singleShot(0, &dlg, [&] {
        QTest::keyClicks(control<QLineEdit>(dlg, "E_XML_User"), "x");
        QTest::mouseClick(control<QPushButton>(dlg, "Btn_OK"), Qt::LeftButton);
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(dlg.Name_File_XML(), "GSDML-V2.31-Tarvik-GX30517_x" + datePart);
}

void TestGsdmlFileNameDialog::languageChange()
{
    TFProfinetFileName dlg(g, prompts, day);
    for (int n = 1000; n <= 1010; ++n)
        g.strings.set(n, QStringLiteral("T%1").arg(n));
    dlg.Set_Lang();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("T1000"));
    QCOMPARE(control<QLabel>(dlg, "L_SW_Desc")->text(), QStringLiteral("T1001"));
    QCOMPARE(control<QPushButton>(dlg, "Btn_OK")->text(), QStringLiteral("T1002"));
    QCOMPARE(control<QPushButton>(dlg, "Btn_Cancel")->text(), QStringLiteral("T1003"));
    QCOMPARE(control<QLabel>(dlg, "Label1")->text(), QStringLiteral("T1004"));
    QCOMPARE(control<QLabel>(dlg, "Label2")->text(), QStringLiteral("T1005"));
    QCOMPARE(control<QLabel>(dlg, "Label4")->text(), QStringLiteral("T1006"));
    QCOMPARE(control<QLabel>(dlg, "Label5")->text(), QStringLiteral("T1007"));
    QCOMPARE(control<QLineEdit>(dlg, "E_XML_User")->toolTip(), QStringLiteral("T1008"));
    QCOMPARE(control<QPushButton>(dlg, "Btn_OK")->toolTip(), QStringLiteral("T1009"));
    QCOMPARE(control<QPushButton>(dlg, "Btn_Cancel")->toolTip(), QStringLiteral("T1010"));
    // The fixed parts are not texts of the table.
    QCOMPARE(control<QLabel>(dlg, "L_XML_Fix1")->text(), QStringLiteral("GSDML-V2.31-Tarvik-GX30517"));
    QCOMPARE(control<QLabel>(dlg, "L_SW_Code")->text(), QStringLiteral("GS30517"));
}

QTEST_MAIN(TestGsdmlFileNameDialog)
#include "tst_gsdml_filenamedialog.moc"
