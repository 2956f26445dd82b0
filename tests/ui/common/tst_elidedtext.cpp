#include "ui/common/ElidedText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

// Texts are cut only when they do not fit the place the layout gives them.
class TestElidedText : public QObject {
    Q_OBJECT

private slots:
    void buttonsKeepATextThatFits_data()
    {
        QTest::addColumn<bool>("checkBox");
        QTest::newRow("push button") << false;
        QTest::newRow("check box") << true;
    }
    void buttonsKeepATextThatFits()
    {
        QFETCH(bool, checkBox);
        QPushButton push;
        QCheckBox check;
        QAbstractButton *button = checkBox ? static_cast<QAbstractButton *>(&check) : &push;
        const QString text = QStringLiteral("Vorherige Seite anzeigen");
        button->setText(text);
        const int needed = button->sizeHint().width();
        // Exactly the width the button asks for keeps the whole text; a few pixels less cut it.
        ElidedText::setText(button, text, needed);
        QCOMPARE(button->text(), text);
        ElidedText::setText(button, text, needed - 6);
        QVERIFY(button->text() != text);
        QVERIFY(button->text().endsWith(QChar(0x2026)));
    }
};

QTEST_MAIN(TestElidedText)
#include "tst_elidedtext.moc"
