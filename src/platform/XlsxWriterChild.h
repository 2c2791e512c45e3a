#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include <sys/types.h>

// The program's side of the workbook writer program (XlsxWriterProtocol.h): one
// workbook written through one writer, started for it and ended with it. Cells
// are sent in batches without waiting; the first that cannot be written is told
// back at the next batch, and at close.
class XlsxWriterChild {
public:
    // Starts `program` with `file` (a descriptor open for writing) as its
    // descriptor 3; started() tells whether it could be.
    XlsxWriterChild(const QString& program, int file);
    ~XlsxWriterChild();
    XlsxWriterChild(const XlsxWriterChild&) = delete;
    XlsxWriterChild& operator=(const XlsxWriterChild&) = delete;

    bool started() const { return m_pid > 0; }
    // Whether the writer is still there to be told: false once it has ended or
    // a request could not reach it.
    bool alive() const { return m_socket >= 0; }

    // The path by which the writer reaches the file it was given.
    static constexpr char kFilePath[] = "/proc/self/fd/3";
    // A new workbook at `path` (written when it is closed), its parts staged in
    // `stagingFolder`.
    bool open(const std::string& path, bool constantMemory, const std::string& stagingFolder);
    // A new sheet; an empty name gives the default one.
    bool addSheet(const std::string& name);
    // The text number format ("@"), for the cells written as text.
    bool addTextFormat();
    // Rows and columns from 0.
    void number(std::uint32_t row, std::uint16_t column, double value);
    void text(std::uint32_t row, std::uint16_t column, const char* utf8, bool asText);
    // The library's error for the first cell that could not be written, as far
    // as the writer has told yet (0 for none).
    int cellError();

    struct Result {
        bool answered = false; // false: the writer ended without saying
        int cellError = 0;     // the first cell that could not be written
        int closeError = 0;    // writing the file on closing
        int systemError = 0;   // the system's error the writer met last while closing
    };
    // What each sheet was sent, in the order the sheets were added: the cells the
    // library makes of it and the last row that has one (from 1; 0 for none).
    struct SheetSent {
        std::int64_t cells = 0;
        std::uint32_t lastRow = 0;
    };
    const std::vector<SheetSent>& sent() const { return m_sent; }
    // Writes the file and ends the writer.
    Result close();

private:
    void put(const void* data, size_t size);
    template <typename T>
    void putValue(T value)
    {
        put(&value, sizeof value);
    }
    void putBytes(const char* data, size_t size);
    bool flush();
    // Reads one answer; a CellFailed on the way is kept. False when the writer
    // has ended or said something else.
    bool await(std::uint8_t tag, std::int32_t* value);
    bool readAll(void* data, size_t size);
    // Takes in what the writer said without being asked (a failed cell).
    void takeUnasked();
    void finish();

    pid_t m_pid = -1;
    int m_socket = -1;
    void count(std::uint32_t row);

    std::string m_out;
    int m_cellError = 0;
    std::vector<SheetSent> m_sent;
};
