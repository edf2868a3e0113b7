#pragma once
// Bank and account conventions shared by the payee register, the batch and the dispatch file.
#include <QString>

namespace payments {

// The four-digit clearing code of the home bank: a payee or batch row whose bank code equals it is
// paid by transfer within the bank, any other by interbank slip transfer.
inline const QString kHomeBankCode = QStringLiteral("7913");
inline const QString kHomeBankName = QStringLiteral("Kelvara Bank");
inline constexpr int kAccountNoLength = 12;

// An account number as stored: blanks around it removed, padded on the left with "0" to 12
// characters (" 4711 " -> "000000004711", "" -> "000000000000"). Longer texts are kept whole, so
// no digit is ever lost silently; callers that need exactly 12 check the length.
inline QString padAccountNo(const QString& account) {
    return account.trimmed().rightJustified(kAccountNoLength, QLatin1Char('0'));
}

}  // namespace payments
