/*
 * Implements the template lookups and payee-code rules. It reads tbl_Perticular, builds and splits
 * payee codes, and produces the one SQL condition that the payee query, the count and the store's
 * delete all use, so they agree on which payees a template owns. The combo helpers keep each
 * template's code in item data beside its shown name.
 */
#include "payees/Templates.h"

#include <QComboBox>

#include "core/AddUPDate.h"
#include "core/Recordset.h"

namespace payments {

std::vector<TemplateInfo> readTemplates(AddUPDate& db) {
    std::vector<TemplateInfo> out;
    auto rs = db.query(QStringLiteral("SELECT Code, Perticular FROM tbl_Perticular"));
    for (; !rs->isEOF(); rs->MoveNext())
        out.push_back({rs->text(QStringLiteral("Code")), rs->text(QStringLiteral("Perticular"))});
    return out;
}

std::optional<QString> templateCodeByName(AddUPDate& db, const QString& name) {
    auto rs = db.query(QStringLiteral("SELECT Code FROM tbl_Perticular WHERE Perticular = ?"), {name});
    // When several templates share the name, only the first row returned counts.
    if (rs->isEOF()) return std::nullopt;
    return rs->text(QStringLiteral("Code"));
}

std::optional<TemplateInfo> templateByCode(AddUPDate& db, const QString& code) {
    auto rs = db.query(QStringLiteral("SELECT Code, Perticular FROM tbl_Perticular WHERE Code = ?"), {code});
    if (rs->isEOF()) return std::nullopt;
    return TemplateInfo{rs->text(QStringLiteral("Code")), rs->text(QStringLiteral("Perticular"))};
}

QString makePayeeCode(const QString& templateCode, const QString& typedOwnCode) {
    qsizetype i = 0;
    while (i < typedOwnCode.size() && typedOwnCode[i] == QLatin1Char(' ')) ++i;
    return templateCode + typedOwnCode.mid(i);
}

bool startsWithTemplate(const QString& payeeCode, const QString& templateCode) {
    return payeeCode.startsWith(templateCode, Qt::CaseSensitive);
}

QString ownCodeOf(const QString& payeeCode, const QString& templateCode) {
    // "AB001" under AB gives "001". "X01" under A does not begin with A and comes back whole.
    return startsWithTemplate(payeeCode, templateCode) ? payeeCode.mid(templateCode.size()) : payeeCode;
}

// With templates A and AB, payee AB001 passes the first test for A, but AB is longer and also
// matches, so AB001 belongs to AB only.
QString templatePayeesCondition() {
    // The payee code begins with the template's code, and no template with a longer code claims it.
    return QStringLiteral(
        "substr(TeacherCode, 1, length(?)) = ? AND NOT EXISTS (SELECT 1 FROM tbl_Perticular p "
        "WHERE length(p.Code) > length(?) AND substr(TeacherCode, 1, length(p.Code)) = p.Code)");
}

// The three values fill the three ? marks in the order they appear: the prefix length, the prefix
// itself, and the length that longer template codes must exceed.
QVariantList templatePayeesParams(const QString& templateCode) { return {templateCode, templateCode, templateCode}; }

std::unique_ptr<Recordset> templatePayees(AddUPDate& db, const QString& templateCode) {
    // An empty code would make substr(TeacherCode, 1, 0) equal the empty string for every payee.
    // The guard returns an empty recordset instead.
    if (templateCode.isEmpty()) return db.query(QStringLiteral("SELECT * FROM tbl_Customer WHERE 1 = 0"));
    return db.query(
        QStringLiteral("SELECT * FROM tbl_Customer WHERE %1 ORDER BY TeacherCode").arg(templatePayeesCondition()),
        templatePayeesParams(templateCode));
}

long long countTemplatePayees(AddUPDate& db, const QString& templateCode) {
    // Same guard as templatePayees: an empty code would match payees that no template claims.
    if (templateCode.isEmpty()) return 0;
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_Customer WHERE %1").arg(templatePayeesCondition()),
                templatePayeesParams(templateCode))
        .toLongLong();
}

std::optional<QChar> firstCharOutsideDispatchAlphabet(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126) return c;
    return std::nullopt;
}

void fillTemplateCombo(QComboBox* combo, const std::vector<TemplateInfo>& templates) {
    combo->clear();
    for (const TemplateInfo& t : templates) combo->addItem(t.name, t.code);
    // With no templates the index is -1, so shownTemplateCode gives an empty code.
    combo->setCurrentIndex(templates.empty() ? -1 : 0);
}

QString shownTemplateCode(const QComboBox* combo) {
    const int i = combo->currentIndex();
    // Returns the code carried in the item data, not the shown name, so two templates with the
    // same name stay apart.
    return i < 0 ? QString() : combo->itemData(i).toString();
}

}  // namespace payments
