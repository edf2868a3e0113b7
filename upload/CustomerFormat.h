#pragma once
// The customer's settings: the one row of tbl_CustomerParameter (file layouts, dispatch values,
// customer type) and the originating accounts in tbl_OriginatigAcc, which are stored enciphered
// with the account key and never as plain numbers.
//
// The slip-format fields are stored as start and length but edited as start and end. A start of
// 0 marks an optional slip field as absent; it is shown with end 0 and stored with length 0.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace payments {

class AddUPDate;
class Prompt;

struct SlipFieldInfo {
    const char* startColumn;
    const char* lengthColumn;
    const char* caption;
    const char* startBox;
    const char* endBox;
    bool mayBeAbsent;  // a start of 0 is allowed
};

// The slip-format fields in the order the window shows them.
inline constexpr std::array<SlipFieldInfo, 8> kSlipFields{{
    {"AccountNoSt", "AccountNoLen", "Account Number", "txtAccNoSt", "txtAccNoEnd", false},
    {"DCIndicatorSt", "DCIndicatorLen", "D/C Indicator", "txtDCInSt", "txtDCInEnd", true},
    {"AmountSt", "AmountLen", "Amount", "txtAmoSt", "txtAmoEnd", false},
    {"BankCodeSt", "BankCodeLen", "Bank Code", "txtBankSt", "txtBankEnd", true},
    {"BranchCodeSt", "BranchCodeLen", "Branch Code", "txtBranchSt", "txtBranchEnd", false},
    {"TransPertiKelvaraSt", "TransPertiKelvaraLen", "Trans. Perticular (For Kelvara Bank)", "txtSTransPertiSt",
     "txtSTransPertiEnd", true},
    {"TransPertiSlipSt", "TransPertiSlipLen", "Trans. Perticular (For Slips)", "txtATransPertiSt", "txtATransPertiEnd",
     true},
    {"ValueDateSt", "ValueDateLen", "Value Date", "txtValueDateSt", "txtValueDateEnd", true},
}};

struct StartEnd {
    QString start;
    QString end;
};

// What the window shows, box by box, as text.
struct CustomerFormatValues {
    // Template-upload file, start and length.
    QString codeStart, codeLength, amountStart, amountLength;
    // Slip-format file, start and end, in the order of kSlipFields.
    std::array<StartEnd, kSlipFields.size()> slip;
    // General values.
    QString originatCustomer, originateBranch, glAccount, commission, transPerticula, slipTransCode;
    QString userType;      // "Manual", "Slip Formated", "All", or empty
    QStringList accounts;  // originating accounts, deciphered
};

// Start and length as stored -> the end shown (start + length - 1; 0 for an absent field).
QString slipEndText(long long start, long long length);
// Start and end as typed -> the length stored, or nothing when they are not a valid pair.
std::optional<int> slipLength(int start, int end);

// "A" -> "Manual" (also for an empty letter), "B" -> "Slip Formated", "C" -> "All", else empty.
QString userTypeCaption(const QString& letter);
// The reverse; any other text gives an empty letter.
QString userTypeLetter(const QString& caption);
inline const QStringList kUserTypes{QStringLiteral("Manual"), QStringLiteral("Slip Formated"), QStringLiteral("All")};

class CustomerFormat {
public:
    CustomerFormat(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt) {}

    // Reads the parameter row and the originating accounts (deciphered). Empty columns give empty
    // boxes; a missing row gives empty boxes and "Manual".
    CustomerFormatValues load();

    // Checks an account typed for the list: digits only (blanks around them are trimmed), at most
    // 12, not listed yet. Returns it padded on the left with "0" to 12 characters, or shows why
    // not and returns nothing.
    std::optional<QString> checkNewAccount(const QString& typed, const QStringList& listed);

    // Checks every box, then writes the parameter row and replaces the originating accounts in one
    // transaction. A bad box is reported by its caption and nothing is written. Returns whether
    // the values were saved.
    bool save(const CustomerFormatValues& values);

private:
    // The first problem with the values, or empty when there is none.
    QString problemWith(const CustomerFormatValues& v) const;

    AddUPDate& db_;
    Prompt& prompt_;
};

}  // namespace payments
