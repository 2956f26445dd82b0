#include "core/shell/Globals.h"
#include "core/site/SiteTexts.h"
#include "ui/common/LinkOpener.h"
#include "ui/update/TFCommissionSite.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestLink.h"
#include "NamedControl.h"
#include "ScriptedPrompts.h"
#include "SiteTestWorkspace.h"
#include "TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// The platform's link, with the frames sent counted.
class CountingLink final : public EthernetLink {
public:
    // Takes over the real link and passes every call through, so the window behaves as it would
    // without the counter.
    explicit CountingLink(std::unique_ptr<EthernetLink> link) : m_link(std::move(link)) {}
    // Counted before the frame is passed on, so a send that fails is included.
    int sent = 0;
    QList<Interface> interfaces(Error &error) override { return m_link->interfaces(error); }
    Error open(const QString &name) override { return m_link->open(name); }
    MacAddress localMac() const override { return m_link->localMac(); }
    Error send(const QByteArray &frame) override
    {
        ++sent;
        return m_link->send(frame);
    }
    std::optional<QByteArray> receive(QDeadlineTimer deadline) override { return m_link->receive(deadline); }

private:
    std::unique_ptr<EthernetLink> m_link;
};

}

// The "Commission site…" window against the device stand-in on the private test link, driven through
// its controls as a user would.
class TestCommissionSite : public QObject {
    Q_OBJECT

    std::unique_ptr<DcpTestLink> m_net;
    // The window refers to the globals, the prompts and the link, so it is declared after them and
    // destroyed first.
    Globals m_globals;
    ScriptedPrompts m_prompts;
    std::unique_ptr<EthernetLink> m_link;
    std::unique_ptr<TFCommissionSite> m_window;

    QPushButton *button(const char *name) const { return namedControl<QPushButton>(m_window.get(), name); }
    QTableWidget *table() const { return namedControl<QTableWidget>(m_window.get(), "ASG_Site"); }
    // A cell without an item reads as empty text, so a test can compare cells that were never
    // filled.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = table()->item(row, column);
        return item ? item->text() : QString();
    }

    // The window over the site, opened and its first plan made.
    void open(const SiteTestWorkspace::Site &site, const QJsonArray &devices)
    {
        QString why;
        // On failure this leaves only open, not the calling test, which is marked as failed but
        // runs on.
        QVERIFY2(m_net->startResponder(devices, why), qPrintable(why));
        m_globals = Globals();
        m_globals.strings.Build_English_Table();
        m_globals.projectsFolder = site.projects();
        // Drops the answers and messages of earlier tests. Answers for a test must therefore be
        // queued after open, or they are lost here.
        m_prompts = ScriptedPrompts();
        m_link = std::make_unique<CountingLink>(createPlatformEthernetLink());
        m_window = std::make_unique<TFCommissionSite>(m_globals, m_prompts, *m_link);
        m_window->setInterface(QLatin1String(DcpTestLink::DiscoveryInterface));
        m_window->setResponseDelay(100);
        m_window->show();
        // The plan comes from the event loop. Problems in the site count as a finished plan too,
        // because the wait could otherwise run out without a search.
        QTRY_VERIFY(m_window->plan().searched || !m_window->plan().problems.isEmpty());
    }

