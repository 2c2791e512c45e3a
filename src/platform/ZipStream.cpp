/*
 * Builds a zip archive front to back through a sink. Each entry goes out as a local header
 * followed by its data, and finish() appends a directory made from the entries remembered in
 * m_entries. A deflated entry gets a header with zero check sum and sizes, which end() overwrites
 * in place, so the sink must be able to write at an earlier offset. append() and end() work on the
 * last entry, so no other entry may start between begin() and end(). A failed write or an
 * oversized entry clears m_ok, after which append(), end() and finish() refuse to go on.
 */
#include "ZipStream.h"

#include "Database.h"

namespace {

constexpr quint64 kMaxEntry = 0xFFFFFFFFull;

void put16(QByteArray& out, quint16 v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

// Low byte first, as zip wants: 0x04034b50 goes out as 50 4b 03 04.
void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// Names that are not plain ASCII are marked as UTF-8.
quint16 nameFlags(const QByteArray& name)
{
    for (const char c : name)
        if (uchar(c) >= 0x80)
            return 0x0800;
    return 0;
}

} // namespace

ZipStream::Sink ZipStream::into(Database::StagedStream& out)
{
    // The sink holds a reference, so `out` must outlive the ZipStream.
    return {[&out](const char* data, size_t size) { return out.write(data, size); },
            [&out](qint64 offset, const char* data, size_t size) { return out.writeAt(offset, data, size); }};
}

ZipStream::Sink ZipStream::into(QByteArray& out)
{
    return {[&out](const char* data, size_t size) {
                out.append(data, qsizetype(size));
                return true;
            },
            [&out](qint64 offset, const char* data, size_t size) {
                // Replaces equally many bytes, so nothing after them moves. Offsets count from the
                // archive's first byte, so the array must be empty at the start.
                out.replace(qsizetype(offset), qsizetype(size), data, qsizetype(size));
                return true;
            }};
}

bool ZipStream::put(const char* data, size_t size)
{
    if (!m_out.write(data, size))
        return false;
    // Counts appended bytes only; patching a header through writeAt leaves it alone, so it stays
    // the offset of the next byte.
    m_size += qint64(size);
    return true;
}

ZipStream::ZipStream(Sink out, const QDateTime& when)
    : m_out(std::move(out))
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Seconds are kept in steps of two: 13:45:31 gives 13 << 11 | 45 << 5 | 15 = 28079.
    m_dosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    // Years count from 1980 in this format, and earlier ones are raised to it to keep the field
    // from going negative.
    m_dosDate = quint16(((std::max(d.year(), 1980) - 1980) << 9) | (d.month() << 5) | d.day());
}

ZipStream::~ZipStream()
{
    // Frees the zlib state of an entry that was begun but never ended successfully.
    if (m_open)
        deflateEnd(&m_zip);
}

bool ZipStream::writeLocalHeader(Entry& e)
{
    // Taken before the header is put, since both the directory and the patch in end() refer to the
    // header's first byte.
    e.offset = m_size;
    QByteArray h;
    put32(h, 0x04034b50);
    put16(h, 20);
    put16(h, nameFlags(e.name));
    put16(h, e.method);
    put16(h, m_dosTime);
    put16(h, m_dosDate);
    put32(h, e.crc);
    put32(h, quint32(e.compressed));
    put32(h, quint32(e.size));
    put16(h, quint16(e.name.size()));
    put16(h, 0);
    h += e.name;
    m_ok = m_ok && put(h);
    return m_ok;
}

bool ZipStream::addStored(const QString& name, const QByteArray& content)
{
    Entry e;
    e.name = name.toUtf8();
    e.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    e.compressed = e.size = quint64(content.size());
    if (!writeLocalHeader(e))
        return false;
    m_ok = put(content);
    m_entries.push_back(e);
    return m_ok;
}

