#pragma once
// Payee entry for the payment road test (paymentroad_payees.cpp): the payee and batch headers
// each declare the home bank code, so the test enters payees from a file of its own.
#include <QString>
#include <vector>

namespace payments {
class AddUPDate;
class Prompt;
}  // namespace payments

namespace payments::testing {

struct NewPayee {
    QString ownCode, name, account, bankName, branchName;  // bank and branch empty: the home bank
};

// Enters the payees under the template through the payee window's operations; false when one
// is refused (the prompt holds why).
bool enterPayees(AddUPDate& db, Prompt& prompt, const QString& templateCode, const std::vector<NewPayee>& payees);

}  // namespace payments::testing
