/*
 * Works on the bytes of the file in memory, in three stages. Compound first loads the allocation
 * table, which its chain reads depend on; workbookStream then finds the workbook's directory entry
 * and joins its sectors into one stream; scan finally steps through the records of that stream and
 * totals them. Short workbooks take a detour through the small-stream area, which is itself read
 * as an ordinary chain. A failure at any stage returns false with a reason and leaves the caller's
 * claims untouched.
 */
#include "platform/XlsScan.h"

#include <vector>

namespace XlsScan {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;

// Little-endian, without a bounds check: the caller makes sure that both bytes exist. The uchar
// casts keep a byte such as 0x85 from being sign-extended into the high half.
quint16 u16At(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8));
}

quint32 u32At(const QByteArray& b, qsizetype at)
{
    return quint32(u16At(b, at)) | (quint32(u16At(b, at + 2)) << 16);
}

// Returns false in every case, so that a caller can report and leave in one statement; why may be
// null.
bool fail(QString* why, const char* what)
{
    if (why)
        *why = QString::fromUtf8(what);
    return false;
}

// The sectors of a compound file, followed through its allocation tables with
// every index and every chain length checked.
class Compound {
public:
    bool load(const QByteArray& file, QString* why)
    {
        // Every header field read here lies within these 512 bytes; the last of the 109 table
        // entries ends exactly at byte 512.
        if (file.size() < 512)
            return fail(why, "文件太短");
        const quint16 shift = u16At(file, 0x1E);
        const quint16 miniShift = u16At(file, 0x20);
        // Sectors are 512 (shift 9) or 4096 (shift 12) bytes; small sectors must be 64, the size
        // miniChain has built in.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return fail(why, "文件头有误");
        m_sector = qsizetype(1) << shift;
        if (file.size() <= m_sector)
            return fail(why, "文件太短");
        // A last sector cut short reads as if padded, so that every sector is whole.
        m_file = file;
        const qsizetype tail = (file.size() - m_sector) % m_sector;
        // With 512-byte sectors, a file of 1300 bytes has 788 after the header and a tail of 276;
        // 236 zeros make it two whole sectors.
        if (tail)
            m_file.append(QByteArray(m_sector - tail, '\0'));
        m_sectors = quint32((m_file.size() - m_sector) / m_sector);

        // The allocation table sectors: 109 in the header, the rest in a chain.
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32At(file, 0x2C);
        if (fatCount > m_sectors)
            return fail(why, "分配表有误");
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32At(file, 0x4C + 4 * i));
        quint32 difat = u32At(file, 0x44);
        for (quint32 steps = 0; fatSectors.size() < fatCount; ++steps) {
            if (!valid(difat) || steps > m_sectors)
                return fail(why, "分配表有误");
            const qsizetype at = offset(difat);
            // The last four bytes of such a sector name the next one, which leaves 127 entries in
            // a 512-byte sector. A table of 200 sectors takes 109 from the header and 91 from
            // here.
            const int perSector = int(m_sector / 4) - 1;
            for (int i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32At(m_file, at + 4 * i));
            difat = u32At(m_file, at + 4 * perSector);
        }
        // The order matters: entry k of the joined table names the sector that follows sector k.
        for (quint32 s : fatSectors) {
            if (!valid(s))
                return fail(why, "分配表有误");
            const qsizetype at = offset(s);
            for (qsizetype i = 0; i < m_sector; i += 4)
                m_fat.push_back(u32At(m_file, at + i));
        }
        return true;
    }

    // The bytes of the chain from `start`: `size` of them, or with size < 0 the
    // whole chain up to its end mark.
    bool chain(quint32 start, qint64 size, QByteArray* out, QString* why) const
    {
        out->clear();
        // Rounded up to whole sectors: 1000 bytes need two of 512, and the surplus is cut off at
        // the end. Without a size, the file's sector count is the bound that stops a looping
        // chain.
        const quint64 needed = size < 0 ? m_sectors : (quint64(size) + quint64(m_sector) - 1) / quint64(m_sector);
        if (needed > m_sectors)
            return fail(why, "数据流长度有误");
        quint32 s = start;
        for (quint64 k = 0; k < needed; ++k) {
            if (size < 0 && s == kEndOfChain)
                return true;
            // Both tests are needed, as the table may cover fewer sectors than the file has.
            if (!valid(s) || s >= m_fat.size())
                return fail(why, "数据流链有误");
            out->append(m_file.constData() + offset(s), m_sector);
            s = m_fat[s];
        }
        if (size < 0)
            return fail(why, "数据流链有误"); // longer than the file: a loop
        out->truncate(qsizetype(size));
        return true;
    }

    // The bytes of a chain of 64-byte sectors of the small-stream area.
    bool miniChain(const QByteArray& area, const std::vector<quint32>& miniFat, quint32 start, quint64 size,
                   QByteArray* out, QString* why) const
    {
        out->clear();
        const quint64 needed = (size + 63) / 64;
        if (needed > miniFat.size())
            return fail(why, "数据流长度有误");
        quint32 s = start;
        for (quint64 k = 0; k < needed; ++k) {
            // The table can have more entries than the area has sectors, so the full 64 bytes are
            // checked against the area too.
            if (s >= miniFat.size() || qsizetype(s + 1) * 64 > area.size())
                return fail(why, "数据流链有误");
            out->append(area.constData() + qsizetype(s) * 64, 64);
            s = miniFat[s];
        }
        out->truncate(qsizetype(size));
        return true;
    }

