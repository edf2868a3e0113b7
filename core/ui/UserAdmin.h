#pragma once
// Maintenance of the login users (table Users) and of the level display names (table LevelName).
//
// Every password that is written is hashed. Account changes are checked before anything is
// written: a user name, a password that matches its confirmation and a level are required.
// Refusals are shown through the prompt and reported by a false result.
#include <QString>
#include <QStringList>
#include <optional>

namespace payments {

class AddUPDate;
class Prompt;

struct AccountInput {
    QString name;          // AccName
    QString password;      // typed password; on update an empty one keeps the stored password
    QString confirmation;  // typed again
    QString employeeId;    // UserID
    QString employeeName;  // UserName
    QString level;         // SLevel: the chosen level display name
};

struct AccountDetails {
    QString name;
    QString employeeId;
    QString employeeName;
    QString level;
};

class UserAdmin {
public:
    UserAdmin(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt) {}

    // Level display names that are not empty, in table order.
    QStringList levelDisplayNames();
    // Every login name except "ITAdmin", in table order.
    QStringList userNames();
    std::optional<AccountDetails> account(const QString& name);

    // New account: refuses an empty name, an empty password, a confirmation that differs, an empty
    // level and a name that is already registered ("Allready Registerd User Name").
    bool createAccount(const AccountInput& in);
    // Changes the employee fields and level of the named user; a typed password (which must match
    // its confirmation) replaces the stored one, an empty one keeps it.
    bool updateAccount(const AccountInput& in);
    bool deleteAccount(const QString& name);

    // Whether the typed text is the user's current password.
    bool checkPassword(const QString& user, const QString& typed);
    // Stores a new password for the user (hashed); refuses an empty one.
    bool changePassword(const QString& user, const QString& newPassword);

    // Level codes (STDlevel), in table order, and the display name of one.
    QStringList levelCodes();
    QString levelDisplayName(const QString& code);
    bool renameLevel(const QString& code, const QString& displayName);

private:
    bool refuse(const QString& text, const QString& title);
    bool report(const std::exception& e);

    AddUPDate& db_;
    Prompt& prompt_;
};

// Message titles and texts of the user windows.
inline const QString kCreateUserTitle = QStringLiteral("Create User");
inline const QString kModifyUserTitle = QStringLiteral("Modify User");
inline const QString kPasswordTitle = QStringLiteral("ORV");
inline const QString kInvalidPassword = QStringLiteral("Invalid Password");

}  // namespace payments
