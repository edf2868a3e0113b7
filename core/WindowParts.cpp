/*
 * Creates the named controls that function windows are built from and sets their accessible names.
 * captionFor reads the flag valueLabel puts on a label, so a caption names an input box for screen
 * readers but leaves a value label to be read by the value showValue gives it. mnemonicsOf walks a
 * window's descendants to collect their Alt+letter keys, and WindowPrompt borrows the prompt it is
 * given or owns one over the window.
 */
#include "core/WindowParts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Prompt.h"

namespace payments {

namespace {
// Marks a value label, so that its caption does not become its accessible name.
constexpr const char* kValueLabel = "paymentsValueLabel";
}  // namespace

QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // This must be set before captionFor is called on the label: until the first showValue its
    // accessible name is empty, and without the flag captionFor would fill it with the caption.
    label->setProperty(kValueLabel, true);
    return label;
}

void showValue(QLabel* label, const QString& value) {
    label->setText(value);
    label->setAccessibleName(value);
}

QLabel* captionFor(const QString& caption, QWidget* box, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(box);
    // A box is read by its caption; a value label is read by the value it shows.
    if (box->accessibleName().isEmpty() && !box->property(kValueLabel).toBool()) {
        QString plain = caption;
        plain.remove(QLatin1Char('&'));
        box->setAccessibleName(plain);
    }
    return label;
}

QMultiHash<QKeySequence, QWidget*> mnemonicsOf(QWidget* window) {
    QMultiHash<QKeySequence, QWidget*> keys;
    auto add = [&keys](const QString& text, QWidget* control) {
        // The key is empty when the text has no '&' mark; "&Save" gives Alt+S.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) keys.insert(key, control);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        // The chain stops at the first kind that matches, and a label without a buddy adds
        // nothing. A tab bar is entered once for each tab that has a mark.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text(), button);
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(label->text(), label);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title(), group);
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i), tabs);
    }
    return keys;
}

QLineEdit* namedTextBox(const QString& name, int maxLength, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

QComboBox* namedCombo(const QString& name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(18);
    return combo;
}

QPushButton* namedButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(true);
    return button;
}

WindowPrompt::WindowPrompt(Prompt* given, QWidget* window) {
    // A given prompt is only borrowed, so it must outlive this object. Without one, a QtPrompt
    // over the window is made and is freed with this object.
    if (!given) own_ = std::make_unique<QtPrompt>(window);
    prompt_ = given ? given : own_.get();
}

WindowPrompt::~WindowPrompt() = default;

}  // namespace payments
