// The field-list reader: any text is read or refused with std::invalid_argument, and a value
// written by FieldList reads back exactly as written, whatever it holds.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "core/SqlText.h"

using namespace payments;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        parseFieldList(text);
        fieldNames(text);
        fieldValues(text);
        fieldPairs(text);
    } catch (const std::invalid_argument&) {
    }
    splitSqlScript(text);

    const QString list = FieldList().text(QStringLiteral("Name"), text).integer(QStringLiteral("Amount"), 7).str();
    const std::vector<FieldPair> pairs = parseFieldList(list);
    if (pairs.size() != 2 || pairs[0].literal != sqlQuote(text) || pairs[1].literal != QLatin1String("7")) std::abort();
    return 0;
}
