#include "core/discovery/DcpTexts.h"
#include "core/site/SiteTexts.h"
#include "core/discovery/RawFramesAdvice.h"
#include "ui/update/DeviceTable.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestBytes.h"
#include "DcpTestDevices.h"
#include "DeviceSearchSuite.h"
#include "NamedControl.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// One of our gateways on a link that exists only here: it answers the search the window starts.
struct OneGateway final : EthernetLink {
    // Serves both as the interface's own address and as the destination of the answer, so the two
    // cannot disagree.
    static constexpr MacAddress Ours {0x02, 0x00, 0x00, 0x00, 0xd0, 0x01};
    // The one frame waiting to be received; empty means there is none. Each send replaces it.
    QByteArray answer;
    QList<Interface> interfaces(Error &) override { return {{QStringLiteral("stand-in"), QString(), Ours}}; }
    Error open(const QString &) override { return {}; }
    MacAddress localMac() const override { return Ours; }
    // Builds the answer at once from the request, and receive hands it out later. Nothing is
    // transmitted, so sending cannot fail here.
    Error send(const QByteArray &request) override
    {
        using DcpTestBytes::block;
        using DcpTestBytes::u16;
        const QByteArray blocks = block(1, 2, u16(1) + QByteArray::fromHex("c0a802cdffffff00c0a80201"))
                                  + block(2, 2, u16(0) + QByteArray("dali-gw-1"))
                                  + block(2, 3, u16(0) + u16(0x01A7) + u16(0x0171));
        // The four bytes at offset 18 of the request are repeated in the answer, because they tie
        // an answer to its search; fixed bytes would not match the next request. The length field
        // is computed from the blocks, so a block can be changed without touching the header.
        answer = QByteArray(reinterpret_cast<const char *>(Ours.data()), 6) + QByteArray::fromHex("001b1e305101")
                 + u16(0x8892) + u16(0xFEFF) + QByteArray::fromHex("0501") + request.mid(18, 4) + u16(0)
                 + u16(int(blocks.size())) + blocks;
        return {};
    }
    // Gives the pending answer out once: the exchange leaves it empty, so the next call finds
    // nothing and the search sees a single device.
    std::optional<QByteArray> receive(QDeadlineTimer deadline) override
    {
        if (!answer.isEmpty())
            return std::exchange(answer, QByteArray());
        // Sleeps at most 5 ms, so a caller polling until its deadline does not spin. With 300 ms
        // left it sleeps 5, with 2 ms left 2. An expired deadline gives 0, and so does one that
        // never ends, whose remaining time is -1.
        QThread::msleep(quint64(qBound(qint64(0), deadline.remainingTime(), qint64(5))));
        return std::nullopt;
    }
};

}

// The search window against real frames: the device stand-in answers on a private veth link, this
// suite runs in the network namespace at its other end.
class TestDeviceSearch : public DeviceSearchSuite {
    Q_OBJECT

    QString m_noNet; // why the suite has no test link

