/*
 * Checks the SQL text helpers in SqlText.h. Field lists are parsed into column names, values and
 * column=value pairs. A builder must round-trip any text, and malformed lists must throw
 * std::invalid_argument. Literals are quoted and numbers formatted, scripts are split into
 * statements, and non-ASCII text literals are turned into bound parameters.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/SqlText.h"

using namespace payments;

// Holds the raw list and the comma-joined names, values and pairs expected from it.
struct FieldListCase {
    const char* list;
    const char* names;
    const char* values;
    const char* pairs;
};

class FieldListParse : public ::testing::TestWithParam<FieldListCase> {};

TEST_P(FieldListParse, GivesNamesValuesAndPairs) {
    const auto& c = GetParam();
    const QString list = QString::fromUtf8(c.list);
    EXPECT_EQ(fieldNames(list), QString::fromUtf8(c.names));
    EXPECT_EQ(fieldValues(list), QString::fromUtf8(c.values));
    EXPECT_EQ(fieldPairs(list), QString::fromUtf8(c.pairs));
}

// In a list, each name ends in "=" followed by "|", then its literal and "|", and "End|End" closes
// the list. The second case shows the final "|" can be left off.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldListParse,
    ::testing::Values(
        FieldListCase{"A=|'1'|B=|2|End|End|", "A,B", "'1',2", "A='1',B=2"},
        FieldListCase{"A=|'x'|End|End", "A", "'x'", "A='x'"},
        // A value keeps its "=" in both statements.
        FieldListCase{"A=|'a=b'|End|End|", "A", "'a=b'", "A='a=b'"},
        // ",End" inside a value belongs to the value.
        FieldListCase{"A=|'x,End'|B=|'y'|End|End|", "A,B", "'x,End','y'", "A='x,End',B='y'"},
        // A value that is the text End does not end the list.
        FieldListCase{"A=|'End'|B=|'z'|End|End|", "A,B", "'End','z'", "A='End',B='z'"},
        // "|" and a doubled quote inside a value.
        FieldListCase{"N=|'O''Dare | Co'|End|End|", "N", "'O''Dare | Co'", "N='O''Dare | Co'"},
        // A column name with a trailing blank before "=".
        FieldListCase{"InvalidCode =|'7'|Amount =|'1.00'|End|End|", "InvalidCode,Amount", "'7','1.00'",
                      "InvalidCode='7',Amount='1.00'"}));

// text() quotes with sqlQuote, so a quote, "=", "|" and "End" inside a value survive parsing.
// number() writes 1500.5 without padding.
TEST(FieldList, BuilderQuotesEveryTextSoItRoundTrips) {
    const QString nasty = QStringLiteral("O'Neil = |End,End| ''");
    const QString list = FieldList().text(QStringLiteral("Name"), nasty).number(QStringLiteral("Amount"), 1500.5);
    const auto pairs = parseFieldList(list);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].column, QStringLiteral("Name"));
    EXPECT_EQ(pairs[0].literal, sqlQuote(nasty));
    EXPECT_EQ(pairs[1].literal, QStringLiteral("1500.5"));
}

// The refused lists are a missing End pair, an unclosed quote, a name without "=", a list with no
// columns and text after the closing End pair.
TEST(FieldList, MalformedListsAreRefused) {
    for (const char* bad : {"A=|'x'|", "A=|'x", "A|'x'|End|End|", "End|End|", "A=|'x'|End|End|B=|1|"})
        EXPECT_THROW(parseFieldList(QString::fromUtf8(bad)), std::invalid_argument) << bad;
}

TEST(SqlLiteral, QuotesAndNumbers) {
    EXPECT_EQ(sqlQuote(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(sqlQuote(QString()), QStringLiteral("''"));
    // sqlNumber drops trailing zeros and a whole number's point, uses no exponent for 1234567.89
    // and keeps all 8 decimals of 7.50991599.
    EXPECT_EQ(sqlNumber(1500.0), QStringLiteral("1500"));
    EXPECT_EQ(sqlNumber(7.50991599), QStringLiteral("7.50991599"));
    EXPECT_EQ(sqlNumber(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(sqlNumber(1234567.89), QStringLiteral("1234567.89"));
}

TEST(SqlScript, SplitsOutsideLiteralsAndComments) {
    // The semicolons in the -- comment and in the quoted 'a;b' do not split. The comment, the
    // blank line and each statement's final semicolon do not appear in the result.
    const auto s = splitSqlScript(QStringLiteral("-- note; here\nINSERT INTO t VALUES ('a;b');\n\nDELETE FROM t;"));
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0], QStringLiteral("INSERT INTO t VALUES ('a;b')"));
    EXPECT_EQ(s[1], QStringLiteral("DELETE FROM t"));
}

// Literals holding text outside ASCII become bound parameters in their place among the statement's
// own; everything else is left as written.
TEST(SqlBind, TextLiteralsOutsideAsciiBecomeParameters) {
    const QString greek = QString::fromUtf8("Ζωή O'Dare €");
    const struct {
        QString sql;
        QVariantList params;
        QString wantSql;
        QVariantList wantParams;
    } cases[] = {
        {QStringLiteral("UPDATE t SET a = 'x' WHERE b = ?"), {1}, QStringLiteral("UPDATE t SET a = 'x' WHERE b = ?"), {1}},
        {QStringLiteral("INSERT INTO t(a,b) VALUES(") + sqlQuote(greek) + QStringLiteral(",'it''s')"), {},
         QStringLiteral("INSERT INTO t(a,b) VALUES(?,'it''s')"), {greek}},
        {QStringLiteral("UPDATE t SET a = ? , b = ") + sqlQuote(greek) + QStringLiteral(" WHERE c = ?"), {1, 2},
         QStringLiteral("UPDATE t SET a = ? , b = ? WHERE c = ?"), {1, greek, 2}},
        {QString::fromUtf8("SELECT \"名?\" FROM t -- ünd ?\nWHERE a = 'é''?' /* ö ? */ AND b = ?"), {7},
         QString::fromUtf8("SELECT \"名?\" FROM t -- ünd ?\nWHERE a = ? /* ö ? */ AND b = ?"),
         {QString::fromUtf8("é'?"), 7}},
        {QString::fromUtf8("SELECT 'é"), {}, QString::fromUtf8("SELECT 'é"), {}},  // unclosed: as it stands
    };
    // ASCII literals such as 'x' and 'it''s' stay in the SQL. Each new parameter takes its place
    // among the existing "?" by position, so the lists stay aligned. A "?" inside quoted
    // identifiers, comments or literals is not counted, and a doubled quote is undone in the bound
    // value, so 'é''?' binds é'?.
    for (const auto& c : cases) {
        const BoundStatement b = bindTextLiterals(c.sql, c.params);
        EXPECT_EQ(b.sql, c.wantSql) << c.sql.toStdString();
        EXPECT_EQ(b.params, c.wantParams) << c.sql.toStdString();
    }
}
