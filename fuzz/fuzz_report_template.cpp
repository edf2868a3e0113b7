// The report template parser: any file is parsed or refused with ReportError.
#include <QString>
#include <QStringDecoder>
#include <cstdint>

#include "core/report/ReportTemplate.h"

using namespace payments;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (utf8.hasError()) return 0;  // refused by ReportTemplate::load before parsing
    try {
        const ReportTemplate report = ReportTemplate::parse(text, QStringLiteral("fuzz.rpt"));
        report.columnsUsed();
    } catch (const ReportError&) {
    }
    return 0;
}
