/*
 * Loads, validates and saves the customer's upload format: field positions, slip field positions,
 * general texts, and the list of originating accounts. The slip fields are shown as start and end
 * but stored as start and length, with start 0 marking a field absent from the file. load fills
 * the values as text and reports read errors through the prompt. save runs problemWith first and
 * stops at its first message, then updates the parameter row and replaces the account list in one
 * transaction. Originating accounts are stored enciphered with kAccountKey and shown deciphered.
 */
#include "upload/CustomerFormat.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/Recordset.h"
#include "core/SqlText.h"
#include "core/crypto/Cipher.h"
#include "payees/PayeeStore.h"
#include "payees/Templates.h"

namespace payments {

namespace {
// Positions have at most three digits, which is why wholeNumber caps at three.
constexpr int kMaxPosition = 999;

// A whole number of at most three digits, blanks around it allowed.
std::optional<int> wholeNumber(const QString& text) {
    // Blanks around the digits are allowed, e.g. " 42 " gives 42.
    const QString t = text.trimmed();
    // "1000" is refused by length, and "-1" by the digit check.
    if (t.isEmpty() || t.size() > 3) return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return t.toInt();
}

// An empty string counts as all digits, so callers test for emptiness themselves.
bool allDigits(const QString& text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString numberText(const QVariant& v) {
    // A null or blank value gives an empty box. A numeric value is formatted by sqlNumber, and any
    // other value stays as its text.
    if (v.isNull() || v.toString().trimmed().isEmpty()) return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? sqlNumber(d) : v.toString();
}

// A pointer-to-member lets one loop check several text fields with their captions and limits.
struct GeneralText {
    const char* caption;
    const QString CustomerFormatValues::*value;
    int maxLength;
};
const GeneralText kGeneralTexts[] = {
    {"Originate Customer", &CustomerFormatValues::originatCustomer, 20},
    {"Originate Branch", &CustomerFormatValues::originateBranch, 20},
    {"Transaction Particulars", &CustomerFormatValues::transPerticula, 20},
};
}  // namespace

// Gives the inclusive last position, e.g. start 33 and length 10 give 42. Start 0 (absent) gives
// "0".
QString slipEndText(long long start, long long length) {
    if (start == 0) return QStringLiteral("0");
    return QString::number(start + length - 1);
}

// The inverse of slipEndText, e.g. 33 and 42 give 10. Start 0 gives 0 whatever the end, and an end
// before the start gives no value.
std::optional<int> slipLength(int start, int end) {
    if (start < 0 || start > kMaxPosition) return std::nullopt;
    if (start == 0) return 0;
    if (end < start || end > kMaxPosition) return std::nullopt;
    return end - start + 1;
}

QString userTypeCaption(const QString& letter) {
    // A missing letter counts as the first type, and an unknown letter gives an empty caption.
    if (letter.isEmpty() || letter == QLatin1String("A")) return kUserTypes[0];
    if (letter == QLatin1String("B")) return kUserTypes[1];
    if (letter == QLatin1String("C")) return kUserTypes[2];
    return {};
}

QString userTypeLetter(const QString& caption) {
    if (caption == kUserTypes[0]) return QStringLiteral("A");
    if (caption == kUserTypes[1]) return QStringLiteral("B");
    if (caption == kUserTypes[2]) return QStringLiteral("C");
    // An unknown caption saves an empty letter.
    return {};
}

CustomerFormatValues CustomerFormat::load() {
    CustomerFormatValues v;
    // This default stays when the parameter row is missing.
    v.userType = userTypeCaption(QString());
    try {
        auto rs = db_.query(QStringLiteral("SELECT * FROM tbl_CustomerParameter"));
        // Only the first row is read.
        if (!rs->isEOF()) {
            const auto text = [&](const char* column) {
                const QVariant value = rs->field(QLatin1String(column));
                return value.isNull() ? QString() : value.toString().trimmed();
            };
            v.codeStart = text("CodeStart");
            v.codeLength = text("CodeLength");
            v.amountStart = text("AmountStart");
            v.amountLength = text("AmountLength");
            for (size_t i = 0; i < kSlipFields.size(); ++i) {
                const QString start = text(kSlipFields[i].startColumn);
                const QString length = text(kSlipFields[i].lengthColumn);
                v.slip[i].start = start;
                // The end is shown only when both start and length are stored.
                if (!start.isEmpty() && !length.isEmpty())
                    v.slip[i].end = slipEndText(start.toLongLong(), length.toLongLong());
            }
            v.originatCustomer = rs->text(QStringLiteral("OriginatCustomer"));
            v.originateBranch = rs->text(QStringLiteral("OriginateBranch"));
            v.glAccount = rs->text(QStringLiteral("GLAccount"));
            // The column name is spelled "Commision" as in the table.
            v.commission = numberText(rs->field(QStringLiteral("Commision")));
            v.transPerticula = rs->text(QStringLiteral("TransPerticula"));
            v.slipTransCode = rs->text(QStringLiteral("SlipTransCode"));
            v.userType = userTypeCaption(rs->text(QStringLiteral("Type")));
        }
        // The accounts are read even when the parameter row is missing.
        Cipher cipher(kAccountKey);
        auto accounts = db_.query(QStringLiteral("SELECT AccountNumber FROM tbl_OriginatigAcc"));
        for (; !accounts->isEOF(); accounts->MoveNext()) {
            try {
                v.accounts << cipher.decipher(accounts->text(QStringLiteral("AccountNumber")));
            } catch (const std::invalid_argument& e) {
                prompt_.critical(
                    QStringLiteral("An originating account cannot be read: %1").arg(QString::fromUtf8(e.what())));
            }
        }
    } catch (const DbError& e) {
        prompt_.critical(e.description());
    }
    return v;
}

std::optional<QString> CustomerFormat::checkNewAccount(const QString& typed, const QStringList& listed) {
    // Problems are checked in order (empty, non-digits, too long), and only the first is reported.
    const QString t = typed.trimmed();
    QString problem;
    if (t.isEmpty())
        problem = QStringLiteral("Type the account number first.");
    else if (!allDigits(t))
        problem = QStringLiteral("An account number holds digits only: %1").arg(t);
    else if (t.size() > kAccountNoLength)
        problem = QStringLiteral("An account number has at most 12 digits: %1").arg(t);
    if (!problem.isEmpty()) {
        prompt_.critical(problem);
        return std::nullopt;
    }
    // Both the typed and the listed accounts pass through padAccountNo before comparing, so
    // differing forms of one number count as a duplicate.
    const QString account = padAccountNo(t);
    for (const QString& l : listed) {
        if (padAccountNo(l) == account) {
            prompt_.critical(QStringLiteral("The account %1 is listed already.").arg(account));
            return std::nullopt;
        }
    }
    // The padded form is returned for the list.
    return account;
}

// Returns the first problem found, in field order, or an empty string when all values are
// acceptable.
QString CustomerFormat::problemWith(const CustomerFormatValues& v) const {
    const struct {
        const char* caption;
        const QString* value;
    } uploadBoxes[] = {{"Code Start", &v.codeStart},
                       {"Code Length", &v.codeLength},
                       {"Amount Start", &v.amountStart},
                       {"Amount Length", &v.amountLength}};
    for (const auto& b : uploadBoxes) {
        const auto n = wholeNumber(*b.value);
        // Code and amount positions must be 1 to 999; 0 is refused here.
        if (!n || *n < 1)
            return QStringLiteral("%1 must be a whole number from 1 to 999.").arg(QLatin1String(b.caption));
    }
    for (size_t i = 0; i < kSlipFields.size(); ++i) {
        const SlipFieldInfo& f = kSlipFields[i];
        const QString caption = QLatin1String(f.caption);
        const auto start = wholeNumber(v.slip[i].start);
        // Start 0 is allowed only for fields that may be absent.
        if (!start || (*start == 0 && !f.mayBeAbsent)) {
            return f.mayBeAbsent
                       ? QStringLiteral("%1: the start must be a whole number from 0 to 999 (0: not in the file).")
                             .arg(caption)
                       : QStringLiteral("%1: the start must be a whole number from 1 to 999.").arg(caption);
        }
        if (*start == 0) {
            // An absent field's end must be blank or 0, e.g. start 0 with end 5 is refused.
            if (!v.slip[i].end.trimmed().isEmpty() && wholeNumber(v.slip[i].end) != 0)
                return QStringLiteral("%1: a field that is not in the file (start 0) has the end 0.").arg(caption);
            continue;
        }
        const auto end = wholeNumber(v.slip[i].end);
        // e.g. start 33 with end 30 fails, because slipLength gives no value.
        if (!end || !slipLength(*start, *end))
            return QStringLiteral("%1: the end must be a whole number from the start (%2) to 999.")
                .arg(caption)
                .arg(*start);
    }
    for (const GeneralText& g : kGeneralTexts) {
        const QString& text = v.*(g.value);
        // Length is counted in QString units, up to each field's limit of 20.
        if (text.size() > g.maxLength)
            return QStringLiteral("%1 takes at most %2 characters.").arg(QLatin1String(g.caption)).arg(g.maxLength);
        if (const auto bad = firstCharOutsideDispatchAlphabet(text))
            return QStringLiteral("%1 holds the character \"%2\", which the bank file cannot carry.")
                .arg(QLatin1String(g.caption), QString(*bad));
    }
    if (v.originatCustomer.trimmed().isEmpty())
        return QStringLiteral("Originate Customer must not be empty: it names the dispatch file.");
    const QString gl = v.glAccount.trimmed();
    if (gl.isEmpty() || gl.size() > kAccountNoLength || !allDigits(gl))
        return QStringLiteral("G.L. Account No. must be a number of 1 to 12 digits.");
    bool ok = false;
    // The C locale fixes '.' as the decimal separator, e.g. "12.50" passes. Negative, infinite or
    // over-12-character text fails.
    const double commission = QLocale::c().toDouble(v.commission.trimmed(), &ok);
    if (!ok || !std::isfinite(commission) || commission < 0 || v.commission.trimmed().size() > 12)
        return QStringLiteral("Commission must be a number.");
    const QString code = v.slipTransCode.trimmed();
    if (code.isEmpty() || code.size() > 5 || !allDigits(code))
        return QStringLiteral("SLIPS Transaction Code must be a number of 1 to 5 digits.");
    QStringList seen;
    // Duplicates are found on padded forms, as in checkNewAccount.
    for (const QString& a : v.accounts) {
        if (!isValidAccountNo(a)) return QStringLiteral("The originating account %1 is not an account number.").arg(a);
        const QString padded = padAccountNo(a);
        if (seen.contains(padded)) return QStringLiteral("The originating account %1 is listed twice.").arg(padded);
        seen << padded;
    }
    return {};
}

bool CustomerFormat::save(const CustomerFormatValues& v) {
    // Validating first guarantees that every value() call below holds a value.
    const QString problem = problemWith(v);
    if (!problem.isEmpty()) {
        prompt_.critical(problem);
        return false;
    }
    QStringList sets;
    QVariantList values;
    // Builds the SET list and its positional values side by side, so placeholders and values stay
    // in the same order.
    const auto set = [&](const QString& column, const QVariant& value) {
        sets << column + QStringLiteral(" = ?");
        values << value;
    };
    set(QStringLiteral("CodeStart"), wholeNumber(v.codeStart).value());
    set(QStringLiteral("CodeLength"), wholeNumber(v.codeLength).value());
    set(QStringLiteral("AmountStart"), wholeNumber(v.amountStart).value());
    set(QStringLiteral("AmountLength"), wholeNumber(v.amountLength).value());
    for (size_t i = 0; i < kSlipFields.size(); ++i) {
        const int start = wholeNumber(v.slip[i].start).value();
        // An absent field stores start 0 and length 0, since slipLength(0, 0) gives 0.
        const int end = start == 0 ? 0 : wholeNumber(v.slip[i].end).value();
        set(QLatin1String(kSlipFields[i].startColumn), start);
        set(QLatin1String(kSlipFields[i].lengthColumn), slipLength(start, end).value());
    }
    set(QStringLiteral("OriginatCustomer"), v.originatCustomer);
    set(QStringLiteral("OriginateBranch"), v.originateBranch);
    set(QStringLiteral("GLAccount"), v.glAccount.trimmed());
    set(QStringLiteral("Commision"), QLocale::c().toDouble(v.commission.trimmed()));
    set(QStringLiteral("TransPerticula"), v.transPerticula);
    set(QStringLiteral("SlipTransCode"), v.slipTransCode.trimmed());
    set(QStringLiteral("Type"), userTypeLetter(v.userType));

    try {
        Cipher cipher(kAccountKey);
        // tx.commit() is reached only after every statement. An early return or exception skips
        // it.
        Transaction tx(db_);
        // The one parameter row, whatever its G.L. account holds.
        const int rows = db_.exec(
            QStringLiteral("UPDATE tbl_CustomerParameter SET %1").arg(sets.join(QStringLiteral(", "))), values);
        // With no row updated, the function returns before touching the account list.
        if (rows < 1) {
            prompt_.critical(
                QStringLiteral("The customer parameter row is missing, so nothing was saved. "
                               "Transfer the customer's data first."));
            return false;
        }
        // The list is replaced as a whole: every row is deleted, then each account is inserted
        // padded and enciphered.
        db_.exec(QStringLiteral("DELETE FROM tbl_OriginatigAcc"));
        for (const QString& a : v.accounts)
            db_.exec(QStringLiteral("INSERT INTO tbl_OriginatigAcc (AccountNumber) VALUES (?)"),
                     {cipher.encipher(padAccountNo(a))});
        tx.commit();
        return true;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
    } catch (const std::invalid_argument& e) {
        prompt_.critical(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace payments
