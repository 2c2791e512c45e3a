#pragma once

#include <cstdint>

// The workbook writer program: libxlsxwriter run in a program of its own. It and
// QuaZip each carry the minizip functions under the same names, and one process
// cannot hold both without one library's zip calls landing in the other's copy;
// so the program that reads workbooks with QuaZip hands the cells to write to
// this program, which holds libxlsxwriter alone.
//
// Both ends are on one machine: numbers go in the machine's own byte order.
// The program's standard input and output are one socket; the file to fill,
// made by the program that starts it (with that program's rights), is its
// descriptor 3. Requests are a tag byte and what it takes:
//   Open   u8 constant memory, u32 length, path bytes, u32 length, staging folder bytes
//                                                       -> Opened i32 (1 or 0)
//   Sheet  u32 length, name bytes (0: a default name)  -> SheetAdded i32 (1 or 0)
//   TextFormat                                           -> FormatAdded i32 (1 or 0)
//   Number u32 row, u16 column, f64 value                (no answer)
//   Text   u32 row, u16 column, u8 as text, u32 length, UTF-8 bytes (no answer)
//   Close                                                -> Closed i32 first cell error, i32 close error,
//                                                          i32 the system's error met last while closing (0: none)
// The library stages the parts of the workbook in files of its own before it
// packs them; they go to the staging folder (beside the file written), never
// to the system's temporary folder.
// Rows and columns count from 0. The first cell that cannot be written is told
// at once (CellFailed i32 library error) and the cells after it are passed over;
// an answer may therefore be preceded by CellFailed.
namespace XlsxWriterProtocol {

// The writer's file name, beside the program's own.
inline constexpr char kProgram[] = "orvane-xlsx-writer";

enum Tag : std::uint8_t {
    Open = 'O',
    Sheet = 'S',
    TextFormat = 'F',
    Number = 'N',
    Text = 'T',
    Close = 'C',
    Opened = 'o',
    SheetAdded = 's',
    FormatAdded = 'f',
    CellFailed = 'e',
    Closed = 'c',
};

// The longest text the writer takes (the format's own limit is shorter).
inline constexpr std::uint32_t kMaxText = 1U << 20;

} // namespace XlsxWriterProtocol
