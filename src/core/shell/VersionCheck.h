#pragma once
#include <QObject>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;

// Asks the version server which version of this software is current. One request at a time per
// caller; the answer arrives through the callback on the user-interface thread, so the windows keep
// painting while the server is slow. Every failure (no connection, an HTTP error, a redirect, a reply
// of another form, the deadline) ends as "no newer version", without a message.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    // Long enough for a slow line, short enough that a dead server is given up quickly.
    static constexpr int DefaultTimeoutMs = 5000;
    // The reply is one short line; anything longer is not a version answer.
    static constexpr qint64 MaxReplyBytes = 4096;

    explicit VersionCheck(QObject *parent = nullptr);

    // Version server: scheme, host and port; the path and query are added per request. The build's
    // settings by default; tests point it at a local server.
    void setServer(const QUrl &server) { m_server = server; }
    QUrl server() const { return m_server; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // The query URL and the download page on the current server.
    QUrl queryUrl(const QString &softwareCode) const;
    QUrl downloadPage() const;

    // Asks the server; done(true) when it names a version newer than localVersion, done(false) on
    // anything else. When context is destroyed first, the callback is dropped and the request ends:
    // destroying it is how a caller leaves a check it no longer wants answered.
    void Check_Version(const QString &softwareCode, const QString &localVersion, QObject *context,
                 std::function<void(bool newer)> done);

    // The comparable number of a version text ("VER. 1.302" or "1.301"), or -1.
    static int Conv_Version(const QString &Ver_str);
    // Whether a reply body names a newer version than localVersion.
    static bool replyNamesNewer(const QString &reply, const QString &localVersion);

private:
    QNetworkAccessManager *m_manager;
    QUrl m_server;
    int m_timeoutMs = DefaultTimeoutMs;
};
