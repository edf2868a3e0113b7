/*
 * Copies selected tables of the program's database into the second data source, and tells
 * afterwards whether that copy was made. convertToSecondDatabase empties the target tables and
 * refills them inside one Transaction, writing an ITAdmin row whose Color holds kConvertedMarker;
 * isConvertedDatabase reads that Color back. runConvert and runCheck open the second connection
 * through onSecondDatabase, which turns any DbError or std::exception into a critical prompt and a
 * false result.
 */
#include "core/ui/SecondDatabase.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/Password.h"

namespace payments {

namespace {

QString quoted(const QString& column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

// Copies every row of a source table into the target table, the listed columns only.
void copyRows(AddUPDate& source, AddUPDate& target, const QString& sourceTable, const QString& targetTable,
              const QStringList& columns) {
    // Builds one parameterised INSERT and runs it once per source row. For columns
    // {"Code","Perticular"} it reads INSERT INTO tbl_Perticular ("Code","Perticular") VALUES
    // (?,?).
    QStringList names;
    QStringList marks;
    for (const QString& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(targetTable, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    auto rs = source.query(QStringLiteral("SELECT * FROM ") + sourceTable);
    for (; !rs->isEOF(); rs->MoveNext()) {
        QVariantList values;
        // Values are bound in the order of columns, matching the placeholders; source columns that
        // are not listed are never read.
        for (const QString& c : columns) values << rs->field(c);
        target.exec(insert, values);
    }
}

}  // namespace

void convertToSecondDatabase(AddUPDate& source, AddUPDate& target) {
    // Every delete and insert below runs on the target under this transaction. An exception before
    // tx.commit() skips the commit; per the header, the target then stays as it was.
    Transaction tx(target);
    // The deletes come first, so a second convert replaces the rows instead of adding duplicates.
    // tbl_Forms and tbl_OriginatigAcc are emptied here and never refilled.
    for (const char* table : {"tbl_Customer", "tbl_CustomerParameter", "tbl_Perticular", "tbl_Users", "tbl_LevelName",
                              "tbl_Forms", "tbl_OriginatigAcc"})
        target.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));

    copyRows(source, target, QStringLiteral("tbl_Customer"), QStringLiteral("tbl_Customer"),
             {QStringLiteral("TeacherCode"), QStringLiteral("TeacherName"), QStringLiteral("BankCode"),
              QStringLiteral("BankName"), QStringLiteral("BranchCode"), QStringLiteral("BranchName"),
              QStringLiteral("AccountNo"), QStringLiteral("Amount")});
    // Commision and Type stay behind.
    copyRows(source, target, QStringLiteral("tbl_CustomerParameter"), QStringLiteral("tbl_CustomerParameter"),
             {QStringLiteral("AccountNoSt"),
              QStringLiteral("AccountNoLen"),
              QStringLiteral("DCIndicatorSt"),
              QStringLiteral("DCIndicatorLen"),
              QStringLiteral("AmountSt"),
              QStringLiteral("AmountLen"),
              QStringLiteral("BankCodeSt"),
              QStringLiteral("BankCodeLen"),
              QStringLiteral("BranchCodeSt"),
              QStringLiteral("BranchCodeLen"),
              QStringLiteral("TransPertiKelvaraSt"),
              QStringLiteral("TransPertiKelvaraLen"),
              QStringLiteral("TransPertiSlipSt"),
              QStringLiteral("TransPertiSlipLen"),
              QStringLiteral("ValueDateSt"),
              QStringLiteral("ValueDateLen"),
              QStringLiteral("GLAccount"),
              QStringLiteral("TransPerticula"),
              QStringLiteral("SlipTransCode"),
              QStringLiteral("OriginatCustomer"),
              QStringLiteral("OriginateBranch"),
              QStringLiteral("CodeStart"),
              QStringLiteral("CodeLength"),
              QStringLiteral("AmountStart"),
              QStringLiteral("AmountLength")});
    copyRows(source, target, QStringLiteral("tbl_Perticular"), QStringLiteral("tbl_Perticular"),
             {QStringLiteral("Code"), QStringLiteral("Perticular")});

    // The administrator of the converted database, with every form right; its Color marks the format.
    QStringList rights = {QStringLiteral("ITAdmin")};
    // The rights are "ITAdmin" plus the columns "1" to "10": eleven columns, each written as 1.
    // Together with the six fixed columns, that gives 17 names and 17 placeholders.
    for (int i = 1; i <= 10; ++i) rights << QString::number(i);
    QStringList names = {QStringLiteral("AccName"), QStringLiteral("AccPass"), QStringLiteral("UserName"),
                         QStringLiteral("Color"),   QStringLiteral("UserID"),  QStringLiteral("Active")};
    // These values line up by position with the six names above; Active is written as 0.
    QVariantList values = {QStringLiteral("ITAdmin"),
                           hashPassword(QStringLiteral("509271")),
                           QStringLiteral("IT Administrator"),
                           kConvertedMarker,
                           QStringLiteral("111"),
                           0};
    for (const QString& r : rights) {
        names << r;
        values << 1;
    }
    QStringList quotedNames;
    QStringList marks;
    for (const QString& n : names) {
        quotedNames << quoted(n);
        marks << QStringLiteral("?");
    }
    // The right columns are quoted like the others, since names such as "1" are bare numbers.
    target.exec(QStringLiteral("INSERT INTO tbl_Users (%1) VALUES (%2)")
                    .arg(quotedNames.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);

    // Level names: an empty display name stays unset.
    auto levels = source.query(QStringLiteral("SELECT * FROM LevelName"));
    // Reads the source table LevelName and writes the target table tbl_LevelName, one row per
    // source row.
    for (; !levels->isEOF(); levels->MoveNext()) {
        const QString name = levels->text(QStringLiteral("LevelName"));
        // An empty display name is bound as a null QVariant, so the target column holds NULL
        // instead of an empty string.
        target.exec(QStringLiteral("INSERT INTO tbl_LevelName (STDlevel, LevelName) VALUES (?, ?)"),
                    {levels->field(QStringLiteral("STDlevel")), name.isEmpty() ? QVariant() : QVariant(name)});
    }
    // tbl_Forms has no counterpart in the program's database: it stays empty.
    tx.commit();
}

bool isConvertedDatabase(AddUPDate& target) {
    // No ITAdmin row, or a Color other than the marker, counts as not converted.
    auto rs = target.query(QStringLiteral("SELECT * FROM tbl_Users WHERE AccName = ?"), {QStringLiteral("ITAdmin")});
    return !rs->isEOF() && rs->text(QStringLiteral("Color")) == kConvertedMarker;
}

namespace {
// Builds a fresh AddUPDate for kDataSource2 in the source's folder (Reduced variant), connects it
// and runs the action; the connection lives only for this call. DbError is caught before
// std::exception, since report in UserAdmin shows DbError is one; reversing the handlers would
// hide its own message.
template <typename Action>
bool onSecondDatabase(AddUPDate& source, Prompt& prompt, Action action) {
    try {
        AddUPDate target(source.folder(), prompt, AddUPDate::Variant::Reduced, kDataSource2);
        target.Connect();
        action(target);
        return true;
    } catch (const DbError& e) {
        prompt.message(e.message(), Icon::Critical, kAppTitle);
    } catch (const std::exception& e) {
        prompt.message(QString::fromUtf8(e.what()), Icon::Critical, kAppTitle);
    }
    return false;
}
}  // namespace

bool runConvert(AddUPDate& source, Prompt& prompt) {
    return onSecondDatabase(source, prompt, [&](AddUPDate& target) {
        convertToSecondDatabase(source, target);
        // The success message comes only after the convert returns; if it throws, the error prompt
        // is shown instead.
        prompt.message(QStringLiteral("Data Saved..............."), Icon::Information);
    });
}

bool runCheck(AddUPDate& source, Prompt& prompt) {
    return onSecondDatabase(source, prompt, [&](AddUPDate& target) {
        // Shows one of two messages, depending on whether the ITAdmin row carries the marker.
        prompt.message(isConvertedDatabase(target) ? QStringLiteral("2000 DB...............")
                                                   : QStringLiteral("1997 DB..............."),
                       Icon::Information);
    });
}

}  // namespace payments
