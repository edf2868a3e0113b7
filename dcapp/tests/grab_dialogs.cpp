// Development aid, not a test: shows each dialog of the documentary-credit editor, primed as the
// editor primes it, and saves a picture of each as PNG.
//     xvfb-run -a build/tests/dcapp_grab_dialogs <output folder>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <functional>
#include <vector>

#include "core/ProgramFolder.h"
#include "dcapp/DialogWindows.h"
#include "tests/ScriptedPrompt.h"

using namespace payments;
using namespace payments::dc;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The output folder is the first argument, or the current folder when none is given.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    testing::ScriptedPrompt prompt;
    // The parameter files are read from PAYMENTS_DATA_DIR, or from "data" when it is not set.
    const ProgramFolder data(qEnvironmentVariable("PAYMENTS_DATA_DIR", QStringLiteral("data")));

    // Each entry pairs the picture's file name with a factory that makes and primes one dialog.
    // The dialog is deleted again after its picture is taken.
    const std::vector<std::pair<QString, std::function<QDialog*()>>> dialogs{
        {QStringLiteral("frmDate"), [&] { return new frmDate(&prompt); }},
        {QStringLiteral("DCIpp"),
         [&] {
             auto* d = new DCIpp(&prompt);
             d->setWindowTitle(QStringLiteral("Document 1 - Enter Additional Documents"));
             d->firstButton()->setText(QStringLiteral("&Update"));
             d->setText(QStringLiteral("ALL CHARGES OUTSIDE ALDMOUTH ARE FOR THE BENEFICIARY'S ACCOUNT"));
             return d;
         }},
        {QStringLiteral("DCIf2"),
         [&] {
             auto* d = new DCIf2(&prompt);
             d->setLines({"12 SEA STREET", "ALDMOUTH", ""});
             return d;
         }},
        {QStringLiteral("DCIf2-bank"),
         [&] {
             auto* d = new DCIf2(&prompt);
             d->setAdvisingBankMode(true);
             d->setBank(QStringLiteral("HARBOUR BANK"));
             return d;
         }},
        {QStringLiteral("DCIf4"),
         [&] {
             auto* d = new DCIf4(&prompt);
             d->setWindowTitle(QStringLiteral("Document 1 - DCI User Data"));
             d->setAccounts({"000111222333", "000444555666"}, QString());
             return d;
         }},
        {QStringLiteral("DCIf5"),
         [&] {
             auto* d = new DCIf5(data, &prompt);
             d->setWindowTitle(QStringLiteral("Document 1 - Enter Documents Required"));
             // The second argument is a zero-based index, so 6 selects "CIF".
             d->setTradeTerms({"EXW", "FOB", "FAS", "FCA", "CFR", "CPT", "CIF", "CIP"}, 6);
             d->setModes({"SEA", "AIR"}, 0);
             d->setNamedPlace(QStringLiteral("ALDMOUTH"));
             return d;
         }},
    };
    for (const auto& [name, make] : dialogs) {
        QDialog* d = make();
        d->show();
        // The documents dialog is shown first. Its count and reference boxes are then filled, and
        // createDocuments builds the text so that the picture shows it.
        if (name == QLatin1String("DCIf5")) {
            d->findChild<QLineEdit*>(QStringLiteral("DCIinc_0"))->setText(QStringLiteral("3"));
            d->findChild<QLineEdit*>(QStringLiteral("DCIinc_1"))->setText(QStringLiteral("PI/118 OF 2 MAR 2026"));
            d->findChild<QLineEdit*>(QStringLiteral("DCIinc_2"))->setText(QStringLiteral("7"));
            static_cast<DCIf5*>(d)->createDocuments();
        }
        // Lets the layout and painting run before the grab.
        QApplication::processEvents();
        // grab renders the dialog into a pixmap, which is saved as <name>.png.
        d->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        delete d;
    }
    return 0;
}
