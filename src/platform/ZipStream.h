#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <zlib.h>

namespace Database {
class StagedStream;
}

// A zip archive written entry by entry, each deflated entry streamed a piece at
// a time (an OpenDocument file of any length). Entries are at most 4 GiB; false
// from any call once a write failed or an entry grew past that.
class ZipStream {
public:
    // Where the archive goes: appends, and writes over bytes already written.
    struct Sink {
        std::function<bool(const char* data, size_t size)> write;
        std::function<bool(qint64 offset, const char* data, size_t size)> writeAt;
    };
    static Sink into(Database::StagedStream& out);
    static Sink into(QByteArray& out);

    ZipStream(Sink out, const QDateTime& when);
    ~ZipStream();
    ZipStream(const ZipStream&) = delete;
    ZipStream& operator=(const ZipStream&) = delete;

    // An entry stored as it is (an OpenDocument's "mimetype").
    bool addStored(const QString& name, const QByteArray& content);
    // A deflated entry: begin, then append its content in pieces, then end.
    bool begin(const QString& name);
    bool append(const char* data, size_t size);
    bool append(const QByteArray& bytes) { return append(bytes.constData(), size_t(bytes.size())); }
    bool end();
    // Writes the archive's directory; the stream is then whole.
    bool finish();

private:
    struct Entry {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint64 compressed = 0;
        quint64 size = 0;
        qint64 offset = 0;
    };
    bool writeLocalHeader(Entry& entry);
    bool deflateSome(const char* data, size_t size, int flush);

    bool put(const char* data, size_t size);
    bool put(const QByteArray& bytes) { return put(bytes.constData(), size_t(bytes.size())); }

    Sink m_out;
    qint64 m_size = 0;
    quint16 m_dosTime = 0;
    quint16 m_dosDate = 0;
    std::vector<Entry> m_entries;
    bool m_ok = true;
    bool m_open = false;
    z_stream m_zip{};
    QByteArray m_buffer;
};
