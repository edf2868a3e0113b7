#pragma once
// A client-side recordset: the rows of one SELECT, read into memory.
// Reading: fields by name, MoveFirst/MoveNext/MovePrevious/MoveLast, EOF/BOF, RecordCount, Find.
// Editing (for a SELECT on one table): AddNew, setField, Update, Delete become INSERT, UPDATE and
// DELETE statements keyed by the table's key, with optimistic locking: an UPDATE or DELETE that
// matches no row (because the row changed or went away since it was read) throws ConflictError.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace payments {

class AddUPDate;

class Recordset {
public:
    Recordset(AddUPDate* db, QString table, QStringList columns, std::vector<std::vector<QVariant>> rows);

    // Navigation. EOF is true after the last row (and on an empty recordset), BOF before the first.
    bool isEOF() const { return pos_ >= static_cast<long long>(rows_.size()); }
    bool BOF() const { return pos_ < 0 || rows_.empty(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext();
    void MovePrevious();
    void MoveLast() { pos_ = static_cast<long long>(rows_.size()) - 1; }
    long long RecordCount() const { return static_cast<long long>(rows_.size()); }
    long long AbsolutePosition() const { return pos_; }

    const QStringList& columns() const { return columns_; }
    const QString& table() const { return table_; }
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }

    // Field of the current row. Throws DbError at EOF/BOF or for an unknown column.
    QVariant field(const QString& name) const;
    // Convenience readers: null reads as "" and 0.
    QString text(const QString& name) const;
    double number(const QString& name) const;
    long long integer(const QString& name) const;
    bool flag(const QString& name) const;

    // Searches from the first row for "Column='value'" (or Column=number); moves there and
    // returns true, or moves to EOF and returns false.
    bool Find(const QString& criteria);

    // Editing.
    void AddNew();
    void setField(const QString& name, const QVariant& value);
    void Update();
    void Delete();

private:
    struct Row {
        std::vector<QVariant> values;
        std::vector<QVariant> original;
        bool isNew = false;
    };
    int columnIndex(const QString& name) const;
    Row& current();
    const Row& current() const;
    QStringList keyColumns() const;
    void requireEditable() const;

    AddUPDate* db_;
    QString table_;
    QStringList columns_;
    std::vector<Row> rows_;
    long long pos_ = 0;
};

// How a field value reads: null reads as "" and 0; a double as text without exponent or trailing
// zeros; a number from its text (blanks around it ignored); a flag is false for null, "", "0" and
// "false" in any case. Recordset and Cursor read their fields through these.
QString fieldText(const QVariant& v);
double fieldNumber(const QVariant& v);
long long fieldInteger(const QVariant& v);
bool fieldFlag(const QVariant& v);

// The key columns of the system's tables, by which recordset edits find their row.
// Tables without a declared key are matched on every column as read.
QStringList tableKey(const QString& table);

}  // namespace payments