private:
    bool valid(quint32 s) const { return s < m_sectors; }
    // The header fills the first sector's space, so sector 0 starts one sector in; with 512 bytes,
    // sector 2 is at 1536.
    qsizetype offset(quint32 s) const { return (qsizetype(s) + 1) * m_sector; }

    QByteArray m_file;
    qsizetype m_sector = 512;
    quint32 m_sectors = 0;
    std::vector<quint32> m_fat;
};

// The workbook stream ("Workbook", or "Book" in older files).
bool workbookStream(const QByteArray& file, QByteArray* stream, QString* why)
{
    Compound c;
    if (!c.load(file, why))
        return false;
    QByteArray dir;
    if (!c.chain(u32At(file, 0x30), -1, &dir, why))
        return false;
    const qsizetype entries = dir.size() / 128;
    if (entries < 1)
        return fail(why, "目录有误");
    const quint32 cutoff = u32At(file, 0x38);
    // Entry 0 is the root, whose start and size describe the small-stream area used below, so the
    // search begins at 1. The first matching name wins.
    for (qsizetype e = 1; e < entries; ++e) {
        const qsizetype at = e * 128;
        const quint16 nameBytes = u16At(dir, at + 64);
        if (dir[at + 66] != 2 || nameBytes < 2 || nameBytes > 64)
            continue;
        QString name;
        // The name's length is in bytes and includes a two-byte terminator, which the loop leaves
        // out: 18 bytes give the 8 letters of "Workbook".
        for (qsizetype i = 0; i + 2 < nameBytes; i += 2)
            name += QChar(u16At(dir, at + i));
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0)
            continue;
        const quint32 start = u32At(dir, at + 116);
        const quint64 size = u32At(dir, at + 120); // the high half is not used by workbooks
        if (size >= cutoff)
            return c.chain(start, qint64(size), stream, why);
        // A small stream lives in the root entry's area, in 64-byte sectors.
        QByteArray area;
        if (!c.chain(u32At(dir, 116), u32At(dir, 120), &area, why))
            return false;
        QByteArray miniFatBytes;
        if (!c.chain(u32At(file, 0x3C), -1, &miniFatBytes, why))
            return false;
        std::vector<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat.push_back(u32At(miniFatBytes, i));
        return c.miniChain(area, miniFat, start, size, stream, why);
    }
    return fail(why, "没有工作簿数据流");
}

} // namespace

// claims must not be null and is set only on success; why may be null.
bool scan(const QByteArray& file, Claims* claims, QString* why)
{
    QByteArray stream;
    if (!workbookStream(file, &stream, why))
        return false;
    Claims out;
    // Each record is a four-byte header and len bytes of data, so even an empty record moves on by
    // four and the loop ends.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = u16At(stream, at);
        const quint16 len = u16At(stream, at + 2);
        const qsizetype data = at + 4;
        // Stopping here still counts as success, with the totals gathered so far.
        if (data + len > stream.size())
            break; // the rest of the stream is padding or cut
        if (id == 0x0085) {
            ++out.sheets;
        } else if (id == 0x00FC && len >= 8) {
            out.strings += u32At(stream, data + 4);
        } else if (id == 0x0200 && len >= 14) {
            // Two layouts are told apart by length, the longer tested first because it would pass
            // the shorter test too. It has a 32-bit row figure, the shorter a 16-bit one; 100 rows
            // by 5 columns add 500 either way.
            out.cells += quint64(u32At(stream, data + 4)) * u16At(stream, data + 10);
        } else if (id == 0x0200 && len >= 10) {
            out.cells += quint64(u16At(stream, data + 2)) * u16At(stream, data + 6);
        }
        at = data + len;
    }
    *claims = out;
    return true;
}

} // namespace XlsScan
