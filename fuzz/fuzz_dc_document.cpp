// The documentary-credit application file as a load reads it: the Windows-1252 bytes decoded, then
// the header and the "NNN:text" pieces parsed into the record. Any text is parsed without fault; a
// field index the record does not have is never written.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "dcapp/Ansi.h"
#include "dcapp/DCIData.h"

using namespace payments;
using namespace payments::dc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = TransformText(
        decodeWindows1252(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
        kDocumentKey);
    DCIData record;
    ParseDCIFields(record, text);
    return 0;
}
