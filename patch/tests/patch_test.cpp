/*
 * Tests runCommissionPatch on a temporary program whose main program has registered the data
 * source. Every row gets the fixed value across two runs. An empty table still succeeds, and a
 * renamed column fails with a critical message that names the column.
 */
#include "patch/Patch.h"

#include <gtest/gtest.h>

#include "core/AddUPDate.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

namespace {
// Reads in GLAccount order so that the result can be compared with an ordered expected list.
QVariantList commissions(AddUPDate& db) {
    QVariantList out;
    auto rs = db.query(QStringLiteral("SELECT Commision FROM tbl_CustomerParameter ORDER BY GLAccount"));
    for (; !rs->isEOF(); rs->MoveNext()) out << rs->field(QStringLiteral("Commision"));
    return out;
}
}  // namespace

TEST(CommissionPatch, WritesTheValueToEveryRowAndIsIdempotent) {
    TempProgram p;
    AddUPDate& db = p.db();  // the main program has registered the data source
    db.exec(QStringLiteral("UPDATE tbl_CustomerParameter SET Commision = 1.5"));
    // A second row holding NULL checks that the update reaches every row, whatever value it held
    // before.
    db.exec(QStringLiteral("INSERT INTO tbl_CustomerParameter (GLAccount, Commision) VALUES ('999', NULL)"));
    for (int run = 0; run < 2; ++run) {
        // Cleared on each run so that exactly one message is counted per run; the second run
        // checks that repeating the patch gives the same result.
        p.prompt().clear();
        EXPECT_TRUE(runCommissionPatch(p.folder(), p.prompt())) << p.prompt().last().toStdString();
        ASSERT_EQ(p.prompt().shown().size(), 1U);
        EXPECT_EQ(p.prompt().shown()[0].text, QStringLiteral("MROV Updated Successfully........."));
        EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Information);
        EXPECT_EQ(commissions(db), QVariantList({7.50991599, 7.50991599})) << run;
    }
}

TEST(CommissionPatch, EmptyParameterTableStillSucceeds) {
    TempProgram p;
    p.db().exec(QStringLiteral("DELETE FROM tbl_CustomerParameter"));
    EXPECT_TRUE(runCommissionPatch(p.folder(), p.prompt()));
    EXPECT_EQ(p.prompt().last(), QStringLiteral("MROV Updated Successfully........."));
    EXPECT_TRUE(commissions(p.db()).isEmpty());
}

TEST(CommissionPatch, AMissingColumnIsReportedWithItsDescription) {
    TempProgram p;
    AddUPDate& db = p.db();
    db.exec(QStringLiteral("ALTER TABLE tbl_CustomerParameter RENAME COLUMN Commision TO Commission"));
    EXPECT_FALSE(runCommissionPatch(p.folder(), p.prompt()));
    EXPECT_EQ(p.prompt().shown().back().icon, Icon::Critical);
    EXPECT_TRUE(p.prompt().last().contains(QStringLiteral("Commision"))) << p.prompt().last().toStdString();
    // The description is shown as it stands, with no leading "Error " text.
    EXPECT_FALSE(p.prompt().last().startsWith(QStringLiteral("Error ")));
}