bool ZipStream::begin(const QString& name)
{
    Entry e;
    e.name = name.toUtf8();
    e.method = 8;
    if (!writeLocalHeader(e))
        return false;
    m_entries.push_back(e);
    m_zip = z_stream{};
    // Negative window bits give raw deflate data without zlib's own header and trailer, as a zip
    // entry requires.
    if (deflateInit2(&m_zip, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return m_ok = false;
    m_open = true;
    m_buffer.resize(1 << 18);
    return true;
}

bool ZipStream::deflateSome(const char* data, size_t size, int flush)
{
    Entry& e = m_entries.back();
    m_zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_zip.avail_in = uInt(size);
    int result = Z_OK;
    do {
        m_zip.next_out = reinterpret_cast<Bytef*>(m_buffer.data());
        m_zip.avail_out = uInt(m_buffer.size());
        result = deflate(&m_zip, flush);
        if (result == Z_STREAM_ERROR)
            return m_ok = false;
        const size_t produced = size_t(m_buffer.size()) - m_zip.avail_out;
        e.compressed += produced;
        if (produced > 0 && !put(m_buffer.constData(), produced))
            return m_ok = false;
    } while (m_zip.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
}

bool ZipStream::append(const char* data, size_t size)
{
    if (!m_ok || !m_open)
        return false;
    Entry& e = m_entries.back();
    e.size += size;
    if (e.size > kMaxEntry)
        return m_ok = false;
    e.crc = quint32(crc32(e.crc, reinterpret_cast<const Bytef*>(data), uInt(size)));
    return deflateSome(data, size, Z_NO_FLUSH);
}

bool ZipStream::end()
{
    if (!m_ok || !m_open)
        return false;
    const bool finished = deflateSome(nullptr, 0, Z_FINISH);
    // Runs even when the last deflate failed; clearing m_open then keeps the destructor from
    // freeing the state again.
    deflateEnd(&m_zip);
    m_open = false;
    const Entry& e = m_entries.back();
    if (!finished || e.compressed > kMaxEntry)
        return m_ok = false;
    // The sizes and check sum go into the entry's header once known.
    QByteArray known;
    put32(known, e.crc);
    put32(known, quint32(e.compressed));
    put32(known, quint32(e.size));
    // The check sum lies 14 bytes into the header: signature 4, then version, flags, method, time
    // and date at 2 each.
    m_ok = m_out.writeAt(e.offset + 14, known.constData(), size_t(known.size()));
    return m_ok;
}

bool ZipStream::finish()
{
    if (!m_ok || m_open)
        return false;
    const qint64 start = m_size;
    QByteArray dir;
    for (const Entry& e : m_entries) {
        put32(dir, 0x02014b50);
        put16(dir, quint16((3 << 8) | 20)); // made on Unix
        put16(dir, 20);
        put16(dir, nameFlags(e.name));
        put16(dir, e.method);
        put16(dir, m_dosTime);
        put16(dir, m_dosDate);
        put32(dir, e.crc);
        put32(dir, quint32(e.compressed));
        put32(dir, quint32(e.size));
        put16(dir, quint16(e.name.size()));
        put16(dir, 0);
        put16(dir, 0);
        put16(dir, 0);
        put16(dir, 0);
        // The upper half holds the Unix mode: a regular file, rw-r--r--.
        put32(dir, quint32(0100644u) << 16);
        put32(dir, quint32(e.offset));
        dir += e.name;
    }
    const qint64 dirSize = dir.size();
    // Each entry's offset lies below `start`, so this bound also lets the offsets fit their 32-bit
    // fields.
    if (start + dirSize > qint64(kMaxEntry))
        return m_ok = false;
    put32(dir, 0x06054b50);
    put16(dir, 0);
    put16(dir, 0);
    put16(dir, quint16(m_entries.size()));
    put16(dir, quint16(m_entries.size()));
    put32(dir, quint32(dirSize));
    put32(dir, quint32(start));
    put16(dir, 0);
    m_ok = put(dir);
    return m_ok;
}
