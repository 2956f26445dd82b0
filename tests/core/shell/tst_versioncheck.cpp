/*
 * Runs the version check against an HTTP server inside the test process and compares its yes-or-no
 * answer with the one expected. Most network cases go through one helper, which points a check at
 * that server, asks once and spins the event loop until the callback has run or a wait expires.
 * The asking program is always version 1.301, so a reply counts as newer from 1.302 on. The
 * remaining cases cover parsing a version text into a number, a refused connection, a caller
 * destroyed in mid-request, and the addresses that are built.
 */
#include "LocalHttpServer.h"

#include "core/shell/VersionCheck.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <memory>

class TestVersionCheck : public QObject {
    Q_OBJECT

    // Asks the local server once and waits for the answer; nullopt when none came at all.
    std::optional<bool> ask(LocalHttpServer &server, int timeoutMs = 3000)
    {
        VersionCheck check;
        check.setServer(server.url());
        // The wait below lasts 5 seconds longer than this deadline, so a check that gives up by
        // itself still delivers its false before the helper stops waiting.
        check.setTimeout(timeoutMs);
        std::optional<bool> answer;
        check.Check_Version("GS30517", "1.301", this, [&](bool newer) { answer = newer; });
        // No answer at all stays nullopt, which the caller reports.
        (void)QTest::qWaitFor([&] { return answer.has_value(); }, timeoutMs + 5000);
        return answer;
    }

private slots:
    void convVersion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("reply") << "VER. 1.302" << 1302;
        QTest::newRow("own version") << "1.301" << 1301;
        QTest::newRow("blanks around") << "VER.   1.305  " << 1305;
        // Three decimals are required: 1.302 becomes 1302, while 2.0 has only one and gives -1,
        // the result for all unusable text.
        QTest::newRow("short") << "VER. 2.0" << -1;
        QTest::newRow("two digits before the point") << "VER. 10.001" << -1;
        QTest::newRow("letters") << "VER. 1.3a2" << -1;
        QTest::newRow("empty") << "" << -1;
        // Only the first three decimals count, so 1.3029 gives 1302 and not 13029.
        QTest::newRow("longer tail ignored") << "VER. 1.3029" << 1302;
    }
    void convVersion()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(VersionCheck::Conv_Version(text), number);
    }

    void replies_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("newer");
        QTest::newRow("newer") << QByteArray("200 OK") << QByteArray("VER. 1.302") << QByteArray() << true;
        QTest::newRow("newer, lower case, blanks and line ends")
            << QByteArray("200 OK") << QByteArray("  ver. 1.302\r\n\r\n") << QByteArray() << true;
        QTest::newRow("same") << QByteArray("200 OK") << QByteArray("VER. 1.301") << QByteArray() << false;
        QTest::newRow("older") << QByteArray("200 OK") << QByteArray("VER. 1.300") << QByteArray() << false;
        QTest::newRow("unknown software") << QByteArray("200 OK") << QByteArray("VER. 0.000") << QByteArray() << false;
        QTest::newRow("empty body") << QByteArray("200 OK") << QByteArray() << QByteArray() << false;
        // The page holds a version above 1.301, but not at its start, and must not pass for an
        // answer.
        QTest::newRow("html page") << QByteArray("200 OK")
                                   << QByteArray("<!DOCTYPE html>\n<html><head><title>Maintenance</title></head>"
                                                 "<body>VER. 9.999</body></html>\n")
                                   << QByteArray() << false;
        // With status 200 this body means newer, so false here shows that the status decides
        // before the text.
        QTest::newRow("not found, newer body")
            << QByteArray("404 Not Found") << QByteArray("VER. 1.302") << QByteArray() << false;
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray("VER. 1.302")
                                      << QByteArray() << false;
        QTest::newRow("redirect, newer body")
            << QByteArray("302 Found") << QByteArray("VER. 1.302")
            << QByteArray("Location: http://127.0.0.1:1/home/download/GetversionSW.asp\r\n") << false;
    }
    void replies()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, headers);
        QFETCH(bool, newer);
        LocalHttpServer server;
        QVERIFY(server.listening());
        server.reply(status, body, headers);
        // Comparing optionals keeps a callback that never came (nullopt) apart from one that said
        // false.
        QCOMPARE(ask(server), std::optional<bool>(newer));
        // One plain GET of the query path, never a second request (a redirect is not followed).
        QCOMPARE(server.requests.size(), 1);
        QVERIFY2(server.requests.first().startsWith("GET /home/download/GetversionSW.asp?nomesw=GS30517 HTTP/1."),
                 server.requests.first().constData());
        // Header names are case-insensitive, hence the lower-casing; the leading newline ties the
        // match to the start of a header line.
        QVERIFY(!server.requests.first().toLower().contains("\ncookie:"));
    }

    void silentServerEndsAtTheDeadline()
    {
        LocalHttpServer server;
        server.neverAnswer();
        QCOMPARE(ask(server, 300), std::optional<bool>(false));
        QCOMPARE(server.requests.size(), 1);
    }

    void noServer()
    {
        // A port that was just free: the connection is refused.
        quint16 port;
        {
            // Port 0 lets the system pick a free port. The probe must be closed at the end of this
            // block, or it would accept the connection.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        VersionCheck check;
        check.setServer(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        std::optional<bool> answer;
        check.Check_Version("GS30517", "1.301", this, [&](bool newer) { answer = newer; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 8000);
        QCOMPARE(*answer, false);
    }

    // The caller's object gone, its check is dropped: no answer, and the request ends.
    void answerAfterTheCallerIsGoneIsDropped_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::newRow("gone before the server was asked") << false;
        QTest::newRow("gone while the server answers") << true;
    }
    void answerAfterTheCallerIsGoneIsDropped()
    {
        QFETCH(bool, asked);
        LocalHttpServer server;
        server.reply("200 OK", "VER. 1.302");
        // Held before the request goes out, so no answer can arrive while the caller still exists.
        server.holdAnswers();
        VersionCheck check;
        check.setServer(server.url());
        bool called = false;
        auto caller = std::make_unique<QObject>();
        check.Check_Version("GS30517", "1.301", caller.get(), [&](bool) { called = true; });
        // Without this wait the caller dies before the event loop has run, so the server has seen
        // nothing yet.
        if (asked)
            QTRY_COMPARE(server.requests.size(), 1);
        caller.reset();
        // The search is recursive and finds replies only while they sit below the check in the
        // object tree; an empty list means the request object is gone.
        QTRY_VERIFY_WITH_TIMEOUT(check.findChildren<QNetworkReply *>().isEmpty(), 1000);
        server.releaseAnswers();
        // Gives a late answer time to reach the callback, which would set the flag.
        QTest::qWait(100);
        QVERIFY(!called);
    }

    void links()
    {
        VersionCheck check;
        // The build's default is the secure scheme.
        QCOMPARE(check.server().scheme(), QString("https"));
        check.setServer(QUrl("https://versions.example:8443"));
        QCOMPARE(check.queryUrl("GS30517").toString(),
                 QString("https://versions.example:8443/home/download/GetversionSW.asp?nomesw=GS30517"));
        // Unlike the query, the page path has a capital Home and the fragment reads GX, not GS;
        // the comparison is exact.
        QCOMPARE(check.downloadPage().toString(),
                 QString("https://versions.example:8443/Home/download/download.asp#GX30517"));
    }
};

QTEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
