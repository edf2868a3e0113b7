#pragma once
// The rights rule: which entries of the main window's menus a user level may use.
//
// Entries are named by their menu entry names (the object names of the main window's actions).
// The payments entries of the levels "Admin" and "Operator" depend on the customer type:
// "A" manual and template payments, "B" slip-format files only, "C" both; "0" (or empty) neither.
#include <QSet>
#include <QString>
#include <QStringList>

namespace payments {

// Every entry that the rule switches, in menu order. Signed off, all of them are disabled.
const QStringList& switchedEntries();

// The entries enabled for a level and customer type. Level codes compare exactly ("Admin",
// "Operator", "DC_Op", "DC_Admin", "All"); any other level gets nothing. An empty customer type
// counts as "0".
QSet<QString> enabledEntries(const QString& level, const QString& customerType);

}  // namespace payments
