/*
 * Holds one query's rows in memory behind a cursor and writes edits back to one table as
 * parameterised SQL through AddUPDate. Each row keeps its current values, the values last read or
 * written, and whether it is new. Update and Delete match the stored row on those saved values and
 * throw ConflictError when the statement touches no row. The free field readers turn loosely typed
 * QVariant values into text, numbers, integers and flags. Reading or editing while the cursor is
 * before the first row or past the last throws error 3021.
 */
#include "core/Recordset.h"

#include <QRegularExpression>
#include <cmath>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/SqlText.h"

namespace payments {

// The key columns of each known table, with the table name matched case-insensitively. An unknown
// table gives an empty list, and keyColumns then falls back to matching on every column.
QStringList tableKey(const QString& table) {
    const QString t = table.toLower();
    if (t == QLatin1String("tbl_customer")) return {QStringLiteral("TeacherCode")};
    if (t == QLatin1String("tbl_perticular")) return {QStringLiteral("Code")};
    if (t == QLatin1String("users")) return {QStringLiteral("AccName")};
    if (t == QLatin1String("levelname")) return {QStringLiteral("STDlevel")};
    if (t == QLatin1String("tbl_bank")) return {QStringLiteral("BankCode")};
    if (t == QLatin1String("tbl_branch")) return {QStringLiteral("BankCode"), QStringLiteral("BranchCode")};
    if (t == QLatin1String("tbl_transaction")) return {QStringLiteral("RecNo")};
    if (t == QLatin1String("applicant")) return {QStringLiteral("ApplicantID")};
    if (t == QLatin1String("tbl_dc_input_data")) return {QStringLiteral("CLIENT_NO")};
    if (t == QLatin1String("dc_temp_document")) return {QStringLiteral("AAA")};
    if (t == QLatin1String("tbl_users")) return {QStringLiteral("AccName")};
    if (t == QLatin1String("tbl_levelname")) return {QStringLiteral("STDlevel")};
    return {};
}

namespace {
// "col = ?" that also matches a NULL original; doubles compare within a hair, since the driver
// hands them back through text.
QString matchClause(const QString& c, const QVariant& original, QVariantList& binds) {
    // A NULL original can never satisfy "= ?", so it is tested with IS NULL and binds nothing.
    // This keeps binds in step with the question marks.
    if (original.isNull()) return c + QStringLiteral(" IS NULL");
    if (original.typeId() == QMetaType::Double) {
        binds << original;
        // Example: an original of 0.1 matches any stored value strictly between 0.0999999 and
        // 0.1000001.
        return QStringLiteral("ABS(%1 - ?) < 0.0000001").arg(c);
    }
    binds << original;
    return c + QStringLiteral(" = ?");
}
}  // namespace

// Each row's original starts as a copy of its fetched values, so a row that is read and never
// edited produces no UPDATE.
Recordset::Recordset(AddUPDate* db, QString table, QStringList columns, std::vector<std::vector<QVariant>> rows)
    : db_(db), table_(std::move(table)), columns_(std::move(columns)) {
    rows_.reserve(rows.size());
    for (auto& r : rows) {
        Row row;
        row.original = r;
        row.values = std::move(r);
        rows_.push_back(std::move(row));
    }
}

// Stops at the end: further calls leave the cursor one past the last row.
void Recordset::MoveNext() {
    if (!isEOF()) ++pos_;
}

// Steps back no further than -1, the position before the first row.
void Recordset::MovePrevious() {
    if (pos_ >= 0) --pos_;
}

// Names match case-insensitively and ignore surrounding blanks; -1 means no column has the name.
int Recordset::columnIndex(const QString& name) const {
    const QString n = name.trimmed();
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Recordset::Row& Recordset::current() {
    if (isEOF() || pos_ < 0)
        throw DbError(QStringLiteral("3021"),
                      QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return rows_[static_cast<size_t>(pos_)];
}

// The const form reuses the mutable form's bounds check and changes nothing.
const Recordset::Row& Recordset::current() const { return const_cast<Recordset*>(this)->current(); }

QVariant Recordset::field(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("3265"),
                      QStringLiteral("Item cannot be found in the collection: %1").arg(name));
    return current().values[static_cast<size_t>(i)];
}

// NULL gives empty text. Doubles are formatted by sqlNumber rather than by QVariant, so a number
// reads as it is written into SQL.
QString fieldText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Double) return sqlNumber(v.toDouble());
    return v.toString();
}

double fieldNumber(const QVariant& v) {
    if (v.isNull()) return 0.0;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // The value its text would read back as, without going through the text.
            return v.toDouble();
        default:
            return v.toString().trimmed().toDouble();
    }
}

// Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. NULL gives 0.
long long fieldInteger(const QVariant& v) { return std::llround(fieldNumber(v)); }

// NULL, empty text, "0" and "false" in any letter case are false. Anything else, such as "-1" or
// "yes", is true.
bool fieldFlag(const QVariant& v) {
    if (v.isNull()) return false;
    const QString s = v.toString().trimmed().toLower();
    return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false"));
}

QString Recordset::text(const QString& name) const { return fieldText(field(name)); }

double Recordset::number(const QString& name) const { return fieldNumber(field(name)); }

long long Recordset::integer(const QString& name) const { return fieldInteger(field(name)); }

bool Recordset::flag(const QString& name) const { return fieldFlag(field(name)); }

