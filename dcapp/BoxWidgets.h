#pragma once
// Input boxes of the documentary-credit windows. Whatever is typed, pasted or dropped passes the
// box's rule (dcapp/DCIUtils.h, boxText): "|", "~", the grave accent and characters an application
// file cannot hold never get in, letters become capitals where the rule says so, and a key the
// rule's filter refuses beeps through the prompt. Every accepted keystroke is reported (typed), so
// a window can paint the box white again and note that the user typed.
#include <QColor>
#include <QPlainTextEdit>
#include <QValidator>

#include "dcapp/DCIUtils.h"

class QLineEdit;

namespace payments {
class Prompt;
}

namespace payments::dc {

// Light yellow marks a mandatory input that failed its check; white is normal.
inline const QColor kMandatoryColour(255, 255, 192);
inline const QColor kNormalColour(255, 255, 255);
// Paints the input's background light yellow (marked) or white.
void markMandatory(QWidget* input, bool marked);
// Whether the input is painted light yellow.
bool isMarked(const QWidget* input);

// Applies a box rule to a line box (typing and pasting alike).
class BoxValidator final : public QValidator {
    Q_OBJECT
public:
    BoxValidator(BoxRule rule, Prompt* prompt, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    BoxRule rule_;
    Prompt* prompt_;
};

// Gives the line box its rule; textEdited (typing or pasting) paints it white again.
void guardLineEdit(QLineEdit* box, BoxRule rule, Prompt* prompt);

// A multi-line box with a rule. Tab moves the focus on, as in every other box.
class RuledTextEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    RuledTextEdit(const QString& name, BoxRule rule, Prompt* prompt, QWidget* parent);

signals:
    // A key or a paste changed the text.
    void typed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    // Text composed by an input method (dead keys, compose sequences) passes the rule too.
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    BoxRule rule_;
    Prompt* prompt_;
};

}  // namespace payments::dc
