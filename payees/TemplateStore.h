#pragma once
// Templates (tbl_Perticular) and the payees grouped under them: adding and removing templates,
// deleting all payees of a template, and copying a template's payees into an empty template.
// Each action reports through the Prompt it was given.
#include <QString>
#include <vector>

#include "payees/Templates.h"

namespace payments {

class AddUPDate;
class Progress;
class Prompt;

class TemplateStore {
public:
    TemplateStore(AddUPDate& db, Prompt& prompt) : db_(db), prompt_(prompt) {}

    std::vector<TemplateInfo> list() { return readTemplates(db_); }

    // Adds a template. Refused: an empty code or name, or a character the bank file cannot carry
    // ("Invalid Information"); a code that exists ("Existing Particular"); a code that begins with
    // another template's code or is the beginning of one (payee codes would belong to both).
    // Returns whether it was added.
    bool add(const QString& code, const QString& name);

    // Removes a template that has no payees. Refused: payees under it ("There are N Payees under
    // this template...Remove Payees..!!"); no template with that code ("Invalid Code        ").
    bool remove(const QString& code);

    // Deletes every payee of the template after "Are You Sure....................", then says
    // "All Records Deleted.............". Returns the number of payees deleted (0 on No).
    long long deleteAllPayees(const QString& code);

    // Copies every payee of the source template into the new template, which must have none
    // ("Invalid New Particular......" otherwise): the new code is the new template's code
    // followed by the payee's own code, the other columns are copied and Amount is 0. The source
    // payees stay. All rows are written in one transaction; "Data Saved" at the end.
    // Returns whether the copy ran.
    bool copyPayees(const QString& sourceCode, const QString& newCode, Progress& progress);

private:
    AddUPDate& db_;
    Prompt& prompt_;
};

inline const QString kMsgInvalidInformation = QStringLiteral("Invalid Information");
inline const QString kMsgExistingParticular = QStringLiteral("Existing Particular");
inline const QString kMsgInvalidTemplateCode = QStringLiteral("Invalid Code        ");
inline const QString kMsgInvalidNewParticular = QStringLiteral("Invalid New Particular......");
inline const QString kMsgDataSaved = QStringLiteral("Data Saved");
inline const QString kMsgAreYouSureDelete = QStringLiteral("Are You Sure....................");
inline const QString kMsgAllDeleted = QStringLiteral("All Records Deleted.............");
// "There are " + count + " Payees under this template...Remove Payees..!!"
QString payeesUnderTemplateMessage(long long count);

}  // namespace payments
