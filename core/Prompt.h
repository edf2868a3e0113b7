#pragma once
// The one way the program talks to its user: message boxes, questions and file dialogs.
// Windows and operations receive a Prompt; the program passes a QtPrompt, tests a scripted one.
#include <QString>

class QWidget;

namespace payments {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

inline const QString kAppTitle = QStringLiteral("Payments");

class Prompt {
public:
    Prompt() = default;
    Prompt(const Prompt&) = delete;
    Prompt& operator=(const Prompt&) = delete;
    virtual ~Prompt() = default;

    // Shows a message box; the title defaults to the application's title.
    virtual Answer message(const QString& text, Icon icon = Icon::None, const QString& title = QString(),
                           Buttons buttons = Buttons::Ok) = 0;
    // Open and save dialogs: an empty result means the user cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    // The short warning sound of a refused keystroke. Silent unless the prompt has a speaker.
    virtual void beep() {}

    // Shorthands for the common boxes.
    void info(const QString& text, const QString& title = QString()) { message(text, Icon::Information, title); }
    void critical(const QString& text, const QString& title = QString()) { message(text, Icon::Critical, title); }
    void exclamation(const QString& text, const QString& title = QString()) { message(text, Icon::Exclamation, title); }
    bool askYesNo(const QString& text, const QString& title = QString(), Icon icon = Icon::Question) {
        return message(text, icon, title, Buttons::YesNo) == Answer::Yes;
    }
};

// Real dialogs over the given parent widget (may be null).
class QtPrompt final : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    Answer message(const QString& text, Icon icon, const QString& title, Buttons buttons) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    void beep() override;

private:
    QWidget* parent_;
};

}  // namespace payments
