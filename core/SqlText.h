#pragma once
// Building SQL text safely: quoted literals and the field-list form of a row.
//
// A field list describes one row as alternating column names and SQL literals separated by "|",
// closed by "End|End":  TeacherCode=|'A001'|Amount=|1500|End|End|
// Every text value is written by sqlQuote(), which doubles quotes, so no value can break or change
// a statement. The reader splits only outside quoted literals, so a value keeps its "=", "|" and
// ",End" characters, and only the two closing End elements end the list.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace payments {

// 'text' with every single quote doubled.
QString sqlQuote(const QString& text);
// A number as a bare literal ("1500", "7.50991599"); never uses grouping or exponent forms.
QString sqlNumber(double value);
QString sqlNumber(long long value);

struct FieldPair {
    QString column;   // trailing blanks of the name element removed
    QString literal;  // exactly as written in the list
};

// Parses a field list. Throws std::invalid_argument when the list is not closed by End|End
// or a quoted literal is not closed.
std::vector<FieldPair> parseFieldList(const QString& fieldList);

// The three texts the INSERT and UPDATE statements are built from.
QString fieldNames(const QString& fieldList);   // A,B
QString fieldValues(const QString& fieldList);  // '1',2
QString fieldPairs(const QString& fieldList);   // A='1',B=2

// Builds a field list. Text values are quoted; numbers are bare.
class FieldList {
public:
    FieldList& text(const QString& column, const QString& value);
    FieldList& number(const QString& column, double value);
    FieldList& integer(const QString& column, long long value);
    FieldList& boolean(const QString& column, bool value) { return integer(column, value ? 1 : 0); }
    FieldList& null(const QString& column);
    // The finished text, closed by "End|End|".
    QString str() const;
    operator QString() const { return str(); }  // NOLINT(google-explicit-constructor)

private:
    QString body_;
};

// Splits an SQL script into statements at semicolons outside literals and comments.
QStringList splitSqlScript(const QString& script);

// A statement with its positional parameters.
struct BoundStatement {
    QString sql;
    QVariantList params;
};
// The statement with every quoted literal that holds a character outside ASCII taken out as a
// bound parameter ("?" in its place, its text unquoted in the parameter list where it stood among
// the statement's own "?" parameters). The ODBC path turns such characters in a statement's text
// into others, while bound text reaches the database as it is. Literals, identifiers in double
// quotes and comments are recognised; a statement with an unclosed literal is returned unchanged
// (the database refuses it).
BoundStatement bindTextLiterals(const QString& sql, const QVariantList& params = {});

}  // namespace payments
