#pragma once
// Building blocks shared by the function windows: named controls, captions with buddies, and the
// prompt a window reports through. Windows close through closeWindow (core/ui/WindowRegistry.h).
#include <QKeySequence>
#include <QMultiHash>
#include <QString>
#include <memory>

#include "core/ui/WindowRegistry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace payments {

class Prompt;

// A caption label whose buddy is the box, so the "&" mnemonic moves the focus there and assistive
// technology reads the box by its caption.
QLabel* captionFor(const QString& caption, QWidget* box, QWidget* parent);
// A label that shows a value (a total, a count) beside its caption label (captionFor). Screen
// readers read the value itself; the caption names it.
QLabel* valueLabel(const QString& name, QWidget* parent);
// Shows a value in a value label and gives the same text to screen readers.
void showValue(QLabel* label, const QString& value);
// A text box with its object name and the most characters it takes (0: no limit).
QLineEdit* namedTextBox(const QString& name, int maxLength, QWidget* parent);
// A drop-down list (not editable) with its object name.
QComboBox* namedCombo(const QString& name, QWidget* parent);
// A button with its object name and caption; Enter presses it when it has the focus.
QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent);

// The Alt+letter keys a window's own controls answer to, each with the control that carries it:
// buttons, check and option boxes, captions with a buddy, group box titles and tabs. Controls
// hidden within the window are left out. Two controls under one key in the same window clash.
QMultiHash<QKeySequence, QWidget*> mnemonicsOf(QWidget* window);

// The prompt a window reports through: the one given (tests), or message boxes over the window.
class WindowPrompt {
public:
    WindowPrompt(Prompt* given, QWidget* window);
    ~WindowPrompt();
    WindowPrompt(const WindowPrompt&) = delete;
    WindowPrompt& operator=(const WindowPrompt&) = delete;
    Prompt& get() { return *prompt_; }

private:
    std::unique_ptr<Prompt> own_;
    Prompt* prompt_;
};

}  // namespace payments
