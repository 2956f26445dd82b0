#include "core/update/IcmpEchoClient.h"
#include "core/update/ReachabilityCheck.h"

#include <QTest>
#include <QtEndian>

#include <functional>

namespace {

// A device on a simulated clock: answer(sentAt, index) says whether it answers the request sent at that
// moment and after how many milliseconds (negative: no answer). Waiting for nothing takes the whole
// receive timeout.
struct FakeDevice final : IcmpEchoClient {
    qint64 now = 0;
    bool canOpen = true;
    std::function<int(qint64 sentAt, int index)> answer = [](qint64, int) { return 5; };
    int failAtRequest = -1; // the client fails on this request (0-based)
    int bytesOnAnswer = -1; // -1: the echo data plus the header
    QStringList hosts;
    QList<QByteArray> data;

    bool open() override { return canOpen; }
    QString openError() const override { return canOpen ? QString() : QStringLiteral("no ICMP here"); }
    Reply echo(const QString &host, const QByteArray &payload, int receiveTimeoutMs, int packetSize) override
    {
        const int index = int(hosts.size());
        hosts << host;
        data << payload;
        if (receiveTimeoutMs != 400 || packetSize != 1024)
            return {Reply::Kind::Failed, 0, QStringLiteral("unexpected settings")};
        if (!IcmpEcho::parseIPv4(host) || index == failAtRequest)
            return {Reply::Kind::Failed, 0, QStringLiteral("cannot use the host")};
        const int after = answer(now, index);
        if (after >= 0 && after <= receiveTimeoutMs) {
            now += after;
            return {Reply::Kind::Answered, bytesOnAnswer >= 0 ? bytesOnAnswer : int(payload.size()) + 8, {}};
        }
        now += receiveTimeoutMs;
        return {Reply::Kind::TimedOut, 0, {}};
    }
};

enum class Device { AnswersAlways, AnswersLate, AnswersFirstOnly, Silent, AnswersAfter3s, AnswersOnlyLastRequest,
                    EmptyReplies, FailsAfterAnAnswer };

}

Q_DECLARE_METATYPE(Device)

class TestUpdateReachability : public QObject {
    Q_OBJECT

    static void configure(FakeDevice &d, Device kind)
    {
        switch (kind) {
        case Device::AnswersAlways:
            break;
        case Device::AnswersLate:
            d.answer = [](qint64, int) { return 390; };
            break;
        case Device::AnswersFirstOnly:
            d.answer = [](qint64, int i) { return i == 0 ? 5 : -1; };
            break;
        case Device::Silent:
            d.answer = [](qint64, int) { return -1; };
            break;
        case Device::AnswersAfter3s:
            d.answer = [](qint64 at, int) { return at >= 3000 ? 5 : -1; };
            break;
        case Device::AnswersOnlyLastRequest:
            // The request sent at 4920 ms is answered 350 ms later, after the 5000 ms are over.
            d.answer = [](qint64 at, int) { return at > 4700 ? 350 : -1; };
            break;
        case Device::EmptyReplies:
            d.bytesOnAnswer = 0;
            break;
        case Device::FailsAfterAnAnswer:
            d.failAtRequest = 1;
            break;
        }
    }

private slots:
    void loop_data()
    {
        QTest::addColumn<Device>("device");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<int>("pingRes");
        QTest::addColumn<int>("requests");
        QTest::addColumn<qint64>("endsAt");

        QTest::newRow("answers every request") << Device::AnswersAlways << true << 1 << 2 << qint64(30);
        QTest::newRow("late answers within the timeout") << Device::AnswersLate << true << 1 << 2 << qint64(800);
        // Answer at 5 ms, then 410 ms per silent request until the 5000 ms are over.
        QTest::newRow("answers once, then silent") << Device::AnswersFirstOnly << false << 2 << 14 << qint64(5345);
        QTest::newRow("never answers") << Device::Silent << false << 2 << 13 << qint64(5330);
        // Eight silent requests (0 .. 2870 ms), then two answered ones.
        QTest::newRow("starts answering after 3 s") << Device::AnswersAfter3s << true << 1 << 10 << qint64(3310);
        QTest::newRow("one answer just before the end") << Device::AnswersOnlyLastRequest << true << 1 << 13
                                                        << qint64(5280);
        // Quick replies that carry nothing count as no answer: 15 ms per request until the time is up.
        QTest::newRow("replies without data") << Device::EmptyReplies << false << 2 << 334 << qint64(5010);
        QTest::newRow("client fails after an answer") << Device::FailsAfterAnAnswer << false << 1 << 2 << qint64(15);
    }
    void loop()
    {
        QFETCH(Device, device);
        QFETCH(bool, reachable);
        QFETCH(int, pingRes);
        QFETCH(int, requests);
        QFETCH(qint64, endsAt);

        FakeDevice fake;
        configure(fake, device);
        int pauses = 0;
        int eventRounds = 0;
        ReachabilityCheck check(fake, {[&] { return fake.now; },
                                       [&](int ms) {
                                           QCOMPARE(ms, 10);
                                           ++pauses;
                                           fake.now += ms;
                                       },
                                       [&] { ++eventRounds; }});

        QCOMPARE(check.Send_Ping("192.168.2.205"), reachable);
        QCOMPARE(check.ping_res(), pingRes);
        QCOMPARE(int(fake.hosts.size()), requests);
        QCOMPARE(fake.now, endsAt);
        QCOMPARE(eventRounds, pauses);
        QCOMPARE(fake.data.first(), QByteArray("192.168.2.205"));
    }

