#include "CandidateStore.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <zlib.h>
#include <zstd.h>

#include "RowBlocks.h"
#include "platform/Database.h"

namespace {

std::function<void(const QString&)>& columnHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<bool(const QString&, qsizetype)>& writeFailureHook()
{
    static std::function<bool(const QString&, qsizetype)> hook;
    return hook;
}

const char* const kCreateTables =
    "CREATE TABLE IF NOT EXISTS candidate_tables(name TEXT PRIMARY KEY, uid INTEGER NOT NULL, "
    "row_count INTEGER NOT NULL, digit_columns INTEGER NOT NULL, version INTEGER NOT NULL DEFAULT 0, columns TEXT)";
const char* const kCreateColumns =
    "CREATE TABLE IF NOT EXISTS candidate_blobs(table_name TEXT NOT NULL, column_name TEXT NOT NULL, "
    "part INTEGER NOT NULL, enc INTEGER NOT NULL, data BLOB NOT NULL, crc INTEGER, "
    "PRIMARY KEY(table_name, column_name, part))";
// A column is written in parts of at most this many of its bytes, each part
// compressed on its own (see Packed), so that the parts of a step are compressed
// on every core at once and the database's copy of each blob stays small. Not
// smaller: each part packs on its own, and a column's values repeat over spans of
// rows that a quarter megabyte barely holds; in quarter-megabyte parts a condition
// step's columns packed to up to half as many bytes again, taking some 40 % longer
// to pack and longer to write. Stored tables of any part size read back alike.
constexpr qsizetype kPartBytes = 1 << 20;
// No part read back holds more than this many bytes once unpacked: a claim of more
// is damage, not something to allocate.
constexpr qsizetype kMostPartBytes = 1 << 22;
// Parts smaller than this are stored as they are: the page they share is written
// anyway, and a small dictionary or digit pattern gains nothing.
constexpr qsizetype kPackFrom = 4096;
// Fast zstd: about 20 MB of a condition step's columns pack to about 1 MB in a few
// milliseconds on eight cores, far less than writing and syncing them plain.
constexpr int kPackLevel = 1;
const QString kExtraPrefix = QStringLiteral("x:");

QString damagedText(CandidateTableName name)
{
    return QStringLiteral("候选号码表“%1”已损坏").arg(tableNameText(name));
}

// The list of columns a save left, each with its number of parts
// ("Errnum:3;canshu:3;..."), in the order the database sorts them.
using Manifest = std::vector<std::pair<QString, qlonglong>>;

QString manifestText(const Manifest& m)
{
    QStringList parts;
    for (const auto& [column, count] : m)
        parts << column + QLatin1Char(':') + QString::number(count);
    return parts.join(QLatin1Char(';'));
}

// How a column's blob is laid out (the `enc` value stored beside it).
enum Enc : int { AllEmpty = 0, Width1 = 1, Width2 = 2, Nibbles = 3, Width4 = 4, Pattern = 5, Raw = 6, DigitKey = 7 };
// Added to a part's layout: the part holds its bytes as one zstd frame (with the
// frame's own checksum of the bytes). Every part of a column has the column's
// layout, each packed or not.
constexpr int Packed = 16;

struct Blob {
    int enc = AllEmpty;
    QByteArray data;
};

template <class T> void appendRaw(QByteArray& out, const T& v)
{
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

template <class T> bool readRaw(const QByteArray& in, qsizetype& pos, T& v)
{
    if (pos + qsizetype(sizeof(T)) > in.size())
        return false;
    std::memcpy(&v, in.constData() + pos, sizeof(T));
    pos += qsizetype(sizeof(T));
    return true;
}

// Integer and id columns are stored in their width in memory, straight from the
// table's memory (the blob is only bound for the write, never copied by us).
Blob intBlob(const IntColumn& col)
{
    if (!col.allocated())
        return {};
    return {col.width(), QByteArray::fromRawData(col.rawData(), qsizetype(col.rawBytes()))};
}

Blob idBlob(const TextColumn& col)
{
    if (!col.allocated())
        return {};
    return {col.width(), QByteArray::fromRawData(col.rawData(), qsizetype(col.rawBytes()))};
}

Blob bitsBlob(const BitVector& bits)
{
    if (!bits.any())
        return {};
    return {Raw, QByteArray::fromRawData(reinterpret_cast<const char*>(bits.words()), qsizetype(bits.wordCount() * 8))};
}

bool decodeBits(int enc, const QByteArray& in, size_t rows, BitVector& bits)
{
    bits.resize(rows);
    if (enc == AllEmpty)
        return in.isEmpty();
    if (enc != Raw || size_t(in.size()) != bits.wordCount() * 8)
        return false;
    std::memcpy(bits.words(), in.constData(), bits.wordCount() * 8);
    bits.clearTail();
    return true;
}

// A built column is kept as its picks; any other as two digits a byte.
// A column that follows the build's rule whole periods long is kept as the rule.
bool storedAsRule(const DigitColumn& col)
{
    if (!col.isRule())
        return false;
    const std::vector<uint8_t>& values = col.ruleValues();
    const uint64_t count = values.size(), repeat = col.ruleRepeat();
    return count <= 10 && std::all_of(values.begin(), values.end(), [](uint8_t d) { return d <= 9; })
           && repeat <= col.size() / count && col.size() % (repeat * count) == 0;
}

Blob digitsBlob(const DigitColumn& col)
{
    Blob b;
    if (storedAsRule(col)) {
        b.enc = Pattern;
        appendRaw(b.data, uint64_t(col.ruleRepeat()));
        appendRaw(b.data, uint32_t(col.ruleValues().size()));
        b.data.append(reinterpret_cast<const char*>(col.ruleValues().data()), qsizetype(col.ruleValues().size()));
        return b;
    }
    const size_t rows = col.size();
    b.enc = Nibbles;
    b.data.resize(qsizetype((rows + 1) / 2));
    auto* o = reinterpret_cast<uint8_t*>(b.data.data());
    std::vector<uint8_t> scratch(DigitColumn::kMaxBlock);
    for (size_t first = 0; first < rows; first += DigitColumn::kMaxBlock) {
        const size_t n = std::min(DigitColumn::kMaxBlock, rows - first);
        const uint8_t* d = col.rows(first, n, scratch.data());
        for (size_t j = 0; j < n; ++j) {
            const size_t i = first + j; // blocks start at even rows
            if (i % 2)
                o[i / 2] = uint8_t(o[i / 2] | ((d[j] & 0x0F) << 4));
            else
                o[i / 2] = uint8_t(d[j] & 0x0F);
        }
    }
    return b;
}

bool decodeDigits(int enc, const QByteArray& in, size_t rows, DigitColumn& col)
{
    if (enc == Pattern) {
        qsizetype pos = 0;
        uint64_t repeat = 0;
        uint32_t count = 0;
        if (!readRaw(in, pos, repeat) || !readRaw(in, pos, count) || count == 0 || count > 10
            || qsizetype(count) != in.size() - pos || repeat == 0)
            return false;
        // A built column repeats whole periods of repeat * count rows; anything
        // else came from a damaged file.
        if (repeat > rows / count || rows % (repeat * count) != 0)
            return false;
        std::vector<uint8_t> values(in.constData() + pos, in.constData() + pos + count);
        if (std::any_of(values.begin(), values.end(), [](uint8_t d) { return d > 9; }))
            return false;
        col = DigitColumn::repeating(rows, std::move(values), repeat);
        return true;
    }
    if (enc != Nibbles || size_t(in.size()) != (rows + 1) / 2)
        return false;
    ColumnVector<uint8_t> digits;
    {
        WholeColumnWrite whole;
        digits.resize(rows);
    }
    const auto* s = reinterpret_cast<const uint8_t*>(in.constData());
    for (size_t i = 0; i < rows; ++i) {
        const uint8_t v = (i % 2) ? (s[i / 2] >> 4) : (s[i / 2] & 0x0F);
        if (v > 9 && v != 0x0F)
            return false;
        digits[i] = v == 0x0F ? RowDigits::kEmpty : v;
    }
    col = DigitColumn::ofBytes(std::move(digits));
    return true;
}

Blob idxBlob(const ColumnVector<int32_t>& idx)
{
    if (idx.empty())
        return {}; // 1..rows
    return {Width4, QByteArray::fromRawData(reinterpret_cast<const char*>(idx.data()), qsizetype(idx.size() * 4))};
}

bool decodeIdx(int enc, const QByteArray& in, size_t rows, ColumnVector<int32_t>& idx)
{
    idx.clear();
    if (enc == AllEmpty)
        return in.isEmpty();
    if (enc != Width4 || size_t(in.size()) != rows * 4)
        return false;
    {
        WholeColumnWrite whole;
        idx.resize(rows);
    }
    std::memcpy(idx.data(), in.constData(), rows * 4);
    return true;
}

QString setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return text;
}

// One part of a column as stored.
struct StoredPart {
    int enc = AllEmpty;
    QByteArray data;
    qlonglong crc = 0;
};

// A column a save writes: its bytes and, once packed, its parts.
struct ColumnWrite {
    QString name;
    Blob blob;
    std::vector<StoredPart> parts;
};

// A context per thread, kept: making one costs allocations at every part.
ZSTD_CCtx* packer()
{
    struct Context {
        ZSTD_CCtx* cctx = ZSTD_createCCtx();
        Context()
        {
            if (cctx) {
                ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, kPackLevel);
                ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
            }
        }
        ~Context() { ZSTD_freeCCtx(cctx); }
    };
    thread_local Context context;
    return context.cctx;
}

