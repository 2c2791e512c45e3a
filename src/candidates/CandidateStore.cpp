#include "CandidateStore.h"

#include <cstring>
#include <unordered_set>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include "platform/Database.h"

namespace {

std::function<void(const QString&)>& columnHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

const char* const kCreateTables =
    "CREATE TABLE IF NOT EXISTS candidate_tables(name TEXT PRIMARY KEY, uid INTEGER NOT NULL, "
    "row_count INTEGER NOT NULL, digit_columns INTEGER NOT NULL)";
const char* const kCreateColumns =
    "CREATE TABLE IF NOT EXISTS candidate_columns(table_name TEXT NOT NULL, column_name TEXT NOT NULL, "
    "data BLOB NOT NULL, PRIMARY KEY(table_name, column_name))";
const QString kExtraPrefix = QStringLiteral("x:");

// Column encodings: the first byte tells how the rest is laid out.
enum Enc : uint8_t { AllEmpty = 0, Width1 = 1, Width2 = 2, Nibbles = 3, Width4 = 4, Pattern = 5, Raw = 6 };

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

// Integers that can be empty, in the narrowest width that holds them.
QByteArray encodeInts(const IntColumn& col, size_t rows)
{
    QByteArray out;
    if (!col.allocated() || rows == 0) {
        out.append(char(AllEmpty));
        return out;
    }
    const int32_t* v = col.data();
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (size_t i = 0; i < rows; ++i) {
        if (v[i] == IntColumn::kEmpty)
            continue;
        lo = std::min<int64_t>(lo, v[i]);
        hi = std::max<int64_t>(hi, v[i]);
    }
    if (lo > hi) {
        out.append(char(AllEmpty));
        return out;
    }
    if (lo > INT8_MIN && hi <= INT8_MAX) {
        out.resize(qsizetype(1 + rows));
        out[0] = char(Width1);
        auto* o = reinterpret_cast<int8_t*>(out.data() + 1);
        for (size_t i = 0; i < rows; ++i)
            o[i] = v[i] == IntColumn::kEmpty ? int8_t(INT8_MIN) : int8_t(v[i]);
    } else if (lo > INT16_MIN && hi <= INT16_MAX) {
        out.resize(qsizetype(1 + rows * 2));
        out[0] = char(Width2);
        std::vector<int16_t> o(rows);
        for (size_t i = 0; i < rows; ++i)
            o[i] = v[i] == IntColumn::kEmpty ? int16_t(INT16_MIN) : int16_t(v[i]);
        std::memcpy(out.data() + 1, o.data(), rows * 2);
    } else {
        out.resize(qsizetype(1 + rows * 4));
        out[0] = char(Width4);
        std::memcpy(out.data() + 1, v, rows * 4);
    }
    return out;
}

bool decodeInts(const QByteArray& in, size_t rows, IntColumn& col)
{
    if (in.isEmpty())
        return false;
    const auto enc = uint8_t(in[0]);
    const char* p = in.constData() + 1;
    const size_t n = size_t(in.size() - 1);
    switch (enc) {
    case AllEmpty: col.release(); return n == 0;
    case Width1: {
        if (n != rows)
            return false;
        col.allocate(rows);
        const auto* s = reinterpret_cast<const int8_t*>(p);
        for (size_t i = 0; i < rows; ++i)
            col.data()[i] = s[i] == INT8_MIN ? IntColumn::kEmpty : s[i];
        return true;
    }
    case Width2: {
        if (n != rows * 2)
            return false;
        col.allocate(rows);
        std::vector<int16_t> s(rows);
        std::memcpy(s.data(), p, n);
        for (size_t i = 0; i < rows; ++i)
            col.data()[i] = s[i] == INT16_MIN ? IntColumn::kEmpty : s[i];
        return true;
    }
    case Width4:
        if (n != rows * 4)
            return false;
        col.allocate(rows);
        std::memcpy(col.data(), p, n);
        return true;
    default: return false;
    }
}

// Dictionary ids in the width the dictionary's size needs.
QByteArray encodeIds(const TextColumn& col, size_t rows, uint32_t dictSize)
{
    QByteArray out;
    if (!col.allocated() || rows == 0) {
        out.append(char(AllEmpty));
        return out;
    }
    const uint32_t* v = col.data();
    if (dictSize <= 0x100) {
        out.resize(qsizetype(1 + rows));
        out[0] = char(Width1);
        auto* o = reinterpret_cast<uint8_t*>(out.data() + 1);
        for (size_t i = 0; i < rows; ++i)
            o[i] = uint8_t(v[i]);
    } else if (dictSize <= 0x10000) {
        out.resize(qsizetype(1 + rows * 2));
        out[0] = char(Width2);
        std::vector<uint16_t> o(rows);
        for (size_t i = 0; i < rows; ++i)
            o[i] = uint16_t(v[i]);
        std::memcpy(out.data() + 1, o.data(), rows * 2);
    } else {
        out.resize(qsizetype(1 + rows * 4));
        out[0] = char(Width4);
        std::memcpy(out.data() + 1, v, rows * 4);
    }
    return out;
}

bool decodeIds(const QByteArray& in, size_t rows, uint32_t dictSize, TextColumn& col)
{
    if (in.isEmpty())
        return false;
    const auto enc = uint8_t(in[0]);
    const char* p = in.constData() + 1;
    const size_t n = size_t(in.size() - 1);
    if (enc == AllEmpty) {
        col.release();
        return n == 0;
    }
    const size_t width = enc == Width1 ? 1 : enc == Width2 ? 2 : enc == Width4 ? 4 : 0;
    if (!width || n != rows * width)
        return false;
    col.allocate(rows);
    uint32_t* o = col.data();
    for (size_t i = 0; i < rows; ++i) {
        uint32_t v = 0;
        if (width == 1)
            v = uint8_t(p[i]);
        else if (width == 2) {
            uint16_t s;
            std::memcpy(&s, p + i * 2, 2);
            v = s;
        } else
            std::memcpy(&v, p + i * 4, 4);
        if (v >= dictSize)
            return false;
        o[i] = v;
    }
    return true;
}

QByteArray encodeBits(const BitVector& bits)
{
    QByteArray out;
    if (!bits.any()) {
        out.append(char(AllEmpty));
        return out;
    }
    out.resize(qsizetype(1 + bits.wordCount() * 8));
    out[0] = char(Raw);
    std::memcpy(out.data() + 1, bits.words(), bits.wordCount() * 8);
    return out;
}

bool decodeBits(const QByteArray& in, size_t rows, BitVector& bits)
{
    bits.resize(rows);
    if (in.isEmpty())
        return false;
    if (uint8_t(in[0]) == AllEmpty)
        return in.size() == 1;
    if (uint8_t(in[0]) != Raw || size_t(in.size() - 1) != bits.wordCount() * 8)
        return false;
    std::memcpy(bits.words(), in.constData() + 1, bits.wordCount() * 8);
    bits.clearTail();
    return true;
}

// A built column is kept as its picks; any other as two digits a byte.
QByteArray encodeDigits(const std::vector<uint8_t>& col, const std::optional<CandidateTable::DigitPattern>& pattern)
{
    QByteArray out;
    if (pattern) {
        out.append(char(Pattern));
        appendRaw(out, uint64_t(pattern->repeat));
        appendRaw(out, uint32_t(pattern->values.size()));
        out.append(reinterpret_cast<const char*>(pattern->values.data()), qsizetype(pattern->values.size()));
        return out;
    }
    const size_t rows = col.size();
    out.resize(qsizetype(1 + (rows + 1) / 2));
    out[0] = char(Nibbles);
    auto* o = reinterpret_cast<uint8_t*>(out.data() + 1);
    for (size_t i = 0; i + 1 < rows; i += 2)
        o[i / 2] = uint8_t((col[i] & 0x0F) | ((col[i + 1] & 0x0F) << 4));
    if (rows % 2)
        o[rows / 2] = uint8_t(col[rows - 1] & 0x0F);
    return out;
}

bool decodeDigits(const QByteArray& in, size_t rows, std::vector<uint8_t>& col,
                  std::optional<CandidateTable::DigitPattern>& pattern)
{
    col.assign(rows, 0);
    pattern.reset();
    if (in.isEmpty())
        return false;
    qsizetype pos = 1;
    if (uint8_t(in[0]) == Pattern) {
        CandidateTable::DigitPattern pat;
        uint32_t count = 0;
        if (!readRaw(in, pos, pat.repeat) || !readRaw(in, pos, count) || pos + qsizetype(count) != in.size()
            || count == 0 || pat.repeat == 0)
            return false;
        pat.values.assign(in.constData() + pos, in.constData() + pos + count);
        for (size_t i = 0; i < rows; ++i)
            col[i] = pat.values[(i / pat.repeat) % count];
        pattern = std::move(pat);
        return true;
    }
    if (uint8_t(in[0]) != Nibbles || size_t(in.size() - 1) != (rows + 1) / 2)
        return false;
    const auto* s = reinterpret_cast<const uint8_t*>(in.constData() + 1);
    for (size_t i = 0; i < rows; ++i) {
        const uint8_t v = (i % 2) ? (s[i / 2] >> 4) : (s[i / 2] & 0x0F);
        col[i] = v == 0x0F ? RowDigits::kEmpty : v;
    }
    return true;
}

QByteArray encodeIdx(const std::vector<int32_t>& idx)
{
    QByteArray out;
    if (idx.empty()) {
        out.append(char(AllEmpty)); // 1..rows
        return out;
    }
    out.resize(qsizetype(1 + idx.size() * 4));
    out[0] = char(Width4);
    std::memcpy(out.data() + 1, idx.data(), idx.size() * 4);
    return out;
}

bool decodeIdx(const QByteArray& in, size_t rows, std::vector<int32_t>& idx)
{
    idx.clear();
    if (in.isEmpty())
        return false;
    if (uint8_t(in[0]) == AllEmpty)
        return in.size() == 1;
    if (uint8_t(in[0]) != Width4 || size_t(in.size() - 1) != rows * 4)
        return false;
    idx.resize(rows);
    std::memcpy(idx.data(), in.constData() + 1, rows * 4);
    return true;
}

QString setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return text;
}

} // namespace

