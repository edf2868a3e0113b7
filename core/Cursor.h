#pragma once
// A forward-only reader of a SELECT's rows, one row at a time, for lists that are turned into
// something else row by row: the cursor keeps no row it has passed (a Recordset keeps every row,
// twice). The ODBC driver still reads the whole result before the first row, so a long table is
// read in parts with AddUPDate::forEachByKey, which hands each row over through a Cursor.
// Opened by AddUPDate::cursor.
//
// Columns are read by index (in the order of the SELECT; column() finds an index by name once).
// The readers give a null field the same value a Recordset's readers give it ("" and 0).
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace payments {

class Cursor {
public:
    explicit Cursor(QSqlQuery query) : q_(std::move(query)) {}
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Moves to the next row; false after the last. Throws DbError when the engine fails.
    bool next();

    int columnCount() const;
    // The names of the columns, in order.
    QStringList columnNames() const;
    // The index of a column by name (case-insensitive); throws DbError for an unknown name.
    int column(const QString& name) const;

    QVariant value(int column) const { return q_.value(column); }
    QString text(int column) const;
    double number(int column) const;
    long long integer(int column) const;
    bool flag(int column) const;

private:
    QSqlQuery q_;
};

}  // namespace payments
