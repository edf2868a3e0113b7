/*
 * Turns the payees of chosen templates into batch rows and writes them into the batch.
 * addTemplatesToBatch first asks what to do with an existing batch and reads the customer's GL
 * account and slip code. It then reads every chosen template's payees into memory inside one read
 * transaction, and checks interbank rows against an empty GL account before anything is written.
 * Only then does it clear the batch (when asked) and write all rows in a second transaction.
 * templateBatchRows is the progress-free form of appendTemplateBatchRows. Every failure is caught,
 * reported and returned as Outcome::Failed.
 */
#include "batch/AddToBatch.h"

#include "core/AddUPDate.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/Recordset.h"
#include "payees/Templates.h"

namespace payments {

namespace {

// A refusal with its own message.
struct Refused {
    // Thrown inside the try to leave with a message that is shown exactly as written, without the
    // "nothing was added" note the other handlers append.
    QString message;
};

}  // namespace

std::vector<BatchRow> templateBatchRows(AddUPDate& db, const ChosenTemplate& chosen, const QString& glAccount,
                                        const QString& slipTransCode) {
    // NullProgress lets callers that show no progress share the same reading code.
    NullProgress none;
    std::vector<BatchRow> rows;
    appendTemplateBatchRows(db, chosen, glAccount, slipTransCode, rows, none);
    return rows;
}

void appendTemplateBatchRows(AddUPDate& db, const ChosenTemplate& chosen, const QString& glAccount,
                             const QString& slipTransCode, std::vector<BatchRow>& rows, Progress& progress) {
    // Returns before any query, so rows is left untouched.
    if (chosen.code.isEmpty()) return;  // an empty code selects no payee
    // The template's payees as templatePayees() selects them, in payee-code order, a few thousand at
    // a time, only the columns a batch row is made of.
    const QString glPadded = padAccount(glAccount);
    db.forEachByKey(QStringLiteral("TeacherName, BankCode, BranchCode, AccountNo, Amount"),
                    QStringLiteral("tbl_Customer"), templatePayeesCondition(), templatePayeesParams(chosen.code),
                    QStringLiteral("TeacherCode"), [&](const Cursor& rs) {
                        BatchRow r;
                        r.Type = kBatchTemplate;
                        r.DC = QStringLiteral("C");
                        // Column 4 is Amount in the selected column list; storedAmount converts it
                        // to the batch's stored form.
                        r.amount = storedAmount(rs.number(4));
                        r.TransPerticular = rs.text(0).left(20);
                        r.BankTransPerticular = chosen.name;
                        r.BankCode = rs.text(1);
                        r.BranchCode = rs.text(2);
                        r.SlipTransCode = slipTransCode;
                        r.Authorised = false;
                        const QString account = padAccount(rs.text(3));
                        if (r.BankCode == kHomeBankCode) {
                            r.AccountNumber2 = account;
                        } else {
                            r.AccountNumber2 = glPadded;
                            r.DestinationAccount2 = account;
                        }
                        rows.push_back(std::move(r));
                        // The step is the running size of rows, so with several templates the
                        // count keeps rising across them and matches the total the caller started
                        // with. For example, 40 payees in the first template and 10 in the second
                        // end at step 50.
                        progress.step(static_cast<long long>(rows.size()));
                        // Returning true asks forEachByKey for the next payee; no row is skipped.
                        return true;
                    });
}

AddToBatchResult addTemplatesToBatch(AddUPDate& db, Prompt& prompt, Progress& progress,
                                     const std::vector<ChosenTemplate>& templates) {
    AddToBatchResult result;
    // No template chosen: nothing is asked, read or changed.
    if (templates.empty()) {
        prompt.critical(kMsgEmptySelection);
        result.outcome = AddToBatchResult::Outcome::EmptySelection;
        return result;
    }
    try {
        BatchTable batch(db);
        // This is the only question asked; it comes before any reading, so cancelling reads
        // nothing.
        const BatchChoice choice = askExistingBatch(batch, prompt);
        if (choice == BatchChoice::Cancel) {
            prompt.critical(kMsgEmptySelection);
            result.outcome = AddToBatchResult::Outcome::Cancelled;
            result.closeWindow = true;
            return result;
        }

        QString glAccount;
        QString slipTransCode;
        {
            // Only the first parameter row is used. With no row, both values stay empty, and the
            // check below refuses any interbank payee.
            auto rs = db.query(QStringLiteral("SELECT GLAccount, SlipTransCode FROM tbl_CustomerParameter"));
            if (!rs->isEOF()) {
                glAccount = rs->text(QStringLiteral("GLAccount")).trimmed();
                slipTransCode = rs->text(QStringLiteral("SlipTransCode"));
            }
        }

        // Read everything first, so the rows can be counted and checked before anything changes.
        // The payees are read in parts; one read transaction makes them one view of the register.
        Transaction view(db);
        long long payees = 0;
        // The payee total sizes the progress and reserves rows, so appending does not reallocate
        // on a large batch.
        for (const ChosenTemplate& t : templates) payees += countTemplatePayees(db, t.code);
        progress.start(QStringLiteral("Reading the payees"), payees);
        std::vector<BatchRow> rows;
        rows.reserve(static_cast<size_t>(payees));
        for (const ChosenTemplate& t : templates)
            appendTemplateBatchRows(db, t, glAccount, slipTransCode, rows, progress);
        // The read transaction ends before the write transaction below is opened.
        view.commit();
        progress.finish();
        // The check runs on the rows already read, so a refusal happens before the batch is
        // touched. Home-bank rows never have a destination account, so they pass even with an
        // empty GL account.
        if (glAccount.isEmpty())
            for (const BatchRow& r : rows)
                if (!r.DestinationAccount2.isEmpty())
                    throw Refused{QStringLiteral("The G.L. account of the customer is not set, so payments to other "
                                                 "banks cannot be added. Set it in the customer format first.")};

        // Clearing and every insert share this transaction; the error messages below rely on an
        // uncommitted transaction leaving the batch as it was.
        Transaction tx(db);
        if (choice == BatchChoice::Clear) {
            batch.clear();
            result.cleared = true;
        }
        BatchWriter writer(db);
        writer.addAll(rows, progress, QStringLiteral("Adding payments to the batch"));
        tx.commit();
        // The count comes from the writer, not from rows.size().
        result.rowsAdded = writer.added();
        result.outcome = AddToBatchResult::Outcome::Added;
        result.closeWindow = true;
        return result;
    } catch (const Refused& r) {
        // Each handler closes the progress before the message, so no progress window stays over
        // the message box.
        progress.finish();
        prompt.critical(r.message);
    } catch (const DbError& e) {
        progress.finish();
        prompt.critical(e.message() + QStringLiteral("\n\nNothing was added; the batch is as it was."));
    } catch (const std::exception& e) {
        progress.finish();
        prompt.critical(QString::fromUtf8(e.what()) + QStringLiteral("\n\nNothing was added; the batch is as it was."));
    }
    // The result is rebuilt so that a failure never reports cleared or rowsAdded from a half-run
    // attempt.
    result = AddToBatchResult{};
    result.outcome = AddToBatchResult::Outcome::Failed;
    return result;
}

}  // namespace payments
