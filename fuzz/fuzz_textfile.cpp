// The shared text-file reader with the two uploads' line readers: the customer-format amount file
// (payee code and amount) and the slip file. The input's first ten bytes choose the field
// positions, the rest is the file. Every file is read or refused with TextFileError; a field read
// is never longer than its layout says, and every amount is a payment amount or refused.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "batch/SlipUpload.h"
#include "core/Money.h"
#include "core/TextFile.h"
#include "upload/SalaryUpload.h"

using namespace payments;

namespace {

// A 1-based start (1 to 80) and a length (1 to 24) from two bytes, as the layout windows allow.
int startOf(std::uint8_t b) { return 1 + b % 80; }
int lengthOf(std::uint8_t b) { return 1 + b % 24; }

void checkAmount(const QString& text) {
    for (const auto& cents : {paymentAmount(text), slipAmount(text, DecimalPlaces::With),
                              slipAmount(text, DecimalPlaces::Without)})
        if (cents && (*cents < 0 || *cents > kMaxAmount)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return 0;
    const QByteArray content(reinterpret_cast<const char*>(data) + 10, static_cast<qsizetype>(size - 10));

    CustomerFileLayout customer;
    customer.codeStart = startOf(data[0]);
    customer.codeLength = lengthOf(data[1]);
    customer.amountStart = startOf(data[2]);
    customer.amountLength = lengthOf(data[3]);

    // The slip layout: a byte of 0 leaves a field out of the file (filled from the parameters).
    SlipLayout slip;
    SlipLayout::Field* fields[] = {&slip.account, &slip.dc, &slip.amount, &slip.bank, &slip.branch, &slip.slipParticulars};
    for (int i = 0; i < 6; ++i)
        if (data[4 + i] != 0) *fields[i] = {startOf(data[4 + i]), lengthOf(static_cast<std::uint8_t>(data[4 + i] >> 2))};
    slip.transPerticula = QStringLiteral("SALARY");

    try {
        TextFile text(content);
        text.settleUnit(customerTextFields(customer));
        for (const TextLine& l : text.lines()) {
            if (l.isBlank()) continue;
            const AmountLine line = cutLine(text, l, customer);
            if (line.code.toUcs4().size() > customer.codeLength || line.amountText.toUcs4().size() > customer.amountLength)
                std::abort();
            checkAmount(line.amountText);
        }
    } catch (const TextFileError& e) {
        e.message();
    }
    try {
        TextFile text(content);
        text.settleUnit(slipTextFields(slip));
        for (const TextLine& l : text.lines()) {
            if (l.isBlank()) continue;
            const SlipFields f = cutSlipLine(text, l, slip, QStringLiteral("Staff Salaries"));
            checkAmount(f.amount);
        }
    } catch (const TextFileError& e) {
        e.message();
    }
    return 0;
}
