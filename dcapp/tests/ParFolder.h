#pragma once
// A temporary program folder holding one parameter file with the given bytes, for tests of what
// reads DC/document.par and DC/dcicombo.par.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/ProgramFolder.h"

namespace payments::dc::testing {

struct ParFolder {
    ParFolder(const QString& relative, const QByteArray& bytes) : folder(dir.path()) {
        const QString path = folder.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    }
    QTemporaryDir dir;
    ProgramFolder folder;
};

}  // namespace payments::dc::testing
