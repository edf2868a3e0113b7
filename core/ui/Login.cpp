/*
 * Runs one login attempt: looks the user up by name, verifies the password, and on success records
 * user, level and customer type in the run state. Each failure is shown through the prompt and
 * returned as an outcome, and so is each database error.
 */
#include "core/ui/Login.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/Password.h"

namespace payments {

QString readCustomerType(AddUPDate& db) {
    auto rs = db.query(QStringLiteral("SELECT * FROM tbl_CustomerParameter"));
    // A parameter table with no rows gives "0".
    if (rs->isEOF()) return QStringLiteral("0");
    const QVariant type = rs->field(QStringLiteral("Type"));
    if (type.isNull() || type.toString().isEmpty()) return QStringLiteral("0");
    return type.toString();
}

LoginResult LoginService::attempt(const QString& userName, const QString& password) {
    LoginResult result;
    try {
        auto user = db_.query(QStringLiteral("SELECT * FROM Users WHERE AccName = ?"), {userName});
        // This is read before the password check, so a database error here makes even a
        // wrong-password attempt end as Error.
        result.customerType = readCustomerType(db_);
        // An unknown name and a null AccPass both leave stored null. Both then give the same
        // Failed message as a wrong password.
        const QVariant stored = user->isEOF() ? QVariant() : user->field(QStringLiteral("AccPass"));
        if (stored.isNull() || !verifyPassword(stored.toString(), password)) {
            result.outcome = LoginOutcome::Failed;
            prompt_.message(QStringLiteral("Login Fail..........."), Icon::Critical);
            return result;
        }
        // A set Active flag counts as locked. It is checked only after the password has matched.
        if (user->flag(QStringLiteral("Active"))) {
            result.outcome = LoginOutcome::Locked;
            prompt_.message(QStringLiteral("User is Locked by Admin"), Icon::Exclamation, QStringLiteral("ORV"));
            return result;
        }
        result.user = user->text(QStringLiteral("AccName"));
        result.level = user->text(QStringLiteral("SLevel"));
        // A stored value that is not a hash is replaced by the hash of the password just verified.
        if (!isPasswordHash(stored.toString()))
            db_.exec(QStringLiteral("UPDATE Users SET AccPass = ? WHERE AccName = ?"),
                     {hashPassword(password), result.user});
        RunState& state = runState();
        state.LoginUser = result.user;
        state.LoginLevel = result.level;
        state.CustomerType = result.customerType;
        result.outcome = LoginOutcome::LoggedIn;
    } catch (const DbError& e) {
        result.outcome = LoginOutcome::Error;
        prompt_.message(e.message(), Icon::Critical, kAppTitle);
    } catch (const std::exception& e) {
        result.outcome = LoginOutcome::Error;
        prompt_.message(QString::fromUtf8(e.what()), Icon::Critical, kAppTitle);
    }
    return result;
}

QString loggedInCaption(const QString& user) { return QStringLiteral("Main Menu    Login User--") + user; }

}  // namespace payments
