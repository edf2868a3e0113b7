#pragma once
// The two control panels: FormControlPanal ("Control Panal", every user) and FormControlPanalIT
// ("IT Control Panel", level "All"). Each shows its functions as picture and caption pairs; a click
// highlights the pair's caption, a double click opens the function.
#include <QList>
#include <QString>
#include <QWidget>

namespace payments {

class ClickLabel;

// What a double click on a panel entry does: open a window, or refuse with a message.
struct PanelAction {
    QString window;   // window class name to open; empty: nothing
    QString refusal;  // message shown instead (critical); empty: allowed
};

// FormControlPanal, entries 1 to 5 (Label1/Picture1 ...). The login name compares exactly.
PanelAction userPanelAction(int entry, const QString& loginUser);
// FormControlPanalIT, entries by label number 1 to 7; the panel checks no login name.
PanelAction itPanelAction(int entry);

inline const QString kHighlightColour = QStringLiteral("#80ff80");

// Shared by both panels: the pairs and their highlighting.
class PanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit PanelWindow(QWidget* parent) : QWidget(parent) {}
    // The label of that number, or null.
    ClickLabel* label(int number) const;
    // Highlights one caption and resets every other one.
    void highlight(int number);
    bool isHighlighted(int number) const;
    // A double click on the picture (true) or the caption (false) of an entry.
    virtual void open(int number, bool picture) = 0;

protected:
    // Adds the pair Picture<n>/Label<n> as one cell.
    QWidget* addPair(int number, const QString& caption, int art);

    QList<ClickLabel*> labels_;
};

class FormControlPanal : public PanelWindow {
    Q_OBJECT
public:
    explicit FormControlPanal(QWidget* parent = nullptr);
    void open(int number, bool picture) override;
};

class FormControlPanalIT : public PanelWindow {
    Q_OBJECT
public:
    explicit FormControlPanalIT(QWidget* parent = nullptr);
    void open(int number, bool picture) override;
    void Command1_Click();  // Convert
    void Command2_Click();  // Check
};

}  // namespace payments
