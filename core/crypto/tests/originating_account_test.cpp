#include <gtest/gtest.h>

#include "core/AddUPDate.h"
#include "core/crypto/Cipher.h"
#include "tests/TempProgram.h"

using namespace payments;
using payments::testing::TempProgram;

// The installation's originating account is stored enciphered with the account key and reads back
// through the program's own data path.
TEST(OriginatingAccount, SeedAccountIsStoredEnciphered) {
    TempProgram p;
    AddUPDate& db = p.db();
    auto rs = db.rsOpen(QStringLiteral("SELECT AccountNumber FROM tbl_OriginatigAcc"), "3", "3");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    const QString stored = rs->text(QStringLiteral("AccountNumber"));
    EXPECT_NE(stored, QStringLiteral("102900099999"));
    EXPECT_EQ(stored.size(), 12);
    EXPECT_EQ(Cipher(kAccountKey).decipher(stored), QStringLiteral("102900099999"));
}
