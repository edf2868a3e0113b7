/*
 * Turns the authorised payments of the chosen batch types into an enciphered dispatch file plus an
 * optional copy, then prints a summary. Salary first reads the customer parameters and checks the
 * originating account. It builds every payment block inside one read transaction, works out the
 * commission and trial-builds the header and closing blocks, all before any file is opened. It
 * then writes the header, payment blocks and three closing blocks to temporary files, each block
 * enciphered with a time-based file code, and commits the copy first. A refusal shows a message
 * and returns an outcome whose written flag is false.
 */
#include "batch/Dispatch.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "batch/BatchTable.h"
#include "batch/DispatchFormat.h"
#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/PrivateFiles.h"
#include "core/DbError.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/crypto/Cipher.h"
#include "core/report/Report.h"

namespace payments {

namespace {

// Compared with characters 4 to 11 of a payment account in internalAccount.
const QString kInternalAccountTail = QStringLiteral("04070145");
// The go-on question asked whenever the copy cannot be created, written or committed; Yes
// continues with the dispatch file alone.
const QString kDriveError = QStringLiteral("Floppy Drive Error!!!!....Continue..????");

// Finishes the progress display however the run ends.
class ProgressScope {
public:
    explicit ProgressScope(Progress& p) : p_(p) {}
    // Runs on every exit from Salary, including early returns and exceptions, so the progress
    // display is never left open.
    ~ProgressScope() {
        if (started_) p_.finish();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void start(const QString& label, long long total) {
        // Starting a second phase closes the first; Salary runs a checking phase and then a
        // writing phase.
        if (started_) p_.finish();
        p_.start(label, total);
        started_ = true;
    }
    void step(long long done) { p_.step(done); }
    void finish() {
        if (started_) p_.finish();
        started_ = false;
    }

private:
    Progress& p_;
    bool started_ = false;
};

bool allDigits(const QString& text) {
    // An empty text is not a number, so account12 and transCode2 leave it unchanged.
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// An account number at its 12 characters: a shorter all-digit number gets its leading zeros;
// anything else is left as it is (and refused by the block builder when it does not fit).
QString account12(const QString& stored) {
    // Trimmed first, so " 123 " is padded as "123" with leading zeros up to kAccountLength.
    // Letters, or a number already at or over that length, come back unpadded.
    const QString t = stored.trimmed();
    return allDigits(t) && t.size() < dispatch::kAccountLength
               ? t.rightJustified(dispatch::kAccountLength, QLatin1Char('0'))
               : t;
}

// The clearing transaction code at its two characters: a one-digit code stored as a number gets
// its leading zero ("5" -> "05"); "05" stays "05".
QString transCode2(const QString& stored) {
    const QString t = stored.trimmed();
    // A two-character or non-digit code passes through unchanged after trimming.
    return t.size() == 1 && allDigits(t) ? QLatin1Char('0') + t : t;
}

// "750", "787.5": the commission as a plain decimal number.
QString plainDecimal(Cents cents) {
    // Traced on amountText results: ".50" becomes "0.50" and then "0.5"; "-.25" becomes "-0.25";
    // "787.50" becomes "787.5".
    QString t = dispatch::amountText(cents);
    if (t.startsWith(QLatin1Char('.'))) t.prepend(QLatin1Char('0'));
    if (t.startsWith(QLatin1String("-."))) t.insert(1, QLatin1Char('0'));
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

QString nothingWritten(const QString& dispatchFile) {
    QString text = QStringLiteral("No dispatch file was written.");
    // The earlier file is mentioned only when it exists, because a refused run never replaces it;
    // before the file name is known, nothing more is said.
    if (!dispatchFile.isEmpty() && QFileInfo::exists(dispatchFile))
        text += QStringLiteral(" The earlier file %1 is unchanged.").arg(QDir::toNativeSeparators(dispatchFile));
    return text;
}

// The report engine's printing of the summary (a preview with a screen, a PDF without one).
QString printWithReportEngine(AddUPDate& db, Prompt& prompt, QWidget* parent, const QString& templateName,
                              const QStringList& parameters);

}  // namespace

// Always three letters, so the filter gets three Type conditions. With fewer boxes ticked a chosen
// letter repeats, e.g. slip and manual give A, B, A. With none ticked, X, Y and Z select no row of
// types A, B or C.
std::array<QString, 3> Selection(bool slipFormat, bool manual, bool special) {
    const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C");
    if (slipFormat && manual && special) return {A, B, C};
    if (slipFormat && manual) return {A, B, A};
    if (manual && special) return {C, B, B};
    if (slipFormat && special) return {A, C, C};
    if (slipFormat) return {A, A, A};
    if (manual) return {B, B, B};
    if (special) return {C, C, C};
    return {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
}

QString commisionText(double commision) {
    if (!std::isfinite(commision)) return QString::number(commision);
    if (commision == 0) return QStringLiteral("0");
    const double magnitude = std::fabs(commision);
    // Fifteen significant digits drop a double's binary tail. 1.005 has one whole digit, so 14
    // decimals give "1.00500000000000", trimmed to "1.005"; a value below 1 counts as one whole
    // digit.
    const int whole = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    QString t = QString::number(commision, 'f', std::max(0, 15 - whole));
    // Zeros are trimmed only behind a decimal point, so 750 keeps its zeros.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

CommissionRates commissionRates(double commision) {
    // The value holds either one home rate, or a home and an interbank rate each followed by "99".
    // For example "1.5992.599" splits into "1.5", "2.5" and an empty tail. Any other number of
    // parts leaves the rates unreadable.
    const QStringList parts = commisionText(commision).split(QStringLiteral("99"));
    CommissionRates r;
    std::optional<Decimal> home, interbank;
    if (parts.size() == 1) {
        home = parseDecimal(parts[0]);
        // With a single rate, the interbank rate is the fixed Decimal{10, 0}.
        interbank = Decimal{10, 0};
    } else if (parts.size() == 3) {
        home = parseDecimal(parts[0]);
        interbank = parseDecimal(parts[1]);
    }
    r.readable = home && interbank;
    if (r.readable) {
        r.home = *home;
        r.interbank = *interbank;
    }
    return r;
}

std::optional<Cents> commissionFor(long long payments, long long interbank, const CommissionRates& rates) {
    // Small files are charged the flat amount and need no readable rates.
    if (payments < kFlatCommissionBelow) return kFlatCommission;
    // Above the flat threshold, unreadable rates give no commission and Salary refuses. Otherwise,
    // payments minus interbank ones are charged at the home rate and interbank ones at the
    // interbank rate.
    if (!rates.readable) return std::nullopt;
    // Exact decimal arithmetic: 999 x 1.005 is 1003.995, which is 1004.00.
    return centsOfProducts({{payments - interbank, rates.home}, {interbank, rates.interbank}});
}

QString fileStem(const QString& originatCustomer) {
    // The search starts at 1, so a leading blank does not end the stem. " ABC TRADING" stops at
    // the blank at index 4, giving " ABC", and removing blanks gives "ABC".
    const qsizetype blank = originatCustomer.indexOf(QLatin1Char(' '), 1);
    QString stem = blank > 0 ? originatCustomer.left(blank) : originatCustomer;
    stem.remove(QLatin1Char(' '));
    return stem;
}

// The same code is shown in the header, keys the block cipher and is printed on the summary.
QString fileCode(const QDateTime& now) { return timeCode(now); }

double leadingNumber(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    // Reads an optional sign, digits and at most one point, and ignores the rest. " 12.5kg" gives
    // 12.5; "GL" or "" give 0, because an empty prefix does not convert.
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+'))) ++end;
    bool dot = false;
    while (end < t.size() && (t[end].isDigit() || (!dot && t[end] == QLatin1Char('.')))) {
        if (t[end] == QLatin1Char('.')) dot = true;
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

QString internalAccount(const QString& account, const QString& glAccount, const QString& originatingAccount) {
    // An account ending in the internal tail is rewritten to "9", the originating branch and that
    // tail, but only when the GL account reads as zero; otherwise the account passes unchanged.
    if (account.mid(4, 8) == kInternalAccountTail && leadingNumber(glAccount) == 0)
        return QLatin1Char('9') + dispatch::originatingBranch(originatingAccount) + kInternalAccountTail;
    return account;
}

Dispatch::Dispatch(AddUPDate& db, Prompt& prompt, Progress& progress) : db_(db), prompt_(prompt), progress_(progress) {
    // Captures this, so the window_ current at print time is used and the Dispatch must outlive
    // any call to printer_.
    printer_ = [this](const QString& templateName, const QStringList& parameters) {
        return printWithReportEngine(db_, prompt_, window_, templateName, parameters);
    };
}

QStringList Dispatch::originatingAccounts() {
    QStringList accounts;
    auto rs = db_.query(QStringLiteral("SELECT AccountNumber FROM tbl_OriginatigAcc"));
    const Cipher& cipher = accountCipher();
    // Each stored originating account is deciphered with the shared account cipher before it is
    // offered.
    for (; !rs->isEOF(); rs->MoveNext()) accounts << cipher.decipher(rs->text(QStringLiteral("AccountNumber")));
    return accounts;
}

DispatchOutcome Dispatch::Salary(const DispatchOptions& options) {
    DispatchOutcome out;
    ProgressScope progress(progress_);
    // Shows the reason plus whether an earlier file stands, then returns the outcome so far, whose
    // written flag is still false.
    auto refuse = [&](const QString& text) {
        prompt_.critical(text + QStringLiteral("\n") + nothingWritten(out.dispatchFile));
        return out;
    };

    try {
        // 1. The rows of the chosen batch types and the customer's parameters.
        const auto letters = Selection(options.slipFormat, options.manual, options.special);
        auto params = db_.query(QStringLiteral("SELECT * FROM tbl_CustomerParameter"));
        // Only the first parameter row is used; with none there is nothing to name the file or to
        // charge.
        if (params->isEOF())
            return refuse(QStringLiteral("The customer parameters are missing. Set them under MORV Parameters first."));
        const QString glAccount = params->text(QStringLiteral("GLAccount"));
        // Commision holds the encoded rates that commissionRates splits.
        const double commision = params->number(QStringLiteral("Commision"));
        const QString customer = params->text(QStringLiteral("OriginatCustomer"));

        // 2. The file stem and name, which the messages below can already name.
        out.stem = fileStem(customer);
        // A stem with a slash or backslash would point outside the download folder. One with
        // unprintable characters cannot appear in a file name or header.
        if (out.stem.isEmpty() || out.stem.contains(QLatin1Char('/')) || out.stem.contains(QLatin1Char('\\')) ||
            !dispatch::printable(out.stem))
            return refuse(QStringLiteral("The customer name \"%1\" (Originate Customer) gives no usable file name.")
                              .arg(customer));
        const QString downFolder = db_.folder().downFolder();
        out.dispatchFile = QDir(downFolder).filePath(out.stem + QStringLiteral(".txt"));
        // Without a chosen copy folder, the copy goes to the home directory under the same name as
        // the dispatch file.
        const QString copyFolder = options.copyFolder.isEmpty() ? QDir::homePath() : options.copyFolder;
        const QString copyFile = QDir(copyFolder).filePath(out.stem + QStringLiteral(".txt"));

        // 3. The originating account, at its 12 characters.
        const QString originating = account12(options.originatingAccount);
        // account12 of an empty or blank choice is empty.
        if (originating.isEmpty())
            return refuse(
                QStringLiteral("No originating account is chosen. Add the customer's originating accounts "
                               "under MORV Parameters first."));
        // account12 already pads short digit strings, so this refuses only non-digits and numbers
        // longer than kAccountLength.
        if (!allDigits(originating) || originating.size() != dispatch::kAccountLength)
            return refuse(
                QStringLiteral("Invalid originating account-     %1\nAn originating account has up to 12 digits.")
                    .arg(options.originatingAccount));

        // 4. Every payment checked against its positions before anything is written. The rows are
        //    read one at a time and only their finished plain blocks are kept, so a long batch
        //    needs little memory.
        const QStringList types = {letters[0], letters[1], letters[2]};
        std::vector<QString> blocks;
        std::optional<QString> refusal;
        // The batch is read in parts; one read transaction makes them one view of it, so a batch
        // replaced meanwhile by another program is never half in the file.
        Transaction view(db_);
        // Counted inside the same view, so the progress total matches the rows then read.
        const long long selected = countBatch(db_, types);
        blocks.reserve(static_cast<size_t>(selected));
        progress.start(QStringLiteral("Checking the payments"), selected);
        long long seen = 0;
        forEachBatchRow(db_, types, [&](const StoredBatchRow& row) {
            progress.step(++seen);
            // Unauthorised and zero-amount rows are skipped but still counted for progress; they
            // are neither blocks nor part of the totals.
            if (!row.Authorised || row.amount == 0) return true;
            dispatch::Payment p;
            // Padded first, so the internal-tail check sees the full-length account.
            p.account = internalAccount(account12(row.AccountNumber), glAccount, originating);
            p.dc = row.DC;
            p.amount = row.amount;
            // Any trimmed bank code other than the home bank's makes an interbank payment and
            // fills the clearing fields; home payments leave them empty.
            p.interbank = row.BankCode.trimmed() != kHomeBankCode;
            if (p.interbank) {
                p.slipTransCode = transCode2(row.SlipTransCode);
                p.bankCode = row.BankCode.trimmed();
                p.branchCode = row.BranchCode.trimmed();
                p.transPerticular = row.TransPerticular.trimmed();
                p.originatingAccount = originating;
                p.destinationAccount = account12(row.DestinationAccount);
            }
            p.bankTransPerticular = row.BankTransPerticular.trimmed();
            try {
                // The first block that does not fit its positions stops the read by returning
                // false and names its record.
                blocks.push_back(dispatch::paymentBlock(p));
            } catch (const dispatch::FormatError& e) {
                refusal = QStringLiteral("Payment record %1 cannot be written: %2.").arg(row.RecNo).arg(e.message());
                return false;
            }
            ++out.payments;
            if (p.interbank) ++out.interbank;
            // Every dispatched amount is added whatever its DC; this total becomes the single
            // debit of the originating account.
            out.total += p.amount;
            return true;
        });
        // The view closes before any refusal found while reading is acted on.
        view.commit();
        if (refusal) return refuse(*refusal);
        // A file without a payment would only debit the commission.
        if (out.payments == 0) return refuse(kMsgNothingToDispatch);

        // 5. The commission, and the closing blocks' fields.
        const CommissionRates rates = commissionRates(commision);
        const auto commission = commissionFor(out.payments, out.interbank, rates);
        if (!commission)
            return refuse(
                QStringLiteral("The commission for %1 payments is charged by the rates held in the Commission "
                               "value, but %2 does not give a home-bank rate and an interbank rate "
                               "(\"rate\" or \"rate99rate99\"). Correct the Commission value first.")
                    .arg(out.payments)
                    .arg(commisionText(commision)));
        out.commission = *commission;
        // The three closing blocks: the total debit, then the commission as a debit and as a
        // matching credit, all on the originating account.
        const dispatch::Closing closings[3] = {dispatch::totalDebit(originating, out.total),
                                               dispatch::commissionDebit(originating, out.commission),
                                               dispatch::commissionCredit(originating, out.commission)};
        // Read once, so the header, the cipher and the summary share one file code.
        out.fileCode = fileCode(clock().now());
        try {
            // A trial build only. Formatting the header and closing blocks here lets a FormatError
            // refuse before any file is created; they are built again when written.
            dispatch::headerBlock(out.fileCode, customer);
            for (const auto& c : closings) dispatch::closingBlock(c);
        } catch (const dispatch::FormatError& e) {
            return refuse(QStringLiteral("The closing blocks cannot be written: %1.").arg(e.message()));
        }

        // 6. Both files under temporary names; the copy's folder may refuse (the drive-error question).
        if (!db_.MakeFolder(downFolder))
            return refuse(QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(downFolder)));
        // QSaveFile writes to a temporary file and replaces the named file only on commit, so an
        // earlier dispatch file stays intact until the run succeeds.
        QSaveFile file(out.dispatchFile);
        // A file that cannot be made owner-only is refused just like one that cannot be opened.
        if (!file.open(QIODevice::WriteOnly) || !makeOwnerOnly(file))
            return refuse(QStringLiteral("The dispatch file %1 cannot be created: %2.")
                              .arg(QDir::toNativeSeparators(out.dispatchFile), file.errorString()));
        std::unique_ptr<QSaveFile> copy = std::make_unique<QSaveFile>(copyFile);
        // Without a copy after the drive-error question: true to go on, false to end the run.
        auto dropCopy = [&](const QString& why) {
            prompt_.message(why);
            copy->cancelWriting();
            // Resetting the pointer makes later writes and the commit skip the copy.
            copy.reset();
            if (prompt_.askYesNo(kDriveError)) return true;
            file.cancelWriting();
            prompt_.info(nothingWritten(out.dispatchFile));
            return false;
        };
        // When the folder is missing, that is given as the reason instead of the file error.
        if (!QDir().mkpath(copyFolder) || !copy->open(QIODevice::WriteOnly) || !makeOwnerOnly(*copy)) {
            if (!dropCopy(QStringLiteral("The copy %1 cannot be created: %2.")
                              .arg(QDir::toNativeSeparators(copyFile),
                                   QDir(copyFolder).exists() ? copy->errorString() : QStringLiteral("no such folder"))))
                return out;
        }

        // 7. The blocks, each enciphered with the file code.
        const Cipher cipher(out.fileCode);
        // The header, the payment blocks and three closing blocks: 10 payments give 14 steps.
        progress.start(QStringLiteral("Writing the dispatch file"), out.payments + 4);
        long long written = 0;
        auto write = [&](const QString& plain) {
            const QString enciphered = cipher.encipher(plain);
            // A shorter ciphertext would break the fixed block layout, so it ends the run; longer
            // output is cut to kBlockLength.
            if (enciphered.size() < dispatch::kBlockLength)
                throw std::runtime_error("the cipher returned fewer characters than a block holds");
            const QByteArray bytes = enciphered.left(dispatch::kBlockLength).toLatin1();
            // A short write to the dispatch file throws. The catch below refuses, and the
            // uncommitted QSaveFile leaves any old file in place.
            if (file.write(bytes) != bytes.size())
                throw std::runtime_error(QStringLiteral("the dispatch file %1 cannot be written: %2")
                                             .arg(QDir::toNativeSeparators(out.dispatchFile), file.errorString())
                                             .toStdString());
            if (copy && copy->write(bytes) != bytes.size()) {
                if (!dropCopy(QStringLiteral("The copy %1 cannot be written: %2.")
                                  .arg(QDir::toNativeSeparators(copyFile), copy->errorString())))
                    return false;
            }
            progress.step(++written);
            return true;
        };
        // False means the user declined to go on without the copy; dropCopy has already discarded
        // both files.
        if (!write(dispatch::headerBlock(out.fileCode, customer))) return out;
        for (const QString& block : blocks)
            if (!write(block)) return out;
        for (const auto& c : closings)
            if (!write(dispatch::closingBlock(c))) return out;

        // 8. Into place: the copy first, so a dispatch file never stands without its copy unless
        //    the user chose to go on without one.
        if (copy && !copy->commit()) {
            // Taken before the reset, because the error text belongs to the QSaveFile.
            const QString why = copy->errorString();
            copy.reset();
            prompt_.message(
                QStringLiteral("The copy %1 cannot be written: %2.").arg(QDir::toNativeSeparators(copyFile), why));
            // No discards the uncommitted dispatch file; Yes goes on to commit it without a copy.
            if (!prompt_.askYesNo(kDriveError)) {
                file.cancelWriting();
                prompt_.info(nothingWritten(out.dispatchFile));
                return out;
            }
        }
        if (!file.commit()) {
            const QString why = file.errorString();
            // The copy is already committed here, so it is removed rather than left without its
            // dispatch file.
            if (copy) QFile::remove(copyFile);
            return refuse(QStringLiteral("The dispatch file %1 cannot be written: %2.")
                              .arg(QDir::toNativeSeparators(out.dispatchFile), why));
        }
        // The copy is reported only when it was actually committed.
        if (copy) out.copyFile = copyFile;
        out.written = true;
        progress.finish();
    } catch (const DbError& e) {
        return refuse(e.message());
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()));
    }

    // 9. The dispatch summary with the file code.
    out.summaryParameters = {
        QStringLiteral("EncrCode;") + out.fileCode + QStringLiteral(";true"),
        QStringLiteral("TypeA;") + (options.slipFormat ? QStringLiteral("A") : QStringLiteral(" ")) +
            QStringLiteral(";true"),
        QStringLiteral("TypeB;") + (options.manual ? QStringLiteral("B") : QStringLiteral(" ")) +
            QStringLiteral(";true"),
        QStringLiteral("TypeC;") + (options.special ? QStringLiteral("C") : QStringLiteral(" ")) +
            QStringLiteral(";true"),
        QStringLiteral("DebAcc;") + account12(options.originatingAccount) + QStringLiteral(";true"),
        QStringLiteral("Commision;") + plainDecimal(out.commission) + QStringLiteral(";true"),
        QStringLiteral("DrTotal;") +
            dispatch::amountText(out.total).rightJustified(dispatch::kAmountLength, QLatin1Char(' ')) +
            QStringLiteral(";true"),
    };
    // Only a written run reaches this point. Each summary parameter has the form
    // "name;value;true", an unticked type prints as a blank, and DrTotal is padded on the left to
    // kAmountLength.
    if (options.printSummary) {
        try {
            // A failed print does not undo the written file, so the message repeats the file code
            // for the user.
            out.summary = printer_(kDispatchSummary, out.summaryParameters);
        } catch (const std::exception& e) {
            prompt_.critical(
                QStringLiteral("The dispatch summary could not be printed: %1\nThe dispatch file %2 is "
                               "written; its file code is %3.")
                    .arg(QString::fromUtf8(e.what()), QDir::toNativeSeparators(out.dispatchFile), out.fileCode));
        }
    }
    return out;
}

namespace {

QString printWithReportEngine(AddUPDate& db, Prompt& prompt, QWidget* parent, const QString& templateName,
                              const QStringList& parameters) {
    // The template is looked up under the database folder's root, and parameters are set by their
    // position in the list.
    Report report(db, prompt, parent);
    report.setReportFileName(db.folder().root() + templateName);
    for (qsizetype i = 0; i < parameters.size(); ++i) report.setParameterField(static_cast<int>(i), parameters[i]);
    // Failure becomes an exception, so the print catch in Salary reports it.
    if (!report.run()) throw std::runtime_error(report.lastError().toStdString());
    return report.outputFile();
}

}  // namespace

}  // namespace payments
