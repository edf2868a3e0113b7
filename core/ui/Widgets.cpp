/*
 * Builds the small widgets the core windows share and keeps the single UiTimings instance. Each
 * factory creates a Qt widget owned by the given parent, sets its object name and a few options,
 * and returns it. ClickLabel turns left-button presses and double clicks into signals.
 */
#include "core/ui/Widgets.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "core/ui/Timings.h"

namespace payments {

// A function-local static is created on the first call, and every caller then gets that same
// instance.
UiTimings& uiTimings() {
    static UiTimings t;
    return t;
}

// The label is not placed in any layout here; the caller positions both the label and its box.
QLabel* captionLabel(const QString& text, QWidget* box, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(box);
    return label;
}

QLineEdit* textBox(const QString& name, QWidget* parent, bool masked) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (masked) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
    }
    return box;
}

QPushButton* commandButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(true);
    return button;
}

QListWidget* listBox(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    return list;
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    // Only the left button emits the signal. The base handler runs for every button, so QLabel's
    // own press handling is kept.
    if (event->button() == Qt::LeftButton) emit clicked();
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

}  // namespace payments
