// dispatch-reader: deciphers a bank dispatch file with its file code, shows its blocks as columns
// and checks it. Exit status: 0 when every check passes, 1 when a check fails (named on stderr),
// 2 for a usage error or a file that cannot be read.
//
//   dispatch-reader [--blocks] <file> <file code>
//
// --blocks also prints every deciphered block as it stands, between bars.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "batch/DispatchFormat.h"

namespace {

using namespace payments::dispatch;

// Each line gets a newline and is converted to the local 8-bit encoding before writing.
void out(const QString& line) { std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout); }
void err(const QString& line) { std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr); }

// leftJustified does not truncate by default, so text longer than the width widens that row.
QString col(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' ')); }
QString rcol(const QString& text, int width) { return text.rightJustified(width, QLatin1Char(' ')); }

// Exit status 2 marks a usage error.
int usage() {
    err(QStringLiteral("usage: dispatch-reader [--blocks] <file> <file code>"));
    return 2;
}

// Prints the header, a payment table, then the three closing blocks. With blocks set, it also
// prints the raw deciphered blocks.
void showContents(const Contents& c, bool blocks) {
    out(QStringLiteral("Header: file code %1, customer \"%2\"").arg(c.header.fileCode, c.header.customer));
    out(QString());
    out(QStringLiteral("Payments: %1").arg(c.payments.size()));
    // Column widths here match the per-payment row below, so headings line up with the values.
    out(col(QStringLiteral("No"), 6) + col(QStringLiteral("Account"), 14) + col(QStringLiteral("D/C"), 4) +
        rcol(QStringLiteral("Amount"), 17) + QStringLiteral("  ") + col(QStringLiteral("Code"), 5) +
        col(QStringLiteral("Bank"), 5) + col(QStringLiteral("Branch"), 7) +
        col(QStringLiteral("Particulars (other bank)"), 26) + col(QStringLiteral("Originating"), 14) +
        col(QStringLiteral("Payee account"), 14) + QStringLiteral("Particulars"));
    // Payments are numbered from 1 in file order.
    long long n = 0;
    for (const Payment& p : c.payments) {
        out(col(QString::number(++n), 6) + col(p.account, 14) + col(p.dc, 4) + rcol(amountText(p.amount), 17) +
            QStringLiteral("  ") + col(p.slipTransCode, 5) + col(p.bankCode, 5) + col(p.branchCode, 7) +
            col(p.transPerticular, 26) + col(p.originatingAccount, 14) + col(p.destinationAccount, 14) +
            p.bankTransPerticular);
    }
    out(QString());
    out(QStringLiteral("Closing blocks:"));
    // The three closings print in this fixed order. The pointers refer into c and stay valid while
    // it lives.
    const std::pair<QString, const Closing*> closings[3] = {{QStringLiteral("Total debit"), &c.totalDebit},
                                                            {QStringLiteral("Commission debit"), &c.commissionDebit},
                                                            {QStringLiteral("Commission credit"), &c.commissionCredit}};
    for (const auto& [name, closing] : closings)
        out(col(name, 20) + col(closing->account, 14) + col(closing->dc, 4) + rcol(amountText(closing->amount), 17) +
            QStringLiteral("  ") + closing->text);
    if (blocks) {
        out(QString());
        out(QStringLiteral("Blocks as deciphered:"));
        // Bars mark each block's ends, so leading and trailing blanks stay visible.
        for (const QString& b : c.plainBlocks) out(QLatin1Char('|') + b + QLatin1Char('|'));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    // removeAll drops every occurrence of the flag, wherever it stands among the arguments.
    const bool blocks = args.removeAll(QStringLiteral("--blocks")) > 0;
    // Exactly a file and a code must remain. A file starting with '-' is taken as an unknown
    // option and refused.
    if (args.size() != 2 || args[0].startsWith(QLatin1Char('-'))) return usage();
    const QString path = args[0];
    const QString code = args[1];
    // An empty code is a usage error too.
    if (code.isEmpty()) return usage();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("dispatch-reader: cannot read %1: %2").arg(path, file.errorString()));
        return 2;
    }
    const QByteArray bytes = file.readAll();
    out(QStringLiteral("Dispatch file %1 (%2 characters), file code %3").arg(path).arg(bytes.size()).arg(code));
    out(QString());

    // Checks come back even when nothing could be deciphered.
    const ReadResult result = readDispatch(bytes, code);
    // Contents are optional and are shown only when present. The checks are printed either way.
    if (result.contents) showContents(*result.contents, blocks);

    out(QString());
    out(QStringLiteral("Checks:"));
    for (const Check& c : result.checks)
        out(col(c.passed ? QStringLiteral("ok") : QStringLiteral("FAILED"), 8) + col(c.name, 12) + c.what +
            QStringLiteral(": ") + c.detail);
    // A failing check is repeated on stderr and gives exit status 1.
    if (const Check* failed = result.failed()) {
        err(QStringLiteral("dispatch-reader: check failed: %1: %2 (%3)")
                .arg(failed->name, failed->what, failed->detail));
        return 1;
    }
    // Reached only when no check failed.
    out(QStringLiteral("All checks passed."));
    return 0;
}