ZSTD_DCtx* unpacker()
{
    struct Context {
        ZSTD_DCtx* dctx = ZSTD_createDCtx();
        ~Context() { ZSTD_freeDCtx(dctx); }
    };
    thread_local Context context;
    return context.dctx;
}

// The part as stored: packed when that saves at least an eighth of its bytes.
StoredPart storedPart(const QString& column, qlonglong part, int enc, const char* bytes, qsizetype n)
{
    StoredPart out{enc, n > 0 ? QByteArray::fromRawData(bytes, n) : QByteArray("")};
    ZSTD_CCtx* cctx = n >= kPackFrom ? packer() : nullptr;
    if (cctx) {
        QByteArray packed(n - n / 8, Qt::Uninitialized);
        const size_t size = ZSTD_compress2(cctx, packed.data(), size_t(packed.size()), bytes, size_t(n));
        if (!ZSTD_isError(size)) {
            packed.truncate(qsizetype(size));
            packed.squeeze();
            out = {enc | Packed, packed};
        }
    }
    out.crc = qlonglong(CandidateStore::partChecksum(column, part, out.enc, out.data));
    return out;
}

// Cuts every column into its parts and packs them, all columns' parts on every
// core at once.
void packColumns(std::vector<ColumnWrite>& columns)
{
    std::vector<std::pair<ColumnWrite*, size_t>> pieces;
    for (ColumnWrite& c : columns) {
        c.parts.resize(size_t(std::max<qsizetype>(1, (c.blob.data.size() + kPartBytes - 1) / kPartBytes)));
        for (size_t p = 0; p < c.parts.size(); ++p)
            pieces.emplace_back(&c, p);
    }
    // The largest parts first, so that the last ones handed out are short.
    auto bytesOf = [](const std::pair<ColumnWrite*, size_t>& piece) {
        return std::min(kPartBytes, piece.first->blob.data.size() - qsizetype(piece.second) * kPartBytes);
    };
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const auto& a, const auto& b) { return bytesOf(a) > bytesOf(b); });
    RowBlocks::run(pieces.size(), 1, [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            auto [c, part] = pieces[i];
            const qsizetype at = qsizetype(part) * kPartBytes;
            c->parts[part] = storedPart(c->name, qlonglong(part), c->blob.enc, c->blob.data.constData() + at,
                                        std::min(kPartBytes, c->blob.data.size() - at));
        }
    });
}

