// The .xlsx and .ods reader of the workbook reader process (liborcus underneath): any file ends in
// cells or an exception, never in a crash or a memory fault in the project's code.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "core/xls/reader/OfficeReader.h"

namespace {

class Discard : public payments::xlsreader::CellSink {
public:
    void sheet(std::string_view) override {}
    void number(std::uint32_t, std::uint32_t, double) override {}
    void date(std::uint32_t, std::uint32_t, double) override {}
    void text(std::uint32_t, std::uint32_t, std::string_view) override {}
    void boolean(std::uint32_t, std::uint32_t, bool) override {}
    void error(std::uint32_t, std::uint32_t, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    using payments::xlsreader::OfficeFormat;
    const OfficeFormat format = payments::xlsreader::detectOffice(content);
    if (format == OfficeFormat::Unknown) return 0;
    Discard sink;
    try {
        payments::xlsreader::readOffice(format, content, sink);
    } catch (const std::exception&) {
        // ReadError, or liborcus's own refusal of a damaged file: the reader reports it.
    }
    return 0;
}
