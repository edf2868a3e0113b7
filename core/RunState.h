#pragma once
// The state of the logged-in run, shared by every window.
#include <QDate>
#include <QString>

namespace payments {

class AddUPDate;

struct RunState {
    AddUPDate* DBObject = nullptr;  // the one data-access object, set at start-up
    QString DBPassword;             // set once at start-up
    QDate SystemDate;               // the day the program was started
    QString LoginUser;              // AccName of the logged-in user
    QString LoginLevel;             // SLevel of the logged-in user
    QString CustomerType;           // Type of the customer parameter row, "0" when empty
};

// The program's one run state.
RunState& runState();

}  // namespace payments