// The bytes a packed part holds; -1 unless it is one whole frame that says how
// many, at most kMostPartBytes.
qsizetype unpackedSize(const QByteArray& in)
{
    const unsigned long long n = ZSTD_getFrameContentSize(in.constData(), size_t(in.size()));
    if (n == ZSTD_CONTENTSIZE_UNKNOWN || n == ZSTD_CONTENTSIZE_ERROR || n > uint64_t(kMostPartBytes)
        || ZSTD_findFrameCompressedSize(in.constData(), size_t(in.size())) != size_t(in.size()))
        return -1;
    return qsizetype(n);
}

bool unpack(const QByteArray& in, char* out, qsizetype bytes)
{
    ZSTD_DCtx* dctx = unpacker();
    if (!dctx)
        return false;
    const size_t n = ZSTD_decompressDCtx(dctx, out, size_t(bytes), in.constData(), size_t(in.size()));
    return !ZSTD_isError(n) && n == size_t(bytes);
}

} // namespace

namespace {
std::function<void()>& checkpointHook()
{
    static std::function<void()> hook;
    return hook;
}

// The database's page cache and its copies of each blob part (a few megabytes)
// stay with the allocator for the next step instead of going back to the system:
// a step that gets fresh pages pays for the system zeroing each of them. Larger
// blocks (the columns) are still mapped apart, so that a freed table is given
// back whole; ColumnAllocator keeps a few freed columns for reuse.
void keepFreedMemory()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 8 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
#endif
}
} // namespace

// Runs the idle checkpoints on a thread of its own, through its own connection
// to the file: the log's pages are copied into the file and synced while the
// window goes on. A request while one runs makes one more afterwards.
class CandidateStore::CheckpointThread {
public:
    explicit CheckpointThread(QString path)
        : m_path(std::move(path))
        , m_thread([this] { loop(); })
    {
    }
    ~CheckpointThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void request()
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending = true;
        }
        m_wake.notify_all();
    }
    // Returns once no checkpoint is asked for or under way.
    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_stopping || (!m_pending && !m_running); });
    }

private:
    void loop()
    {
        const QString connection = QStringLiteral("candidates-checkpoint-")
                                   + QUuid::createUuid().toString(QUuid::WithoutBraces);
        bool opened = false;
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [&] { return m_stopping || m_pending; });
            if (m_stopping)
                break;
            m_pending = false;
            m_running = true;
            lock.unlock();
            if (!opened)
                opened = Database::open(m_path, connection) == Database::OpenStatus::Ok;
            if (opened) {
                if (checkpointHook())
                    checkpointHook()();
                QSqlQuery q(Database::get(connection));
                q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            }
            lock.lock();
            m_running = false;
            m_idle.notify_all();
        }
        lock.unlock();
        if (opened)
            Database::close(connection);
    }

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_pending = false;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread;
};

