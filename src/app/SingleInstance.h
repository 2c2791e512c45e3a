#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// One running program per data folder: the first start holds a lock file in the
// data folder (so that two logins of one account, each with a runtime folder of
// its own, cannot both open the same databases) and listens on a local socket
// named after that folder, in a folder only this account may enter (the login's
// runtime folder); a link in the data folder leads a later start of another
// login to it. A later start finds the lock, asks the first one to come to the
// front and then ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `dataFolder` is the folder whose databases the program opens.
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance, false when another one
    // runs on the data folder. A data folder that takes no file (read-only, full)
    // is guarded by a lock in the runtime folder instead.
    bool claim();
    // Asks the running instance to come to the front (after claim() said false).
    bool activateRunning();

    // The lock file kept in `dataFolder` while the program runs.
    static QString lockFileIn(const QString& dataFolder);
    // The name of the socket and of the runtime folder's lock: per user id and
    // data folder.
    static QString keyFor(const QString& dataFolder);
    // The socket this instance listens on (empty when it does not).
    QString socketPath() const;

signals:
    // Another start asked this instance to come to the front.
    void activationRequested();

private:
    void onConnection();
    void listen();

    QString m_folder;
    QString m_key;
    QString m_socketLink; // in the data folder, while it leads to this instance's socket
    std::unique_ptr<QLockFile> m_lock;        // in the data folder, when it took one
    std::unique_ptr<QLockFile> m_runtimeLock; // in the login's runtime folder
    QLocalServer* m_server = nullptr;
};
