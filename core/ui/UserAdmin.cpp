/*
 * Implements UserAdmin over db_, reporting every problem through prompt_. Input checks run in a
 * fixed order and stop at the first failure via refuse; database exceptions go to report. Both
 * show a critical message and return false. The readers return an empty list, nullopt or an empty
 * string on failure, so only the prompt tells a failure from missing data.
 */
#include "core/ui/UserAdmin.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/SqlText.h"
#include "core/Password.h"

namespace payments {

bool UserAdmin::refuse(const QString& text, const QString& title) {
    prompt_.message(text, Icon::Critical, title);
    // Returns false so that callers can write return refuse(...).
    return false;
}

bool UserAdmin::report(const std::exception& e) {
    // DbError is picked out with dynamic_cast so that its description() is shown instead of
    // what().
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        prompt_.message(db->description(), Icon::Critical);
    else
        prompt_.message(QString::fromUtf8(e.what()), Icon::Critical);
    return false;
}

QStringList UserAdmin::levelDisplayNames() {
    QStringList out;
    try {
        auto rs = db_.query(QStringLiteral("SELECT * FROM LevelName"));
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString name = rs->text(QStringLiteral("LevelName"));
            // Empty names are skipped, so this list can be shorter than levelCodes() and its
            // positions need not match.
            if (!name.isEmpty()) out << name;
        }
    } catch (const std::exception& e) {
        report(e);
    }
    return out;
}

QStringList UserAdmin::userNames() {
    QStringList out;
    try {
        // The ITAdmin account is filtered out by the query, so the user windows never list it.
        auto rs = db_.query(QStringLiteral("SELECT * FROM Users WHERE AccName <> ?"), {QStringLiteral("ITAdmin")});
        for (; !rs->isEOF(); rs->MoveNext()) out << rs->text(QStringLiteral("AccName"));
    } catch (const std::exception& e) {
        report(e);
    }
    return out;
}

std::optional<AccountDetails> UserAdmin::account(const QString& name) {
    try {
        auto rs = db_.query(QStringLiteral("SELECT * FROM Users WHERE AccName = ?"), {name});
        // An unknown name gives nullopt without any prompt.
        if (rs->isEOF()) return std::nullopt;
        return AccountDetails{rs->text(QStringLiteral("AccName")), rs->text(QStringLiteral("UserID")),
                              rs->text(QStringLiteral("UserName")), rs->text(QStringLiteral("SLevel"))};
    } catch (const std::exception& e) {
        report(e);
    }
    return std::nullopt;
}

bool UserAdmin::createAccount(const AccountInput& in) {
    // The checks run in this order, and only the first failure is shown. The name check trims, so
    // a name of spaces counts as empty, but the row stores in.name as typed.
    if (in.name.trimmed().isEmpty()) return refuse(QStringLiteral("Enter the User Name"), kCreateUserTitle);
    if (in.password.isEmpty()) return refuse(QStringLiteral("Enter the Password"), kCreateUserTitle);
    if (in.password != in.confirmation) return refuse(kInvalidPassword, kCreateUserTitle);
    if (in.level.isEmpty()) return refuse(QStringLiteral("Select a Level for the User"), kCreateUserTitle);
    try {
        // The duplicate check is a separate exact-match query made before the insert.
        auto existing = db_.query(QStringLiteral("SELECT * FROM Users WHERE AccName = ?"), {in.name});
        if (!existing->isEOF()) return refuse(QStringLiteral("Allready Registerd User Name"), kCreateUserTitle);
        // Only the hashed password is stored; the confirmation is used only for the check above.
        db_.DBAddNew(FieldList()
                         .text(QStringLiteral("AccName"), in.name)
                         .text(QStringLiteral("AccPass"), hashPassword(in.password))
                         .text(QStringLiteral("UserID"), in.employeeId)
                         .text(QStringLiteral("UserName"), in.employeeName)
                         .text(QStringLiteral("SLevel"), in.level),
                     QStringLiteral("Users"));
        return true;
    } catch (const std::exception& e) {
        return report(e);
    }
}