CandidateStore::CandidateStore()
    : m_connection(QStringLiteral("candidates-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    keepFreedMemory();
}

void CandidateStore::setIdleCheckpointHook(std::function<void()> hook)
{
    checkpointHook() = std::move(hook);
}

CandidateStore::~CandidateStore()
{
    close();
}

uint32_t CandidateStore::partChecksum(const QString& column, qlonglong part, int enc, const QByteArray& data)
{
    // The part's place and layout are checked with its bytes: a part read under
    // another column or number, or in another layout, is as damaged as a flipped bit.
    const QByteArray head = column.toUtf8() + '\0' + QByteArray::number(part) + '\0' + QByteArray::number(enc);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    const auto* bytes = reinterpret_cast<const Bytef*>(data.constData());
    for (qsizetype off = 0; off < data.size();) {
        const qsizetype n = std::min<qsizetype>(data.size() - off, 1 << 30);
        crc = crc32(crc, bytes + off, uInt(n));
        off += n;
    }
    return uint32_t(crc);
}

void CandidateStore::setColumnWrittenHook(std::function<void(const QString&)> hook)
{
    columnHook() = std::move(hook);
}

void CandidateStore::setWriteFailureHook(std::function<bool(const QString& column, qsizetype bytes)> hook)
{
    writeFailureHook() = std::move(hook);
}

bool CandidateStore::open(const QString& path, QString* error)
{
    close();
    m_path = path;
    m_lastFailure = Database::WriteFailure::None;
    Database::WriteFailure failure = Database::WriteFailure::None;
    const Database::OpenStatus st = Database::open(path, m_connection, &failure);
    if (st != Database::OpenStatus::Ok) {
        // A full disk, a lock or missing permission is not damage: said as such.
        m_lastFailure = failure == Database::WriteFailure::None ? Database::WriteFailure::Other : failure;
        setError(error, st == Database::OpenStatus::Missing ? QStringLiteral("文件不存在：") + path
                        : st == Database::OpenStatus::NotDatabase
                            ? QStringLiteral("已损坏：") + path
                            : Database::causeOf(m_lastFailure) + QStringLiteral("：") + path);
        return false;
    }
    QSqlDatabase db = Database::get(m_connection);
    QSqlQuery q(db);
    // Column blobs are megabytes: large pages keep their overflow chains short. The
    // page size of an existing file changes only by a rebuild, done once while the
    // file holds no candidate table yet (a fresh copy of the template is small).
    if (!Database::hasTable(db, QStringLiteral("candidate_blobs"))) {
        if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next() && q.value(0).toInt() < 65536) {
            q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            q.exec(QStringLiteral("PRAGMA page_size=65536"));
            q.exec(QStringLiteral("VACUUM")); // best effort: another open connection may prevent it
        }
    }
    // About 16 MB of cached pages: a step's changed parts stay in the cache until
    // the commit writes them to the log in one run, instead of spilling part by
    // part while the step is still writing (measured: a step's store about a
    // fifth faster than with 2 MB, for under two bytes more peak memory per row of
    // a ten-million-row table). A negative size counts kilobytes, whatever the
    // page size.
    q.exec(QStringLiteral("PRAGMA cache_size=-16000"));
    // A write-ahead log synced at every commit: a step that reports done is on the
    // disk, for one write of the changed pages and one sync. Copying the log back
    // into the file waits until the person is idle (checkpointIdle), so no step
    // pays for it. Old column blobs are not zeroed when freed: they are rewritten
    // at every step and hold nothing private, and zeroing doubles the writes.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
    q.exec(QStringLiteral("PRAGMA secure_delete=OFF"));
    bool created = q.exec(QString::fromUtf8(kCreateTables)) && q.exec(QString::fromUtf8(kCreateColumns));
    if (created && !q.exec(QStringLiteral("SELECT version FROM candidate_tables LIMIT 0")))
        created = q.exec(QStringLiteral("ALTER TABLE candidate_tables ADD COLUMN version INTEGER NOT NULL DEFAULT 0"));
    // The columns each save left and a checksum of every part: added to files
    // made before, whose tables have neither until they are next saved.
    if (created && !q.exec(QStringLiteral("SELECT columns FROM candidate_tables LIMIT 0")))
        created = q.exec(QStringLiteral("ALTER TABLE candidate_tables ADD COLUMN columns TEXT"));
    if (created && !q.exec(QStringLiteral("SELECT crc FROM candidate_blobs LIMIT 0")))
        created = q.exec(QStringLiteral("ALTER TABLE candidate_blobs ADD COLUMN crc INTEGER"));
    if (!created) {
        // A disk too full for the store's tables is no damaged file.
        m_lastFailure = Database::failureOf(q.lastError());
        setError(error, Database::causeOf(q.lastError()));
        // Let go of the connection before it is closed.
        q = QSqlQuery();
        db = QSqlDatabase();
        close();
        return false;
    }
    return true;
}

void CandidateStore::close()
{
    if (m_idleTimer)
        m_idleTimer->stop();
    m_checkpoints.reset(); // waits for a checkpoint under way
    if (isOpen())
        checkpointIdle();
    Database::close(m_connection);
}

bool CandidateStore::checkpointIdle()
{
    if (m_idleTimer)
        m_idleTimer->stop();
    QSqlQuery q(Database::get(m_connection));
    // Passive: it never waits for a reader; what a reader still needs is copied by
    // the next checkpoint.
    return q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")) && q.next() && q.value(0).toInt() == 0
           && q.value(1).toInt() == q.value(2).toInt();
}

void CandidateStore::waitForIdleCheckpoint()
{
    if (m_checkpoints)
        m_checkpoints->waitUntilIdle();
}

void CandidateStore::scheduleCheckpoint()
{
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return; // no event loop to wait in: close() checkpoints
    if (!m_idleTimer) {
        m_idleTimer = std::make_unique<QTimer>();
        m_idleTimer->setSingleShot(true);
        m_idleTimer->setInterval(kIdleCheckpointMs);
        QObject::connect(m_idleTimer.get(), &QTimer::timeout, [this] {
            if (!m_checkpoints)
                m_checkpoints = std::make_unique<CheckpointThread>(m_path);
            m_checkpoints->request();
        });
    }
    m_idleTimer->start();
}

