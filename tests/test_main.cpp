// The project's test main: pins the environment every test runs in.
//  - Qt's offscreen platform, so windows need no screen (tests of operations that link no widgets
//    build this main with PAYMENTS_TESTS_WITHOUT_WIDGETS and get a QCoreApplication);
//  - the C locale, so numbers and dates format the same everywhere;
//  - a temporary home folder and ODBC user data-source file, so no test touches the user's own.
#include <gtest/gtest.h>

#ifdef PAYMENTS_TESTS_WITHOUT_WIDGETS
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("ODBCINI", (home.path() + QStringLiteral("/.odbc.ini")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
