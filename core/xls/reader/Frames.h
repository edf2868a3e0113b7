#pragma once
// The answer of the workbook reader process: a header, then frames, each one byte of kind, four
// bytes of payload length (little-endian) and the payload. Rows and columns are 0-based, numbers
// little-endian IEEE doubles, texts UTF-8.
//
//   header   "PWBREAD1"
//   'S'      a worksheet begins: its name
//   'N'      row u32, column u32, value f64
//   'D'      row u32, column u32, serial f64 (days since 1899-12-30)
//   'T'      row u32, column u32, text
//   'B'      row u32, column u32, one byte 0 or 1
//   'E'      row u32, column u32, error text ("#DIV/0!")
//   'P'      the workbook is password protected (no payload)
//   'F'      the file cannot be read: why
//   'Z'      the end: the number of cell frames sent, u64
//
// Exactly one of 'P', 'F' or 'Z' ends the answer. An answer that ends otherwise (the process died,
// was stopped, or wrote something else) is no answer.
#include <cstdint>
#include <string_view>

namespace payments::xlsreader {

inline constexpr std::string_view kFrameHeader = "PWBREAD1";

// The part of a sheet that is read: an .xls sheet's size. Cells beyond it are not sent (the
// program cannot ask for them), and an answer holds at most kMaxSheets worksheets.
inline constexpr std::uint32_t kSheetRows = 65536;
inline constexpr std::uint32_t kSheetColumns = 256;
inline constexpr std::uint32_t kMaxSheets = 4096;

enum class FrameKind : char {
    Sheet = 'S',
    Number = 'N',
    Date = 'D',
    Text = 'T',
    Boolean = 'B',
    Error = 'E',
    Protected = 'P',
    Failed = 'F',
    End = 'Z',
};

// Bytes before the payload: kind and length.
inline constexpr std::uint32_t kFrameHead = 5;
// Bytes of row and column that begin every cell frame.
inline constexpr std::uint32_t kCellHead = 8;

}  // namespace payments::xlsreader