bool CandidateStore::isOpen() const
{
    return Database::get(m_connection).isOpen();
}

bool CandidateStore::exists(CandidateTableName name) const
{
    QSqlQuery q(Database::get(m_connection));
    q.prepare(QStringLiteral("SELECT 1 FROM candidate_tables WHERE name = ?"));
    q.addBindValue(tableNameText(name));
    return q.exec() && q.next();
}

std::shared_ptr<CandidateTable> CandidateStore::load(CandidateTableName name, QString* error) const
{
    QSqlDatabase db = Database::get(m_connection);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT uid, row_count, digit_columns, version, columns FROM candidate_tables "
                             "WHERE name = ?"));
    q.addBindValue(tableNameText(name));
    if (!q.exec() || !q.next()) {
        setError(error, QStringLiteral("没有候选号码表“%1”").arg(tableNameText(name)));
        return nullptr;
    }
    const uint64_t uid = uint64_t(q.value(0).toLongLong());
    const qlonglong rowCount = q.value(1).toLongLong();
    const int digitColumns = q.value(2).toInt();
    const qlonglong version = q.value(3).toLongLong();
    // Tables stored before saves listed their columns have no list and no
    // checksums; they are read as they are. A table whose parts carry checksums
    // is checked against its list, and is damaged without one.
    const QVariant storedManifest = q.value(4);
    const bool checked = !storedManifest.isNull();
    if (rowCount < 0 || size_t(rowCount) > CandidateTable::kMaxRows || digitColumns < 1 || digitColumns > 7) {
        setError(error, damagedText(name));
        return nullptr;
    }
    const size_t rows = size_t(rowCount);
    auto t = std::make_shared<CandidateTable>(digitColumns);
    t->m_rows = rows;
    t->m_uid = uid;
    t->m_storedVersion = version;
    for (BitVector* b : {&t->m_unslt, &t->m_preunslt, &t->m_tmpunslt, &t->m_gpslt})
        b->resize(rows);
    for (int p = 0; p < digitColumns; ++p)
        t->m_digits[size_t(p)] = DigitColumn::constant(rows, RowDigits::kEmpty);

    q.prepare(QStringLiteral("SELECT column_name, part, enc, crc, data FROM candidate_blobs WHERE table_name = ? "
                             "ORDER BY column_name, part"));
    q.addBindValue(tableNameText(name));
    q.setForwardOnly(true);
    if (!q.exec()) {
        setError(error, Database::causeOf(q.lastError()));
        return nullptr;
    }
    // The parts are read first, then checked and unpacked on every core into the
    // bytes of their columns.
    struct ReadPart {
        size_t column;
        qlonglong part;
        int enc;
        std::optional<qlonglong> crc;
        QByteArray data;
        qsizetype bytes = 0; // unpacked
        char* to = nullptr;  // its place in the column's bytes (none: the part is the column)
    };
    std::vector<std::pair<QString, std::pair<int, QByteArray>>> columns; // name, layout, bytes
    std::vector<ReadPart> parts;
    Manifest found;
    bool intact = true;
    while (q.next()) {
        const QString column = q.value(0).toString();
        const int enc = q.value(2).toInt();
        const bool packed = (enc & Packed) != 0;
        const int layout = enc & ~Packed;
        if (found.empty() || found.back().first != column) {
            found.emplace_back(column, 0);
            columns.push_back({column, {layout, QByteArray()}});
        }
        const qlonglong part = q.value(1).toLongLong();
        const QVariant crc = q.value(3);
        // Parts follow each other from 0 in one layout, each as its checksum says
        // (a packed part's frame checks its bytes as well).
        intact = intact && layout == columns.back().second.first && part == found.back().second
                 && (!packed || (layout > AllEmpty && layout <= DigitKey)) && (!checked || !crc.isNull());
        parts.push_back({columns.size() - 1, part, enc, crc.isNull() ? std::nullopt : std::optional(crc.toLongLong()),
                         q.value(4).toByteArray()});
        ++found.back().second;
    }
    // Every column the last save left is there, and nothing else. Parts with
    // checksums were saved with a list: without one the list itself is lost, and
    // a lost column could not be told.
    if (checked && storedManifest.toString() != manifestText(found))
        intact = false;
    if (!checked && std::any_of(parts.begin(), parts.end(), [](const ReadPart& p) { return p.crc.has_value(); }))
        intact = false;
    intact = intact && q.lastError().type() == QSqlError::NoError;
    q.finish();
    // Each part as its checksum says, and no packed part claiming more than a part holds.
    std::vector<char> partGood(parts.size(), 0);
    if (intact)
        RowBlocks::run(parts.size(), 1, [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                ReadPart& p = parts[i];
                p.bytes = (p.enc & Packed) ? unpackedSize(p.data) : p.data.size();
                partGood[i] = p.bytes >= 0
                              && (!p.crc || qint64(partChecksum(columns[p.column].first, p.part, p.enc, p.data)) == *p.crc);
            }
        });
    intact = intact && std::all_of(partGood.begin(), partGood.end(), [](char g) { return g; });
    if (intact) {
        // A column of one plain part is that part; any other is put together.
        for (size_t i = 0, next = 0; i < parts.size(); i = next) {
            qsizetype total = 0;
            for (next = i; next < parts.size() && parts[next].column == parts[i].column; ++next)
                total += parts[next].bytes;
            QByteArray& bytes = columns[parts[i].column].second.second;
            if (next == i + 1 && !(parts[i].enc & Packed)) {
                bytes = parts[i].data;
                continue;
            }
            bytes = QByteArray(total, Qt::Uninitialized);
            char* to = bytes.data();
            for (size_t k = i; k < next; to += parts[k].bytes, ++k)
                parts[k].to = to;
        }
        RowBlocks::run(parts.size(), 1, [&](size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                ReadPart& p = parts[i];
                if (p.to && (p.enc & Packed))
                    partGood[i] = unpack(p.data, p.to, p.bytes);
                else if (p.to && p.bytes)
                    std::memcpy(p.to, p.data.constData(), size_t(p.bytes));
                p.data = QByteArray();
            }
        });
        intact = std::all_of(partGood.begin(), partGood.end(), [](char g) { return g; });
    }
    parts.clear();
    // The dictionary is read first so that the text columns can be checked against it.
    std::map<QString, std::pair<int, QByteArray>> blobs(std::make_move_iterator(columns.begin()),
                                                        std::make_move_iterator(columns.end()));
    columns.clear();
    bool good = intact;
    const auto dictIt = blobs.find(QStringLiteral("dict"));
    if (good && dictIt != blobs.end())
        good = t->m_dict.deserialize(dictIt->second.second);
    const uint32_t ids = t->m_dict.size();
    for (const auto& [col, blob] : blobs) {
        if (!good)
            break;
        const auto& [enc, data] = blob;
        if (col == QLatin1String("dict") || col == QLatin1String("FliterSteps") || col == QLatin1String("FliterFirstStep"))
            continue;
        if (col == QLatin1String("idx"))
            good = decodeIdx(enc, data, rows, t->m_idx);
        else if (col.startsWith(QLatin1String("fig")) && col.size() == 4) {
            const int p = col.mid(3).toInt();
            good = p >= 1 && p <= digitColumns
                   && decodeDigits(enc, data, rows, t->m_digits[size_t(p - 1)]);
        } else if (col == QLatin1String("canshu"))
            good = t->m_canshu.assignRaw(enc, data.constData(), size_t(data.size()), rows);
        else if (col == QLatin1String("Errnum"))
            good = t->m_errnum.assignRaw(enc, data.constData(), size_t(data.size()), rows);
        else if (col == QLatin1String("unslt"))
            good = decodeBits(enc, data, rows, t->m_unslt);
        else if (col == QLatin1String("preunslt"))
            good = decodeBits(enc, data, rows, t->m_preunslt);
        else if (col == QLatin1String("tmpunslt"))
            good = decodeBits(enc, data, rows, t->m_tmpunslt);
        else if (col == QLatin1String("Gpslt"))
            good = decodeBits(enc, data, rows, t->m_gpslt);
        else if (col == QLatin1String("Fliter"))
            good = t->m_fliter.assignRaw(enc, data.constData(), size_t(data.size()), rows, ids);
        else if (col == QLatin1String("Numstring") && enc == DigitKey) {
            // Numstring held as the rule "the digits of positions 1..n": one byte, n.
            good = data.size() == 1 && data[0] >= 1 && data[0] <= 7;
            if (good)
                t->setNumstringToDigits(data[0]);
        } else if (col == QLatin1String("Numstring"))
            good = t->m_numstring.assignRaw(enc, data.constData(), size_t(data.size()), rows, ids);
        else if (col == QLatin1String("NumstringArr"))
            good = t->m_numstringArr.assignRaw(enc, data.constData(), size_t(data.size()), rows, ids);
        else if (col.startsWith(kExtraPrefix)) {
            IntColumn& c = t->addExtra(col.mid(kExtraPrefix.size()));
            good = c.assignRaw(enc, data.constData(), size_t(data.size()), rows);
        }
    }
    // The counting steps remake their value rules from the digits, read by now.
    if (const auto steps = blobs.find(QStringLiteral("FliterSteps")); good && steps != blobs.end()) {
        good = steps->second.first == Raw && t->m_steps.deserialize(steps->second.second, *t);
        const auto first = blobs.find(QStringLiteral("FliterFirstStep"));
        if (good && first != blobs.end())
            good = t->m_firstStep.assignRaw(first->second.first, first->second.second.constData(),
                                            size_t(first->second.second.size()), rows,
                                            uint32_t(t->m_steps.size()) + 1);
    }
    if (!good) {
        setError(error, damagedText(name));
        return nullptr;
    }
    t->clearDirty();
    return t;
}

