/*
 * Builds the two control panels as grids of picture-and-caption pairs and decides what
 * double-clicking each entry does. addPair creates a pair, stores the caption in labels_ and
 * connects a single click to highlight and a double click to open, passing the entry number.
 * FormControlPanal asks userPanelAction, which checks the login name from the run state, and shows
 * any refusal through the database object's prompt. FormControlPanalIT asks itPanelAction, which
 * checks no user, and its two buttons run the second-database convert and check on the run state's
 * database object.
 */
#include "core/ui/ControlPanels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/Artwork.h"
#include "core/ui/SecondDatabase.h"
#include "core/ui/Widgets.h"
#include "core/ui/WindowRegistry.h"

namespace payments {

// Entries 1 and 2 need ITAdmin or DBAdmin, entry 4 needs ITAdmin, and entries 3 and 5 are open to
// anyone. The names must match exactly, so "itadmin" is refused. Any other number returns an
// action with neither window nor refusal, and open does nothing with it.
PanelAction userPanelAction(int entry, const QString& loginUser) {
    const bool itAdmin = loginUser == QLatin1String("ITAdmin");
    const bool dbAdmin = loginUser == QLatin1String("DBAdmin");
    switch (entry) {
        case 1:
            if (itAdmin || dbAdmin) return {QStringLiteral("FormAddUser"), {}};
            return {{}, QStringLiteral("Access Denied......")};
        case 2:
            if (itAdmin || dbAdmin) return {QStringLiteral("FormModUser"), {}};
            return {{}, QStringLiteral("Access Denied......")};
        case 3:
            return {QStringLiteral("FormChangePass"), {}};
        case 4:
            if (itAdmin) return {QStringLiteral("FormLevelNames"), {}};
            return {{}, QStringLiteral("Access Denied........")};
        case 5:
            return {QStringLiteral("FormPerticular"), {}};
        default:
            return {};
    }
}

PanelAction itPanelAction(int entry) {
    // The numbers are the ones given to addPair, not grid positions; entries 2, 4, 5 and 7 fall
    // through to the default.
    switch (entry) {
        case 1:
            return {QStringLiteral("FormLevelNames"), {}};
        case 3:
            return {QStringLiteral("FormAddRemoveCustomer"), {}};
        case 6:
            return {QStringLiteral("FormCustomerFormat"), {}};
        default:
            return {};  // forms, DC parameters and the two password entries open nothing
    }
}

ClickLabel* PanelWindow::label(int number) const {
    // Finds the caption named "Label<n>". Only captions are stored, never pictures, and a number
    // that was never added yields null.
    for (ClickLabel* l : labels_)
        if (l->objectName() == QStringLiteral("Label%1").arg(number)) return l;
    return nullptr;
}

void PanelWindow::highlight(int number) {
    // Every caption is reset and only the matching one gets kHighlightColour, so at most one is
    // highlighted; a number with no caption clears them all. The window colour is only painted
    // while autoFillBackground is on.
    for (ClickLabel* l : labels_) {
        const bool on = l->objectName() == QStringLiteral("Label%1").arg(number);
        l->setAutoFillBackground(on);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, on ? QColor(kHighlightColour) : palette().color(QPalette::Window));
        l->setPalette(pal);
    }
}

bool PanelWindow::isHighlighted(int number) const {
    const ClickLabel* l = label(number);
    // Checks both the fill flag and the colour, since a palette colour shows nothing while filling
    // is off.
    return l && l->autoFillBackground() && l->palette().color(QPalette::Window) == QColor(kHighlightColour);
}

QWidget* PanelWindow::addPair(int number, const QString& caption, int art) {
    auto* cell = new QWidget(this);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    auto* picture = new ClickLabel(cell);
    picture->setObjectName(QStringLiteral("Picture%1").arg(number));
    // The int is cast back to Art; the constructors pass static_cast<int>(Art::...).
    picture->setPixmap(artwork(static_cast<Art>(art), 56));
    picture->setAlignment(Qt::AlignCenter);
    picture->setCursor(Qt::PointingHandCursor);
    auto* text = new ClickLabel(cell);
    text->setObjectName(QStringLiteral("Label%1").arg(number));
    text->setText(caption);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setFixedWidth(120);
    text->setMinimumHeight(36);
    text->setCursor(Qt::PointingHandCursor);
    layout->addWidget(picture);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    labels_ << text;
    // Clicking the picture highlights the caption. A double click passes true from the picture and
    // false from the caption, and both open methods ignore that flag.
    connect(picture, &ClickLabel::clicked, this, [this, number] { highlight(number); });
    connect(text, &ClickLabel::clicked, this, [this, number] { highlight(number); });
    connect(picture, &ClickLabel::doubleClicked, this, [this, number] { open(number, true); });
    connect(text, &ClickLabel::doubleClicked, this, [this, number] { open(number, false); });
    return cell;
}