    void unusableHostEndsAtOnce_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("letter in the fourth byte") << "192.168.2.x";
        QTest::newRow("byte above 255") << "192.168.2.256";
        QTest::newRow("five parts") << "1.2.3.4.5";
        QTest::newRow("empty field") << "192.168..205";
        QTest::newRow("blank before a byte") << "192. 168.2.205";
    }
    void unusableHostEndsAtOnce()
    {
        QFETCH(QString, host);
        FakeDevice fake;
        int pauses = 0;
        ReachabilityCheck check(fake, {[&] { return fake.now; }, [&](int) { ++pauses; }, [] {}});
        QVERIFY(!check.Send_Ping(host));
        QCOMPARE(check.ping_res(), 0);
        QCOMPARE(int(fake.hosts.size()), 1);
        QCOMPARE(pauses, 0);
        QVERIFY(!check.clientError().isEmpty());
    }

    void noIcmpAtAll()
    {
        FakeDevice fake;
        fake.canOpen = false;
        ReachabilityCheck check(fake, {[&] { return fake.now; }, [](int) {}, [] {}});
        QVERIFY(!check.Send_Ping("127.0.0.1"));
        QCOMPARE(check.ping_res(), 0);
        QVERIFY(fake.hosts.isEmpty());
        QCOMPARE(check.clientError(), QStringLiteral("no ICMP here"));
        QVERIFY(check.clientUnavailable());

        // An address the client cannot use is no missing client.
        fake.canOpen = true;
        QVERIFY(!check.Send_Ping("10.0.0.x"));
        QVERIFY(!check.clientUnavailable());
    }

    // A stop request ends the check after the pause in which it came: no further request.
    void stopRequestEndsAtOnce()
    {
        FakeDevice fake;
        fake.answer = [](qint64, int) { return -1; };
        ReachabilityCheck check(fake, {[&] { return fake.now; }, [&](int ms) { fake.now += ms; }, [] {}});
        check.setStopRequested([&] { return fake.hosts.size() == 3; });
        QVERIFY(!check.Send_Ping("10.0.0.1"));
        QVERIFY(check.stopped());
        QCOMPARE(int(fake.hosts.size()), 3);

        check.setStopRequested([] { return false; });
        QVERIFY(!check.Send_Ping("10.0.0.1"));
        QVERIFY(!check.stopped());
        QVERIFY(fake.hosts.size() > 3 + 10);
    }

    // The outcome is that of this check alone, not of an earlier one.
    void eachCheckStartsAfresh()
    {
        FakeDevice fake;
        ReachabilityCheck check(fake, {[&] { return fake.now; }, [&](int ms) { fake.now += ms; }, [] {}});
        QVERIFY(check.Send_Ping("10.0.0.1"));
        QCOMPARE(check.ping_res(), 1);
        QVERIFY(!check.Send_Ping("10.0.0.x"));
        QCOMPARE(check.ping_res(), 0);
    }

    void parseIPv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint32>("hostOrder");
        QTest::newRow("device") << "192.168.2.205" << true << 0xC0A802CDu;
        QTest::newRow("zeros") << "0.0.0.0" << true << 0u;
        QTest::newRow("all ones") << "255.255.255.255" << true << 0xFFFFFFFFu;
        QTest::newRow("leading zeros are decimal") << "010.001.002.009" << true << 0x0A010209u;
        QTest::newRow("four digits") << "0010.1.2.3" << false << 0u;
        QTest::newRow("blank") << " 1.2.3.4" << false << 0u;
        QTest::newRow("sign") << "+1.2.3.4" << false << 0u;
        QTest::newRow("three parts") << "1.2.3" << false << 0u;
        QTest::newRow("trailing dot") << "1.2.3.4." << false << 0u;
        QTest::newRow("other digits") << QString::fromUtf16(u"\u0661.2.3.4") << false << 0u;
        QTest::newRow("host name") << "localhost" << false << 0u;
    }
    void parseIPv4()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(quint32, hostOrder);
        const std::optional<quint32> address = IcmpEcho::parseIPv4(text);
        QCOMPARE(address.has_value(), ok);
        if (ok)
            QCOMPARE(qFromBigEndian(*address), hostOrder);
    }

    void checksum()
    {
        // An echo request header alone, and one with an odd byte of data.
        QCOMPARE(IcmpEcho::checksum(QByteArray::fromHex("0800000000000000")), quint16(0xF7FF));
        QCOMPARE(IcmpEcho::checksum(QByteArray::fromHex("080000001234000041")), quint16(0xF7FF - 0x1234 - 0x4100));
        // A packet carrying its checksum sums to zero.
        QByteArray p = QByteArray::fromHex("0800000012340000") + QByteArray("192.168.2.205");
        const quint16 c = IcmpEcho::checksum(p);
        p[2] = char(c >> 8);
        p[3] = char(c & 0xff);
        QCOMPARE(IcmpEcho::checksum(p), quint16(0));
    }
};

QTEST_GUILESS_MAIN(TestUpdateReachability)
#include "tst_updatereachability.moc"
