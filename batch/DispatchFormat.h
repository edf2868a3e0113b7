#pragma once
// The bank dispatch file: its fixed 128-character blocks, how they are built and how a file is read
// back and checked. The writer (batch/Dispatch.h) and the dispatch-reader program both use this one
// definition of the layout.
//
// A dispatch file is a stream of blocks with no separators: one header block, one block per
// payment, then the total debit, commission debit and commission credit blocks. Every block is 128
// printable ASCII characters of plain text, enciphered as a whole with the file code as key
// (core/crypto/Cipher.h, which keeps the length), so the file is (payments + 4) x 128 characters.
//
// Plain layouts (positions counted from 1):
//   header:   1-10 file code | 11-14 blanks | 15-128 customer name, blank-filled
//   payment:  1-12 row account | 13-16 blanks | 17 D/C | 18-34 amount "####.00" right-justified |
//             35-44 blanks | 45-49 interbank: 3 blanks + transaction code | 50-53 interbank: bank |
//             54-56 interbank: branch | 57-76 interbank: particulars for the other bank |
//             77-88 interbank: originating account | 89-100 interbank: payee account |
//             101-106 blanks | 107-126 particulars for the home bank | 127-128 blanks
//   closing:  1-12 account | 13-16 blanks | 17 D/C | 18-34 amount | 35-106 blanks |
//             107-126 text | 127-128 blanks
//             total debit:       originating account, "D", batch total, "MORV"
//             commission debit:  originating account, "D", commission, "MORV Commission"
//             commission credit: "9" + originating branch + "08010086", "C", commission,
//                                "MORV Commission"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/Money.h"

namespace payments {
class Cipher;
}

namespace payments::dispatch {

inline constexpr int kBlockLength = 128;
inline constexpr int kFileCodeLength = 10;
inline constexpr int kAccountLength = 12;
inline constexpr int kAmountLength = 17;
inline constexpr int kParticularsLength = 20;

inline const QString kTotalDebitText = QStringLiteral("MORV");
inline const QString kCommissionText = QStringLiteral("MORV Commission");
// The bank's commission income account after the originating branch.
inline const QString kCommissionAccountTail = QStringLiteral("08010086");

// A field that cannot take its place in a block (too long, wrong width, or a character a dispatch
// file cannot carry). The message names the field and the value.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// An amount as the dispatch file writes it, "####.00": no grouping and no leading zero
// (4321.5 -> "4321.50", 0.5 -> ".50", 0 -> ".00").
QString amountText(Cents cents);
// Reads an amount field back (blanks around it allowed); nothing for text that is not an amount.
std::optional<Cents> readAmount(const QString& field);

// Whether every character is one a dispatch file carries (codes 32 to 126).
bool printable(const QString& text);
// The D/C indicator of a payment: "C" (credit) or "D" (debit), nothing else.
bool validDC(const QString& dc);

// One payment block's fields. Fixed-width fields must have their width: account numbers 12,
// D/C 1, transaction code 2, bank code 4, branch code 3; particulars up to 20 characters.
struct Payment {
    QString account;  // the row account (home: payee; interbank: the GL account)
    QString dc;
    Cents amount = 0;
    bool interbank = false;
    // Interbank only.
    QString slipTransCode;
    QString bankCode;
    QString branchCode;
    QString transPerticular;     // particulars for the other bank (trimmed)
    QString originatingAccount;  // the customer's account being debited
    QString destinationAccount;  // the payee's account at the other bank
    // Every payment.
    QString bankTransPerticular;  // particulars for the home bank (trimmed)
};

// A closing block's fields.
struct Closing {
    QString account;
    QString dc;
    Cents amount = 0;
    QString text;
};

// Block builders: each returns exactly 128 plain characters or throws FormatError.
QString headerBlock(const QString& fileCode, const QString& customer);
QString paymentBlock(const Payment& payment);
QString closingBlock(const Closing& closing);

// The three closing blocks' fields for an originating account (12 characters).
Closing totalDebit(const QString& originatingAccount, Cents total);
Closing commissionDebit(const QString& originatingAccount, Cents commission);
Closing commissionCredit(const QString& originatingAccount, Cents commission);
// Characters 2 to 4 of the originating account.
QString originatingBranch(const QString& originatingAccount);

// Parsers of one plain block; throw FormatError naming the position that does not fit the layout.
struct Header {
    QString fileCode;
    QString customer;  // trailing blanks removed
};
Header parseHeader(const QString& block);
Payment parsePayment(const QString& block);
Closing parseClosing(const QString& block);

// A dispatch file read back with its file code.
struct Contents {
    Header header;
    std::vector<Payment> payments;
    Closing totalDebit;
    Closing commissionDebit;
    Closing commissionCredit;
    QStringList plainBlocks;  // every block deciphered, in file order
};

// One check of a dispatch file and its outcome.
struct Check {
    QString name;  // "length", "characters", "code", "layout", "total", "commission"
    QString what;  // what the check asks
    bool passed = false;
    QString detail;  // why it failed, or what it found
};

struct ReadResult {
    std::vector<Check> checks;         // in the order they ran; a failed check ends the list
    std::optional<Contents> contents;  // once every block was deciphered and parsed
    bool ok() const;
    // The first failed check, or null.
    const Check* failed() const;
};

// Deciphers every block of a dispatch file with its file code and checks it:
//   length     the file is a whole number of 128-character blocks, at least four;
//   characters every character is one the cipher writes;
//   code       the header carries the file code;
//   layout     every block has its layout (blank positions blank, amounts readable, closing
//              blocks D, D and C with their texts, the commission credited to the branch's account);
//   total      the payments add up to the total debit block;
//   commission the commission debit equals the commission credit.
ReadResult readDispatch(const QByteArray& file, const QString& fileCode);
// The same with a cipher already keyed by the file code (its key derivation is paid once for many
// files).
ReadResult readDispatch(const QByteArray& file, const Cipher& cipher);

}  // namespace payments::dispatch
