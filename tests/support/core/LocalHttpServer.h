#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 for the version check: every request gets the same reply, or none.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    // statusLine such as "200 OK"; extraHeaders end with CR LF each.
    void reply(const QByteArray &statusLine, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        m_response = "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/plain\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
        m_silent = false;
    }
    // Reads the request and never answers.
    void neverAnswer() { m_silent = true; }
    // Keeps the answers back until releaseAnswers(), as a slow server does.
    void holdAnswers() { m_held = true; }
    // Sends the reply to every request held back whose client is still connected.
    void releaseAnswers()
    {
        m_held = false;
        for (const QPointer<QTcpSocket> &socket : std::as_const(m_waiting)) {
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                answer(socket);
        }
        m_waiting.clear();
    }

    // The request heads received so far (request line and headers).
    QList<QByteArray> requests;

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                QByteArray &buffer = m_buffers[socket];
                buffer += socket->readAll();
                const qsizetype end = buffer.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                requests << buffer.left(end);
                buffer.clear();
                if (m_silent)
                    return;
                if (m_held) {
                    m_waiting << socket;
                    return;
                }
                answer(socket);
            });
        }
    }

    void answer(QTcpSocket *socket)
    {
        socket->write(m_response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QByteArray m_response;
    bool m_silent = false;
    bool m_held = false;
    QList<QPointer<QTcpSocket>> m_waiting;
};
