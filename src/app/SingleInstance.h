#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// One running program per person: the first start holds a lock and listens on a
// local socket; a later start finds the lock, asks the first one to come to the
// front and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; the default is per user id.
    explicit SingleInstance(const QString& key = defaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance, false when another one runs.
    bool claim();
    // Asks the running instance to come to the front (after claim() said false).
    bool activateRunning();

    static QString defaultKey();

signals:
    // Another start asked this instance to come to the front.
    void activationRequested();

private:
    void onConnection();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
