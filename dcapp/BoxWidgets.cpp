/*
 * Paints mandatory inputs and applies box rules in two ways: line boxes go through a validator
 * that rewrites their text in place, and the multi-line box filters keys, pastes and input-method
 * commits itself. Each path beeps through the prompt when boxText reports a refusal, and inserts
 * only what was kept.
 */
#include "dcapp/BoxWidgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

#include "core/Prompt.h"

namespace payments::dc {

void markMandatory(QWidget* input, bool marked) {
    QPalette p = input->palette();
    p.setColor(QPalette::Base, marked ? kMandatoryColour : kNormalColour);
    input->setPalette(p);
    // Auto-fill is on only while marked; isMarked reads the Base colour alone, not this flag.
    input->setAutoFillBackground(marked);
}

bool isMarked(const QWidget* input) { return input->palette().color(QPalette::Base) == kMandatoryColour; }

BoxValidator::BoxValidator(BoxRule rule, Prompt* prompt, QObject* parent)
    : QValidator(parent), rule_(rule), prompt_(prompt) {}

// Always Acceptable, since refused characters are already removed. The cursor goes to the kept
// length of the text before it: if the rule drops '|', then 'a|b' with the cursor at 2 becomes
// 'ab' with the cursor at 1.
QValidator::State BoxValidator::validate(QString& input, int& pos) const {
    bool refused = false;
    const QString kept = boxText(input, rule_, &refused);
    if (kept != input) {
        pos = static_cast<int>(boxText(input.left(pos), rule_).size());
        input = kept;
    }
    if (refused && prompt_) prompt_->beep();
    return Acceptable;
}

void guardLineEdit(QLineEdit* box, BoxRule rule, Prompt* prompt) {
    box->setValidator(new BoxValidator(rule, prompt, box));
    // textEdited fires only for user edits, so text set from code keeps a mark in place.
    QObject::connect(box, &QLineEdit::textEdited, box, [box] { markMandatory(box, false); });
}

RuledTextEdit::RuledTextEdit(const QString& name, BoxRule rule, Prompt* prompt, QWidget* parent)
    : QPlainTextEdit(parent), rule_(rule), prompt_(prompt) {
    setObjectName(name);
    setTabChangesFocus(true);
}

void RuledTextEdit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);  // moving and selecting only
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
    const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Ignored so that the key reaches the parent widget.
    if (lineBreak && !rule_.multiLine) {
        event->ignore();
        return;
    }
    if (printable) {
        bool refused = false;
        const QString kept = boxText(text, rule_, &refused);
        if (refused && prompt_) prompt_->beep();
        // The rule changed the text, so the kept part is inserted here and the event accepted; the
        // base class never inserts the original.
        if (kept != text) {
            if (!kept.isEmpty()) {
                insertPlainText(kept);
                markMandatory(this, false);
                emit typed();
            }
            event->accept();
            return;
        }
    }
    // Comparing before and after keeps keys that only move or select from emitting typed.
    const QString before = toPlainText();
    QPlainTextEdit::keyPressEvent(event);
    if (toPlainText() != before) {
        markMandatory(this, false);
        emit typed();
    }
}

void RuledTextEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source || !source->hasText()) return;
    bool refused = false;
    const QString kept = boxText(source->text(), rule_, &refused);
    if (refused && prompt_) prompt_->beep();
    // Nothing kept means no insertion, no unmarking and no typed signal.
    if (kept.isEmpty()) return;
    insertPlainText(kept);
    markMandatory(this, false);
    emit typed();
}

void RuledTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (isReadOnly() || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    bool refused = false;
    const QString kept = boxText(commit, rule_, &refused);
    if (refused && prompt_) prompt_->beep();
    if (kept == commit) {
        QPlainTextEdit::inputMethodEvent(event);
    } else {
        // Only the commit string is swapped, over the same replacement range; the preedit and
        // attributes stay as they were.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&filtered);
    }
    if (!kept.isEmpty()) {
        markMandatory(this, false);
        emit typed();
    }
}

}  // namespace payments::dc
