/*
 * Turns the reader's findings into frames that collect in an in-memory buffer, which is written to
 * the FILE once it reaches 64 KiB or when flush is called. Cell frames carry the row and column
 * ahead of their value, and cells outside maxRows and maxColumns are dropped without a frame or a
 * count. Callers write the header first, then sheet and cell frames, then one closing frame, then
 * flush to send whatever is still buffered.
 */
#include "core/xls/reader/FrameWriter.h"

#include <cstring>

namespace payments::xlsreader {

namespace {

// Writes the low byte first, as Frames.h requires: 0x0102 becomes 02 01 00 00.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void put64(std::string& s, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// memcpy copies the double's bits into an integer, and put64's shifts then emit them low byte
// first.
std::string doubleBytes(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    std::string s;
    put64(s, bits);
    return s;
}

}  // namespace

FrameWriter::FrameWriter(std::FILE* out, std::uint32_t maxRows, std::uint32_t maxColumns)
    : out_(out), maxRows_(maxRows), maxColumns_(maxColumns) {}

void FrameWriter::header() { buffer_.append(kFrameHeader); }

void FrameWriter::frame(FrameKind kind, std::string_view payload) {
    buffer_ += static_cast<char>(kind);
    put32(buffer_, static_cast<std::uint32_t>(payload.size()));
    buffer_.append(payload);
    // The result of flush is ignored here.
    if (buffer_.size() >= (1u << 16)) flush();
}

void FrameWriter::cell(FrameKind kind, std::uint32_t row, std::uint32_t col, std::string_view rest) {
    if (!keep(row, col)) return;
    buffer_ += static_cast<char>(kind);
    // The length covers the 8 bytes of row and column plus the rest, so a number frame's length is
    // 16.
    put32(buffer_, static_cast<std::uint32_t>(kCellHead + rest.size()));
    put32(buffer_, row);
    put32(buffer_, col);
    buffer_.append(rest);
    ++cells_;
    if (buffer_.size() >= (1u << 16)) flush();
}

void FrameWriter::sheet(std::string_view name) {
    // The count rises before the check, so the 4097th sheet throws and gets no frame.
    if (++sheets_ > kMaxSheets) throw ReadError("the workbook has too many worksheets");
    frame(FrameKind::Sheet, name);
}
void FrameWriter::number(std::uint32_t row, std::uint32_t col, double value) {
    cell(FrameKind::Number, row, col, doubleBytes(value));
}
void FrameWriter::date(std::uint32_t row, std::uint32_t col, double serial) {
    cell(FrameKind::Date, row, col, doubleBytes(serial));
}
void FrameWriter::text(std::uint32_t row, std::uint32_t col, std::string_view utf8) {
    cell(FrameKind::Text, row, col, utf8);
}
void FrameWriter::boolean(std::uint32_t row, std::uint32_t col, bool value) {
    cell(FrameKind::Boolean, row, col, value ? std::string_view("\1", 1) : std::string_view("\0", 1));
}
void FrameWriter::error(std::uint32_t row, std::uint32_t col, std::string_view code) {
    cell(FrameKind::Error, row, col, code);
}

void FrameWriter::protectedWorkbook() { frame(FrameKind::Protected, {}); }
void FrameWriter::failed(std::string_view why) { frame(FrameKind::Failed, why); }
void FrameWriter::end() {
    std::string count;
    // Only cells that keep accepted are counted, so this is the number of cell frames actually
    // sent.
    put64(count, cells_);
    frame(FrameKind::End, count);
}

bool FrameWriter::flush() {
    // When the write fails, it returns false and leaves the buffer uncleared.
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) return false;
    buffer_.clear();
    return std::fflush(out_) == 0;
}

}  // namespace payments::xlsreader
