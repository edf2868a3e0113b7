#pragma once
// Templates (particulars) and payee codes, shared by every window that lists templates or works
// on a template's payees.
//
// A payee code (TeacherCode) is the template's code followed directly by the payee's own code.
// A template's payees are the payees whose code begins with the template's code, compared exactly
// (case and all, no wildcards). Older databases may hold templates whose codes overlap (A and
// AB); a payee then belongs only to the template with the longest matching code, so no payee is
// ever listed, uploaded or paid under two templates.
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;

namespace payments {

class AddUPDate;
class Recordset;

struct TemplateInfo {
    QString code;  // tbl_Perticular.Code, one or two characters
    QString name;  // tbl_Perticular.Perticular
};

// Every template, in table order.
std::vector<TemplateInfo> readTemplates(AddUPDate& db);
// The code of the first template with this name, if any.
std::optional<QString> templateCodeByName(AddUPDate& db, const QString& name);
// The template with this exact code, if any.
std::optional<TemplateInfo> templateByCode(AddUPDate& db, const QString& code);

// The payee code for a typed own code: template code + own code with its leading blanks removed.
QString makePayeeCode(const QString& templateCode, const QString& typedOwnCode);
// The payee's own code: the payee code without its template's code, whatever that code's length.
// A code that does not begin with the template code is returned whole.
QString ownCodeOf(const QString& payeeCode, const QString& templateCode);
// Whether the payee code begins with the template code (exact comparison).
bool startsWithTemplate(const QString& payeeCode, const QString& templateCode);

// SQL condition on tbl_Customer that selects a template's payees, with its bound values
// (the template code, several times). Use as: "SELECT ... FROM tbl_Customer WHERE " + condition.
QString templatePayeesCondition();
QVariantList templatePayeesParams(const QString& templateCode);
// The template's payees ordered by payee code (an empty code gives no rows).
std::unique_ptr<Recordset> templatePayees(AddUPDate& db, const QString& templateCode);
long long countTemplatePayees(AddUPDate& db, const QString& templateCode);

// The first character of the text that cannot go into a dispatch file (which carries only the
// printable ASCII characters, codes 32 to 126), or nothing when every character can.
std::optional<QChar> firstCharOutsideDispatchAlphabet(const QString& text);

// Template drop-down lists: the names in table order, each item carrying its template's code, so
// two templates of the same name stay apart. The first template is shown.
void fillTemplateCombo(QComboBox* combo, const std::vector<TemplateInfo>& templates);
// The code of the template shown in the combo, or empty when none is shown.
QString shownTemplateCode(const QComboBox* combo);

}  // namespace payments
