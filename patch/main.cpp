// MORV_Update: writes the fixed commission value into the customer's database and ends.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "core/PrivateFiles.h"
#include "core/ProgramFolder.h"
#include "core/Prompt.h"
#include "patch/Patch.h"

int main(int argc, char** argv) {
    payments::restrictNewFiles();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MORV_Update"));

    QWidget window;
    window.setObjectName(QStringLiteral("frmPatchPara"));
    window.setWindowTitle(QStringLiteral("MORV Patch-Bank"));
    window.resize(360, 120);
    // A third of the screen's extent from its top-left corner.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.x() + area.width() / 3, area.y() + area.height() / 3);
    }
    window.show();

    payments::QtPrompt prompt(&window);
    QTimer::singleShot(0, &window, [&] {
        // On success the program ends; after a failure the empty window stays until it is closed.
        if (payments::runCommissionPatch(payments::ProgramFolder::running(), prompt)) QApplication::quit();
    });
    return QApplication::exec();
}
