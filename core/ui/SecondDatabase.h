#pragma once
// The IT control panel's maintenance of the second database (data source 2Duriroviv): "Convert"
// copies the payee register, the customer parameters, the templates and the level names of the
// program's database into it, and "Check" tells its format by the marker that Convert writes.
#include <QString>

namespace payments {

class AddUPDate;
class Prompt;

inline const QString kConvertedMarker = QStringLiteral("555");

// Empties the target's tables and fills them from the source, in one transaction on the target:
// a failure leaves the target as it was. Adds the administrator row of tbl_Users (marked with
// kConvertedMarker); tbl_Forms and tbl_OriginatigAcc are left empty. Throws DbError.
void convertToSecondDatabase(AddUPDate& source, AddUPDate& target);

// Whether the target's ITAdmin row carries the marker of a converted database.
bool isConvertedDatabase(AddUPDate& target);

// The buttons' actions: connect to the second data source, run, and report through the prompt
// ("Data Saved...............", "2000 DB...............", "1997 DB..............."; a failure
// with its message). Return whether the action succeeded.
bool runConvert(AddUPDate& source, Prompt& prompt);
bool runCheck(AddUPDate& source, Prompt& prompt);

}  // namespace payments
