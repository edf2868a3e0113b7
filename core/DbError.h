#pragma once
#include <QString>
#include <stdexcept>

namespace payments {

// A failed database action: a number and a description, shown as "Error <number> <description>".
class DbError : public std::runtime_error {
public:
    DbError(QString number, QString description)
        : std::runtime_error(QStringLiteral("Error %1 %2").arg(number, description).toStdString()),
          number_(std::move(number)),
          description_(std::move(description)) {}
    const QString& number() const { return number_; }
    const QString& description() const { return description_; }
    QString message() const { return QStringLiteral("Error %1 %2").arg(number_, description_); }

private:
    QString number_;
    QString description_;
};

// An update through a recordset found its row changed or gone since it was read.
class ConflictError : public DbError {
public:
    explicit ConflictError(const QString& table)
        : DbError(QStringLiteral("-2147217864"),
                  QStringLiteral("Row cannot be located for updating in %1. "
                                 "Some values may have been changed since it was last read.")
                      .arg(table)) {}
};

}  // namespace payments
