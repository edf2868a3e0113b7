/*
 * Builds and parses the fixed 128-character blocks of a dispatch file, and reads a whole
 * enciphered file back through a chain of checks. Each builder starts from an all-blank block and
 * writes every field at its 1-based position, after checking the field's width and characters, and
 * throws FormatError naming the field when it does not fit. The parsers do the reverse and also
 * require every gap between fields to be blank. readDispatch runs the length, characters, code,
 * layout, total and commission checks in that order and stops at the first failure, so its
 * contents are set only when every check passed.
 */
#include "batch/DispatchFormat.h"

#include <QRegularExpression>

#include "core/crypto/Cipher.h"

namespace payments::dispatch {

namespace {

const QLatin1Char kBlank(' ');

// Writes text into the block at a 1-based position.
void put(QString& block, int position, const QString& text) { block.replace(position - 1, text.size(), text); }

// The text at a 1-based position.
QString at(const QString& block, int position, int length) { return block.mid(position - 1, length); }

// An empty text counts as blank. The parsers call requireBlock first, so every span they test here
// has its full length.
bool blank(const QString& text) {
    for (const QChar c : text)
        if (c != kBlank) return false;
    return true;
}

// The quotes make leading and trailing blanks visible in error messages.
QString quoted(const QString& value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

// Every field is checked for printable characters before its width, so a control character is
// reported as such and not as a wrong length.
void requirePrintable(const QString& value, const QString& what) {
    if (!printable(value))
        throw FormatError(
            QStringLiteral("%1 holds a character a dispatch file cannot carry: %2").arg(what, quoted(value)));
}

// A field that must have exactly its width.
QString exact(const QString& value, int width, const QString& what) {
    requirePrintable(value, what);
    // The width counts QChars, so "ABC" for a 12-character account throws here and is never
    // padded.
    if (value.size() != width)
        throw FormatError(QStringLiteral("%1 must be %2 characters: %3").arg(what).arg(width).arg(quoted(value)));
    return value;
}

// A field left-justified and blank-filled to its width.
QString left(const QString& value, int width, const QString& what) {
    requirePrintable(value, what);
    // A field that is too long throws instead of being cut: 25 characters of particulars against a
    // width of 20 refuse the run. Only the header's customer name is cut.
    if (value.size() > width)
        throw FormatError(
            QStringLiteral("%1 is longer than %2 characters: %3").arg(what).arg(width).arg(quoted(value)));
    return value.leftJustified(width, kBlank);
}

// For example, 432150 cents gives "4321.50", padded with ten leading blanks to 17 characters. Only
// a whole part of more than 14 digits (13 when negative) overflows the field.
QString amountField(Cents amount, const QString& what) {
    const QString text = amountText(amount);
    if (text.size() > kAmountLength)
        throw FormatError(QStringLiteral("%1 %2 is longer than %3 characters").arg(what, text).arg(kAmountLength));
    return text.rightJustified(kAmountLength, kBlank);
}

// The message gives the span inclusively: position 13 with length 4 reads "positions 13-16".
void requireBlank(const QString& block, int position, int length, const QString& what) {
    if (!blank(at(block, position, length)))
        throw FormatError(QStringLiteral("positions %1-%2 (%3) are not blank: %4")
                              .arg(position)
                              .arg(position + length - 1)
                              .arg(what, quoted(at(block, position, length))));
}

void requireBlock(const QString& block) {
    if (block.size() != kBlockLength)
        throw FormatError(QStringLiteral("a block is %1 characters, not %2").arg(block.size()).arg(kBlockLength));
}

// The amount sits at positions 18-34 in both payment and closing blocks, so one reader serves
// both.
Cents parseAmountField(const QString& block, const QString& what) {
    const QString field = at(block, 18, kAmountLength);
    const auto cents = readAmount(field);
    if (!cents)
        throw FormatError(QStringLiteral("the %1 (positions 18-34) is not an amount: %2").arg(what, quoted(field)));
    return *cents;
}

}  // namespace

// The magnitude is negated in unsigned arithmetic, so even the most negative Cents value has a
// defined absolute value. For example, -5 gives a=5 and whole=0, so the text is "-.05". 432150
// gives "4321.50".
QString amountText(Cents cents) {
    const bool negative = cents < 0;
    const unsigned long long a =
        negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    const unsigned long long whole = a / 100;
    return (negative ? QStringLiteral("-") : QString()) + (whole == 0 ? QString() : QString::number(whole)) +
           QLatin1Char('.') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

std::optional<Cents> readAmount(const QString& field) {
    // A field is 17 characters, so its digits (16 at most) always fit in cents; a total may be
    // longer than an amount the program takes in.
    static const QRegularExpression re(QStringLiteral(R"(^(-?)(\d*)\.(\d\d)$)"));
    // Trimming allows the blank padding that amountField adds. The pattern needs a point and
    // exactly two decimals, so "12.5" and "12" read as nothing, while "0.50", ".50" and "-.00"
    // (which reads as 0) are accepted.
    const auto m = re.match(field.trimmed());
    // At most 14 whole digits are accepted, so digits x 100 + 99 stays below 10^16 and cannot
    // overflow 64-bit cents.
    if (!m.hasMatch() || m.captured(2).size() > kAmountLength - 3) return std::nullopt;
    const Cents cents = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    // For example, "  -12.05" gives 1205 from the digits, then -1205 from the sign.
    return m.captured(1).isEmpty() ? cents : -cents;
}

// Tab, newline and every character above code 126, including all non-ASCII, make the text
// unprintable.
bool printable(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

// The match is exact, so "c", "" and "C " are all rejected.
bool validDC(const QString& dc) { return dc == QLatin1String("C") || dc == QLatin1String("D"); }

// The file code must be exactly 10 characters. The name is only checked for printable characters
// and is cut to the 114 positions from 15 to 128.
QString headerBlock(const QString& fileCode, const QString& customer) {
    QString block(kBlockLength, kBlank);
    put(block, 1, exact(fileCode, kFileCodeLength, QStringLiteral("The file code")));
    // The name fills positions 15 to 128; a longer name is cut there.
    requirePrintable(customer, QStringLiteral("The customer name"));
    put(block, 15, customer.left(kBlockLength - 14));
    return block;
}

// For a home payment, positions 35-106 stay blank. parsePayment tells an interbank payment from a
// home one only by whether positions 45-56 hold anything.
QString paymentBlock(const Payment& p) {
    QString block(kBlockLength, kBlank);
    put(block, 1, exact(p.account, kAccountLength, QStringLiteral("The account number")));
    // The indicator is validated before it is written, so exactly one character lands at position
    // 17.
    if (!validDC(p.dc)) throw FormatError(QStringLiteral("the D/C indicator %1 is neither C nor D").arg(quoted(p.dc)));
    put(block, 17, p.dc);
    // A payment never lowers the total debit.
    if (p.amount < 0) throw FormatError(QStringLiteral("the amount %1 is negative").arg(amountText(p.amount)));
    put(block, 18, amountField(p.amount, QStringLiteral("The amount")));
    if (p.interbank) {
        put(block, 48, exact(p.slipTransCode, 2, QStringLiteral("The slip transaction code")));
        put(block, 50, exact(p.bankCode, 4, QStringLiteral("The bank code")));
        put(block, 54, exact(p.branchCode, 3, QStringLiteral("The branch code")));
        put(block, 57,
            left(p.transPerticular, kParticularsLength, QStringLiteral("The particulars for the other bank")));
        put(block, 77, exact(p.originatingAccount, kAccountLength, QStringLiteral("The originating account")));
        put(block, 89, exact(p.destinationAccount, kAccountLength, QStringLiteral("The payee's account")));
    }
    put(block, 107, left(p.bankTransPerticular, kParticularsLength, QStringLiteral("The particulars")));
    return block;
}

// Here the D/C indicator is checked for width only. Its letter comes from totalDebit,
// commissionDebit or commissionCredit.
QString closingBlock(const Closing& c) {
    QString block(kBlockLength, kBlank);
    put(block, 1, exact(c.account, kAccountLength, QStringLiteral("The account number")));
    put(block, 17, exact(c.dc, 1, QStringLiteral("The D/C indicator")));
    put(block, 18, amountField(c.amount, QStringLiteral("The amount")));
    put(block, 107, left(c.text, kParticularsLength, QStringLiteral("The text")));
    return block;
}

// For example, "012345678901" gives "123". A shorter account gives a shorter text.
QString originatingBranch(const QString& originatingAccount) { return originatingAccount.mid(1, 3); }

Closing totalDebit(const QString& originatingAccount, Cents total) {
    return {originatingAccount, QStringLiteral("D"), total, kTotalDebitText};
}

Closing commissionDebit(const QString& originatingAccount, Cents commission) {
    return {originatingAccount, QStringLiteral("D"), commission, kCommissionText};
}

// For a full 12-character originating account, this builds 1 + 3 + 8 = 12 characters, so the
// result passes exact() in closingBlock.
Closing commissionCredit(const QString& originatingAccount, Cents commission) {
    return {QLatin1Char('9') + originatingBranch(originatingAccount) + kCommissionAccountTail, QStringLiteral("C"),
            commission, kCommissionText};
}

// The file code is only read here. readDispatch compares it with the key before calling this.
// Trailing blanks of the name are dropped; leading blanks are kept.
Header parseHeader(const QString& block) {
    requireBlock(block);
    requireBlank(block, 11, 4, QStringLiteral("after the file code"));
    Header h;
    h.fileCode = at(block, 1, kFileCodeLength);
    QString name = at(block, 15, kBlockLength - 14);
    while (name.endsWith(kBlank)) name.chop(1);
    h.customer = name;
    return h;
}

Payment parsePayment(const QString& block) {
    requireBlock(block);
    Payment p;
    p.account = at(block, 1, kAccountLength);
    // A payment must name an account. A blank account is refused before the rest of the layout is
    // looked at.
    if (blank(p.account)) throw FormatError(QStringLiteral("the account number (positions 1-12) is blank"));
    requireBlank(block, 13, 4, QStringLiteral("after the account"));
    p.dc = at(block, 17, 1);
    if (!validDC(p.dc))
        throw FormatError(QStringLiteral("the D/C indicator (position 17) is %1, neither C nor D").arg(quoted(p.dc)));
    p.amount = parseAmountField(block, QStringLiteral("amount"));
    if (p.amount < 0)
        throw FormatError(QStringLiteral("the amount (positions 18-34) %1 is negative").arg(amountText(p.amount)));
    requireBlank(block, 35, 10, QStringLiteral("after the amount"));
    // Any character in positions 45-56 (the transaction code, bank code and branch code) marks the
    // payment as interbank.
    p.interbank = !blank(at(block, 45, 12));
    if (p.interbank) {
        // An interbank block must keep positions 45-47 blank ahead of the two-character
        // transaction code.
        requireBlank(block, 45, 3, QStringLiteral("before the transaction code"));
        p.slipTransCode = at(block, 48, 2);
        p.bankCode = at(block, 50, 4);
        p.branchCode = at(block, 54, 3);
        p.transPerticular = at(block, 57, kParticularsLength).trimmed();
        p.originatingAccount = at(block, 77, kAccountLength);
        p.destinationAccount = at(block, 89, kAccountLength);
    } else {
        // Positions 45-56 are already known to be blank here, so a home payment must be blank from
        // 45 to 106 apart from the 101-106 check below.
        requireBlank(block, 57, 44, QStringLiteral("interbank fields of a home-bank payment"));
    }
    requireBlank(block, 101, 6, QStringLiteral("before the particulars"));
    p.bankTransPerticular = at(block, 107, kParticularsLength).trimmed();
    requireBlank(block, 127, 2, QStringLiteral("at the end"));
    return p;
}

// The D/C indicator and text are not validated here. readDispatch compares them with the letter
// and text expected at each closing position.
Closing parseClosing(const QString& block) {
    requireBlock(block);
    Closing c;
    c.account = at(block, 1, kAccountLength);
    requireBlank(block, 13, 4, QStringLiteral("after the account"));
    c.dc = at(block, 17, 1);
    c.amount = parseAmountField(block, QStringLiteral("amount"));
    requireBlank(block, 35, 72, QStringLiteral("after the amount"));
    c.text = at(block, 107, kParticularsLength).trimmed();
    requireBlank(block, 127, 2, QStringLiteral("at the end"));
    return c;
}

// A result with no checks, or whose checks stopped early, is not ok, even though no check in it
// failed.
bool ReadResult::ok() const { return !checks.empty() && failed() == nullptr && contents.has_value(); }

const Check* ReadResult::failed() const {
    for (const Check& c : checks)
        if (!c.passed) return &c;
    return nullptr;
}

// This keys a fresh Cipher for a single file. The overload below lets a caller reuse one cipher
// across many files.
ReadResult readDispatch(const QByteArray& file, const QString& fileCode) {
    return readDispatch(file, Cipher(fileCode));
}

ReadResult readDispatch(const QByteArray& file, const Cipher& cipher) {
    const QString& fileCode = cipher.key();
    ReadResult r;
    // Each check is recorded whether it passes or fails. Its outcome is returned so every stage
    // can end the read at once.
    auto check = [&r](const QString& name, const QString& what, bool passed, const QString& detail) {
        r.checks.push_back({name, what, passed, detail});
        return passed;
    };

    // For example, 768 bytes make 6 blocks: a header, two payments and three closing blocks. 700
    // bytes make 5 blocks with 60 characters over, and fail.
    const long long size = file.size();
    const long long blocks = size / kBlockLength;
    if (!check(QStringLiteral("length"),
               QStringLiteral("the file is a whole number of 128-character blocks, at least four"),
               size % kBlockLength == 0 && blocks >= 4,
               QStringLiteral("%1 characters: %2 blocks%3")
                   .arg(size)
                   .arg(blocks)
                   .arg(size % kBlockLength == 0 ? QString()
                                                 : QStringLiteral(" and %1 characters over").arg(size % kBlockLength))))
        return r;

    QStringList plain;
    plain.reserve(static_cast<qsizetype>(blocks));
    {
        QString problem;
        // The raw bytes are scanned before any deciphering. The first bad byte is reported with
        // its offset and a 1-based block number.
        for (long long i = 0; i < size; ++i) {
            const auto c = static_cast<unsigned char>(file[static_cast<qsizetype>(i)]);
            if (c < 32 || c > 126) {
                problem =
                    QStringLiteral("character code %1 at offset %2 (block %3)").arg(c).arg(i).arg(i / kBlockLength + 1);
                break;
            }
        }
        if (problem.isEmpty()) {
            try {
                // Each 128-byte block is deciphered on its own. Any exception the cipher throws
                // becomes the failure detail of this check.
                for (long long b = 0; b < blocks; ++b)
                    plain << cipher.decipher(
                        QString::fromLatin1(file.mid(static_cast<qsizetype>(b * kBlockLength), kBlockLength)));
            } catch (const std::exception& e) {
                problem = QString::fromUtf8(e.what());
            }
        }
        if (!check(QStringLiteral("characters"), QStringLiteral("every character is one the cipher writes"),
                   problem.isEmpty(), problem.isEmpty() ? QStringLiteral("%1 blocks deciphered").arg(blocks) : problem))
            return r;
    }

    // The code is compared with the key the cipher was built with, and positions 11-14 of the
    // header must also be blank.
    const QString headerCode = plain.front().left(kFileCodeLength);
    if (!check(QStringLiteral("code"), QStringLiteral("the header carries the file code"),
               headerCode == fileCode && blank(plain.front().mid(kFileCodeLength, 4)),
               QStringLiteral("the header begins %1").arg(quoted(plain.front().left(kFileCodeLength + 4)))))
        return r;
    Contents contents;
    contents.plainBlocks = plain;
    contents.header = parseHeader(plain.front());

    QString layoutProblem;
    try {
        // Blocks 1 to blocks-4 are payments, so a four-block file has none. The message numbers
        // the payment from 1 and the file block as b+1.
        for (long long b = 1; b < blocks - 3; ++b) {
            try {
                contents.payments.push_back(parsePayment(plain[static_cast<qsizetype>(b)]));
            } catch (const FormatError& e) {
                throw FormatError(
                    QStringLiteral("payment block %1 (block %2 of the file): %3").arg(b).arg(b + 1).arg(e.message()));
            }
        }
        const QString names[3] = {QStringLiteral("total debit block"), QStringLiteral("commission debit block"),
                                  QStringLiteral("commission credit block")};
        Closing* closings[3] = {&contents.totalDebit, &contents.commissionDebit, &contents.commissionCredit};
        const char* dcs[3] = {"D", "D", "C"};
        const QString texts[3] = {kTotalDebitText, kCommissionText, kCommissionText};
        // The last three blocks must be, in order, total debit "D"/"MORV", commission debit "D"
        // and commission credit "C", each with its expected text.
        for (int i = 0; i < 3; ++i) {
            const QString& block = plain[static_cast<qsizetype>(blocks - 3 + i)];
            try {
                *closings[i] = parseClosing(block);
            } catch (const FormatError& e) {
                throw FormatError(QStringLiteral("the %1: %2").arg(names[i], e.message()));
            }
            if (closings[i]->dc != QLatin1String(dcs[i]) || closings[i]->text != texts[i])
                throw FormatError(QStringLiteral("the %1 reads %2 and %3 instead of %4 and %5")
                                      .arg(names[i], quoted(closings[i]->dc), quoted(closings[i]->text),
                                           quoted(QLatin1String(dcs[i])), quoted(texts[i])));
        }
        if (contents.commissionDebit.account != contents.totalDebit.account)
            throw FormatError(QStringLiteral("the commission is debited to %1, the total to %2")
                                  .arg(quoted(contents.commissionDebit.account), quoted(contents.totalDebit.account)));
        // The expected credit account is rebuilt from the total debit's account by
        // commissionCredit, so the writer and this check share one rule.
        const QString creditAccount = commissionCredit(contents.totalDebit.account, 0).account;
        if (contents.commissionCredit.account != creditAccount)
            throw FormatError(QStringLiteral("the commission is credited to %1, not to the branch's account %2")
                                  .arg(quoted(contents.commissionCredit.account), quoted(creditAccount)));
    } catch (const FormatError& e) {
        layoutProblem = e.message();
    }
    if (!check(QStringLiteral("layout"), QStringLiteral("every block has its layout"), layoutProblem.isEmpty(),
               layoutProblem.isEmpty() ? QStringLiteral("%1 payment blocks").arg(contents.payments.size())
                                       : layoutProblem))
        return r;

    // Each amount fits in cents, but enough of them do not add up within 64 bits: such a sum is
    // reported, never wrapped round to a figure that might match the total.
    Cents sum = 0;
    bool tooLarge = false;
    // The GCC/Clang builtin stores the wrapped sum and returns true on overflow. The loop stops at
    // the first overflow, so no wrapped figure is compared.
    for (const Payment& p : contents.payments)
        if (__builtin_add_overflow(sum, p.amount, &sum)) {
            tooLarge = true;
            break;
        }
    if (!check(QStringLiteral("total"), QStringLiteral("the payments add up to the total debit block"),
               !tooLarge && sum == contents.totalDebit.amount,
               tooLarge ? QStringLiteral("the payments add up to more than any total can hold (%1 payment blocks)")
                              .arg(contents.payments.size())
                        : QStringLiteral("payments add up to %1, the total debit block says %2")
                              .arg(amountText(sum), amountText(contents.totalDebit.amount))))
        return r;

    // The commission debit and credit must carry equal amounts, so the two closing commission
    // blocks balance.
    if (!check(QStringLiteral("commission"), QStringLiteral("the commission debit equals the commission credit"),
               contents.commissionDebit.amount == contents.commissionCredit.amount,
               QStringLiteral("commission debit %1, commission credit %2")
                   .arg(amountText(contents.commissionDebit.amount), amountText(contents.commissionCredit.amount))))
        return r;

    // Contents are attached only after every check has passed, so a failed read carries the list
    // of checks alone.
    r.contents = std::move(contents);
    return r;
}

}  // namespace payments::dispatch