bool UserAdmin::updateAccount(const AccountInput& in) {
    // An empty password passes here only when the confirmation is empty too; otherwise the
    // mismatch check refuses it.
    if (in.name.isEmpty()) return refuse(QStringLiteral("Select a User"), kModifyUserTitle);
    if (in.password != in.confirmation) return refuse(kInvalidPassword, kModifyUserTitle);
    if (in.level.isEmpty()) return refuse(QStringLiteral("Select a Level for the User"), kModifyUserTitle);
    try {
        auto existing = db_.query(QStringLiteral("SELECT * FROM Users WHERE AccName = ?"), {in.name});
        // A name with no row is refused, and the message includes that name.
        if (existing->isEOF()) return refuse(QStringLiteral("No such User: ") + in.name, kModifyUserTitle);
        FieldList fields;
        // AccPass joins the field list only when a password was typed; otherwise the stored hash
        // is untouched.
        if (!in.password.isEmpty()) fields.text(QStringLiteral("AccPass"), hashPassword(in.password));
        fields.text(QStringLiteral("UserID"), in.employeeId)
            .text(QStringLiteral("UserName"), in.employeeName)
            .text(QStringLiteral("SLevel"), in.level);
        // The row is chosen by a WHERE text built with sqlQuote, not by a bound parameter.
        db_.DBUpdate(fields, QStringLiteral("Users"), QStringLiteral("AccName = ") + sqlQuote(in.name));
        return true;
    } catch (const std::exception& e) {
        return report(e);
    }
}

bool UserAdmin::deleteAccount(const QString& name) {
    // An empty name returns false without a prompt. Any other name returns true whenever exec does
    // not throw, whether or not a row matched.
    if (name.isEmpty()) return false;
    try {
        db_.exec(QStringLiteral("DELETE FROM Users WHERE AccName = ?"), {name});
        return true;
    } catch (const std::exception& e) {
        return report(e);
    }
}

bool UserAdmin::checkPassword(const QString& user, const QString& typed) {
    try {
        auto rs = db_.query(QStringLiteral("SELECT * FROM Users WHERE AccName = ?"), {user});
        // An unknown user or a NULL AccPass gives false without a prompt; the null check comes
        // before toString().
        if (rs->isEOF()) return false;
        const QVariant stored = rs->field(QStringLiteral("AccPass"));
        return !stored.isNull() && verifyPassword(stored.toString(), typed);
    } catch (const std::exception& e) {
        // The exception path also returns false, so a wrong password and a database error give the
        // same result; only the error prompts.
        return report(e);
    }
}

bool UserAdmin::changePassword(const QString& user, const QString& newPassword) {
    // Only emptiness is checked here; matching the confirmation is left to the caller.
    if (newPassword.isEmpty()) return refuse(kInvalidPassword, kPasswordTitle);
    try {
        db_.DBUpdate(FieldList().text(QStringLiteral("AccPass"), hashPassword(newPassword)), QStringLiteral("Users"),
                     QStringLiteral("AccName = ") + sqlQuote(user));
        return true;
    } catch (const std::exception& e) {
        return report(e);
    }
}

QStringList UserAdmin::levelCodes() {
    QStringList out;
    try {
        auto rs = db_.query(QStringLiteral("SELECT * FROM LevelName"));
        // Every code is listed, including those whose display name is empty.
        for (; !rs->isEOF(); rs->MoveNext()) out << rs->text(QStringLiteral("STDlevel"));
    } catch (const std::exception& e) {
        report(e);
    }
    return out;
}

QString UserAdmin::levelDisplayName(const QString& code) {
    try {
        auto rs = db_.query(QStringLiteral("SELECT * FROM LevelName WHERE STDlevel = ?"), {code});
        // Returns the display name of the first matching row; no match or an error gives an empty
        // string.
        if (!rs->isEOF()) return rs->text(QStringLiteral("LevelName"));
    } catch (const std::exception& e) {
        report(e);
    }
    return {};
}

bool UserAdmin::renameLevel(const QString& code, const QString& displayName) {
    // An empty code returns false silently; an empty displayName is written as is.
    if (code.isEmpty()) return false;
    try {
        db_.DBUpdate(FieldList().text(QStringLiteral("LevelName"), displayName), QStringLiteral("LevelName"),
                     QStringLiteral("STDlevel = ") + sqlQuote(code));
        return true;
    } catch (const std::exception& e) {
        return report(e);
    }
}

}  // namespace payments
