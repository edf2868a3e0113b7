#pragma once
// Small building blocks shared by the core windows.
#include <QLabel>
#include <QString>

class QLineEdit;
class QPushButton;
class QListWidget;

namespace payments {

// A caption label whose buddy is the box, so its "&" mnemonic moves the focus there.
QLabel* captionLabel(const QString& text, QWidget* box, QWidget* parent);
// A text box with an object name; masked boxes show "*".
QLineEdit* textBox(const QString& name, QWidget* parent, bool masked = false);
// A button with an object name that also answers Enter when it has the focus.
QPushButton* commandButton(const QString& name, const QString& caption, QWidget* parent);
QListWidget* listBox(const QString& name, QWidget* parent);

// A label that reports single and double clicks (the control panels' pictures and captions).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) {}

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace payments