CandidateStore::CandidateStore()
    : m_connection(QStringLiteral("candidates-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

CandidateStore::~CandidateStore()
{
    close();
}

void CandidateStore::setColumnWrittenHook(std::function<void(const QString&)> hook)
{
    columnHook() = std::move(hook);
}

bool CandidateStore::open(const QString& path, QString* error)
{
    close();
    const Database::OpenStatus st = Database::open(path, m_connection);
    if (st != Database::OpenStatus::Ok) {
        setError(error, st == Database::OpenStatus::Missing ? QStringLiteral("missing: ") + path
                                                            : QStringLiteral("not a database: ") + path);
        return false;
    }
    QSqlDatabase db = Database::get(m_connection);
    QSqlQuery q(db);
    // Column blobs are megabytes: large pages keep their overflow chains short. The
    // page size of an existing file changes only by a rebuild, done once while the
    // file holds no candidate table yet (a fresh copy of the template is small).
    if (!Database::hasTable(db, QStringLiteral("candidate_columns"))) {
        if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next() && q.value(0).toInt() < 65536) {
            q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            q.exec(QStringLiteral("PRAGMA page_size=65536"));
            q.exec(QStringLiteral("VACUUM")); // best effort: another open connection may prevent it
        }
    }
    // A write-ahead log with normal syncing keeps every committed step through a
    // crash of the program and costs one write of the changed pages.
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (!q.exec(QString::fromUtf8(kCreateTables)) || !q.exec(QString::fromUtf8(kCreateColumns))) {
        setError(error, q.lastError().text());
        close();
        return false;
    }
    return true;
}

void CandidateStore::close()
{
    Database::close(m_connection);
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
    q.prepare(QStringLiteral("SELECT uid, row_count, digit_columns FROM candidate_tables WHERE name = ?"));
    q.addBindValue(tableNameText(name));
    if (!q.exec() || !q.next()) {
        setError(error, QStringLiteral("no table ") + tableNameText(name));
        return nullptr;
    }
    const uint64_t uid = q.value(0).toULongLong();
    const qlonglong rowCount = q.value(1).toLongLong();
    const int digitColumns = q.value(2).toInt();
    if (rowCount < 0 || size_t(rowCount) > CandidateTable::kMaxRows || digitColumns < 1 || digitColumns > 7) {
        setError(error, QStringLiteral("damaged table ") + tableNameText(name));
        return nullptr;
    }
    const size_t rows = size_t(rowCount);
    auto t = std::make_shared<CandidateTable>(digitColumns);
    t->m_rows = rows;
    t->m_uid = uid;
    for (BitVector* b : {&t->m_unslt, &t->m_preunslt, &t->m_tmpunslt, &t->m_gpslt})
        b->resize(rows);
    for (int p = 0; p < digitColumns; ++p)
        t->m_digits[size_t(p)].assign(rows, RowDigits::kEmpty);

    q.prepare(QStringLiteral("SELECT column_name, data FROM candidate_columns WHERE table_name = ?"));
    q.addBindValue(tableNameText(name));
    q.setForwardOnly(true);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return nullptr;
    }
    // The dictionary is read first so that the text columns can be checked against it.
    std::map<QString, QByteArray> blobs;
    while (q.next())
        blobs[q.value(0).toString()] = q.value(1).toByteArray();
    bool good = true;
    const auto dictIt = blobs.find(QStringLiteral("dict"));
    if (dictIt != blobs.end())
        good = t->m_dict.deserialize(dictIt->second);
    for (const auto& [col, data] : blobs) {
        if (!good)
            break;
        if (col == QLatin1String("dict"))
            continue;
        if (col == QLatin1String("idx"))
            good = decodeIdx(data, rows, t->m_idx);
        else if (col.startsWith(QLatin1String("fig")) && col.size() == 4) {
            const int p = col.mid(3).toInt();
            good = p >= 1 && p <= digitColumns
                   && decodeDigits(data, rows, t->m_digits[size_t(p - 1)], t->m_patterns[size_t(p - 1)]);
        } else if (col == QLatin1String("canshu"))
            good = decodeInts(data, rows, t->m_canshu);
        else if (col == QLatin1String("Errnum"))
            good = decodeInts(data, rows, t->m_errnum);
        else if (col == QLatin1String("unslt"))
            good = decodeBits(data, rows, t->m_unslt);
        else if (col == QLatin1String("preunslt"))
            good = decodeBits(data, rows, t->m_preunslt);
        else if (col == QLatin1String("tmpunslt"))
            good = decodeBits(data, rows, t->m_tmpunslt);
        else if (col == QLatin1String("Gpslt"))
            good = decodeBits(data, rows, t->m_gpslt);
        else if (col == QLatin1String("Fliter"))
            good = decodeIds(data, rows, t->m_dict.size(), t->m_fliter);
        else if (col == QLatin1String("Numstring"))
            good = decodeIds(data, rows, t->m_dict.size(), t->m_numstring);
        else if (col == QLatin1String("NumstringArr"))
            good = decodeIds(data, rows, t->m_dict.size(), t->m_numstringArr);
        else if (col.startsWith(kExtraPrefix)) {
            const QString extraName = col.mid(kExtraPrefix.size());
            IntColumn& c = t->addExtra(extraName);
            good = decodeInts(data, rows, c);
        }
    }
    if (!good) {
        setError(error, QStringLiteral("damaged table ") + tableNameText(name));
        return nullptr;
    }
    t->clearDirty();
    return t;
}