    // Flattens a table row for comparison. The last column is left out of the loop because its
    // meaning is in the flag under Qt::UserRole, which becomes "ours" or "other"; the cells before
    // it are compared by their text.
    QStringList row(int r) const
    {
        QStringList out;
        for (int c = 0; c < DeviceTable::ColumnCount - 1; ++c)
            out << table()->item(r, c)->text();
        out << (table()->item(r, DeviceTable::GatewayColumn)->data(Qt::UserRole).toBool() ? "ours" : "other");
        return out;
    }
    // Finds a device by the name in column 0 and gives the first match, or -1 if no row has that
    // name.
    int rowOf(const char *name) const
    {
        for (int r = 0; r < table()->rowCount(); ++r)
            if (table()->item(r, 0)->text() == QLatin1String(name))
                return r;
        return -1;
    }
    // Reads the four address octets from the dialog behind the search window, first octet first,
    // to show what a search changed there.
    QStringList fields() const
    {
        QStringList out;
        for (const char *n : {"E_IP1", "E_IP2", "E_IP3", "E_IP4"})
            out << namedControl<QLineEdit>(m_boot.get(), n)->text();
        return out;
    }
    // Shows the search window by itself and waits for its first search to end.
    bool openSearch()
    {
        search()->show();
        if (!QTest::qWaitForWindowExposed(search()))
            return false;
        // Btn_Find being enabled again is the sign that the search has ended. After 5 seconds
        // without it the result is false, so a caller must check it before reading the table.
        return QTest::qWaitFor([&] { return button("Btn_Find")->isEnabled(); }, 5000);
    }

private slots:
    // Sets up the link and its responder once. A failed setup is only noted here and not skipped:
    // a skip in initTestCase would drop the whole suite, including the cases that need no link.
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why)) {
            // cleanup takes a null m_net to mean that there is no link, so a link that was only
            // partly set up must not stay.
            m_net.reset();
            m_noNet = QStringLiteral("no test network namespaces here, the device search on real frames not tested: ") + why;
            return;
        }
        QVERIFY2(m_net->startResponder(DcpTestDevices::standard(), why), qPrintable(why));
    }

    void cleanupTestCase()
    {
        // The dialog goes first, so that no search window outlives the link it was using.
        m_boot.reset();
        m_net.reset();
    }

    void init()
    {
        // Without the test link only the cases that send nothing run: no frame ever leaves on a real
        // interface of the machine.
        static const QList<QByteArray> sendNothing = {"searchButtonSitsBesideTheAddress", "withoutCaptureDriver",
                                                      "languageChangeReachesTheWindow", "textsFitOrAreCut"};
        if (!m_noNet.isEmpty() && !sendNothing.contains(QTest::currentTestFunction()))
            QSKIP(qPrintable(m_noNet));
        // A new dialog for each case, so texts, prompts and window state do not carry over from
        // the one before.
        makeDialog(200);
    }

    void cleanup()
    {
        // Gives the permission back even when withoutPermissionOneSentenceSaysWhatToDo stopped at
        // a failed check, as a failed QVERIFY leaves the case early. Without this the searches of
        // later cases would be refused too.
        if (m_net)
            DcpTestLink::setNetRawEffective(true);
        m_boot.reset();
    }

    // Checks the place of the search button in the address group without starting a search.
    void searchButtonSitsBesideTheAddress()
    {
        m_boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_boot.get()));
        QCOMPARE(m_boot->size(), QSize(449, 230));
        auto *address = namedControl<QWidget>(m_boot.get(), "P_IP_Address");
        auto *searchButton = namedControl<QPushButton>(m_boot.get(), "Btn_Search");
        QCOMPARE(searchButton->parentWidget(), address);
        QCOMPARE(searchButton->text(), QStringLiteral("Search"));
        const QRect ip4 = namedControl<QLineEdit>(m_boot.get(), "E_IP4")->geometry();
        QCOMPARE(ip4, QRect(178, 22, 44, 21)); // the address fields keep their places
        // QRect::right() is the last column inside the rectangle: 178 + 44 - 1 = 221 here, so the
        // button must start at 222 or beyond.
        QVERIFY(searchButton->geometry().left() > ip4.right());
        QVERIFY(address->rect().contains(searchButton->geometry()));
        QVERIFY(!searchButton->autoDefault()); // Enter in an address field opens nothing
    }

    // Compares one full search with the standard devices: interface list, headings, cell texts,
    // the marking of gateways and the state of the buttons.
    void listsTheDevicesOfTheLinkAndMarksOurs()
    {
        QVERIFY(openSearch());
        QCOMPARE(search()->windowTitle(), QStringLiteral("Search Devices in the Network"));
        auto *interfaces = namedControl<QComboBox>(search(), "CB_Interface");
        // Only the interface of the test link may be offered; loopback or another interface in the
        // list would fail here.
        QCOMPARE(interfaces->count(), 1);
        QCOMPARE(interfaces->currentData().toString(), QLatin1String(DcpTestLink::DiscoveryInterface));
        QCOMPARE(table()->rowCount(), 5);
        QStringList heads;
        for (int c = 0; c < DeviceTable::ColumnCount; ++c)
            heads << table()->horizontalHeaderItem(c)->text();
        QCOMPARE(heads, (QStringList {"Name of Station", "IP Address", "Subnet Mask", "Address State", "MAC Address",
                                      "Vendor ID", "Device ID", "GX30517"}));
        QCOMPARE(row(0), (QStringList {"", "0.0.0.0", "0.0.0.0", "not set", "00:1b:1e:30:51:00", "0x01A7", "0x0171",
                                       "ours"}));
        QCOMPARE(row(1), (QStringList {"dali-gw-1", "192.168.2.205", "255.255.255.0", "set", "00:1b:1e:30:51:01",
                                       "0x01A7", "0x0171", "ours"}));
        QCOMPARE(row(2), (QStringList {"dali-gw-2", "10.0.0.7", "255.0.0.0", "set", "00:1b:1e:30:51:02", "0x01A7",
                                       "0x0171", "ours"}));
        QCOMPARE(row(4), (QStringList {"plc-1", "192.168.2.1", "255.255.255.0", "set", "00:0e:8c:00:00:10", "0x002A",
                                       "0x0A01", "other"}));
        // Bold type is the visible mark of a gateway of ours, so it must agree with the flag that
        // row() reads.
        QVERIFY(table()->item(1, 0)->font().bold());
        QVERIFY(!table()->item(4, 0)->font().bold());
        // The first row is selected; a device without an address can blink but not be used.
        QCOMPARE(table()->currentRow(), 0);
        QVERIFY(button("Btn_Blink")->isEnabled());
        QVERIFY(!button("Btn_Use")->isEnabled());
        // dali-gw-1 has an address, so selecting it alone must enable Btn_Use, without a new
        // search.
        table()->selectRow(1);
        QVERIFY(button("Btn_Use")->isEnabled());
        QVERIFY(m_prompts.shown.isEmpty());
        QVERIFY(namedControl<QLabel>(search(), "L_Status")->text().isEmpty());
    }

    // Goes the whole way from the dialog: open the search, blink a device, use it, and find its
    // address in the four fields.
    void blinkThenUseFillsTheAddressFields()
    {
        m_boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_boot.get()));
        // The responder's record may already hold signals from earlier cases, so only those after
        // this count are compared.
        const int before = int(m_net->signalsSeen().size());
        bool drove = false;
        // The click on Btn_Search does not return until the search window is closed. The steps
        // inside the window are therefore queued beforehand and run from the event loop that the
        // click starts.
        QTimer::singleShot(0, this, [&] {
            // If the five devices do not appear in time, the window is rejected so that the
            // waiting click returns. drove then stays false and the case fails instead of hanging.
            if (!QTest::qWaitFor([&] { return table()->rowCount() == 5 && button("Btn_Find")->isEnabled(); }, 5000))
                return search()->reject();
            table()->selectRow(rowOf("dali-gw-2"));
            QTest::mouseClick(button("Btn_Blink"), Qt::LeftButton);
            QTest::mouseClick(button("Btn_Use"), Qt::LeftButton);
            drove = true;
        });
        QTest::mouseClick(namedControl<QPushButton>(m_boot.get(), "Btn_Search"), Qt::LeftButton);
        QVERIFY(drove);
        QVERIFY(!search()->isVisible());
        QCOMPARE(fields(), (QStringList {"10", "0", "0", "7"}));
        // Exactly one signal, and to the selected device: a second blink or one to another row
        // would change this list.
        QCOMPARE(m_net->signalsSeen().mid(before), QStringList {QLatin1String(DcpTestDevices::Gateway2Mac)});
        QVERIFY(m_prompts.shown.isEmpty());
    }

    // Selects a device with another address and then closes the window, to show that a selection
    // alone changes nothing in the dialog.
    void cancelLeavesTheAddressAlone()
    {
        m_boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_boot.get()));
        const QStringList before = fields();
        QCOMPARE(before, (QStringList {"192", "168", "2", "205"}));
        bool listed = false;
        // Queued before the click for the same reason as in blinkThenUseFillsTheAddressFields.
        // Btn_Close is clicked even when the wait failed, since the click on Btn_Search would
        // otherwise not return.
        QTimer::singleShot(0, this, [&] {
            listed = QTest::qWaitFor([&] { return table()->rowCount() == 5; }, 5000);
            table()->selectRow(rowOf("dali-gw-2"));
            QTest::mouseClick(button("Btn_Close"), Qt::LeftButton);
        });
        QTest::mouseClick(namedControl<QPushButton>(m_boot.get(), "Btn_Search"), Qt::LeftButton);
        QVERIFY(listed);
        QCOMPARE(fields(), before);
    }

    void enterUsesTheChosenDevice()
    {
        QVERIFY(openSearch());
        table()->selectRow(rowOf("dali-gw-1"));
        table()->setFocus();
        QTest::keyClick(table(), Qt::Key_Return);
        QVERIFY(!search()->isVisible());
        QCOMPARE(search()->result(), int(QDialog::Accepted));
        // The address is one number with the first octet in the highest byte: C0 A8 02 CD is
        // 192.168.2.205.
        QCOMPARE(search()->chosenAddress(), std::optional<quint32>(0xC0A802CD));
    }

    // The list is chosen from by row: Tab leaves it for the buttons below at once, Shift+Tab for the
    // one before, and Ctrl+Return uses the chosen device as Return does.
    void keysOutOfTheList()
    {
        QVERIFY(openSearch());
        table()->selectRow(rowOf("dali-gw-1"));
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks below need the window to be active first.
        search()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(search()));
        table()->setFocus();
        QTest::keyClick(table(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button("Btn_Blink"));
        // The key before moved the focus away, so each key starts from the table again.
        table()->setFocus();
        // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
        QTest::keyClick(table(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), button("Btn_Find"));
        table()->setFocus();
        QTest::keyClick(table(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!search()->isVisible());
        QCOMPARE(search()->result(), int(QDialog::Accepted));
        QCOMPARE(search()->chosenAddress(), std::optional<quint32>(0xC0A802CD));
    }

    // Closed while the devices are still answering: the late result is not put into a closed window.
    void closedDuringTheSearch()
    {
        // The close comes after 100 ms, against a response delay set to 400, so it falls into the
        // middle of the search.
        search()->setResponseDelay(400);
        QTimer::singleShot(100, this, [&] { QTest::mouseClick(button("Btn_Close"), Qt::LeftButton); });
        search()->show();
        QTRY_VERIFY(!search()->isVisible());
        // Waits for the search itself to end, which is later than the closing. Only then does an
        // empty table show that the late devices were dropped; checked earlier it would prove
        // nothing.
        QTRY_VERIFY(button("Btn_Find")->isEnabled());
        QCOMPARE(table()->rowCount(), 0);
        QVERIFY(m_prompts.shown.isEmpty());
        // A search that ends in a closed window must still take back its wait cursor, which would
        // otherwise stay on the whole application.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // dali-gw-3 is listed by the search but leaves the blink unanswered. The click returns only
    // after the attempt has failed, so the prompt can be checked directly, and the window stays
    // open for another choice.
    void aDeviceThatDoesNotAnswerTheBlink()
    {
        QVERIFY(openSearch());
        table()->selectRow(rowOf("dali-gw-3"));
        QTest::mouseClick(button("Btn_Blink"), Qt::LeftButton);
        QCOMPARE(m_prompts.shown.size(), 1);
        QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("warning"));
        QCOMPARE(m_prompts.shown[0].text, QStringLiteral("Device Not Found!"));
        QVERIFY(search()->isVisible());
    }

    void withoutPermissionOneSentenceSaysWhatToDo()
    {
        // Must come before the window is shown, because the first search starts with it.
        QVERIFY(DcpTestLink::setNetRawEffective(false));
        QVERIFY(openSearch());
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(m_prompts.errors(), QStringList {m_globals.str(830)});
        // The sentence appears once as a prompt and stays in the status label after the prompt is
        // gone.
        QCOMPARE(namedControl<QLabel>(search(), "L_Status")->text(), m_globals.str(830));
        QVERIFY(m_globals.str(830).contains(QStringLiteral("setcap cap_net_raw+ep")));
        QVERIFY(!m_globals.str(830).contains(QStringLiteral("Npcap")));
        QVERIFY(!button("Btn_Use")->isEnabled());

        // The permission granted, the same window searches again.
        QVERIFY(DcpTestLink::setNetRawEffective(true));
        // This click runs the search to its end before it returns, so the five rows are checked
        // without waiting.
        QTest::mouseClick(button("Btn_Find"), Qt::LeftButton);
        QCOMPARE(table()->rowCount(), 5);
    }

    // Npcap missing on Windows, or a wpcap.dll that lacks functions (an old WinPcap, Wine's own): the
    // capture library cannot even list the interfaces; or the system refuses raw frames. Stand-in links
    // play these here. Each system gets its own advice: Npcap on Windows, setcap elsewhere.
    void withoutCaptureDriver_data()
    {
        // The enum travels as an int column; withoutCaptureDriver compares it with the same casts.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("remedy");
        QTest::addColumn<QString>("otherSystems");
#ifdef Q_OS_WIN
        // Only the refused case differs between systems. The two rows about the capture library
        // expect Npcap in the text on either system.
        const QString here = QStringLiteral("Npcap"), elsewhere = QStringLiteral("setcap");
#else
        const QString here = QStringLiteral("setcap"), elsewhere = QStringLiteral("Npcap");
#endif
        QTest::newRow("not installed") << int(EthernetLink::Error::Kind::NoCaptureDriver)
                                       << StringTable::englishText(858) << "Npcap" << "setcap";
        // The function name fills the placeholder of text 853. withoutCaptureDriver puts the same
        // name into its error, so the window must carry it from the link into the message.
        QTest::newRow("lacks functions") << int(EthernetLink::Error::Kind::IncompleteCaptureDriver)
                                         << StringTable::englishText(853).arg("pcap_set_immediate_mode") << "Npcap"
                                         << "setcap";
        QTest::newRow("refused") << int(EthernetLink::Error::Kind::NoPermission) << StringTable::englishText(RawFramesAdviceText)
                                 << here << elsewhere;
    }
    void withoutCaptureDriver()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        // A link that fails with the given error wherever an error can be reported, and counts
        // attempts to open it.
        struct NoDriver final : EthernetLink {
            explicit NoDriver(Error e) : error(std::move(e)) {}
            Error error;
            int opened = 0;
            // Reports the error through the parameter and returns an empty list, as when the
            // interfaces cannot even be listed.
            QList<Interface> interfaces(Error &e) override
            {
                e = error;
                return {};
            }
            // The comma operator counts the call first and then returns the error.
            Error open(const QString &) override { return ++opened, error; }
            MacAddress localMac() const override { return {}; }
            Error send(const QByteArray &) override { return error; }
            std::optional<QByteArray> receive(QDeadlineTimer) override { return std::nullopt; }
        };
        const EthernetLink::Error error =
            kind == int(EthernetLink::Error::Kind::NoCaptureDriver)
                ? EthernetLink::Error{EthernetLink::Error::Kind::NoCaptureDriver, "wpcap.dll"}
            : kind == int(EthernetLink::Error::Kind::NoPermission)
                ? EthernetLink::Error{EthernetLink::Error::Kind::NoPermission, "refused"}
                : EthernetLink::Error{EthernetLink::Error::Kind::IncompleteCaptureDriver, "pcap_set_immediate_mode"};
        auto link = std::make_unique<NoDriver>(error);
        // The window takes the link over, so a plain pointer is kept to read the counter at the
        // end. It is valid as long as the window holds this link.
        NoDriver *seen = link.get();
        search()->setLink(std::move(link));
        search()->show();
        QVERIFY(QTest::qWaitForWindowExposed(search()));
        // errors() must hold exactly one entry: a second prompt for the same cause would fail the
        // comparison.
        QTRY_COMPARE(m_prompts.errors(), QStringList {shown});
        QCOMPARE(namedControl<QLabel>(search(), "L_Status")->text(), shown);
        QFETCH(QString, remedy);
        QFETCH(QString, otherSystems);
        QVERIFY(shown.contains(remedy));
        QVERIFY(!shown.contains(otherSystems));
        QCOMPARE(table()->rowCount(), 0);
        // Without an interface there is nothing to search on, so Btn_Find stays disabled.
        // openSearch would wait in vain for it, which is why the window is shown directly here.
        QVERIFY(!button("Btn_Find")->isEnabled());
        QVERIFY(!button("Btn_Use")->isEnabled());
        // With no interface listed, the window must not try to open one.
        QCOMPARE(seen->opened, 0);
    }

    // Every heading fits its column, or is cut with "…" and hinted whole: never cut at both ends, as a
    // centred text too wide for its column is. The shipped languages need no cut at all.
    void textsFitOrAreCut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("headings"); // empty: the language's own
        QTest::newRow("English") << "English" << QString();
        QTest::newRow("German") << "Deutsch" << QString();
        QTest::newRow("Italian") << "Italiano" << QString();
        // Seven headings, as the language files have them; the heading of the address state has
        // its own text and is not among them.
        QTest::newRow("headings too long for any room")
            << "English"
            << "Nome della stazione PROFINET|Indirizzo IP del dispositivo|Subnet mask|Indirizzo MAC|"
               "Identificativo del produttore|Identificativo del dispositivo|GX30517";
    }
    void textsFitOrAreCut()
    {
        QFETCH(QString, language);
        QFETCH(QString, headings);
        // Load_Language gets a copy, and comparing it afterwards shows that the requested language
        // was really loaded and not replaced by another.
        QString loaded = language;
        m_globals.strings.Load_Language(TestSupport::dataPath(QStringLiteral("../../packaging/language")), loaded);
        QCOMPARE(loaded, language);
        // Replaced only after the language is loaded and before Set_Lang, which brings the texts
        // into the windows.
        if (!headings.isEmpty())
            m_globals.strings.set(829, headings);
        m_boot->Set_Lang();
        // The window as after every search: one device listed and its row selected. The stand-in link
        // answers the search itself, so nothing is sent anywhere.
        search()->setLink(std::make_unique<OneGateway>());
        search()->show();
        QVERIFY(QTest::qWaitForWindowExposed(search()));
        // The selected items fill exactly one row, one item for each column, so this also waits
        // until the search has listed and selected the gateway.
        QTRY_COMPARE(table()->selectedItems().size(), DeviceTable::ColumnCount);
        QVERIFY(button("Btn_Find")->isEnabled());

        QHeaderView *header = table()->horizontalHeader();
        // Taken from the header's own style, because the room for a text depends on the style in
        // use.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int margins = 2 * margin;
        // The seven headings become eight by inserting the address state at its column, so that
        // full can be indexed by table column.
        QStringList full = m_globals.str(829).split('|');
        full.insert(DeviceTable::AddressStateColumn, m_globals.str(DcpTexts::AddressStateHeading));
        // What a heading paints, as the difference to the same header with the texts taken out. The
        // header draws a heading only inside its section's margins: one painted wider than that room
        // (in whatever font the header paints it) is cut off at both ends, and its ink reaches both
        // edges of the room.
        auto cutAtBothEnds = [&](int c) {
            // The texts are kept and put back, since the headings are compared again after the two
            // pictures are taken.
            QStringList texts;
            for (int i = 0; i < DeviceTable::ColumnCount; ++i) {
                texts << table()->horizontalHeaderItem(i)->text();
                table()->horizontalHeaderItem(i)->setText(QString());
            }
            const QImage without = header->grab().toImage();
            for (int i = 0; i < DeviceTable::ColumnCount; ++i)
                table()->horizontalHeaderItem(i)->setText(texts[i]);
            const QImage with = header->grab().toImage();
            // Looks down one pixel column for a difference between the pictures. Grid lines and
            // background are in both and cancel out; a column outside the picture counts as
            // without ink.
            const auto inkAt = [&](int x) {
                for (int y = 0; y < with.height(); ++y)
                    if (x >= 0 && x < with.width() && with.pixel(x, y) != without.pixel(x, y))
                        return true;
                return false;
            };
            // The outermost pixel columns a text may use. For a section at 100, 80 wide, with a
            // margin of 4, they are 104 and 175.
            const int left = header->sectionViewportPosition(c) + margin;
            const int right = header->sectionViewportPosition(c) + header->sectionSize(c) - margin - 1;
            return inkAt(left) && inkAt(right);
        };
        // Checks each heading against its section and collects those that were shortened, so the
        // caller can decide whether any were allowed.
        auto checkHeadings = [&](QStringList &cut) {
            for (int c = 0; c < DeviceTable::ColumnCount; ++c) {
                const QTableWidgetItem *item = table()->horizontalHeaderItem(c);
                const QByteArray where = QByteArray::number(c) + ": " + item->text().toUtf8();
                // Measures the text as shown, already shortened where needed. The picture check
                // after it also catches a heading painted in a wider font than the one measured
                // here.
                QVERIFY2(header->fontMetrics().horizontalAdvance(item->text()) + margins <= header->sectionSize(c),
                         where.constData());
                QVERIFY2(!cutAtBothEnds(c), where.constData());
                // A heading shown whole needs no hint, so a tooltip left over from an earlier cut
                // fails here.
                if (item->text() == full.at(c)) {
                    QVERIFY2(item->toolTip().isEmpty(), where.constData());
                    continue;
                }
                cut << item->text();
                QVERIFY2(item->text().endsWith(QChar(0x2026)), where.constData());
                QCOMPARE(item->toolTip(), full.at(c));
            }
        };
        QStringList cut;
        checkHeadings(cut);
        if (headings.isEmpty()) {
            QCOMPARE(cut, QStringList());
            // Buttons that open a dialog or ask before they act end in "…" of their own.
            const QStringList ownEllipsis {m_globals.str(DcpTexts::AssignName), m_globals.str(DcpTexts::AssignAddress),
                                           m_globals.str(DcpTexts::AssignNameAndAddress),
                                           m_globals.str(DcpTexts::FactoryReset),
                                           m_globals.str(SiteTexts::CommissionSiteButton),
                                           m_globals.str(SiteTexts::LoadMap)};
            for (const QAbstractButton *b : search()->findChildren<QAbstractButton *>())
                QVERIFY2(!b->text().contains(QChar(0x2026)) || ownEllipsis.contains(b->text()),
                         qPrintable(b->objectName() + ": " + b->text()));
            // No label has an ellipsis of its own, so one found in a label means a cut text.
            for (const QLabel *l : search()->findChildren<QLabel *>())
                QVERIFY2(!l->text().contains(QChar(0x2026)), qPrintable(l->objectName() + ": " + l->text()));
            // The row of actions: each text whole in its button, one after the other inside the window.
            int right = 0;
            for (const char *name : {"Btn_Blink", "Btn_Assign_Name", "Btn_Assign_Address", "Btn_Assign_Both", "Btn_Reset"}) {
                const QPushButton *b = namedControl<QPushButton>(search(), name);
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName() + ": " + b->text()));
                // Each button must start beyond the last pixel column of the one before, so
                // neither overlap nor a changed order passes.
                QVERIFY2(b->x() > right, name);
                right = b->geometry().right();
            }
            QVERIFY(right < search()->width());
        } else {
            // Without at least one cut heading this row would not test the shortening at all.
            QVERIFY(!cut.isEmpty());
        }
        // A column the user narrows cuts its heading too, and one widened again shows it whole.
        header->resizeSection(DeviceTable::VendorColumn, 30);
        // A separate list, because cut still holds the headings shortened at the first width.
        QStringList cutAfterResize;
        checkHeadings(cutAfterResize);
        QVERIFY(cutAfterResize.contains(table()->horizontalHeaderItem(DeviceTable::VendorColumn)->text()));
        // At 300 the full text must be back, which needs it to be kept somewhere other than in the
        // shortened heading.
        header->resizeSection(DeviceTable::VendorColumn, 300);
        QCOMPARE(table()->horizontalHeaderItem(DeviceTable::VendorColumn)->text(), full.at(DeviceTable::VendorColumn));
    }

    void nobodyAnswers()
    {
        // The link stays up and frames still leave; only the answers are missing. This is reported
        // in the status label and is not the same as a failed search.
        m_net->stopResponder();
        QVERIFY(openSearch());
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(namedControl<QLabel>(search(), "L_Status")->text(), QStringLiteral("Device Not Found!"));
        QVERIFY(!button("Btn_Use")->isEnabled());
        QVERIFY(!button("Btn_Blink")->isEnabled());
        QString why;
        // The responder is started once for the suite, so the case that stops it has to start it
        // again.
        QVERIFY2(m_net->startResponder(DcpTestDevices::standard(), why), qPrintable(why));
    }

    // Replaces texts by short marks and checks that Set_Lang on the dialog also reaches the search
    // window, which is never shown here and so sends nothing.
    void languageChangeReachesTheWindow()
    {
        for (int n : {809, 810, 811, 812, 813})
            m_globals.strings.set(n, QStringLiteral("T%1").arg(n));
        // Seven marks for eight columns: the address state takes column 3 with its own text S,
        // which moves D to column 4 and G to column 7.
        m_globals.strings.set(829, QStringLiteral("A|B|C|D|E|F|G"));
        m_globals.strings.set(884, QStringLiteral("S"));
        m_globals.strings.set(860, QStringLiteral("N"));
        m_boot->Set_Lang();
        QCOMPARE(namedControl<QPushButton>(m_boot.get(), "Btn_Search")->text(), QStringLiteral("T811"));
        QCOMPARE(search()->windowTitle(), QStringLiteral("T809"));
        QCOMPARE(namedControl<QLabel>(search(), "L_Interface")->text(), QStringLiteral("T810"));
        QCOMPARE(button("Btn_Find")->text(), QStringLiteral("T811"));
        QCOMPARE(button("Btn_Blink")->text(), QStringLiteral("T812"));
        QCOMPARE(button("Btn_Use")->text(), QStringLiteral("T813"));
        QCOMPARE(table()->horizontalHeaderItem(3)->text(), QStringLiteral("S"));
        QCOMPARE(table()->horizontalHeaderItem(7)->text(), QStringLiteral("G"));
        QCOMPARE(button("Btn_Assign_Name")->text(), QStringLiteral("N"));
    }
};

QTEST_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
