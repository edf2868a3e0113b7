/*
 * Carries out the program's prompts with Qt dialogs placed over the parent widget that QtPrompt
 * holds. message maps the program's icon and button choices onto a QMessageBox, then maps the
 * pressed button back to an Answer. Before the open and save dialogs are shown, the system's
 * pipe-separated filters are turned into Qt's form.
 */
#include "core/Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace payments {

namespace {
// The system's filters are written "Caption (*.ext)|*.ext|..."; Qt wants "Caption (*.ext);;...".
QString qtFilter(const QString& filter) {
    // A filter with no pipe is taken as already being in Qt's form and passes through unchanged.
    if (!filter.contains(QLatin1Char('|'))) return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Only the even-indexed parts, the captions, are kept, because each caption already names its
    // patterns. "Text (*.txt)|*.txt|All (*.*)|*.*" becomes "Text (*.txt);;All (*.*)", and a
    // trailing part with no partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
    return out.join(QStringLiteral(";;"));
}
}  // namespace

Answer QtPrompt::message(const QString& text, Icon icon, const QString& title, Buttons buttons) {
    QMessageBox box(parent_);
    // An empty title falls back to the application title.
    box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
    box.setText(text);
    switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
    }
    switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // Any result other than Yes, No or Cancel, Ok included, is reported as Ok.
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return Answer::Ok;
    }
}

QString QtPrompt::openFile(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, caption, folder, qtFilter(filter));
}

QString QtPrompt::saveFile(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, caption, folder, qtFilter(filter));
}

void QtPrompt::beep() { QApplication::beep(); }

}  // namespace payments
