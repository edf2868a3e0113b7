#pragma once
// Writes what a reader finds as frames (see Frames.h) to a FILE, usually standard output.
#include <cstdio>
#include <string>

#include "core/xls/reader/CellSink.h"
#include "core/xls/reader/Frames.h"

namespace payments::xlsreader {

class FrameWriter : public CellSink {
public:
    // Cells beyond these bounds cannot be asked for, so they are not sent.
    FrameWriter(std::FILE* out, std::uint32_t maxRows, std::uint32_t maxColumns);

    void header();
    // Throws ReadError beyond kMaxSheets worksheets.
    void sheet(std::string_view name) override;
    void number(std::uint32_t row, std::uint32_t col, double value) override;
    void date(std::uint32_t row, std::uint32_t col, double serial) override;
    void text(std::uint32_t row, std::uint32_t col, std::string_view utf8) override;
    void boolean(std::uint32_t row, std::uint32_t col, bool value) override;
    void error(std::uint32_t row, std::uint32_t col, std::string_view code) override;

    void protectedWorkbook();
    void failed(std::string_view why);
    void end();
    // False once a write has failed.
    bool flush();

private:
    bool keep(std::uint32_t row, std::uint32_t col) const { return row < maxRows_ && col < maxColumns_; }
    void frame(FrameKind kind, std::string_view payload);
    void cell(FrameKind kind, std::uint32_t row, std::uint32_t col, std::string_view rest);

    std::FILE* out_;
    std::uint32_t maxRows_;
    std::uint32_t maxColumns_;
    std::uint64_t cells_ = 0;
    std::uint32_t sheets_ = 0;
    std::string buffer_;
};

}  // namespace payments::xlsreader
