#pragma once
// MORV_Update's one action: write the fixed commission value into the customer parameter row.
#include <QString>

namespace payments {

class ProgramFolder;
class Prompt;

inline const QString kPatchCommissionSql = QStringLiteral("UPDATE tbl_CustomerParameter SET Commision=7.50991599");

// Connects through the registered data source (no marker file, no registration), updates
// Commision in one transaction and shows "MROV Updated Successfully.........". Any failure is
// shown with its description (critical) and leaves the database unchanged. Returns success.
bool runCommissionPatch(const ProgramFolder& folder, Prompt& prompt);

}  // namespace payments
