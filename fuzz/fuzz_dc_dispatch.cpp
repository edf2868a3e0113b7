// The DC dispatch reader (readDCDispatch, as dc-dispatch-reader runs it). An input whose first byte
// is even is a DC dispatch file as it stands; one whose first byte is odd is a document text, which
// the target scrambles into a file first (with fixed factors), so the checks of the unscrambled
// document are reached with texts the fuzzer shapes. Every file is read or fails a named check.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "core/crypto/Scramble.h"
#include "dcapp/Ansi.h"
#include "dcapp/DCDispatchFormat.h"

using namespace payments;
using namespace payments::dc;

namespace {
const QString kFileId = QStringLiteral("0514364256");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    QByteArray file(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1) {
        ClockFactorSource factors(20261206);
        try {
            file = dcDispatchContent(kFileId, decodeWindows1252(file), factors);
        } catch (const std::invalid_argument&) {
            return 0;
        }
    }
    const DCDispatchRead r = readDCDispatch(file, kFileId);
    if (r.checks.isEmpty()) std::abort();
    return 0;
}
