// Development aid, not a test: the application editor inside a main window of 1280x800, empty and
// filled in, saved as PNG pictures for looking at it as a user.
//     xvfb-run -a build/tests/dcapp_grab_editor <output folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include "core/ui/MainWindow.h"
#include "dcapp/EditorWindow.h"
#include "tests/TempProgram.h"

using namespace payments;
using namespace payments::dc;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    testing::TempProgram program;
    const QString data = qEnvironmentVariable("PAYMENTS_DATA_DIR", QStringLiteral("data"));
    // Copies the two parameter files into the temporary program, as the editor test fixture does.
    for (const char* f : {"DC/dcicombo.par", "DC/document.par"}) {
        QFile in(data + QLatin1Char('/') + QLatin1String(f));
        in.open(QIODevice::ReadOnly);
        program.writeFile(QLatin1String(f), in.readAll());
    }
    // The main window gets the same size as in the editor tests.
    MainWindow main(program.folder(), program.prompt());
    main.resize(1280, 770);
    main.show();
    // newDocumentWindow opens the editor inside the main window's MDI area, where it is found
    // again further down.
    DCIfMain* editor = newDocumentWindow(program.db());
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/editor-empty.png"));

    // The boxes are set directly in the editor's state, without keys; render() then puts that
    // state into the controls.
    ApplicationEditor& e = editor->editor();
    e.box[Box::Beneficiary] = QStringLiteral("HARBOUR EXPORTS PTE LTD");
    e.box[Box::Amount] = QStringLiteral("25000.00");
    e.box[Box::Tolerance] = QStringLiteral("5");
    e.box[Box::Shipment] = QStringLiteral("15 Jan 2027");
    e.box[Box::Expiry] = QStringLiteral("5 Feb 2027");
    e.box[Box::Goods1] = QStringLiteral("HS CODE 8471.30");
    e.box[Box::Goods2] = QStringLiteral("PORTABLE COMPUTERS, 200 UNITS");
    e.chooseOption(1);
    e.chooseTenor(1);
    e.box[Box::TenorDays] = QStringLiteral("60");
    // Leaving the expiry box runs the same handling as a user leaving it, after all the boxes are
    // filled.
    e.leave(Box::Expiry);
    editor->render();
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/editor-filled.png"));
    // A failed check: the mandatory boxes in light yellow.
    e.box[Box::Amount].clear();
    e.box[Box::TenorDays].clear();
    e.checkApplication();
    editor->render();
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/editor-check.png"));
    // The first sub-window is the editor opened above; maximised, it fills the MDI area.
    auto* sub = main.mdiArea()->subWindowList().first();
    sub->showMaximized();
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/editor-maximized.png"));
    auto* scroll = editor->findChild<QScrollArea*>(QStringLiteral("DCIfMainScroll"));
    // Scrolls the editor's named scroll area to its end so the picture shows the lowest controls.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QApplication::processEvents();
    main.grab().save(out + QStringLiteral("/editor-bottom.png"));
    return 0;
}
