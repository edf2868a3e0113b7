// payments: the payment-preparation program.
#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <memory>

#include "batch/Register.h"
#include "core/PrivateFiles.h"
#include "core/ProgramFolder.h"
#include "core/Prompt.h"
#include "core/ui/Artwork.h"
#include "core/ui/MainWindow.h"
#include "core/ui/Register.h"
#include "core/ui/StartWindow.h"
#include "dcapp/EditorWindow.h"
#include "dcapp/ViewAuthoriseWindows.h"
#include "payees/Register.h"
#include "upload/Register.h"

int main(int argc, char** argv) {
    payments::restrictNewFiles();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("payments"));
    QApplication::setWindowIcon(QIcon(payments::artwork(payments::Art::Bank, 64)));
    QApplication::setQuitOnLastWindowClosed(false);  // the splash closes before the main window is the last

    payments::registerPayeesWindows();
    payments::registerUploadWindows();
    payments::registerBatchWindows();
    payments::registerCoreWindows();
    payments::dc::registerDcEditor();
    payments::dc::registerDCViewWindows();

    payments::QtPrompt prompt;
    // Stays null until the splash's callback runs; the destroyed handler below uses that to tell a
    // closed splash from a handover.
    std::unique_ptr<payments::MainWindow> main;
    // The callback captures main and prompt by reference; both live until main() returns, and the
    // callback runs only inside exec.
    auto* splash = new payments::StartWindow([&] {
        main = std::make_unique<payments::MainWindow>(payments::ProgramFolder::running(), prompt);
        prompt.setParent(main.get());
        // The queued connection posts the quit, so the window finishes handling its close before
        // the event loop stops.
        QObject::connect(main.get(), &payments::MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
        if (const QScreen* screen = QApplication::primaryScreen()) {
            QRect frame = main->frameGeometry();
            // The frame, title bar included, is centred on the primary screen's area free of task
            // bars.
            frame.moveCenter(screen->availableGeometry().center());
            main->move(frame.topLeft());
        }
        main->show();
        // formLoad runs after show, so whatever it opens appears over a visible main window.
        main->formLoad();
    });
    // The splash deletes itself when closed, which sends the destroyed signal connected below.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the splash before it hands over ends the program.
    QObject::connect(splash, &QObject::destroyed, &app, [&] {
        if (!main) QApplication::quit();
    });
    splash->show();
    const int rc = QApplication::exec();
    // The main window is destroyed here while QApplication still exists, since widgets must not
    // outlive it.
    main.reset();
    return rc;
}
