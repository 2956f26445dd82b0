#include "ui/common/Prompts.h"

#include "TestSupport.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The real message boxes and save dialog, answered from a timer as a user would.
class TestPrompts : public QObject {
    Q_OBJECT

    // Calls answer on the next modal window of type T that opens; notes every modal window seen.
    template <class T>
    void whenShown(std::function<void(T *)> answer)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [this, timer, answer] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (!m_seen.contains(modal->metaObject()->className()))
                m_seen << modal->metaObject()->className();
            if (T *w = qobject_cast<T *>(modal)) {
                timer->stop();
                timer->deleteLater();
                answer(w);
            }
        });
        timer->start();
    }

    QStringList m_seen;

private slots:
    void init() { m_seen.clear(); }

    void messageBoxesCarryTheProgramName()
    {
        DialogPrompts prompts;
        QString title;
        QString text;
        whenShown<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        prompts.error(nullptr, QStringLiteral("Error! Project not Valid"));
        QCOMPARE(title, QStringLiteral("Tessora"));
        QCOMPARE(text, QStringLiteral("Error! Project not Valid"));
    }

    // The caller asks about the file it will write; the dialog must not ask a question of its own
    // about the name typed in it.
    void saveDialogLeavesTheOverwriteQuestionToTheCaller()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString existing = dir.filePath("other.xml");
        QVERIFY(TestSupport::writeFile(existing, "old"));

        DialogPrompts prompts;
        bool confirmsOverwrite = true;
        whenShown<QFileDialog>([&](QFileDialog *dialog) {
            confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Typed into the dialog's name field, as a user would.
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("other.xml"));
            // A question of the dialog's own would show as a message box now: note it and say No.
            whenShown<QMessageBox>([dialog](QMessageBox *box) {
                box->reject();
                QTimer::singleShot(0, dialog, &QDialog::reject);
            });
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        const QString chosen =
            prompts.saveFileName(nullptr, QString(), dir.path(), QStringLiteral("GSDML.xml"), "PROFINET XML (*.xml)");
        QVERIFY(!confirmsOverwrite);
        QCOMPARE(chosen, existing);
        QCOMPARE(m_seen, QStringList {"QFileDialog"});
        QCOMPARE(TestSupport::readAll(existing), QByteArray("old"));
    }
};

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
