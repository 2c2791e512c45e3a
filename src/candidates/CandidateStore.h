#pragma once

#include <functional>
#include <memory>

#include <QString>

class QTimer;

#include "CandidateTable.h"
#include "platform/Database.h"

// Keeps candidate tables in the candidate database (`filnum.mdb`): each column,
// and the table's dictionary, as a blob in parts, each part compressed when that
// pays and checked by its checksum, in two tables of its own. Saving writes the
// columns a step changed, all in one transaction, so that after a crash or a restart
// a table reads back exactly as the last completed step left it.
class CandidateStore {
public:
    CandidateStore();
    ~CandidateStore();
    CandidateStore(const CandidateStore&) = delete;
    CandidateStore& operator=(const CandidateStore&) = delete;

    // Opens an existing candidate database (never creates the file) and adds the
    // store's tables when they are missing.
    bool open(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QString connectionName() const { return m_connection; }

    bool exists(CandidateTableName name) const;
    // The stored table, or nothing when it is missing or cannot be read.
    std::shared_ptr<CandidateTable> load(CandidateTableName name, QString* error = nullptr) const;
    // Writes what changed since the table was loaded or last saved (the whole table
    // when it is new or replaces another). False, with the stored table unchanged,
    // on failure; the changes stay marked for the next attempt. Saving may drop the
    // dictionary's unused texts and renumber the text ids: ids held from before a
    // save are not valid after it.
    bool save(CandidateTableName name, CandidateTable& table, QString* error = nullptr);
    bool drop(CandidateTableName name, QString* error = nullptr);
    // What stopped the last open() or save() (None when it succeeded): a full or
    // failing disk is told as such, not as a damaged file.
    Database::WriteFailure lastFailure() const { return m_lastFailure; }

    // Copies the committed steps from the write-ahead log into the database file,
    // so that the log is written from its start again. A step never does this
    // itself: once no step has been saved for kIdleCheckpointMs (when saving on a
    // thread with an event loop) a worker thread does it through a connection of
    // its own, so that the window never waits for it; close() does it too. This
    // call does it here and now; true when the whole log was copied.
    bool checkpointIdle();
    static constexpr int kIdleCheckpointMs = 400;
    // Returns once the worker's idle checkpoint, if one is asked for or under way,
    // has ended (a timer not yet fired asks for none).
    void waitForIdleCheckpoint();
    // For tests: called on the thread of each idle checkpoint, before it runs.
    static void setIdleCheckpointHook(std::function<void()> hook);

    // Adds the kept rows of `source` (the table of the window that asks) to a pool
    // (zuheMoban or zuheMobanB), all or nothing: the pool becomes the distinct
    // digit rows of its rows and the added ones (empty digits equal), every row
    // kept, every other column empty, extra columns gone, idx 1..n in order (the
    // pool's rows first). Returns the new pool, or nothing on failure (pool as it was).
    std::shared_ptr<CandidateTable> addToPool(CandidateTableName pool, CandidateTableName sourceName,
                                              const CandidateTable& source, QString* error = nullptr);
    // Empties a pool; nothing else is touched.
    std::shared_ptr<CandidateTable> emptyPool(CandidateTableName pool, QString* error = nullptr);

    // The checksum stored with each part of a column blob (CRC-32 of its column
    // name, part number, layout and bytes as stored, compressed or not).
    static uint32_t partChecksum(const QString& column, qlonglong part, int enc, const QByteArray& data);

    // For tests: called after each column blob is written inside a save's
    // transaction (the column name as stored).
    static void setColumnWrittenHook(std::function<void(const QString& column)> hook);
    // For tests without a small disk of their own: asked before each part of a
    // column blob is written (its column and bytes); true fails the write as a
    // full disk does.
    static void setWriteFailureHook(std::function<bool(const QString& column, qsizetype bytes)> hook);

private:
    class CheckpointThread;
    void scheduleCheckpoint();

    QString m_connection;
    QString m_path;
    Database::WriteFailure m_lastFailure = Database::WriteFailure::None;
    std::unique_ptr<QTimer> m_idleTimer;
    std::unique_ptr<CheckpointThread> m_checkpoints;
};