namespace {
Prompt* promptOfRun() {
    // Returns null when there is no database object; callers then drop the refusal message without
    // showing it.
    AddUPDate* db = runState().DBObject;
    return db ? &db->prompt() : nullptr;
}
}  // namespace

FormControlPanal::FormControlPanal(QWidget* parent) : PanelWindow(parent) {
    setObjectName(QStringLiteral("FormControlPanal"));
    setWindowTitle(QStringLiteral("Control Panal"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(14);
    grid->addWidget(addPair(1, QStringLiteral("Add New User Account"), static_cast<int>(Art::UserAdd)), 0, 0);
    grid->addWidget(addPair(2, QStringLiteral("Modify User Account"), static_cast<int>(Art::UserEdit)), 0, 1);
    grid->addWidget(addPair(3, QStringLiteral("Change User               Password"), static_cast<int>(Art::Key)), 0, 2);
    grid->addWidget(addPair(4, QStringLiteral("Set Level Name"), static_cast<int>(Art::Levels)), 1, 0);
    grid->addWidget(addPair(5, QStringLiteral("Templates"), static_cast<int>(Art::Templates)), 1, 1);
}

void FormControlPanal::open(int number, bool /*picture*/) {
    // The login name is read at each double click, so a change of user takes effect at once.
    const PanelAction action = userPanelAction(number, runState().LoginUser);
    // The refusal is checked first; an action that names a window carries no refusal.
    if (!action.refusal.isEmpty()) {
        if (Prompt* prompt = promptOfRun()) prompt->message(action.refusal, Icon::Critical);
        return;
    }
    if (!action.window.isEmpty()) openWindow(action.window);
}

FormControlPanalIT::FormControlPanalIT(QWidget* parent) : PanelWindow(parent) {
    setObjectName(QStringLiteral("FormControlPanalIT"));
    setWindowTitle(QStringLiteral("IT Control Panel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    grid->addWidget(addPair(1, QStringLiteral("Set Level Name"), static_cast<int>(Art::Levels)), 0, 0);
    grid->addWidget(addPair(6, QStringLiteral("MORV Parameters"), static_cast<int>(Art::Parameters)), 0, 1);
    grid->addWidget(addPair(2, QStringLiteral("Add / Modify Forms"), static_cast<int>(Art::Forms)), 0, 2);
    grid->addWidget(addPair(3, QStringLiteral("Add /Remove Customers"), static_cast<int>(Art::Customers)), 0, 3);
    // The grid is laid out in a different order from the entry numbers, so entry 7 sits at row 1,
    // column 0.
    grid->addWidget(addPair(7, QStringLiteral("DC Parameters"), static_cast<int>(Art::Document)), 1, 0);
    grid->addWidget(addPair(4, QStringLiteral("Change DB Password"), static_cast<int>(Art::Database)), 1, 1);
    grid->addWidget(addPair(5, QStringLiteral("Change ITAdmin Password"), static_cast<int>(Art::Lock)), 1, 2);
    outer->addLayout(grid);

    auto* maintenance = new QGroupBox(QStringLiteral("Second Database"), this);
    maintenance->setObjectName(QStringLiteral("Frame1"));
    auto* buttons = new QHBoxLayout(maintenance);
    auto* convert = commandButton(QStringLiteral("Command1"), QStringLiteral("Convert"), maintenance);
    auto* check = commandButton(QStringLiteral("Command2"), QStringLiteral("Check"), maintenance);
    buttons->addWidget(convert);
    buttons->addWidget(check);
    buttons->addStretch();
    outer->addWidget(maintenance);
    connect(convert, &QPushButton::clicked, this, &FormControlPanalIT::Command1_Click);
    connect(check, &QPushButton::clicked, this, &FormControlPanalIT::Command2_Click);
}

void FormControlPanalIT::open(int number, bool /*picture*/) {
    // A picture opens what its caption opens.
    const PanelAction action = itPanelAction(number);
    if (!action.window.isEmpty()) openWindow(action.window);
}

void FormControlPanalIT::Command1_Click() {
    AddUPDate* db = runState().DBObject;
    // Without a database object the button does nothing; otherwise the convert runs on it and
    // reports through its prompt.
    if (!db) return;
    runConvert(*db, db->prompt());
}

void FormControlPanalIT::Command2_Click() {
    AddUPDate* db = runState().DBObject;
    // As with Convert, Check needs the database object and reports through its prompt.
    if (!db) return;
    runCheck(*db, db->prompt());
}

}  // namespace payments
