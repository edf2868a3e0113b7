#include "batch/AddToBatch.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/Recordset.h"
#include "payees/Templates.h"

namespace payments {

namespace {

// A refusal with its own message.
struct Refused {
    QString message;
};

}  // namespace

std::vector<BatchRow> templateBatchRows(AddUPDate& db, const ChosenTemplate& chosen, const QString& glAccount,
                                        const QString& slipTransCode) {
    std::vector<BatchRow> rows;
    auto rs = templatePayees(db, chosen.code);
    rows.reserve(static_cast<size_t>(rs->RecordCount()));
    for (; !rs->isEOF(); rs->MoveNext()) {
        BatchRow r;
        r.Type = kBatchTemplate;
        r.DC = QStringLiteral("C");
        r.amount = toCents(rs->number(QStringLiteral("Amount")));
        r.TransPerticular = rs->text(QStringLiteral("TeacherName")).left(20);
        r.BankTransPerticular = chosen.name;
        r.BankCode = rs->text(QStringLiteral("BankCode"));
        r.BranchCode = rs->text(QStringLiteral("BranchCode"));
        r.SlipTransCode = slipTransCode;
        r.Authorised = false;
        const QString account = padAccount(rs->text(QStringLiteral("AccountNo")));
        if (r.BankCode == kHomeBankCode) {
            r.AccountNumber2 = account;
        } else {
            r.AccountNumber2 = padAccount(glAccount);
            r.DestinationAccount2 = account;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

AddToBatchResult addTemplatesToBatch(AddUPDate& db, Prompt& prompt, Progress& progress,
                                     const std::vector<ChosenTemplate>& templates) {
    AddToBatchResult result;
    if (templates.empty()) {
        prompt.critical(kMsgEmptySelection);
        result.outcome = AddToBatchResult::Outcome::EmptySelection;
        return result;
    }
    try {
        BatchTable batch(db);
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
            auto rs = db.query(QStringLiteral("SELECT GLAccount, SlipTransCode FROM tbl_CustomerParameter"));
            if (!rs->isEOF()) {
                glAccount = rs->text(QStringLiteral("GLAccount")).trimmed();
                slipTransCode = rs->text(QStringLiteral("SlipTransCode"));
            }
        }

        // Read everything first, so the rows can be counted and checked before anything changes.
        std::vector<BatchRow> rows;
        for (const ChosenTemplate& t : templates) {
            std::vector<BatchRow> more = templateBatchRows(db, t, glAccount, slipTransCode);
            rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        if (glAccount.isEmpty())
            for (const BatchRow& r : rows)
                if (!r.DestinationAccount2.isEmpty())
                    throw Refused{QStringLiteral("The G.L. account of the customer is not set, so payments to other "
                                                 "banks cannot be added. Set it in the customer format first.")};

        Transaction tx(db);
        if (choice == BatchChoice::Clear) {
            batch.clear();
            result.cleared = true;
        }
        BatchWriter writer(db);
        writer.addAll(rows, progress, QStringLiteral("Adding payments to the batch"));
        tx.commit();
        result.rowsAdded = writer.added();
        result.outcome = AddToBatchResult::Outcome::Added;
        result.closeWindow = true;
        return result;
    } catch (const Refused& r) {
        progress.finish();
        prompt.critical(r.message);
    } catch (const DbError& e) {
        progress.finish();
        prompt.critical(e.message() + QStringLiteral("\n\nNothing was added; the batch is as it was."));
    } catch (const std::exception& e) {
        progress.finish();
        prompt.critical(QString::fromUtf8(e.what()) + QStringLiteral("\n\nNothing was added; the batch is as it was."));
    }
    result = AddToBatchResult{};
    result.outcome = AddToBatchResult::Outcome::Failed;
    return result;
}

}  // namespace payments
