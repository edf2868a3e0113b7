#pragma once
// What the benchmark programs share: the peak memory of the process and of one step, and the
// payees they are measured on (names, banks, branches and accounts by the payee's number).
#include <sys/resource.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <iterator>

#include "core/Money.h"

namespace payments::bench {

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
inline long long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Peak resident memory of the process so far, and of each step: the kernel's high-water mark is
// reset before a step (clear_refs "5") and read after it; the process peak is the largest mark seen.
class PeakMemory {
public:
    void resetForStep() {
        note();
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        resettable_ = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
    }
    // The step's peak (the process peak when the mark could not be reset).
    long long stepPeakKb() {
        const long long kb = statusKb("VmHWM");
        processPeak_ = std::max(processPeak_, kb);
        return resettable_ ? kb : processPeak_;
    }
    long long processPeakKb() {
        note();
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        return std::max(processPeak_, static_cast<long long>(ru.ru_maxrss));
    }

private:
    void note() { processPeak_ = std::max(processPeak_, statusKb("VmHWM")); }
    long long processPeak_ = 0;
    bool resettable_ = false;
};

// ----- the payees -----

struct Branch {
    const char* bank;
    const char* bankName;
    const char* branch;
    const char* branchName;
};
// Branches that the installation's tbl_Branch holds.
const Branch kHomeBranches[] = {{"7913", "Kelvara Bank", "001", "Head Office"},
                                {"7913", "Kelvara Bank", "029", "City Branch"},
                                {"7913", "Kelvara Bank", "045", "Harbour Road"},
                                {"7913", "Kelvara Bank", "102", "Hill Street"}};
const Branch kOtherBranches[] = {{"7010", "Northern Commercial Bank", "001", "Main Street"},
                                 {"7010", "Northern Commercial Bank", "014", "North Gate"},
                                 {"7056", "Harbour Savings Bank", "003", "Dockside"},
                                 {"7056", "Harbour Savings Bank", "020", "Market Square"},
                                 {"7135", "Plains Agricultural Bank", "007", "Riverside"},
                                 {"7135", "Plains Agricultural Bank", "011", "Station Road"}};

// Every fifth payee (and slip line) is at another bank.
inline bool interbankAt(long long i) { return i % 5 == 4; }
inline const Branch& branchAt(long long i) {
    return interbankAt(i) ? kOtherBranches[(i / 5) % std::size(kOtherBranches)]
                          : kHomeBranches[i % std::size(kHomeBranches)];
}
inline QString ownCode(long long i) { return QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')); }
inline QString accountAt(long long i) {
    // Home accounts have all 12 digits; accounts at other banks are shorter and get padded.
    return interbankAt(i) ? QStringLiteral("56%1").arg(i, 8, 10, QLatin1Char('0'))
                          : QStringLiteral("1029%1").arg(i, 8, 10, QLatin1Char('0'));
}
inline Cents amountAt(long long i, int salt) { return 100000 + (i * 7919 + salt * 131) % 900000 + 1; }

}  // namespace payments::bench
