/*
 * Implements the scripted prompt. Messages are recorded, and a plain OK message returns at once.
 * Questions and file dialogs take their answers from queues filled in advance, and an empty queue
 * fails the test.
 */
#include "tests/ScriptedPrompt.h"

#include <gtest/gtest.h>

namespace payments::testing {

Answer ScriptedPrompt::message(const QString& text, Icon icon, const QString& title, Buttons buttons) {
    // An empty title is recorded as kAppTitle, so tests compare the title the user would see.
    shown_.push_back({text, icon, title.isEmpty() ? kAppTitle : title, buttons});
    if (buttons == Buttons::Ok) return Answer::Ok;
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        // With no queued answer the test fails, and the dismissive choice is returned: Cancel
        // where the buttons offer it, otherwise No.
        return buttons == Buttons::OkCancel || buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
    const Answer a = answers_.front();
    answers_.pop_front();
    return a;
}

QString ScriptedPrompt::openFile(const QString& caption, const QString& folder, const QString& filter) {
    // The caption, folder and filter are joined with bars, so a test can check which dialog was
    // asked for.
    dialogs << caption + QLatin1Char('|') + folder + QLatin1Char('|') + filter;
    if (files_.empty()) {
        ADD_FAILURE() << "unexpected open dialog: " << caption.toStdString();
        return {};
    }
    const QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedPrompt::saveFile(const QString& caption, const QString& folder, const QString& filter) {
    // Save dialogs share the open-dialog queue and record, so choose() feeds both kinds in call
    // order.
    return openFile(caption, folder, filter);
}

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const auto& s : shown_) out << s.text;
    return out;
}

}  // namespace payments::testing
