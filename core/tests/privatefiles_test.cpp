// Files holding payment data, codes or credentials are their owner's alone, whatever the umask.
#include "core/PrivateFiles.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AddUPDate.h"
#include "core/ProgramFolder.h"
#include "core/Schema.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;

namespace {

// The mode bits of a file (permission part only).
unsigned modeOf(const QString& path) {
    // stat fills a zero-initialised struct. A failed stat returns 0, which matches no expected
    // mode, so a missing file fails its check.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 0777U;
}

// Parent folders are made first so nested paths can be written. The chmod after closing sets the
// exact mode whatever the umask allowed. ASSERT_TRUE in a void helper only leaves the helper, not
// the test.
void writeFile(const QString& path, unsigned mode, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Sets a permissive umask for one test and puts the old one back.
struct Umask {
    mode_t old;
    // umask returns the mask it replaces. The destructor puts that mask back so later tests run
    // under the usual mask.
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
};

}  // namespace

// Every file starts readable by others. After one pass, payment data, database WAL files, reports,
// output and input files and FPT.txt must be 0600, with their folders at 0700. The program and
// installation files must keep the modes they were given.
TEST(PrivateFiles, StartUpTightensWhatEarlierRunsLeftReadable) {
    Umask permissive(022);
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    // The ODBC user file holds data-source entries, so it is tightened too, at its own path
    // outside the program folder.
    const QString ini = odbcUserFile();  // the test main's own ODBC user file
    struct Item {
        const char* path;
        unsigned before;
        unsigned after;
    };
    const Item items[] = {
        {"DBase/CustomerSal.db", 0644, 0600},
        {"DBase/CustomerSal.db-wal", 0664, 0600},
        {"Down/Demo.txt", 0644, 0600},
        {"Reports/SlaryDownRepo_20260314_093015.pdf", 0644, 0600},
        {"outfiles/06-12-2026/0514364256.txt", 0644, 0600},
        {"infiles/Order 1.dca", 0666, 0600},
        {"FPT.txt", 0644, 0600},
        // The programs and the installation's own data stay as installed.
        {"payments", 0755, 0755},
        {"ReportDocument.rpt", 0644, 0644},
        {"DC/document.par", 0644, 0644},
    };
    for (const Item& i : items) writeFile(folder.file(QString::fromUtf8(i.path)), i.before);
    // The file is created empty only if it is missing, so the 0644 check below always has a file
    // to act on.
    if (!QFileInfo::exists(ini)) writeFile(ini, 0644, "");
    ::chmod(QFile::encodeName(ini).constData(), 0644);
    ::chmod(QFile::encodeName(folder.file(QStringLiteral("outfiles/06-12-2026"))).constData(), 0755);

    tightenPrivateFiles(folder);

    for (const Item& i : items)
        EXPECT_EQ(modeOf(folder.file(QString::fromUtf8(i.path))), i.after) << i.path;
    EXPECT_EQ(modeOf(ini), 0600U);
    for (const char* d : {"DBase", "Down", "Reports", "outfiles", "outfiles/06-12-2026", "infiles"})
        EXPECT_EQ(modeOf(folder.file(QString::fromUtf8(d))), 0700U) << d;
}

// Each way of creating something new is checked under umask 022: a database file, a registered
// data source and a folder made through AddUPDate.
TEST(PrivateFiles, NewDatabasesDataSourcesAndFoldersAreOwnerOnly) {
    Umask permissive(022);
    QTemporaryDir dir;
    const QString db = dir.path() + QStringLiteral("/DBase/CustomerSal.db");
    createDatabaseFile(db, SchemaSet::Main);
    EXPECT_EQ(modeOf(db), 0600U);

    // The test main points ODBCINI at its own file; registering a source leaves it owner-only.
    ::chmod(QFile::encodeName(odbcUserFile()).constData(), 0644);
    writeDataSource(QStringLiteral("payments-privatefiles-test"), db);
    EXPECT_EQ(modeOf(odbcUserFile()), 0600U);
    // The test source is removed so the shared ODBC user file is left with no entry from this
    // test.
    removeDataSource(QStringLiteral("payments-privatefiles-test"));

    payments::testing::ScriptedPrompt prompt;
    AddUPDate data(ProgramFolder(dir.path()), prompt, AddUPDate::Variant::Reduced);
    ASSERT_TRUE(data.MakeFolder(dir.path() + QStringLiteral("/Down/sub")));
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/Down/sub")), 0700U);
}

// After restrictNewFiles, plain QFile and QDir calls create 0600 files and 0700 folders, although
// umask 022 alone would give 0644 and 0755.
TEST(PrivateFiles, RestrictNewFilesOverridesAPermissiveUmask) {
    Umask permissive(022);
    restrictNewFiles();
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/new.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(modeOf(file), 0600U);
    ASSERT_TRUE(QDir().mkdir(dir.path() + QStringLiteral("/new")));
    EXPECT_EQ(modeOf(dir.path() + QStringLiteral("/new")), 0700U);
}
