// The dispatch reader (readDispatch, as dispatch-reader runs it). The file code's key is derived
// once for the whole run. An input whose first byte is even is a dispatch file as it stands; one
// whose first byte is odd is the plain text of the blocks, which the target enciphers first, so the
// layout, total and commission checks are reached with texts the fuzzer shapes. A file that passes
// every check must hold what the checks say.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "batch/DispatchFormat.h"
#include "core/crypto/Cipher.h"

using namespace payments;
using namespace payments::dispatch;

namespace {

const QString kFileCode = QStringLiteral("3009291841");

const Cipher& cipher() {
    static const Cipher c(kFileCode);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    QByteArray file(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] & 1) {
        const QString plain = QString::fromLatin1(file);
        file.clear();
        try {
            for (qsizetype at = 0; at < plain.size(); at += kBlockLength)
                file += cipher().encipher(plain.mid(at, kBlockLength).leftJustified(kBlockLength, QLatin1Char(' '))).toLatin1();
        } catch (const std::invalid_argument&) {
            return 0;  // a character the cipher does not write
        }
    }
    const ReadResult r = readDispatch(file, cipher());
    if (r.ok()) {
        if (!r.contents || r.contents->header.fileCode != kFileCode) std::abort();
        Cents sum = 0;
        for (const Payment& p : r.contents->payments) sum += p.amount;
        if (sum != r.contents->totalDebit.amount) std::abort();
        if (r.contents->commissionDebit.amount != r.contents->commissionCredit.amount) std::abort();
    } else if (!r.failed()) {
        std::abort();
    }
    return 0;
}
