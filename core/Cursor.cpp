/*
 * Wraps a forward-only QSqlQuery, reading columns by index and turning null fields into "" or 0
 * through the shared field readers.
 */
#include "core/Cursor.h"

#include <QSqlError>
#include <QSqlRecord>

#include "core/DbError.h"
#include "core/Recordset.h"

namespace payments {

bool Cursor::next() {
    if (q_.next()) return true;
    // The query also returns false on failure, so its error tells a failure apart from the end of
    // the rows; the number and text fall back as in errorOf.
    const QSqlError e = q_.lastError();
    if (e.isValid())
        throw DbError(e.nativeErrorCode().isEmpty() ? QString::number(static_cast<int>(e.type())) : e.nativeErrorCode(),
                      e.text().trimmed().isEmpty() ? QStringLiteral("Unknown database error") : e.text().trimmed());
    return false;
}

int Cursor::columnCount() const { return q_.record().count(); }

QStringList Cursor::columnNames() const {
    const QSqlRecord rec = q_.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    return names;
}

int Cursor::column(const QString& name) const {
    const QSqlRecord rec = q_.record();
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    throw DbError(QStringLiteral("3265"), QStringLiteral("Item cannot be found in the collection: %1").arg(name));
}

QString Cursor::text(int column) const { return fieldText(q_.value(column)); }
double Cursor::number(int column) const { return fieldNumber(q_.value(column)); }
long long Cursor::integer(int column) const { return fieldInteger(q_.value(column)); }
bool Cursor::flag(int column) const { return fieldFlag(q_.value(column)); }

}  // namespace payments