// Accepts a single "column = value" test, with the column optionally in brackets. A value in
// single quotes is compared as exact text with doubled quotes undone, so 'O''Neil' looks for
// O'Neil. Any other value is compared as a number, so "Code = 7" finds a stored "7.0". The search
// always starts at the first row.
bool Recordset::Find(const QString& criteria) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*\[?([A-Za-z0-9_ ]+?)\]?\s*=\s*(.*?)\s*$)"));
    const auto m = re.match(criteria);
    if (!m.hasMatch()) throw DbError(QStringLiteral("3001"), QStringLiteral("Invalid Find criteria: %1").arg(criteria));
    const int col = columnIndex(m.captured(1));
    if (col < 0) throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection: %1").arg(m.captured(1)));
    QString want = m.captured(2);
    const bool quoted = want.size() >= 2 && want.startsWith(QLatin1Char('\'')) && want.endsWith(QLatin1Char('\''));
    if (quoted) want = want.mid(1, want.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QVariant& v = rows_[i].values[static_cast<size_t>(col)];
        bool hit;
        if (quoted) {
            hit = !v.isNull() && v.toString() == want;
        } else {
            hit = !v.isNull() && std::fabs(v.toString().toDouble() - want.toDouble()) < 1e-9;
        }
        if (hit) {
            pos_ = static_cast<long long>(i);
            return true;
        }
    }
    // A miss leaves the cursor one past the last row.
    pos_ = static_cast<long long>(rows_.size());
    return false;
}

// Only a recordset opened on a named table with a database can be changed; any other is read-only.
void Recordset::requireEditable() const {
    if (table_.isEmpty() || db_ == nullptr)
        throw DbError(QStringLiteral("3251"), QStringLiteral("Current Recordset does not support updating."));
}

// The new row starts all NULL and becomes the current row; nothing is written until Update.
void Recordset::AddNew() {
    requireEditable();
    Row row;
    row.values.resize(static_cast<size_t>(columns_.size()));
    row.original = row.values;
    row.isNew = true;
    rows_.push_back(std::move(row));
    pos_ = static_cast<long long>(rows_.size()) - 1;
}

void Recordset::setField(const QString& name, const QVariant& value) {
    requireEditable();
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection: %1").arg(name));
    current().values[static_cast<size_t>(i)] = value;
}

// Uses those known key columns of the table that this recordset selected. If it selected none of
// them, every column serves as the key.
QStringList Recordset::keyColumns() const {
    QStringList key;
    for (const QString& k : tableKey(table_))
        if (columnIndex(k) >= 0) key << k;
    if (key.isEmpty()) return columns_;
    return key;
}

void Recordset::Update() {
    requireEditable();
    Row& row = current();
    // Only non-NULL columns are inserted, so the database fills the others. The row then stops
    // being new and its values become the originals.
    if (row.isNew) {
        QStringList cols;
        QStringList marks;
        QVariantList binds;
        for (int i = 0; i < columns_.size(); ++i) {
            if (row.values[static_cast<size_t>(i)].isNull()) continue;
            cols << db_->dialect().identifier(columns_[i]);
            marks << QStringLiteral("?");
            binds << row.values[static_cast<size_t>(i)];
        }
        db_->exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table_, cols.join(','), marks.join(',')), binds);
        row.isNew = false;
        row.original = row.values;
        return;
    }
    // Columns whose value changed; their original values join the key in the condition, as an
    // optimistic lock.
    QStringList sets;
    QVariantList binds;
    QStringList changed;
    for (int i = 0; i < columns_.size(); ++i) {
        const auto& now = row.values[static_cast<size_t>(i)];
        const auto& was = row.original[static_cast<size_t>(i)];
        // A change between NULL and a value counts even where the two values would otherwise
        // compare equal.
        if (now == was && now.isNull() == was.isNull()) continue;
        sets << db_->dialect().identifier(columns_[i]) + QStringLiteral(" = ?");
        binds << now;
        changed << columns_[i];
    }
    // When no column changed, no statement is sent.
    if (sets.isEmpty()) return;
    QStringList where;
    // The WHERE holds the key columns plus every changed column not already among them, all
    // matched on their original values. If another user changed any of them in the meantime, no
    // row matches. Their binds follow the SET values, in the order of the question marks.
    QStringList matchCols = keyColumns();
    for (const QString& c : changed)
        if (!matchCols.contains(c, Qt::CaseInsensitive)) matchCols << c;
    for (const QString& c : matchCols)
        where << matchClause(db_->dialect().identifier(c), row.original[static_cast<size_t>(columnIndex(c))], binds);
    const int n = db_->exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table_, sets.join(','), where.join(QStringLiteral(" AND "))),
        binds);
    // Zero rows means the stored row was changed or removed since it was read. The originals are
    // left as they were.
    if (n == 0) throw ConflictError(table_);
    row.original = row.values;
}

void Recordset::Delete() {
    requireEditable();
    Row& row = current();
    // A row that was never inserted only leaves memory. A stored one is deleted by matching the
    // original values of its key columns alone.
    if (!row.isNew) {
        QStringList where;
        QVariantList binds;
        for (const QString& c : keyColumns())
            where << matchClause(db_->dialect().identifier(c), row.original[static_cast<size_t>(columnIndex(c))], binds);
        const int n = db_->exec(
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where.join(QStringLiteral(" AND "))), binds);
        if (n == 0) throw ConflictError(table_);
    }
    // The cursor keeps its index, so it now points at the following row, or one past the last.
    rows_.erase(rows_.begin() + pos_);
}

}  // namespace payments
