#include "ui/common/ElidedText.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

namespace {

// A push button whose style measures a text as it does with GDI fonts on Windows: the sum of its
// advances, and a pixel more for a long text (the rounding of fractional widths adds up), not for a
// short one.
class GdiMeasuredButton : public QPushButton {
public:
    QSize sizeHint() const override
    {
        const QSize base = QPushButton::sizeHint();
        const int measured = fontMetrics().horizontalAdvance(text()) + int(text().size()) / 40;
        return {base.width() - fontMetrics().size(Qt::TextShowMnemonic, text()).width() + measured, base.height()};
    }
};

}

// Texts are cut only when they do not fit the place the layout gives them.
class TestElidedText : public QObject {
    Q_OBJECT

private slots:
    void buttonsKeepATextThatFits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("push button") << "push";
        QTest::newRow("check box") << "check";
        QTest::newRow("push button measured as with GDI fonts") << "gdi";
    }
    void buttonsKeepATextThatFits()
    {
        QFETCH(QString, kind);
        QPushButton push;
        QCheckBox check;
        GdiMeasuredButton gdi;
        QAbstractButton *button = kind == QLatin1String("check") ? static_cast<QAbstractButton *>(&check)
                                  : kind == QLatin1String("gdi") ? &gdi
                                                                 : &push;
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
