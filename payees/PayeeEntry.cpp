/*
 * Carries the payee-entry actions between a PayeeForm and the payee store: bank and branch choice,
 * checks on a new code and on the details, then save, load, update and remove. The actions catch
 * DbError and show its description as a critical message. loadedCode, set only by a successful
 * load, decides whether update and remove work on a stored payee or on the code typed in. A payee
 * code is always built from templateCode and ownCode.
 */
#include "payees/PayeeEntry.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "payees/Templates.h"

namespace payments {

namespace {
// Strips leading spaces only, so "  12" gives "12" and an all-space code counts as empty.
QString trimmedLeft(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    return s.mid(i);
}

QStringList namesOf(const std::vector<Branch>& list) {
    QStringList out;
    for (const Branch& b : list) out << b.name;
    return out;
}
}  // namespace

// On DbError the message is shown and the names gathered so far are returned.
QStringList PayeeEntry::bankNames() {
    QStringList out;
    try {
        for (const Bank& b : store_.banks()) out << b.name;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
    }
    return out;
}

// A new form starts on the home bank, and pickBank then fills its branch list and branch code.
PayeeForm PayeeEntry::freshForm(const QString& templateCode) {
    PayeeForm f;
    f.templateCode = templateCode;
    f.bankName = kHomeBankName;
    f.bankCode = kHomeBankCode;
    pickBank(f);
    return f;
}

void PayeeEntry::pickBank(PayeeForm& f) {
    try {
        // Cleared first so that a failure below leaves no code belonging to the earlier bank.
        f.branchCode.clear();
        if (const auto bank = store_.bankByName(f.bankName)) f.bankCode = bank->code;
        std::vector<Branch> list;
        size_t shown = 0;
        // For the home bank the branch code comes from the account number, and the list holds only
        // branches with that code.
        if (f.bankCode == kHomeBankCode) {
            f.branchCode = homeBranchFromAccount(f.account);
            list = store_.branchesWithCode(f.bankCode, f.branchCode);
        } else {
            list = store_.branches(f.bankCode);
            // A branch of this bank that is shown already stays (Enter in the account box runs
            // this step again); otherwise the first is shown. The branch shown is the branch
            // taken, so a payee is never stored with the name of one branch and no code.
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].name == f.branchName) shown = i;
            // For example, with the list A, B, C and branchName B, shown becomes 1 and B's code is
            // taken. An unknown name leaves shown at 0, so A is taken. With duplicate names the
            // last one wins.
            if (!list.empty()) f.branchCode = list[shown].code;
        }
        f.branchNames = namesOf(list);
        f.branchName = list.empty() ? QString() : list[shown].name;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
    }
}

// A name not found under the bank gives an empty code, which validDetails then refuses.
void PayeeEntry::pickBranch(PayeeForm& f) {
    try {
        f.branchCode = store_.branchCodeByName(f.bankCode, f.branchName).value_or(QString());
    } catch (const DbError& e) {
        f.branchCode.clear();
        prompt_.critical(e.description());
    }
}

// Returns true only when no payee holds the built code. A taken code is reported and ownCode is
// cleared.
bool PayeeEntry::checkNewCode(PayeeForm& f) {
    try {
        if (!store_.exists(makePayeeCode(f.templateCode, f.ownCode))) return true;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return false;
    }
    prompt_.critical(kMsgCodeExists);
    f.ownCode.clear();
    return false;
}

// Runs the checks in order and reports only the first that fails. The bank and branch pair must
// also exist in the store.
bool PayeeEntry::validDetails(const PayeeForm& f) {
    // The name is the particulars of every transfer to the payee: it cannot be left out.
    if (f.name.trimmed().isEmpty()) {
        prompt_.critical(kMsgNoPayeeName);
        return false;
    }
    if (const auto bad = firstCharOutsideDispatchAlphabet(f.name)) {
        prompt_.critical(QStringLiteral("The payee account name holds the character \"%1\", which the bank file "
                                        "cannot carry. Use plain letters, digits and signs.")
                             .arg(*bad));
        return false;
    }
    if (!isValidAccountNo(f.account)) {
        prompt_.critical(QStringLiteral("Invalid Account Number-     ") + f.account);
        return false;
    }
    if (f.bankCode.isEmpty() || f.branchCode.isEmpty() || !store_.branchExists(f.bankCode, f.branchCode)) {
        prompt_.critical(QStringLiteral("Invalid Bank Or Branch Code-     ") + f.bankCode + QStringLiteral("   ") +
                         f.branchCode);
        return false;
    }
    return true;
}

