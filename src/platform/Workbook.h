#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/XlsxWriterChild.h"

// Reading and writing spreadsheet workbooks without a spreadsheet program:
// .xlsx files are read from their zip package (QuaZip and QXmlStreamReader),
// .xls files through FreeXL in a reader program of their own (found beside the
// program), and .xlsx files are written with libxlsxwriter in a writer program
// of its own (beside the program).
// Opening reads the list of sheets; the cells are read one column of one sheet
// at a time, so that a large workbook costs only what is asked of it. Rows and
// columns count from 1.
class Workbook {
public:
    struct Cell {
        enum Type { Empty, Number, Text, Boolean, Error };
        Type type = Empty;
        double number = 0; // Number, Boolean (1 or 0)
        QString text;      // the text of the cell; numbers in their shortest form
        bool isEmpty() const { return type == Empty || (type == Text && text.isEmpty()); }
        // A number, or a text that is one number (blanks around it allowed), the
        // way a spreadsheet program's numeric test takes cell values.
        bool isNumeric() const;
    };

    // The cells of one column of a sheet.
    struct Column {
        std::map<int, Cell> cells; // by row
        int lastRow = 0;           // the last row with a cell in the column (0 for none)
        // An Empty cell where the column has none.
        Cell at(int row) const;
    };

    // What a workbook may make the reader do, so that a small file cannot take
    // minutes and gigabytes; a file beyond these is refused as damaged.
    struct Limits {
        qint64 partBytes = 128LL * 1024 * 1024; // one inflated part of a package
        qint64 xlsBytes = 128LL * 1024 * 1024;  // a whole .xls file
        int sheets = 1024;
        qint64 cells = 5000000; // cells of the sheet read (.xls: of the whole file)
        // .xls files are parsed in a child process with this much memory and time.
        qint64 xlsParseMemoryBytes = 2048LL * 1024 * 1024;
        int xlsParseSeconds = 60;
        // Asked about every 50 ms while the .xls reader works (with the
        // milliseconds it has taken, then -1 when it is over), so that the
        // caller's window can answer; false stops the reader at once and the
        // read fails with kReadCancelled.
        std::function<bool(qint64 elapsedMs)> waiting;
    };
    // The reason of a read the caller stopped through Limits::waiting.
    static const QString kReadCancelled;
    // How far the cells of a sheet reach: its last row and last column that hold
    // a cell (0 for an empty sheet).
    struct Extent {
        int lastRow = 0;
        int lastColumn = 0;
    };

    // Rows and columns beyond the format's own limits mark a damaged file.
    static constexpr int kMaxRow = 1048576;
    static constexpr int kMaxColumn = 16384;

    // Opens a .xlsx or .xls file (told apart by its content, not its name) and
    // reads its sheet names. Empty, with the reason in *error, when the file
    // cannot be read.
    static std::optional<Workbook> open(const QString& path, QString* error, const Limits& limits);
    static std::optional<Workbook> open(const QString& path, QString* error = nullptr);

    QStringList sheetNames() const;
    // The sheet of that name in any letter case, as spreadsheet programs find
    // sheets by name; -1 when there is none.
    int sheetIndex(const QString& name) const;
    // Reads one column of a sheet from the file: only that sheet is parsed and only
    // the cells of that column are kept. Empty, with the reason in *error, when the
    // sheet cannot be read or goes beyond the limits.
    std::optional<Column> readColumn(int sheet, int column, QString* error = nullptr) const;

    // One sheet to write: rows of values from row 1, column 1; a number becomes
    // a number cell, any other value its text, a null value no cell.
    struct SheetData {
        QString name;
        std::vector<std::vector<QVariant>> rows;
    };
    // How far the cells of a sheet reach. Empty, with the reason in *error, when
    // the sheet cannot be read or goes beyond the limits.
    std::optional<Extent> extent(int sheet, QString* error = nullptr) const;

    // Writes a new .xlsx file (replacing an older one). False, with the reason in
    // *error, when it cannot be written.
    static bool writeXlsx(const QString& path, const std::vector<SheetData>& sheets, QString* error = nullptr);

    // The cells of a sheet written as they are handed out, for sheets too large to
    // hold: rows in ascending order, and within a row columns in ascending order.
    class SheetStream {
    public:
        // A text cell (UTF-8); `asText` gives it the text number format, so that a
        // spreadsheet program keeps the text as typed ("047" stays "047"). False,
        // with the reason kept for the caller, when the cell cannot be written.
        bool text(int row, int column, const char* utf8, bool asText = false);

    private:
        friend class Workbook;
        SheetStream() = default;
        void* m_writer = nullptr; // the writer program the cells go to
        QString m_error;
    };
    // Writes a new .xlsx file (replacing an older one) with one sheet, whose cells
    // `fill` hands to the stream; only the row being written is held in memory.
    // `fill` returns false to give up. False, with the reason in *error, when the
    // file cannot be written or `fill` gave up; an older file is then left as it was.
    static bool writeXlsx(const QString& path, const QString& sheetName,
                          const std::function<bool(SheetStream&)>& fill, QString* error = nullptr);

    // Whether workbooks can be written here: the writer program (libxlsxwriter in a
    // program of its own, beside this one) is there to be started.
    static bool writerAvailable();
    // What the person is told when the writing library reports `libraryError`,
    // with the room left on the disk (-1 when unknown).
    static QString writeFailureText(int libraryError, qint64 bytesAvailable);
    // Removes the unfinished new workbooks that an interrupted write left in
    // `folder`; the finished workbooks and every other file there stay as they are.
    static void removeUnfinished(const QString& folder);
    // Tests run from another folder than the program's: they name its .xls reader.
    static void setXlsReaderForTests(const QString& program);

    // Why the workbook just written at `path` is not whole, empty when it is:
    // every part reads to its end with its checksum, every XML part to the end of
    // its root element, and each sheet holds the cells sent to it up to the last
    // row written (`sheets`, in the order they were added).
    static QString faultOfWritten(const QString& path, const std::vector<XlsxWriterChild::SheetSent>& sheets);

private:
    struct SheetRef {
        QString name;
        QString part; // .xlsx: the part that holds the sheet
        Extent extent; // .xls: known when the file is opened
    };
    static std::optional<Workbook> openXlsx(const QString& path, const Limits& limits, QString* error);
    static std::optional<Workbook> openXls(const QString& path, const Limits& limits, QString* error);
    std::optional<Column> readXlsxColumn(int sheet, int column, QString* error) const;
    std::optional<Column> readXlsColumn(int sheet, int column, QString* error) const;
    std::optional<Extent> readXlsxExtent(int sheet, QString* error) const;

    QString m_path;
    Limits m_limits;
    bool m_xls = false;
    QString m_sharedPart; // .xlsx: the shared texts, if any
    std::vector<SheetRef> m_sheets;
};
