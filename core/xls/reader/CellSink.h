#pragma once
// What the workbook reader process finds in a workbook, cell by cell.
//
// The readers (.xls records, .xlsx and .ods through liborcus) call a CellSink; the reader process
// turns each call into one frame on its standard output (see Frames.h). Rows and columns are
// 0-based here, as the file formats count them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace payments::xlsreader {

class CellSink {
public:
    virtual ~CellSink() = default;
    // A worksheet begins; the cells that follow belong to it.
    virtual void sheet(std::string_view name) = 0;
    virtual void number(std::uint32_t row, std::uint32_t col, double value) = 0;
    // A number formatted as a date or time: days since 1899-12-30, the fraction the time of day.
    virtual void date(std::uint32_t row, std::uint32_t col, double serial) = 0;
    virtual void text(std::uint32_t row, std::uint32_t col, std::string_view utf8) = 0;
    virtual void boolean(std::uint32_t row, std::uint32_t col, bool value) = 0;
    // An error value as a spreadsheet shows it ("#DIV/0!", "#REF!", ...).
    virtual void error(std::uint32_t row, std::uint32_t col, std::string_view code) = 0;
};

// The file cannot be read as a workbook (damaged, truncated, not a workbook at all).
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The workbook is encrypted or password protected.
class ProtectedWorkbook : public ReadError {
public:
    ProtectedWorkbook() : ReadError("the workbook is password protected") {}
};

}  // namespace payments::xlsreader
