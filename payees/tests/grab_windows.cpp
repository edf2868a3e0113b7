// Development aid, not a test: shows each window of the payee, template, customer-format and
// payee-copy functions on a seeded temporary database and saves a picture of each as PNG.
//     xvfb-run -a build/tests/payees_grab_windows <output folder>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "batch/TransferDataWindow.h"
#include "payees/PayeeWindows.h"
#include "payees/PrintTeachers.h"
#include "payees/TemplateWindows.h"
#include "tests/TempProgram.h"
#include "upload/CustomerFormatWindow.h"

using namespace payments;

int main(int argc, char** argv) {
    // Static, so the folder outlives the application and the database. HOME and ODBCINI are set
    // before QApplication starts, so settings are read and written in the temporary folder.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("ODBCINI", (home.path() + QStringLiteral("/.odbc.ini")).toUtf8());
    QApplication app(argc, argv);
    // Without an argument, pictures go to the current folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);

    testing::TempProgram p;
    AddUPDate& db = p.db();
    const std::vector<std::pair<QString, std::function<QWidget*()>>> windows{
        {QStringLiteral("FormNewPayee"), [&] { return new FormNewPayee(db, &p.prompt()); }},
        {QStringLiteral("FormModifyPayee"),
         [&] {
             // The modify window is shown with code 003 entered and Enter sent, so the picture
             // shows a loaded payee rather than empty boxes.
             auto* w = new FormModifyPayee(db, &p.prompt());
             auto* code = w->findChild<QLineEdit*>(QStringLiteral("txtTechCode"));
             code->setText(QStringLiteral("003"));
             emit code->returnPressed();
             return w;
         }},
        {QStringLiteral("FormPerticular"), [&] { return new FormPerticular(db, &p.prompt()); }},
        {QStringLiteral("FormAddRemoveCustomer"), [&] { return new FormAddRemoveCustomer(db, &p.prompt()); }},
        {QStringLiteral("FormPrintTeachers"), [&] { return new FormPrintTeachers(db, &p.prompt()); }},
        {QStringLiteral("FormCustomerFormat"), [&] { return new FormCustomerFormat(db, &p.prompt()); }},
        {QStringLiteral("FormTransferData"), [&] { return new FormTransferData(db, &p.prompt()); }},
    };
    for (const auto& [name, make] : windows) {
        QWidget* w = make();
        w->show();
        w->adjustSize();
        // Several rounds of event processing let layout and painting settle before the grab.
        for (int i = 0; i < 5; ++i) app.processEvents();
        const QString file = out + QLatin1Char('/') + name + QStringLiteral(".png");
        const bool saved = w->grab().save(file);
        // A failed save is printed as NOT SAVED rather than ending the run.
        std::printf("%s %dx%d %s\n", qPrintable(file), w->width(), w->height(), saved ? "saved" : "NOT SAVED");
        // Each window is deleted before the next is built.
        delete w;
    }
    // Messages the windows raised while being built are printed at the end. The program returns 0
    // in every case.
    for (const QString& m : p.prompt().texts()) std::printf("message: %s\n", qPrintable(m));
    return 0;
}
