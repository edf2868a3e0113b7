#pragma once
// A Prompt for tests: records every message and answers questions and file dialogs from queues.
#include <QStringList>
#include <deque>
#include <vector>

#include "core/Prompt.h"

namespace payments::testing {

struct Shown {
    QString text;
    Icon icon;
    QString title;
    Buttons buttons;
};

class ScriptedPrompt final : public Prompt {
public:
    // Answers for the next questions, in order. A question with no queued answer fails the test.
    void answer(Answer a) { answers_.push_back(a); }
    // Paths for the next open or save dialogs; an empty path means cancel.
    void choose(const QString& path) { files_.push_back(path); }

    Answer message(const QString& text, Icon icon, const QString& title, Buttons buttons) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    void beep() override { ++beeps; }

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    // The last message's text, or empty.
    QString last() const { return shown_.empty() ? QString() : shown_.back().text; }
    void clear() { shown_.clear(); }
    size_t pendingAnswers() const { return answers_.size(); }

    // Dialog captions, folders and filters asked for.
    QStringList dialogs;
    // How many times a refused keystroke beeped.
    int beeps = 0;

private:
    std::vector<Shown> shown_;
    std::deque<Answer> answers_;
    std::deque<QString> files_;
};

}  // namespace payments::testing
