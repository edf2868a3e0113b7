#include <gtest/gtest.h>

#include "core/AddUPDate.h"
#include "patch/Patch.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

// A process of its own: once the driver manager has failed to find a data source, it does not
// see that name registered later in the same process, so this case must not share one with the
// others. The database is prepared through a data source of another name.
TEST(CommissionPatch, WithoutARegisteredDataSourceItFailsAndChangesNothing) {
    TempProgram p;
    const QString setup = QStringLiteral("patch-test-setup");
    writeDataSource(setup, p.folder().databaseFile());
    AddUPDate db(p.folder(), p.prompt(), AddUPDate::Variant::Reduced, setup);
    ASSERT_TRUE(db.Connect());
    db.exec(QStringLiteral("UPDATE tbl_CustomerParameter SET Commision = 2.25"));
    ASSERT_TRUE(AddUPDate::registeredPath(kDataSource).isEmpty());

    EXPECT_FALSE(runCommissionPatch(p.folder(), p.prompt()));
    ASSERT_EQ(p.prompt().shown().size(), 1U);
    EXPECT_EQ(p.prompt().shown()[0].icon, Icon::Critical);
    EXPECT_FALSE(p.prompt().last().isEmpty());
    EXPECT_NE(p.prompt().last(), QStringLiteral("MROV Updated Successfully........."));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Commision FROM tbl_CustomerParameter")).toDouble(), 2.25);
    removeDataSource(setup);
}