private slots:
    void initTestCase()
    {
        // Without the network no test can run; a skip here skips all of them, with the reason in
        // the output.
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, the site window not tested: ") + why));
    }

    void cleanup()
    {
        // The window goes before the next open replaces the link it refers to.
        m_window.reset();
        LinkOpener::setHandler({});
    }

    void cleanupTestCase() { m_net.reset(); }

    // Map loaded, plan shown, commissioned row by row, the record opened.
    void commissionsThroughTheWindow()
    {
        SiteTestWorkspace::Site site;
        // The map is only written here, not loaded, so the plan made by open still lacks it.
        const QString map = site.addFresh(3);
        open(site, SiteTestWorkspace::freshGateways(3));
        QCOMPARE(table()->rowCount(), 3);
        QCOMPARE(cell(0, 1), QString()); // fresh devices hold no name: only the map pairs them
        QVERIFY(!button("Btn_Commission")->isEnabled());

        m_prompts.openAnswers << map;
        QTest::mouseClick(button("Btn_Load_Map"), Qt::LeftButton);
        // Loading the map leads to a new plan; the last of the three rows is awaited before the
        // other cells are read.
        QTRY_COMPARE(cell(2, 1), SiteTestWorkspace::freshMac(2));
        QCOMPARE(cell(2, 4), m_globals.str(SiteTexts::SendBoth));
        QVERIFY(namedControl<QLabel>(m_window.get(), "L_Problems")->text().isEmpty());
        QVERIFY(button("Btn_Commission")->isEnabled());
        QVERIFY(!button("Btn_Open_Record")->isEnabled());

        // No: nothing is sent.
        QTest::mouseClick(button("Btn_Commission"), Qt::LeftButton);
        // No answer was queued, so the question ends without a Yes. Its text names the three
        // devices and the interface.
        QCOMPARE(m_prompts.shown.last().text, m_globals.str(SiteTexts::Question).arg(3).arg(DcpTestLink::DiscoveryInterface));
        QVERIFY(m_net->setsSeen().isEmpty());

        m_prompts.answers << Prompts::Answer::Yes;
        QTest::mouseClick(button("Btn_Commission"), Qt::LeftButton);
        for (int row = 0; row < 3; ++row) {
            // Read without waiting: the click above returns only when all the rows are done.
            QCOMPARE(cell(row, 5), m_globals.str(SiteTexts::Verified));
            QCOMPARE(cell(row, 2), QStringLiteral("gw-%1").arg(row));
            QCOMPARE(cell(row, 3), QStringLiteral("10.1.0.%1/255.255.255.0").arg(10 + row));
        }
        // Done: the next commissioning needs a new search.
        QVERIFY(!button("Btn_Commission")->isEnabled());
        // Three devices, each set twice, for its name and its address, make six.
        QCOMPARE(m_net->setsSeen().size(), 6);
        const auto *progress = namedControl<QProgressBar>(m_window.get(), "PB_Progress");
        QCOMPARE(progress->value(), progress->maximum());
        QCOMPARE(namedControl<QLabel>(m_window.get(), "L_Status")->text(),
                 m_globals.str(SiteTexts::Totals).arg(3).arg(0).arg(0).arg(0).arg(3));
        QVERIFY(m_prompts.errors().isEmpty());

        QUrl opened;
        // Catches the address instead of opening a viewer. It refers to a local variable, which is
        // why cleanup removes it.
        LinkOpener::setHandler([&](const QUrl &url) { opened = url; });
        QVERIFY(button("Btn_Open_Record")->isEnabled());
        QTest::mouseClick(button("Btn_Open_Record"), Qt::LeftButton);
        QVERIFY(opened.isLocalFile());
        QCOMPARE(QFileInfo(opened.toLocalFile()).absolutePath(), QDir(site.workspace()).filePath("RECORDS"));
        QVERIFY(TestSupport::readAll(opened.toLocalFile()).contains("gw-2"));

        // Searched again, everything is right: nothing more to commission.
        QTest::mouseClick(button("Btn_Search"), Qt::LeftButton);
        // The new search finds the devices with their names and addresses in place, so the plan
        // has nothing left to send.
        QTRY_COMPARE(cell(0, 4), m_globals.str(SiteTexts::SendNothing));
        QVERIFY(!button("Btn_Commission")->isEnabled());
    }

    // The site's problems above the table; nothing can be commissioned.
    void problemsAboveTheTable()
    {
        SiteTestWorkspace::Site site;
        // Two projects with different addresses but the same station name, which is enough to
        // block the whole site.
        QVERIFY(site.add("hall", "gw", "10.0.0.10"));
        QVERIFY(site.add("roof", "gw", "10.0.0.11"));
        open(site, SiteTestWorkspace::freshGateways(1));
        const QString problems = namedControl<QLabel>(m_window.get(), "L_Problems")->text();
        QVERIFY2(problems.contains(m_globals.str(SiteTexts::DuplicateName).arg("hall", "roof", "gw")), qPrintable(problems));
        QVERIFY(problems.startsWith(m_globals.str(SiteTexts::HasProblems)));
        QVERIFY(!button("Btn_Commission")->isEnabled());
    }

    // Stop ends the sending at once; the window can be closed again and the rows say what happened.
    void stopHalfWay()
    {
        constexpr int Devices = 12;
        SiteTestWorkspace::Site site;
        const QString map = site.addFresh(Devices);
        QJsonArray devices = SiteTestWorkspace::freshGateways(Devices);
        // A delay for each device, so that some are still unfinished when the timer presses Stop.
        for (int i = 0; i < Devices; ++i) {
            QJsonObject d = devices[i].toObject();
            d["setDelayMs"] = 60;
            // toObject returned a copy, so the changed object has to be put back into the array.
            devices[i] = d;
        }
        open(site, devices);
        m_prompts.openAnswers << map;
        QTest::mouseClick(button("Btn_Load_Map"), Qt::LeftButton);
        QTRY_VERIFY(button("Btn_Commission")->isEnabled());
        m_prompts.answers << Prompts::Answer::Yes;
        bool stopWasOn = false;
        bool closeWasOff = false;
        int sentAtStop = 0;
        // The cast holds because open always wraps the platform's link in a CountingLink.
        auto *link = static_cast<CountingLink *>(m_link.get());
        // Armed before the click, since that click does not return until the commissioning has
        // ended. The findings go into locals and are checked afterwards.
        QTimer::singleShot(400, this, [&] {
            stopWasOn = button("Btn_Stop")->isEnabled();
            closeWasOff = !button("Btn_Close")->isEnabled();
            m_window->reject(); // Esc while devices are in flight: the window stays
            QTest::mouseClick(button("Btn_Stop"), Qt::LeftButton);
            // Read right after Stop was handled; any later frame makes the counter differ from
            // this value.
            sentAtStop = link->sent;
        });
        QTest::mouseClick(button("Btn_Commission"), Qt::LeftButton);
        QVERIFY(stopWasOn);
        QVERIFY(closeWasOff);
        QVERIFY(m_window->isVisible());
        // Not one frame after the stop.
        QVERIFY(sentAtStop > 0);
        QCOMPARE(link->sent, sentAtStop);
        // With 12 devices this means fewer than 36 frames, so the stop came before the work was
        // done.
        QVERIFY(sentAtStop < 3 * Devices);
        int stopped = 0;
        for (int row = 0; row < Devices; ++row) {
            const QString state = cell(row, 5);
            // A row must end as verified or as stopped; a device caught in the middle may not keep
            // a passing state.
            QVERIFY2(state == m_globals.str(SiteTexts::Verified) || state == m_globals.str(SiteTexts::Stopped), qPrintable(state));
            stopped += state == m_globals.str(SiteTexts::Stopped) ? 1 : 0;
        }
        // At least one row has to be stopped, or the test would have pressed Stop too late to
        // prove anything.
        QVERIFY(stopped > 0);
        QVERIFY(button("Btn_Close")->isEnabled());
        QVERIFY(button("Btn_Open_Record")->isEnabled());
    }

    // The device search opens the window on its own interface.
    void openedFromTheDeviceSearch()
    {
        // Does without open, because here the search dialog creates the window and passes on its
        // interface; the test sets none.
        SiteTestWorkspace::Site site;
        QVERIFY(site.add("hall", "gw-hall", "10.0.0.10"));
        QString why;
        QVERIFY2(m_net->startResponder(QJsonArray {SiteTestWorkspace::gateway("00:1b:1e:60:01:00", "gw-hall", "10.0.0.10",
                                                                              "255.255.255.0")},
                                       why),
                 qPrintable(why));
        m_globals = Globals();
        m_globals.strings.Build_English_Table();
        m_globals.projectsFolder = site.projects();
        TFDeviceSearch search(m_globals, m_prompts);
        search.setResponseDelay(100);
        search.show();
        auto *open = namedControl<QPushButton>(&search, "Btn_Commission_Site");
        QCOMPARE(open->text(), m_globals.str(SiteTexts::CommissionSiteButton));
        // The button becomes usable only after a while, so its state is awaited before the click.
        QTRY_VERIFY(open->isEnabled());
        QString mac;
        // Queued before the click and run by the event loop of the opened window, which blocks the
        // click until reject closes it.
        QTimer::singleShot(0, this, [&] {
            TFCommissionSite *w = search.commissionSiteDialog();
            QTRY_VERIFY(w->isVisible() && !w->plan().pairs.isEmpty() && w->plan().searched);
            const QTableWidget *t = namedControl<QTableWidget>(w, "ASG_Site");
            mac = t->item(0, 1)->text();
            w->reject();
        });
        QTest::mouseClick(open, Qt::LeftButton);
        // Stays empty if the window never showed its pair, so this also proves that the timer code
        // ran to its end.
        QCOMPARE(mac, QStringLiteral("00:1b:1e:60:01:00"));
    }
};

QTEST_MAIN(TestCommissionSite)
#include "tst_commissionsite.moc"