bool CandidateStore::save(CandidateTableName name, CandidateTable& t, QString* error)
{
    QSqlDatabase db = Database::get(m_connection);
    m_lastFailure = Database::WriteFailure::None;
    Database::Transaction tx(db);
    if (!tx.ok()) {
        m_lastFailure = Database::failureOf(db.lastError());
        if (m_lastFailure == Database::WriteFailure::None)
            m_lastFailure = Database::WriteFailure::Other;
        setError(error, Database::causeOf(db.lastError()));
        return false;
    }
    const QString tableName = tableNameText(name);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT uid, row_count, version, columns FROM candidate_tables WHERE name = ?"));
    q.addBindValue(tableName);
    if (!q.exec()) {
        m_lastFailure = Database::failureOf(q.lastError());
        setError(error, Database::causeOf(q.lastError()));
        return false;
    }
    // Only the changed columns are written when the stored table is this one as
    // this copy last read or wrote it; otherwise (a new table, or another copy
    // saved in between) the whole table, so that columns of two states never mix.
    // A table stored without checksums is written whole once, so that every part
    // has one from then on.
    const bool stored = q.next();
    const qlonglong storedVersion = stored ? q.value(2).toLongLong() : 0;
    const bool whole = !stored || uint64_t(q.value(0).toLongLong()) != t.m_uid
                       || size_t(q.value(1).toLongLong()) != t.m_rows || storedVersion != t.m_storedVersion
                       || q.value(3).isNull();
    const qlonglong newVersion = storedVersion + 1;
    q.finish();
    // The digit rule of Numstring is stored as such only while no row has a text
    // of its own.
    if (t.m_numstringDigits && t.m_numstringOwnCount)
        t.materializeNumstring();
    if (t.m_dirty & uint32_t(Col::Dict))
        t.maybeCompactTexts();
    uint32_t dirty = whole ? uint32_t(Col::All) : t.m_dirty;
    auto has = [&](Col c) { return (dirty & uint32_t(c)) != 0; };

    QSqlQuery w(db);
    w.prepare(QStringLiteral("INSERT INTO candidate_blobs(table_name, column_name, part, enc, data, crc) "
                             "VALUES(?, ?, ?, ?, ?, ?)"));
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = ? AND column_name = ?"));
    QString failure;
    // The first error is kept: a full disk ends SQLite's transaction, and what
    // follows would fail for that reason instead.
    auto fail = [&](const QSqlError& e) {
        if (!failure.isEmpty())
            return;
        failure = Database::causeOf(e);
        m_lastFailure = Database::failureOf(e);
    };
    // The columns are gathered, packed together, then written in this order.
    std::vector<ColumnWrite> writes;
    auto put = [&](const QString& col, const Blob& blob) { writes.push_back({col, blob, {}}); };
    auto write = [&](const ColumnWrite& c) {
        if (!failure.isEmpty())
            return;
        if (!whole) {
            del.bindValue(0, tableName);
            del.bindValue(1, c.name);
            if (!del.exec()) {
                fail(del.lastError());
                return;
            }
        }
        for (size_t part = 0; part < c.parts.size(); ++part) {
            if (writeFailureHook() && writeFailureHook()(c.name, c.parts[part].data.size())) {
                fail(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("database or disk is full"),
                               QSqlError::StatementError, QStringLiteral("13")));
                return;
            }
            w.bindValue(0, tableName);
            w.bindValue(1, c.name);
            w.bindValue(2, qlonglong(part));
            w.bindValue(3, c.parts[part].enc);
            w.bindValue(4, c.parts[part].data);
            w.bindValue(5, c.parts[part].crc);
            if (!w.exec()) {
                fail(w.lastError());
                return;
            }
        }
        if (columnHook())
            columnHook()(c.name);
    };
    auto exec = [&](const QString& sql, const QString& arg) {
        if (!failure.isEmpty())
            return;
        QSqlQuery d(db);
        d.prepare(sql);
        d.addBindValue(arg);
        if (!d.exec())
            fail(d.lastError());
    };

    if (whole)
        exec(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = ?"), tableName);
    const size_t rows = t.m_rows;
    if (has(Col::Idx))
        put(QStringLiteral("idx"), idxBlob(t.m_idx));
    if (has(Col::Digits))
        for (int p = 1; p <= t.m_digitColumns; ++p)
            put(QStringLiteral("fig%1").arg(p), digitsBlob(t.m_digits[size_t(p - 1)]));
    if (has(Col::Canshu))
        put(QStringLiteral("canshu"), intBlob(t.m_canshu));
    if (has(Col::Errnum))
        put(QStringLiteral("Errnum"), intBlob(t.m_errnum));
    if (has(Col::Unslt))
        put(QStringLiteral("unslt"), bitsBlob(t.m_unslt));
    if (has(Col::Preunslt))
        put(QStringLiteral("preunslt"), bitsBlob(t.m_preunslt));
    if (has(Col::Tmpunslt))
        put(QStringLiteral("tmpunslt"), bitsBlob(t.m_tmpunslt));
    if (has(Col::Gpslt))
        put(QStringLiteral("Gpslt"), bitsBlob(t.m_gpslt));
    if (has(Col::Fliter))
        put(QStringLiteral("Fliter"), idBlob(t.m_fliter));
    // A table read back without the steps has none, so a whole table leaves them out.
    if (has(Col::FliterSteps) && !(whole && t.m_steps.empty())) {
        put(QStringLiteral("FliterSteps"), Blob{Raw, t.m_steps.serialize()});
        put(QStringLiteral("FliterFirstStep"), idBlob(t.m_firstStep));
    }
    if (has(Col::Numstring))
        put(QStringLiteral("Numstring"), t.m_numstringDigits ? Blob{DigitKey, QByteArray(1, char(t.m_numstringDigits))}
                                                             : idBlob(t.m_numstring));
    if (has(Col::NumstringArr))
        put(QStringLiteral("NumstringArr"), idBlob(t.m_numstringArr));
    // Ids already stored stay valid when the dictionary grows: it only appends.
    if (has(Col::Dict))
        put(QStringLiteral("dict"), Blob{Raw, t.m_dict.serialize()});
    if (has(Col::Extras)) {
        if (!whole)
            exec(QStringLiteral("DELETE FROM candidate_blobs WHERE table_name = ? AND column_name LIKE 'x:%'"),
                 tableName);
        for (const auto& [key, col] : t.m_extras)
            put(kExtraPrefix + t.m_extraNames[key], intBlob(col));
    } else {
        for (const QString& key : t.m_dirtyExtras)
            if (const auto it = t.m_extras.find(key); it != t.m_extras.end())
                put(kExtraPrefix + t.m_extraNames[key], intBlob(it->second));
    }
    packColumns(writes);
    for (const ColumnWrite& c : writes)
        write(c);
    writes.clear();
    // The columns as this save leaves them, so that a load tells a blob lost
    // since from a column the table never had.
    Manifest manifest;
    if (failure.isEmpty()) {
        QSqlQuery c(db);
        c.prepare(QStringLiteral("SELECT column_name, COUNT(*) FROM candidate_blobs WHERE table_name = ? "
                                 "GROUP BY column_name ORDER BY column_name"));
        c.addBindValue(tableName);
        if (!c.exec())
            fail(c.lastError());
        while (failure.isEmpty() && c.next())
            manifest.emplace_back(c.value(0).toString(), c.value(1).toLongLong());
    }
    if (failure.isEmpty()) {
        QSqlQuery m(db);
        m.prepare(QStringLiteral("INSERT OR REPLACE INTO candidate_tables(name, uid, row_count, digit_columns, "
                                 "version, columns) VALUES(?, ?, ?, ?, ?, ?)"));
        m.addBindValue(tableName);
        m.addBindValue(qlonglong(t.m_uid)); // the database's integers are signed
        m.addBindValue(qlonglong(rows));
        m.addBindValue(t.m_digitColumns);
        m.addBindValue(newVersion);
        m.addBindValue(manifestText(manifest));
        if (!m.exec())
            fail(m.lastError());
    }
    w.finish();
    if (failure.isEmpty() && !tx.commit())
        fail(db.lastError());
    if (!failure.isEmpty()) {
        if (m_lastFailure == Database::WriteFailure::None)
            m_lastFailure = Database::WriteFailure::Other;
        setError(error, failure);
        return false;
    }
    t.clearDirty();
    t.m_storedVersion = newVersion;
    scheduleCheckpoint();
    return true;
}

