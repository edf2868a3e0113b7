// payments: the payment-preparation program.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "core/AddUPDate.h"
#include "core/Prompt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("payments"));

    QMainWindow main;
    main.setObjectName(QStringLiteral("MDIForm1"));
    main.setWindowTitle(QStringLiteral("Main Menue"));
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1024, 720);

    payments::QtPrompt prompt(&main);
    payments::AddUPDate db(payments::ProgramFolder::running(), prompt);
    main.show();
    db.Connect();
    db.MakeFolder(db.folder().downFolder());
    return QApplication::exec();
}
