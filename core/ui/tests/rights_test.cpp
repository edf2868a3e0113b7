/*
 * Checks the rights rule from Rights.h. enabledEntries maps a user level and a customer type to
 * the set of menu entries that are switched on, and switchedEntries lists every entry the rule can
 * turn on. The first test pins the exact set for each level and type pair, including levels that
 * differ only by case or padding. The second sweeps every pair and checks that only the All level
 * gets ITAdmin and that nothing enabled falls outside the switched list.
 */
#include "core/ui/Rights.h"

#include <gtest/gtest.h>

using namespace payments;

namespace {
// enabledEntries returns a QSet, so the expected lists are turned into sets and the comparisons
// ignore order and duplicates.
QSet<QString> set(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

// Sixteen entries. The All level must get exactly these, and the second test checks
// switchedEntries against the same set.
const QStringList kEverything = {"AddNew",
                                 "Modify",
                                 "TransferData",
                                 "FromSpecifiedFormat",
                                 "SpPayment",
                                 "UPSpEntry",
                                 "FromCustomerFormat",
                                 "Auth",
                                 "DownFile",
                                 "CustDet",
                                 "DCNew",
                                 "DCOpen",
                                 "ViewAuth",
                                 "DCDispathFile",
                                 "ITAdmin",
                                 "Users"};
}  // namespace

// One row per level and customer type: exactly these entries, nothing else.
TEST(RightsRule, EveryLevelAndCustomerType) {
    // Admin gets this set only for types A and C. Every other type, including "0", empty and a
    // lowercase "a", falls back to adminOnly.
    const QStringList adminManual = {"Modify", "TransferData", "Auth", "CustDet", "DownFile", "Users"};
    const QStringList adminOnly = {"DownFile", "Users"};
    const QStringList opManual = {"AddNew", "FromSpecifiedFormat", "SpPayment", "UPSpEntry", "CustDet", "Users"};
    const QStringList opBoth = {"AddNew",  "FromSpecifiedFormat", "SpPayment", "UPSpEntry",
                                "CustDet", "FromCustomerFormat",  "Users"};
    // Type B gives Operator only the slip entry, while type C combines the manual entries with
    // FromCustomerFormat.
    const QStringList opSlip = {"FromCustomerFormat", "Users"};
    const QStringList opOnly = {"Users"};
    const QStringList dcOp = {"DCNew", "DCOpen", "ViewAuth", "Users"};
    const QStringList dcAdmin = {"DCDispathFile", "Users"};
    struct Row {
        const char* level;
        const char* type;
        QStringList expected;
    };
    // Levels are matched exactly. "admin", "ALL", a trailing space, an empty level and an unknown
    // level all get an empty set, even with a type that enables entries for Admin.
    const Row rows[] = {
        {"Admin", "A", adminManual},
        {"Admin", "B", adminOnly},
        {"Admin", "C", adminManual},
        {"Admin", "0", adminOnly},
        {"Admin", "", adminOnly},
        {"Admin", "a", adminOnly},
        {"Operator", "A", opManual},
        {"Operator", "B", opSlip},
        {"Operator", "C", opBoth},
        {"Operator", "0", opOnly},
        {"Operator", "", opOnly},
        {"DC_Op", "A", dcOp},
        {"DC_Op", "B", dcOp},
        {"DC_Op", "", dcOp},
        {"DC_Admin", "C", dcAdmin},
        {"DC_Admin", "0", dcAdmin},
        {"All", "A", kEverything},
        {"All", "B", kEverything},
        {"All", "", kEverything},
        {"admin", "C", {}},
        {"ALL", "C", {}},
        {"Clerk", "C", {}},
        {"", "C", {}},
        {"Admin ", "C", {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(enabledEntries(QString::fromUtf8(r.level), QString::fromUtf8(r.type)), set(r.expected))
            << r.level << " / " << r.type;
    }
}

TEST(RightsRule, OnlyAllGetsITAdminAndEveryEnabledEntryIsASwitchedOne) {
    const QSet<QString> switched = set(switchedEntries());
    EXPECT_EQ(switched, set(kEverything));
    for (const char* level : {"Admin", "Operator", "DC_Op", "DC_Admin", "All", "Other"}) {
        for (const char* type : {"A", "B", "C", "0", ""}) {
            const QSet<QString> on = enabledEntries(QString::fromUtf8(level), QString::fromUtf8(type));
            EXPECT_EQ(on.contains("ITAdmin"), QString::fromUtf8(level) == "All") << level << type;
            // QSet::contains with a set is true only when every element of on is in switched, so
            // an empty set passes.
            EXPECT_TRUE(switched.contains(on)) << level << type;
        }
    }
}