bool CandidateStore::drop(CandidateTableName name, QString* error)
{
    QSqlDatabase db = Database::get(m_connection);
    Database::Transaction tx(db);
    QSqlQuery q(db);
    bool ok = tx.ok();
    for (const char* sql : {"DELETE FROM candidate_blobs WHERE table_name = ?", "DELETE FROM candidate_tables WHERE name = ?"}) {
        if (!ok)
            break;
        q.prepare(QString::fromLatin1(sql));
        q.addBindValue(tableNameText(name));
        ok = q.exec();
    }
    ok = ok && tx.commit();
    if (!ok)
        setError(error, q.lastError().isValid() ? Database::causeOf(q.lastError()) : Database::causeOf(db.lastError()));
    return ok;
}

namespace {
bool isPool(CandidateTableName n)
{
    return n == CandidateTableName::ZuheMoban || n == CandidateTableName::ZuheMobanB;
}

uint64_t digitKey(const CandidateTable& t, size_t row)
{
    uint64_t key = 0;
    for (int p = 1; p <= 7; ++p)
        key = (key << 8) | t.digit(row, p);
    return key;
}
} // namespace

std::shared_ptr<CandidateTable> CandidateStore::addToPool(CandidateTableName pool, CandidateTableName sourceName,
                                                          const CandidateTable& source, QString* error)
{
    m_lastFailure = Database::WriteFailure::None;
    if (!isPool(pool) || pool == sourceName) {
        setError(error, QStringLiteral("not a pool to add to"));
        return nullptr;
    }
    std::shared_ptr<CandidateTable> old;
    if (exists(pool)) {
        old = load(pool, error);
        if (!old)
            return nullptr;
    }
    auto merged = std::make_shared<CandidateTable>(7);
    std::unordered_set<uint64_t> seen;
    auto add = [&](const CandidateTable& from, size_t row) {
        if (!seen.insert(digitKey(from, row)).second)
            return;
        RowDigits r;
        for (int p = 1; p <= 7; ++p)
            r.d[size_t(p - 1)] = from.digit(row, p);
        merged->appendRow(r);
    };
    if (old)
        for (size_t i = 0; i < old->rowCount(); ++i)
            add(*old, i);
    source.forEachKept([&](size_t row) { add(source, row); });
    if (!save(pool, *merged, error))
        return nullptr;
    return merged;
}

std::shared_ptr<CandidateTable> CandidateStore::emptyPool(CandidateTableName pool, QString* error)
{
    m_lastFailure = Database::WriteFailure::None;
    if (!isPool(pool)) {
        setError(error, QStringLiteral("not a pool"));
        return nullptr;
    }
    auto empty = std::make_shared<CandidateTable>(7);
    if (!save(pool, *empty, error))
        return nullptr;
    return empty;
}
