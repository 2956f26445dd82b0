#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include "core/shell/Globals.h"
#include "ui/common/PlainText.h"
#include "ui/common/Prompts.h"
#include "ui/comm/TFParGen.h"
#include "ui/dali/TFDALI_Access.h"
#include "ui/gsdml/TFProfinetFileName.h"
#include "ui/shell/TFAbout.h"
#include "ui/shell/TFNew_Project.h"
#include "ui/shell/TFOpenConf.h"
#include "ui/shell/TFSoftOptions.h"
#include "ui/shell/TFTessoraFirmWare.h"
#include "ui/update/TFBoot.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <memory>

namespace {

// Markup a user would see rendered (bold, an entity) if the text were taken as rich text.
QString markup(int number)
{
    return QStringLiteral("<b>%1</b> &amp; <i>x</i>").arg(number);
}

// A configuration is named like its folder. Windows keeps no "<" or ">" in a folder's name: there the
// name carries entities only, which a label that took it for rich text would still show as other text.
#ifdef Q_OS_WIN
const QString ConfigName = QStringLiteral("Hall &lt;A&gt; &amp; B");
#else
const QString ConfigName = QStringLiteral("<i>Hall</i> &lt;A&gt;");
#endif

// What a user sees of a text in a widget that renders it with the given format.
QString seen(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

}

class TestPlainText : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<TFTessoraFirmWare> m_main;

    // Every label and hint of the window shows its language text, file name or configuration name as
    // the characters it holds.
    void checkWindow(QWidget *window)
    {
        int markedLabels = 0;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->text().contains(QLatin1String("<b>")) && !label->text().contains(QLatin1String("<i>")))
                continue;
            ++markedLabels;
            QCOMPARE(seen(label->text(), label->textFormat()), label->text());
        }
        QVERIFY2(markedLabels > 0, qPrintable(window->objectName()));
        int hints = 0;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->toolTip().isEmpty())
                continue;
            ++hints;
            QVERIFY2(seen(w->toolTip(), Qt::AutoText).startsWith(QLatin1String("<b>")),
                     qPrintable(w->objectName() + QLatin1String(": ") + w->toolTip()));
        }
        QVERIFY2(hints > 0 || qobject_cast<TFAbout *>(window), qPrintable(window->objectName()));
        // Table headings carry their hints in the model.
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
            const QAbstractItemModel *model = view->model();
            for (int c = 0; model && c < model->columnCount(); ++c) {
                const QString tip = model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
                if (!tip.isEmpty())
                    QVERIFY2(seen(tip, Qt::AutoText).startsWith(QLatin1String("<b>")), qPrintable(tip));
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QByteArray lines;
        for (int n = 0; n < 2700; ++n)
            lines += "STR" + QByteArray::number(n) + " = " + markup(n).toUtf8() + "\n";
        QVERIFY(TestSupport::writeFile(m_dir.filePath("LANGUAGE/Markup.lng"), lines));
        QVERIFY(QDir().mkpath(m_dir.filePath("PROJECTS/" + ConfigName)));
        QVERIFY(TestSupport::writeFile(m_dir.filePath("Tessora.xml"),
                                       "<Conf_Settings><lastproj><projectname>" + ConfigName.toHtmlEscaped().toUtf8()
                                           + "</projectname></lastproj><lastlang><language>Markup</language>"
                                             "</lastlang></Conf_Settings>"));
        m_main = std::make_unique<TFTessoraFirmWare>(m_globals, m_prompts, m_dir.path());
        QCOMPARE(m_globals.str(18), markup(18));
        QCOMPARE(m_globals.activeConfigName, ConfigName);
    }

    void mainWindow()
    {
        checkWindow(m_main.get());
        auto *name = m_main->findChild<QLabel *>(QStringLiteral("L_Name_Conf_L2"));
        QVERIFY(name);
        QCOMPARE(seen(name->text(), name->textFormat()), ConfigName);
        // The link label is rich text of its own making: the language text in it is escaped.
        auto *link = m_main->findChild<QLabel *>(QStringLiteral("LL_Update"));
        QVERIFY(link);
        QCOMPARE(seen(link->text(), link->textFormat()), markup(19));
    }

    void dialogs()
    {
        TFNew_Project newProject(m_globals, m_prompts, m_main.get());
        TFOpenConf openConf(m_globals, m_main.get());
        TFBoot boot(m_globals, m_prompts, m_main.get());
        boot.Set_Lang();
        TFProfinetFileName fileName(m_globals, m_prompts, m_main.get());
        TFParGen parGen(m_globals, m_prompts, m_main.get());
        TFDALI_Access dali(m_globals, m_prompts, m_main.get());
        TFSoftOptions options(m_globals, m_prompts, m_main.get());
        // The About window's texts are fixed English; its description is the product's.
        m_globals.softwareDescription = markup(-1);
        TFAbout aboutWithMarkup(m_globals, m_main.get());
        for (QWidget *w : std::initializer_list<QWidget *>{&newProject, &openConf, &aboutWithMarkup, &boot, &fileName, &parGen, &dali, &options})
            checkWindow(w);
    }

    void hintHelper_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Open the configuration";
        QTest::newRow("markup") << "<img src=\"x.png\"> &amp; <b>bold</b>";
        QTest::newRow("blanks kept") << "<b>a</b>   b  ";
    }
    void hintHelper()
    {
        QFETCH(QString, text);
        QWidget w;
        PlainText::setHint(&w, text);
        QCOMPARE(seen(w.toolTip(), Qt::AutoText), text);
    }

    void messageBoxes()
    {
        DialogPrompts prompts;
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        // Polls until the box is up, so that a slow start cannot leave the test waiting in exec().
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                format = box->textFormat();
                box->accept();
            }
        });
        poll.start(10);
        prompts.error(nullptr, markup(18));
        poll.stop();
        QCOMPARE(shown, markup(18));
        QCOMPARE(format, Qt::PlainText);
    }
};

QTEST_MAIN(TestPlainText)
#include "tst_plaintext.moc"