Payee PayeeEntry::payeeOf(const PayeeForm& f, const QString& code) const {
    Payee p;
    p.code = code;
    p.name = f.name;
    p.bankCode = f.bankCode;
    p.bankName = f.bankName;
    p.branchCode = f.branchCode;
    p.branchName = f.branchName;
    p.accountNo = padAccountNo(f.account);
    return p;
}

// An all-space ownCode is refused before the store is asked. NothingWritten means that the store's
// insert returned false.
PayeeEntry::Result PayeeEntry::save(PayeeForm& f) {
    try {
        if (trimmedLeft(f.ownCode).isEmpty()) {
            prompt_.critical(kMsgInvalidCode);
            return Result::Stay;
        }
        if (!checkNewCode(f)) return Result::Stay;
        if (!validDetails(f)) return Result::Stay;
        return store_.insert(payeeOf(f, makePayeeCode(f.templateCode, f.ownCode))) ? Result::Written
                                                                                   : Result::NothingWritten;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return Result::Stay;
    }
}

// On a blank code or an unknown payee, the detail fields are cleared and false is returned.
// loadedCode is left unchanged in that case.
bool PayeeEntry::load(PayeeForm& f) {
    std::optional<Payee> p;
    try {
        if (!trimmedLeft(f.ownCode).isEmpty()) p = store_.find(makePayeeCode(f.templateCode, f.ownCode));
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return false;
    }
    if (!p) {
        prompt_.critical(kMsgInvalidCode);
        f.name.clear();
        f.account.clear();
        f.bankCode.clear();
        f.branchCode.clear();
        return false;
    }
    f.name = p->name;
    f.account = p->accountNo;
    f.bankName = p->bankName;
    f.bankCode = p->bankCode;
    f.branchName = p->branchName;
    f.branchCode = p->branchCode;
    try {
        f.branchNames = namesOf(p->bankCode == kHomeBankCode ? store_.branchesWithCode(p->bankCode, p->branchCode)
                                                             : store_.branches(p->bankCode));
    } catch (const DbError& e) {
        prompt_.critical(e.description());
    }
    // Keeps the stored branch name in the list even when the bank's current branches no longer
    // hold it.
    if (!f.branchNames.contains(f.branchName)) f.branchNames.prepend(f.branchName);
    f.loadedCode = p->code;
    return true;
}

PayeeEntry::Result PayeeEntry::update(PayeeForm& f) {
    // With no payee loaded, update only loads the payee the code names, and it writes nothing.
    if (f.loadedCode.isEmpty()) {
        load(f);
        return Result::Stay;
    }
    try {
        if (!validDetails(f)) return Result::Stay;
        if (store_.update(payeeOf(f, f.loadedCode))) return Result::Written;
        prompt_.critical(kMsgInvalidCode);  // the payee went away since it was loaded
        return Result::NothingWritten;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return Result::Stay;
    }
}

PayeeEntry::Result PayeeEntry::remove(PayeeForm& f) {
    try {
        // A loaded payee is removed by its loaded code. Otherwise the typed code must name an
        // existing payee.
        QString code = f.loadedCode;
        if (code.isEmpty()) {
            if (!trimmedLeft(f.ownCode).isEmpty()) code = makePayeeCode(f.templateCode, f.ownCode);
            if (code.isEmpty() || !store_.exists(code)) {
                prompt_.critical(kMsgInvalidCode);
                return Result::Stay;
            }
        }
        // Any answer but Yes returns NothingWritten rather than Stay.
        if (prompt_.message(kMsgAreYouSure, Icon::None, QString(), Buttons::YesNo) != Answer::Yes)
            return Result::NothingWritten;
        return store_.remove(code) ? Result::Written : Result::NothingWritten;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return Result::Stay;
    }
}

}  // namespace payments
