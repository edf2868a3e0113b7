#pragma once
// Logging a user in against the Users table.
//
// The user is looked up by name with a bound parameter, so quotes in a name or password are just
// characters: they make a failed login, never a different statement. The password is compared with
// the stored argon2id hash; an old plain-text password is accepted once and replaced by its hash.
#include <QString>

namespace payments {

class AddUPDate;
class Prompt;

enum class LoginOutcome {
    LoggedIn,
    Failed,  // unknown user or wrong password: "Login Fail..........."
    Locked,  // Active flag set: "User is Locked by Admin"
    Error,   // the database failed; reported with its own message
};

struct LoginResult {
    LoginOutcome outcome = LoginOutcome::Failed;
    QString user;          // AccName
    QString level;         // SLevel
    QString customerType;  // Type of the customer parameter row, "0" when empty
};

// The customer type of the parameter row: its Type, or "0" when the row, or its Type, is missing
// or empty. Throws DbError.
QString readCustomerType(AddUPDate& db);

class LoginService {
public:
    LoginService(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt) {}

    // Checks the name and password, shows the failure messages, and on success fills LoginUser,
    // LoginLevel and CustomerType of the run state.
    LoginResult attempt(const QString& userName, const QString& password);

private:
    AddUPDate& db_;
    Prompt& prompt_;
};

// Caption of the main window while a user is logged in.
QString loggedInCaption(const QString& user);

}  // namespace payments
