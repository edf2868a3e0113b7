// The documentary-credit application file as a load reads it: the Windows-1252 bytes decoded, then
// checked and parsed into the record (parseDocumentText). Any text is loaded or refused with a
// message; the piece parser alone (ParseDCIFields) takes any text without fault.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "dcapp/Ansi.h"
#include "dcapp/DCIData.h"

using namespace payments;
using namespace payments::dc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = TransformText(
        decodeWindows1252(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))),
        kDocumentKey);
    const DCIData current;
    QString error;
    const auto file = parseDocumentText(text, QStringLiteral("fuzz.dci"), current, &error);
    if (!file && error.isEmpty()) std::abort();
    DCIData record;
    ParseDCIFields(record, text);
    return 0;
}
