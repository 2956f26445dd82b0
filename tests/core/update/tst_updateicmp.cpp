/*
 * Sends real ICMP echoes to the loopback address, first through the echo client alone and then
 * through ReachabilityCheck on top of it. The tests share one client, opened in initTestCase(); if
 * that fails, the skip there covers the whole suite.
 */
#include "core/update/IcmpEchoClient.h"
#include "core/update/ReachabilityCheck.h"

#include <QTest>

// The platform's echo client against the loopback interface.
class TestUpdateIcmp : public QObject {
    Q_OBJECT

    std::unique_ptr<IcmpEchoClient> m_client;

private slots:
    void initTestCase()
    {
        m_client = createPlatformIcmpEchoClient();
        if (!m_client->open())
            QSKIP(qPrintable("no ICMP socket can be opened here: " + m_client->openError()));
    }

    void echoFromLoopback()
    {
        const QByteArray data("127.0.0.1");
        const IcmpEchoClient::Reply reply = m_client->echo("127.0.0.1", data, 400, 1024);
        QVERIFY2(reply.kind == IcmpEchoClient::Reply::Kind::Answered, qPrintable(reply.error));
        // The count includes the 8-byte ICMP header: 9 bytes of data give 17.
        QCOMPARE(reply.bytesReceived, int(data.size()) + 8);
    }

    void hostThatIsNoAddressFails()
    {
        // The client takes numeric addresses only and does not resolve names, not even this one.
        const IcmpEchoClient::Reply reply = m_client->echo("localhost", "localhost", 400, 1024);
        QCOMPARE(reply.kind, IcmpEchoClient::Reply::Kind::Failed);
        QVERIFY(!reply.error.isEmpty());
    }

    void checkOnLoopback()
    {
        int eventRounds = 0;
        ReachabilityCheck check(*m_client);
        check.setProcessEvents([&] { ++eventRounds; });
        QVERIFY2(check.Send_Ping("127.0.0.1"), qPrintable(check.clientError()));
        QCOMPARE(check.ping_res(), 1);
        QCOMPARE(check.requestsSent(), 2);
        // The callback must run at least twice for the two requests.
        QVERIFY(eventRounds >= 2);
    }
};

QTEST_GUILESS_MAIN(TestUpdateIcmp)
#include "tst_updateicmp.moc"