bool CandidateStore::save(CandidateTableName name, CandidateTable& t, QString* error)
{
    QSqlDatabase db = Database::get(m_connection);
    Database::Transaction tx(db);
    if (!tx.ok()) {
        setError(error, db.lastError().text());
        return false;
    }
    const QString tableName = tableNameText(name);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT uid, row_count FROM candidate_tables WHERE name = ?"));
    q.addBindValue(tableName);
    if (!q.exec()) {
        setError(error, q.lastError().text());
        return false;
    }
    const bool whole = !q.next() || q.value(0).toULongLong() != t.m_uid || size_t(q.value(1).toLongLong()) != t.m_rows;
    q.finish();
    uint32_t dirty = whole ? uint32_t(Col::All) : t.m_dirty;
    auto has = [&](Col c) { return (dirty & uint32_t(c)) != 0; };

    QSqlQuery w(db);
    w.prepare(QStringLiteral("INSERT OR REPLACE INTO candidate_columns(table_name, column_name, data) VALUES(?, ?, ?)"));
    QString failure;
    auto put = [&](const QString& col, const QByteArray& data) {
        if (!failure.isEmpty())
            return;
        w.bindValue(0, tableName);
        w.bindValue(1, col);
        w.bindValue(2, data);
        if (!w.exec())
            failure = w.lastError().text();
        else if (columnHook())
            columnHook()(col);
    };
    auto exec = [&](const QString& sql, const QString& arg) {
        if (!failure.isEmpty())
            return;
        QSqlQuery d(db);
        d.prepare(sql);
        d.addBindValue(arg);
        if (!d.exec())
            failure = d.lastError().text();
    };

    if (whole)
        exec(QStringLiteral("DELETE FROM candidate_columns WHERE table_name = ?"), tableName);
    const size_t rows = t.m_rows;
    if (has(Col::Idx))
        put(QStringLiteral("idx"), encodeIdx(t.m_idx));
    if (has(Col::Digits))
        for (int p = 1; p <= t.m_digitColumns; ++p)
            put(QStringLiteral("fig%1").arg(p), encodeDigits(t.m_digits[size_t(p - 1)], t.m_patterns[size_t(p - 1)]));
    if (has(Col::Canshu))
        put(QStringLiteral("canshu"), encodeInts(t.m_canshu, rows));
    if (has(Col::Errnum))
        put(QStringLiteral("Errnum"), encodeInts(t.m_errnum, rows));
    if (has(Col::Unslt))
        put(QStringLiteral("unslt"), encodeBits(t.m_unslt));
    if (has(Col::Preunslt))
        put(QStringLiteral("preunslt"), encodeBits(t.m_preunslt));
    if (has(Col::Tmpunslt))
        put(QStringLiteral("tmpunslt"), encodeBits(t.m_tmpunslt));
    if (has(Col::Gpslt))
        put(QStringLiteral("Gpslt"), encodeBits(t.m_gpslt));
    const uint32_t dictSize = t.m_dict.size();
    if (has(Col::Fliter))
        put(QStringLiteral("Fliter"), encodeIds(t.m_fliter, rows, dictSize));
    if (has(Col::Numstring))
        put(QStringLiteral("Numstring"), encodeIds(t.m_numstring, rows, dictSize));
    if (has(Col::NumstringArr))
        put(QStringLiteral("NumstringArr"), encodeIds(t.m_numstringArr, rows, dictSize));
    // Ids already stored stay valid when the dictionary grows: it only appends.
    if (has(Col::Dict))
        put(QStringLiteral("dict"), t.m_dict.serialize());
    if (has(Col::Extras)) {
        if (!whole)
            exec(QStringLiteral("DELETE FROM candidate_columns WHERE table_name = ? AND column_name LIKE 'x:%'"),
                 tableName);
        for (const auto& [key, col] : t.m_extras)
            put(kExtraPrefix + t.m_extraNames[key], encodeInts(col, rows));
    } else {
        for (const QString& key : t.m_dirtyExtras)
            if (const auto it = t.m_extras.find(key); it != t.m_extras.end())
                put(kExtraPrefix + t.m_extraNames[key], encodeInts(it->second, rows));
    }
    if (failure.isEmpty()) {
        QSqlQuery m(db);
        m.prepare(QStringLiteral("INSERT OR REPLACE INTO candidate_tables(name, uid, row_count, digit_columns) "
                                 "VALUES(?, ?, ?, ?)"));
        m.addBindValue(tableName);
        m.addBindValue(qulonglong(t.m_uid));
        m.addBindValue(qlonglong(rows));
        m.addBindValue(t.m_digitColumns);
        if (!m.exec())
            failure = m.lastError().text();
    }
    w.finish();
    if (!failure.isEmpty() || !tx.commit()) {
        setError(error, failure.isEmpty() ? db.lastError().text() : failure);
        return false;
    }
    t.clearDirty();
    return true;
}

bool CandidateStore::drop(CandidateTableName name, QString* error)
{
    QSqlDatabase db = Database::get(m_connection);
    const QString n = tableNameText(name);
    const QString quoted = QLatin1Char('\'') + n + QLatin1Char('\''); // from the fixed list
    QString err;
    const bool ok = Database::execAll(db,
                                      {QStringLiteral("DELETE FROM candidate_columns WHERE table_name = ") + quoted,
                                       QStringLiteral("DELETE FROM candidate_tables WHERE name = ") + quoted},
                                      &err);
    if (!ok)
        setError(error, err);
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
    if (!isPool(pool)) {
        setError(error, QStringLiteral("not a pool"));
        return nullptr;
    }
    auto empty = std::make_shared<CandidateTable>(7);
    if (!save(pool, *empty, error))
        return nullptr;
    return empty;
}
