#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP server on 127.0.0.1 for the download tests, answered from the
// same thread by the event loop of the blocking download. Each path (decoded)
// gets a fixed answer; unknown paths get 404. A "silent" path never answers.
// The server closes itself after `lifetimeMs` at the latest.
class LoopbackServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false;
        bool sendLength = true;
        qsizetype stallAfter = -1; // when not negative: this many bytes of the body, then nothing
    };

    explicit LoopbackServer(int lifetimeMs = 20000)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
        m_stop.setSingleShot(true);
        QObject::connect(&m_stop, &QTimer::timeout, this, [this] { close(); });
        m_stop.start(lifetimeMs);
    }
    ~LoopbackServer() override { close(); }

    bool listening() const { return m_server.isListening(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void set(const QString& path, const Answer& a) { m_answers.insert(path, a); }
    void serve(const QString& path, const QByteArray& body) { set(path, Answer{200, body}); }
    // Paths asked for, decoded, in order.
    const QStringList& requests() const { return m_requests; }

    void close()
    {
        m_server.close();
        for (const QPointer<QTcpSocket>& s : std::as_const(m_sockets))
            if (s)
                s->abort();
        m_sockets.clear();
    }

private:
    void accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            m_sockets << s;
            auto* buffer = new QByteArray;
            QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                if (buffer->size() > 65536) {
                    s->abort();
                    return;
                }
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QString path = first.size() >= 2 ? QUrl::fromPercentEncoding(first[1]) : QString();
                buffer->clear();
                m_requests << path;
                const Answer a = m_answers.value(path, Answer{404, QByteArray("not found")});
                if (a.silent)
                    return;
                QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nConnection: close\r\n";
                if (a.sendLength)
                    head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
                if (a.stallAfter >= 0) {
                    s->write(head + "\r\n" + a.body.left(a.stallAfter));
                    return;
                }
                s->write(head + "\r\n" + a.body);
                s->disconnectFromHost();
            });
        }
    }

    QTcpServer m_server;
    QTimer m_stop;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QList<QPointer<QTcpSocket>> m_sockets;
};

// A loopback port that nothing listens on.
inline quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
