/*
 * Carries out the template actions for the template windows and reports every refusal,
 * confirmation and database error through the Prompt instead of throwing. Adding checks the code
 * and name against length and character rules and against every stored code, including codes that
 * overlap by prefix. Removing, deleting and copying pick a template's payees through the shared
 * longest-code condition, so payees of a longer overlapping template are left alone. Deleting and
 * copying call commit only after every statement has run.
 */
#include "payees/TemplateStore.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/Recordset.h"

namespace payments {

// For a count of 3 this gives "There are 3 Payees under this template...Remove Payees..!!".
QString payeesUnderTemplateMessage(long long count) {
    return QStringLiteral("There are ") + QString::number(count) +
           QStringLiteral(" Payees under this template...Remove Payees..!!");
}

namespace {
constexpr int kMaxCodeLength = 2;
constexpr int kMaxNameLength = 20;

// The code must be one or two characters with no blank, % or _, and all printable ASCII. "AB"
// passes; "A%" and "A " do not.
bool validCode(const QString& code) {
    if (code.isEmpty() || code.size() > kMaxCodeLength) return false;
    for (const QChar c : code) {
        // Blanks would vanish from typed payee codes; % and _ are wildcards of LIKE.
        if (c == QLatin1Char(' ') || c == QLatin1Char('%') || c == QLatin1Char('_')) return false;
    }
    return !firstCharOutsideDispatchAlphabet(code).has_value();
}

// A name of blanks only is refused, but the limit counts the untrimmed text, so leading and
// trailing blanks count toward the 20 characters.
bool validName(const QString& name) {
    return !name.trimmed().isEmpty() && name.size() <= kMaxNameLength &&
           !firstCharOutsideDispatchAlphabet(name).has_value();
}
}  // namespace

bool TemplateStore::add(const QString& code, const QString& name) {
    try {
        if (!validCode(code) || !validName(name)) {
            prompt_.critical(kMsgInvalidInformation);
            return false;
        }
        // Read once, then used by both the duplicate check and the overlap check.
        const std::vector<TemplateInfo> existing = readTemplates(db_);
        for (const TemplateInfo& t : existing) {
            if (t.code == code) {
                prompt_.critical(kMsgExistingParticular);
                return false;
            }
        }
        // Payees belong to a template by the beginning of their code, so no code may begin with
        // another. Compared without regard to case, as a LIKE comparison would.
        for (const TemplateInfo& t : existing) {
            // With A stored, AB is refused because it begins with A. With AB stored, "a" is
            // refused because AB begins with it when case is ignored.
            if (code.startsWith(t.code, Qt::CaseInsensitive) || t.code.startsWith(code, Qt::CaseInsensitive)) {
                prompt_.critical(QStringLiteral("The code %1 overlaps the code %2 of the template \"%3\": payee codes "
                                                "would belong to both. Choose a code that neither begins with %2 "
                                                "nor is the beginning of it.")
                                     .arg(code, t.code, t.name));
                return false;
            }
        }
        db_.exec(QStringLiteral("INSERT INTO tbl_Perticular (Code, Perticular) VALUES (?, ?)"), {code, name});
        return true;
    } catch (const DbError&) {
        prompt_.critical(kMsgInvalidInformation);
        return false;
    }
}

bool TemplateStore::remove(const QString& code) {
    try {
        if (code.isEmpty() || !templateByCode(db_, code)) {
            prompt_.critical(kMsgInvalidTemplateCode);
            return false;
        }
        // Only payees that this template owns by the longest-code rule are counted, so payees of a
        // longer overlapping template do not block removal.
        const long long count = countTemplatePayees(db_, code);
        if (count != 0) {
            prompt_.critical(payeesUnderTemplateMessage(count));
            return false;
        }
        db_.exec(QStringLiteral("DELETE FROM tbl_Perticular WHERE Code = ?"), {code});
        return true;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return false;
    }
}

long long TemplateStore::deleteAllPayees(const QString& code) {
    if (code.isEmpty()) return 0;
    // Any answer but Yes returns 0 and writes nothing. An empty code has already returned 0
    // without asking.
    if (prompt_.message(kMsgAreYouSureDelete, Icon::None, kAppTitle, Buttons::YesNo) != Answer::Yes) return 0;
    try {
        Transaction tx(db_);
        // The value that exec returns is taken as the number of rows deleted and becomes the
        // result.
        const long long deleted =
            db_.exec(QStringLiteral("DELETE FROM tbl_Customer WHERE %1").arg(templatePayeesCondition()),
                     templatePayeesParams(code));
        tx.commit();
        prompt_.message(kMsgAllDeleted, Icon::Information, kAppTitle);
        return deleted;
    } catch (const DbError& e) {
        prompt_.critical(e.description());
        return 0;
    }
}

bool TemplateStore::copyPayees(const QString& sourceCode, const QString& newCode, Progress& progress) {
    try {
        if (newCode.isEmpty() || countTemplatePayees(db_, newCode) != 0) {
            prompt_.critical(kMsgInvalidNewParticular);
            return false;
        }
        auto source = templatePayees(db_, sourceCode);
        progress.start(QStringLiteral("Copying payees"), source->RecordCount());
        Transaction tx(db_);
        long long done = 0;
        for (; !source->isEOF(); source->MoveNext()) {
            const QString oldCode = source->text(QStringLiteral("TeacherCode"));
            // For source A, payee A001 and target W, the new code is W001. Name, bank, branch and
            // account are copied, and Amount is written as 0.
            db_.exec(QStringLiteral("INSERT INTO tbl_Customer (TeacherCode, TeacherName, BankCode, BankName, "
                                    "BranchCode, BranchName, AccountNo, Amount) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                     {newCode + ownCodeOf(oldCode, sourceCode), source->field(QStringLiteral("TeacherName")),
                      source->field(QStringLiteral("BankCode")), source->field(QStringLiteral("BankName")),
                      source->field(QStringLiteral("BranchCode")), source->field(QStringLiteral("BranchName")),
                      source->field(QStringLiteral("AccountNo"))});
            progress.step(++done);
        }
        tx.commit();
        progress.finish();
        prompt_.message(kMsgDataSaved, Icon::Information, kAppTitle);
        return true;
    } catch (const DbError& e) {
        // The progress display is closed on failure as well as on success.
        progress.finish();
        prompt_.critical(e.description());
        return false;
    }
}

}  // namespace payments
