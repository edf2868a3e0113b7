/*
 * Enters each payee on a fresh form under the template, picking bank and branch as the payee
 * window does, and stops with false at the first save that does not come back Written; payees
 * saved before that stay saved.
 */
#include "batch/tests/paymentroad.h"
#include "core/AddUPDate.h"
#include "core/Prompt.h"
#include "payees/PayeeEntry.h"

namespace payments::testing {

bool enterPayees(AddUPDate& db, Prompt& prompt, const QString& templateCode, const std::vector<NewPayee>& payees) {
    PayeeEntry entry(db, prompt);
    for (const NewPayee& n : payees) {
        PayeeForm f = entry.freshForm(templateCode);
        f.ownCode = n.ownCode;
        f.name = n.name;
        f.account = n.account;
        // An empty bank name leaves the fresh form's bank as it is, and pickBank runs either way;
        // pickBranch runs only when a branch is named.
        if (!n.bankName.isEmpty()) f.bankName = n.bankName;
        entry.pickBank(f);
        if (!n.branchName.isEmpty()) {
            f.branchName = n.branchName;
            entry.pickBranch(f);
        }
        if (entry.save(f) != PayeeEntry::Result::Written) return false;
    }
    return true;
}

}  // namespace payments::testing
