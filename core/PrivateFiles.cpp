/*
 * Gives the program's private files owner-only permissions. restrictNewFiles covers everything the
 * process creates afterwards, through the umask. tightenPrivateFiles handles what already exists:
 * it resolves each fixed name under the program folder and passes it to tightenTree. tightenTree
 * sets the permissions on the root and, when the root is a folder, on every entry below it, hidden
 * ones included.
 */
#include "core/PrivateFiles.h"

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include "core/ProgramFolder.h"

namespace payments {

namespace {
// Files get 0600. Folders also get the owner execute bit (0700), without which the owner could not
// open or enter them.
constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kFolder = kFile | QFileDevice::ExeOwner;

void tightenTree(const QString& root) {
    const QFileInfo top(root);
    // Symbolic links are skipped here and inside the walk, so no permission change goes through a
    // link to whatever it points at.
    if (!top.exists() || top.isSymLink()) return;
    makeOwnerOnly(root);
    if (!top.isDir()) return;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink()) makeOwnerOnly(path);
    }
}
}  // namespace

// A umask of 077 clears the group and other bits from every mode the process creates files or
// folders with.
void restrictNewFiles() { ::umask(S_IRWXG | S_IRWXO); }

bool makeOwnerOnly(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    return QFile::setPermissions(path, info.isDir() ? kFolder : kFile);
}

bool makeOwnerOnly(QFileDevice& file) { return file.setPermissions(kFile); }

QString odbcUserFile() {
    const QByteArray env = qgetenv("ODBCINI");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.odbc.ini");
}

void tightenPrivateFiles(const ProgramFolder& folder) {
    for (const char* name : {"DBase", "Down", "Reports", "infiles", "outfiles", "FPT.txt"})
        tightenTree(folder.file(QString::fromLatin1(name)));
    const QString ini = odbcUserFile();
    if (QFileInfo::exists(ini)) makeOwnerOnly(ini);
}

}  // namespace payments
