// The .xls record reader of the workbook reader process: any bytes, read as a workbook stream
// (first as BIFF8, then as BIFF5), end in cells or a ReadError, never in a crash or a memory fault.
// The seeds are "Workbook" streams (the records inside the compound file).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/xls/reader/BiffReader.h"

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
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    for (const bool biff8 : {true, false}) {
        Discard sink;
        try {
            payments::xlsreader::readBiff(stream, biff8, sink);
        } catch (const payments::xlsreader::ReadError&) {
        }
        payments::xlsreader::isDateFormat(stream.substr(0, 64));
    }
    return 0;
}
