/*
 * Applies the fixed commission update: private files are tightened, a reduced connection opened,
 * the update run inside a transaction and the outcome shown through the prompt.
 */
#include "patch/Patch.h"

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/PrivateFiles.h"
#include "core/Prompt.h"

namespace payments {

bool runCommissionPatch(const ProgramFolder& folder, Prompt& prompt) {
    try {
        tightenPrivateFiles(folder);
        AddUPDate db(folder, prompt, AddUPDate::Variant::Reduced);
        db.Connect();
        Transaction tx(db);
        db.ExecuteSql(kPatchCommissionSql);
        // Commit is reached only when the update did not throw.
        tx.commit();
    } catch (const DbError& e) {
        // DbError is caught before std::exception so that the database's own description is shown.
        prompt.message(e.description(), Icon::Critical);
        return false;
    } catch (const std::exception& e) {
        prompt.message(QString::fromUtf8(e.what()), Icon::Critical);
        return false;
    }
    prompt.message(QStringLiteral("MROV Updated Successfully........."), Icon::Information);
    return true;
}

}  // namespace payments
