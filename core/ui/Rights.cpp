/*
 * Implements the rights rule. switchedEntries is the fixed list of every menu entry the rule
 * controls. enabledEntries maps a level code and a customer type to the entries to turn on; the
 * result is always a subset of that list.
 */
#include "core/ui/Rights.h"

namespace payments {

const QStringList& switchedEntries() {
    // A function-local static, built once on the first call, so the returned reference stays valid
    // for the whole run.
    static const QStringList entries = {
        QStringLiteral("AddNew"),
        QStringLiteral("Modify"),
        QStringLiteral("TransferData"),
        QStringLiteral("FromSpecifiedFormat"),
        QStringLiteral("SpPayment"),
        QStringLiteral("UPSpEntry"),
        QStringLiteral("FromCustomerFormat"),
        QStringLiteral("Auth"),
        QStringLiteral("DownFile"),
        QStringLiteral("CustDet"),
        QStringLiteral("DCNew"),
        QStringLiteral("DCOpen"),
        QStringLiteral("ViewAuth"),
        QStringLiteral("DCDispathFile"),
        QStringLiteral("ITAdmin"),
        QStringLiteral("Users"),
    };
    return entries;
}

QSet<QString> enabledEntries(const QString& level, const QString& customerType) {
    // An empty type becomes "0", which matches none of "A", "B" or "C", so both flags stay false.
    const QString type = customerType.isEmpty() ? QStringLiteral("0") : customerType;
    // "C" sets both flags. For example, "Operator" with "C" gets the five manual entries,
    // FromCustomerFormat and Users (seven entries), while "Admin" with "B" gets only DownFile and
    // Users.
    const bool manual = type == QLatin1String("A") || type == QLatin1String("C");
    const bool slip = type == QLatin1String("B") || type == QLatin1String("C");
    QSet<QString> on;
    if (level == QLatin1String("Admin")) {
        if (manual)
            on << QStringLiteral("Modify") << QStringLiteral("TransferData") << QStringLiteral("Auth")
               << QStringLiteral("CustDet");
        on << QStringLiteral("DownFile") << QStringLiteral("Users");
    } else if (level == QLatin1String("Operator")) {
        if (manual)
            on << QStringLiteral("AddNew") << QStringLiteral("FromSpecifiedFormat") << QStringLiteral("SpPayment")
               << QStringLiteral("UPSpEntry") << QStringLiteral("CustDet");
        if (slip) on << QStringLiteral("FromCustomerFormat");
        on << QStringLiteral("Users");
    } else if (level == QLatin1String("DC_Op")) {
        on << QStringLiteral("DCNew") << QStringLiteral("DCOpen") << QStringLiteral("ViewAuth")
           << QStringLiteral("Users");
    } else if (level == QLatin1String("DC_Admin")) {
        on << QStringLiteral("DCDispathFile") << QStringLiteral("Users");
    } else if (level == QLatin1String("All")) {
        // "All" takes every listed entry, including ITAdmin, which no other level gets; the
        // customer type is ignored here and for both DC levels.
        for (const QString& e : switchedEntries()) on << e;
    }
    return on;
}

}  // namespace payments
