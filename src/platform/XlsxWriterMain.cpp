// The workbook writer: libxlsxwriter in a program of its own, fed through its
// standard input by the program that reads workbooks (see XlsxWriterProtocol.h).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/prctl.h>
#include <unistd.h>

#include <xlsxwriter.h>

#include "platform/XlsxWriterProtocol.h"

namespace {

namespace P = XlsxWriterProtocol;

bool readAll(void* data, size_t size)
{
    return size == 0 || std::fread(data, 1, size, stdin) == size;
}

template <typename T>
bool readValue(T* value)
{
    return readAll(value, sizeof *value);
}

// A length and that many bytes; `*tooLong` (when given) tells of a text longer
// than any cell takes, which is passed over.
bool readBytes(std::string* out, bool* tooLong = nullptr)
{
    std::uint32_t length = 0;
    if (!readValue(&length))
        return false;
    if (length > P::kMaxText) {
        if (!tooLong)
            return false;
        *tooLong = true;
        out->clear();
        char skipped[4096];
        for (std::uint32_t left = length; left > 0;) {
            const std::uint32_t n = std::min<std::uint32_t>(left, sizeof skipped);
            if (!readAll(skipped, n))
                return false;
            left -= n;
        }
        return true;
    }
    out->resize(length);
    return readAll(out->data(), length);
}

bool writeAll(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool answer(P::Tag tag, std::int32_t value)
{
    char out[1 + sizeof value];
    out[0] = char(tag);
    std::memcpy(out + 1, &value, sizeof value);
    return writeAll(out, sizeof out);
}

} // namespace

int main()
{
    // Ends with the program that started it; a parent already gone ends it at once.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 1;
    static char inputBuffer[1 << 16];
    std::setvbuf(stdin, inputBuffer, _IOFBF, sizeof inputBuffer);

    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* textFormat = nullptr;
    lxw_error firstCellError = LXW_NO_ERROR;
    std::string bytes;
    std::string stagingFolder; // lives as long as the workbook, which keeps a pointer to it
    while (true) {
        std::uint8_t tag = 0;
        if (!readValue(&tag))
            break; // the parent gave up: the unfinished file is its to remove
        switch (tag) {
        case P::Open: {
            std::uint8_t constantMemory = 0;
            if (workbook || !readValue(&constantMemory) || !readBytes(&bytes) || !readBytes(&stagingFolder)
                || stagingFolder.empty())
                return 1;
            // The library's staged files go to the staging folder. Where it cannot
            // make one there it tries $TMPDIR and then the working folder: both are
            // made the staging folder too, so that only a folder that takes no new
            // file at all sends it on to the system's own.
            if (::setenv("TMPDIR", stagingFolder.c_str(), 1) != 0 || ::chdir(stagingFolder.c_str()) != 0) {
                answer(P::Opened, 0);
                return 1;
            }
            lxw_workbook_options options{};
            options.tmpdir = stagingFolder.data();
            if (constantMemory) {
                options.constant_memory = LXW_TRUE;
                options.use_zip64 = LXW_TRUE;
            }
            workbook = workbook_new_opt(bytes.c_str(), &options);
            if (!answer(P::Opened, workbook ? 1 : 0) || !workbook)
                return 1;
            break;
        }
        case P::Sheet:
            if (!workbook || !readBytes(&bytes))
                return 1;
            sheet = workbook_add_worksheet(workbook, bytes.empty() ? nullptr : bytes.c_str());
            if (!answer(P::SheetAdded, sheet ? 1 : 0))
                return 1;
            break;
        case P::TextFormat:
            if (!workbook)
                return 1;
            textFormat = workbook_add_format(workbook);
            if (textFormat)
                format_set_num_format(textFormat, "@");
            if (!answer(P::FormatAdded, textFormat ? 1 : 0))
                return 1;
            break;
        case P::Number: {
            std::uint32_t row = 0;
            std::uint16_t column = 0;
            double value = 0;
            if (!sheet || !readValue(&row) || !readValue(&column) || !readValue(&value))
                return 1;
            if (firstCellError == LXW_NO_ERROR) {
                firstCellError = worksheet_write_number(sheet, row, column, value, nullptr);
                if (firstCellError != LXW_NO_ERROR && !answer(P::CellFailed, firstCellError))
                    return 1;
            }
            break;
        }
        case P::Text: {
            std::uint32_t row = 0;
            std::uint16_t column = 0;
            std::uint8_t asText = 0;
            bool tooLong = false;
            if (!sheet || !readValue(&row) || !readValue(&column) || !readValue(&asText)
                || !readBytes(&bytes, &tooLong))
                return 1;
            if (firstCellError == LXW_NO_ERROR) {
                firstCellError = tooLong ? LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                                         : worksheet_write_string(sheet, row, column, bytes.c_str(),
                                                                  asText ? textFormat : nullptr);
                if (firstCellError != LXW_NO_ERROR && !answer(P::CellFailed, firstCellError))
                    return 1;
            }
            break;
        }
        case P::Close: {
            if (!workbook)
                return 1;
            // The library does not check every write of its staged files; the error
            // number a failed one left helps tell why the workbook is not whole.
            errno = 0;
            const std::int32_t closed = workbook_close(workbook);
            const std::int32_t systemError = errno;
            workbook = nullptr;
            return answer(P::Closed, firstCellError) && writeAll(&closed, sizeof closed)
                    && writeAll(&systemError, sizeof systemError)
                ? 0
                : 1;
        }
        default:
            return 1;
        }
    }
    return 1;
}
