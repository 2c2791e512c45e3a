#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariant>

// Builds a small .xls workbook (BIFF8 records in a compound file) for the tests:
// each sheet a list of (row, column, value) from 0, a double value a number
// cell, any other value a shared text cell.
namespace XlsFixture {

struct CellValue {
    int row;
    int col;
    QVariant value;
};
struct SheetCells {
    QString name;
    std::vector<CellValue> cells;
};

namespace detail {
inline void u8(QByteArray& b, int v) { b.append(char(v & 0xFF)); }
inline void u16(QByteArray& b, int v)
{
    u8(b, v);
    u8(b, v >> 8);
}
inline void u32(QByteArray& b, quint32 v)
{
    u16(b, int(v & 0xFFFF));
    u16(b, int(v >> 16));
}
inline void f64(QByteArray& b, double v)
{
    char raw[8];
    std::memcpy(raw, &v, 8);
    b.append(raw, 8);
}
inline void utf16(QByteArray& b, const QString& s)
{
    for (QChar c : s)
        u16(b, c.unicode());
}
inline void record(QByteArray& out, int id, const QByteArray& data)
{
    u16(out, id);
    u16(out, int(data.size()));
    out += data;
}
inline QByteArray bof(int kind)
{
    QByteArray d;
    u16(d, 0x0600);
    u16(d, kind);
    u16(d, 0x0DBB);
    u16(d, 0x07CC);
    u32(d, 0);
    u32(d, 6);
    return d;
}
} // namespace detail

inline QByteArray build(const std::vector<SheetCells>& sheets)
{
    using namespace detail;
    // Shared strings.
    QStringList sst;
    for (const SheetCells& s : sheets)
        for (const CellValue& c : s.cells)
            if (c.value.typeId() != QMetaType::Double && !sst.contains(c.value.toString()))
                sst << c.value.toString();

    // Sheet substreams, placed after the globals once their size is known.
    std::vector<QByteArray> subs;
    for (const SheetCells& s : sheets) {
        QByteArray sub;
        record(sub, 0x0809, bof(0x0010));
        int maxRow = 0, maxCol = 0;
        for (const CellValue& c : s.cells) {
            maxRow = std::max(maxRow, c.row + 1);
            maxCol = std::max(maxCol, c.col + 1);
        }
        QByteArray dim;
        u32(dim, 0);
        u32(dim, quint32(maxRow));
        u16(dim, 0);
        u16(dim, maxCol);
        u16(dim, 0);
        record(sub, 0x0200, dim);
        for (const CellValue& c : s.cells) {
            QByteArray d;
            u16(d, c.row);
            u16(d, c.col);
            u16(d, 15); // the default cell format
            if (c.value.typeId() == QMetaType::Double) {
                f64(d, c.value.toDouble());
                record(sub, 0x0203, d);
            } else {
                u32(d, quint32(sst.indexOf(c.value.toString())));
                record(sub, 0x00FD, d);
            }
        }
        record(sub, 0x000A, {});
        subs.push_back(sub);
    }

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    u16(cp, 1200);
    record(globals, 0x0042, cp);
    for (int i = 0; i < 16; ++i) { // cell formats 0..15, all "General"
        QByteArray xf;
        u16(xf, 0);
        u16(xf, 0);
        u16(xf, i < 15 ? 0xFFF5 : 0x0001);
        xf.append(QByteArray(14, '\0'));
        record(globals, 0x00E0, xf);
    }
    // Padding records (ignored by readers) keep the stream above the small-stream size.
    for (int i = 0; i < 5; ++i)
        record(globals, 0x00EF, QByteArray(1000, '\0'));
    QByteArray sstData;
    u32(sstData, quint32(sst.size()));
    u32(sstData, quint32(sst.size()));
    for (const QString& s : sst) {
        u16(sstData, int(s.size()));
        u8(sstData, 1);
        utf16(sstData, s);
    }
    // BOUNDSHEET records hold the offsets of the substreams: work out their sizes first.
    std::vector<QByteArray> bound;
    for (const SheetCells& s : sheets) {
        QByteArray d;
        u32(d, 0);
        u8(d, 0);
        u8(d, 0);
        u8(d, int(s.name.size()));
        u8(d, 1);
        utf16(d, s.name);
        bound.push_back(d);
    }
    qint64 offset = globals.size() + 4 + sstData.size() + 4;
    for (const QByteArray& b : bound)
        offset += 4 + b.size();
    for (size_t i = 0; i < bound.size(); ++i) {
        const quint32 pos = quint32(offset);
        std::memcpy(bound[i].data(), &pos, 4);
        offset += subs[i].size();
    }
    for (const QByteArray& b : bound)
        record(globals, 0x0085, b);
    record(globals, 0x00FC, sstData);
    record(globals, 0x000A, {});
    QByteArray stream = globals;
    for (const QByteArray& s : subs)
        stream += s;

    // The compound file: sector 0 the allocation table, 1 the directory, then the stream.
    const int sectors = int((stream.size() + 511) / 512);
    QByteArray file;
    file += QByteArray::fromHex("D0CF11E0A1B11AE1");
    file += QByteArray(16, '\0');
    u16(file, 0x003E);
    u16(file, 0x0003);
    u16(file, 0xFFFE);
    u16(file, 9);
    u16(file, 6);
    file += QByteArray(6, '\0');
    u32(file, 0);          // directory sectors (version 3)
    u32(file, 1);          // allocation table sectors
    u32(file, 1);          // first directory sector
    u32(file, 0);
    u32(file, 0x1000);     // small-stream cutoff
    u32(file, 0xFFFFFFFE); // no small-stream table
    u32(file, 0);
    u32(file, 0xFFFFFFFE); // no extra table of tables
    u32(file, 0);
    u32(file, 0); // the allocation table is sector 0
    for (int i = 1; i < 109; ++i)
        u32(file, 0xFFFFFFFF);

    QByteArray fat;
    u32(fat, 0xFFFFFFFD);
    u32(fat, 0xFFFFFFFE);
    for (int i = 0; i < sectors; ++i)
        u32(fat, i + 1 < sectors ? quint32(i + 3) : 0xFFFFFFFE);
    while (fat.size() < 512)
        u32(fat, 0xFFFFFFFF);
    file += fat;

    const auto entry = [](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n;
        utf16(n, name);
        u16(n, 0);
        e += n;
        e += QByteArray(64 - n.size(), '\0');
        u16(e, name.isEmpty() ? 0 : int(n.size()));
        u8(e, type);
        u8(e, 1);
        u32(e, 0xFFFFFFFF);
        u32(e, 0xFFFFFFFF);
        u32(e, child);
        e += QByteArray(16 + 4 + 16, '\0');
        u32(e, start);
        u32(e, size);
        u32(e, 0);
        return e;
    };
    QByteArray dir;
    dir += entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, quint32(stream.size()));
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    file += dir;

    file += stream;
    file += QByteArray(sectors * 512 - stream.size(), '\0');
    return file;
}

} // namespace XlsFixture
