/*
 * Maps the system's relative file names, written with either separator, to paths under one root
 * folder. The root comes from an environment variable when it is set, and otherwise from the
 * executable's directory.
 */
#include "core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace payments {

ProgramFolder ProgramFolder::running() {
    const QString over = qEnvironmentVariable("PAYMENTS_PROGRAM_FOLDER");
    if (!over.isEmpty()) return ProgramFolder(over);
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

ProgramFolder::ProgramFolder(QString root) : root_(QDir::cleanPath(std::move(root))) {}

QString ProgramFolder::file(const QString& relative) const {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
    // An empty name, or one of separators only, resolves to the root itself.
    if (rel.isEmpty()) return root_;
    return QDir::cleanPath(root_ + QLatin1Char('/') + rel);
}

}  // namespace payments
