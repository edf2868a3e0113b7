// payments_mkdb <main.db> <second.db>: creates both databases of a new program folder, or brings
// existing ones up to the latest schema in place, keeping their rows.
#include <QCoreApplication>
#include <cstdio>

#include "core/DbError.h"
#include "core/PrivateFiles.h"
#include "core/Schema.h"

int main(int argc, char** argv) {
    payments::restrictNewFiles();
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: payments_mkdb <main.db> <second.db>\n");
        return 2;
    }
    try {
        for (int i = 1; i <= 2; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            payments::createDatabaseFile(path, i == 1 ? payments::SchemaSet::Main : payments::SchemaSet::Second);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "payments_mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
