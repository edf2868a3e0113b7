/*
 * Builds the editor window around the screenless ApplicationEditor, together with the
 * database-backed applicant source and the widget dialogs it works through. Every user action (a
 * key, a list choice, a click, leaving a box) is handed to the editor, and then render() copies
 * the editor's whole state back onto the widgets. Because render() blocks the widgets' signals
 * while it writes, these handlers never fire from the window's own changes. The main window
 * reaches the editor only through newDocumentWindow, openDocumentWindow and the two menu actions
 * that registerDcEditor installs.
 */
#include "dcapp/EditorWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "dcapp/Bank.h"
#include "dcapp/BoxWidgets.h"
#include "dcapp/DialogWindows.h"

namespace payments::dc {

namespace {

// Gives the object name the window uses for control `index` of a kind, e.g. ("DCIin", 5) ->
// "DCIin_5".
QString indexed(const char* name, int index) { return QLatin1String(name) + QLatin1Char('_') + QString::number(index); }

const QString kOpenFilter = QStringLiteral("DC Application Files (*.dca)|*.dca");

// Every box takes capitals; the amount digits and "." (keystroke filter mode 2), the tolerance and
// the tenor days digits (mode 1). Pasted text passes the same rule.
BoxRule ruleOf(int index) {
    // Every box gets the capitals flag and key mode 0, and only box 10 has the middle flag set.
    // Example: box 6 ends as {true, false, 2}, box 8 as {true, false, 1}.
    BoxRule rule{true, index == Box::Goods4, 0};
    if (index == Box::Amount) rule.keyMode = 2;
    if (index == Box::Tolerance || index == Box::TenorDays) rule.keyMode = 1;
    return rule;
}

// A box's width in average characters.
void widthInCharacters(QWidget* box, int characters) {
    // The 12 pixels added on top of the character widths leave room for the box's frame and
    // margins, so a 4-character box still shows four average characters.
    box->setMinimumWidth(box->fontMetrics().averageCharWidth() * characters + 12);
}

QLabel* plainLabel(const QString& text, QWidget* parent, const QString& name = QString()) {
    auto* label = new QLabel(text, parent);
    // The name is set only when one is given, so unnamed captions keep Qt's empty object name.
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

}  // namespace

// ---- ApplicantTable ----

std::optional<std::vector<Applicant>> ApplicantTable::applicants() {
    // Each row of Applicant becomes one entry in query order. A DbError at any point drops the
    // partial list, shows the database's message and returns nothing.
    try {
        std::vector<Applicant> out;
        auto rs = db_.query(QStringLiteral("SELECT ApplicantID, ApplicantName FROM Applicant"));
        for (; !rs->isEOF(); rs->MoveNext()) out.push_back({rs->text(QStringLiteral("ApplicantID")), rs->text(QStringLiteral("ApplicantName"))});
        return out;
    } catch (const DbError& e) {
        prompt_.critical(e.message());
        return std::nullopt;
    }
}

std::optional<std::array<QString, 3>> ApplicantTable::address(const QString& applicantId) {
    try {
        auto rs = db_.query(QStringLiteral("SELECT ApplicantAddress1, ApplicantAddress2, ApplicantAddress3 FROM Applicant "
                                           "WHERE ApplicantID = ?"),
                            {applicantId});
        // An identifier with no row gives nothing, the same as a failed read. The editor cannot
        // tell the two cases apart, except that a failure has already been reported.
        if (rs->isEOF()) return std::nullopt;
        return std::array<QString, 3>{rs->text(QStringLiteral("ApplicantAddress1")),
                                      rs->text(QStringLiteral("ApplicantAddress2")),
                                      rs->text(QStringLiteral("ApplicantAddress3"))};
    } catch (const DbError& e) {
        prompt_.critical(e.message());
        return std::nullopt;
    }
}

// No account rows give an empty list, not nothing. Only a DbError gives nothing, after its message
// has been shown.
std::optional<QStringList> ApplicantTable::accounts(const QString& applicantId) {
    try {
        QStringList out;
        auto rs = db_.query(QStringLiteral("SELECT AccountNumber FROM ApplicantAccounts WHERE ApplicantID = ?"),
                            {applicantId});
        for (; !rs->isEOF(); rs->MoveNext()) out << rs->text(QStringLiteral("AccountNumber"));
        return out;
    } catch (const DbError& e) {
        prompt_.critical(e.message());
        return std::nullopt;
    }
}

// ---- WidgetDialogs ----

WidgetDialogs::WidgetDialogs(ProgramFolder folder, Prompt& prompt, QWidget* owner)
    : folder_(std::move(folder)), prompt_(prompt), owner_(owner) {}

// The picker is created with owner_ as its Qt parent, so the owner deletes it. The default
// destructor must not delete it as well.
WidgetDialogs::~WidgetDialogs() = default;  // the picker is the owner's child

std::optional<QDate> WidgetDialogs::pickDate(const QDate& initial) {
    // The date picker is made once, on first use, and reused by later calls. Every other dialog
    // below is built fresh for each request.
    if (!picker_) picker_ = new frmDate(&prompt_, owner_);
    picker_->setDate(initial);
    picker_->exec();
    // A cancelled picker leaves the box as it was. Otherwise the picked date is returned even when
    // it equals the initial one.
    if (picker_->cancelled()) return std::nullopt;
    return picker_->date();
}

bool WidgetDialogs::address(Address& request) {
    DCIf2 dialog(&prompt_, owner_);
    dialog.setWindowTitle(request.caption);
    dialog.setAdvisingBankMode(request.advisingBank);
    dialog.setBank(request.bank);
    dialog.setLines(request.lines);
    dialog.exec();
    // On cancel the request is left exactly as the caller filled it, so the editor sees its own
    // values unchanged.
    if (dialog.cancelled()) return false;
    request.bank = dialog.bank();
    request.lines = dialog.lines();
    return true;
}

// The DCIpp dialog is unlocked, and its first button is given the request's caption and is not the
// default. This way Enter in the text does not press that button.
bool WidgetDialogs::freeText(FreeText& request) {
    DCIpp dialog(&prompt_, owner_);
    dialog.setWindowTitle(request.caption);
    dialog.setText(request.text);
    dialog.setLocked(false);
    dialog.firstButton()->setText(request.buttonCaption);
    dialog.firstButton()->setDefault(false);
    dialog.exec();
    if (dialog.cancelled()) return false;
    request.text = dialog.text();
    return true;
}

// DCIf5 gets the program folder in addition to the prompt. The lists go in with their current
// indexes, and on confirmation only the indexes come back, never the item lists.
bool WidgetDialogs::documents(Documents& request) {
    DCIf5 dialog(folder_, &prompt_, owner_);
    dialog.setWindowTitle(request.caption);
    dialog.setTradeTerms(request.tradeTerms, request.tradeTerm);
    dialog.setModes(request.modes, request.mode);
    dialog.setNamedPlace(request.namedPlace);
    dialog.setDocuments(request.documents);
    dialog.setAdditionalDocuments(request.additional);
    dialog.exec();
    if (dialog.cancelled()) return false;
    request.tradeTerm = dialog.tradeTermIndex();
    request.mode = dialog.modeIndex();
    request.namedPlace = dialog.namedPlace();
    request.documents = dialog.documents();
    request.additional = dialog.additionalDocuments();
    return true;
}

// The completed flag is set before the accounts and entries. On confirmation all three come back:
// the flag, the chosen account and the four entries.
bool WidgetDialogs::userData(UserData& request) {
    DCIf4 dialog(&prompt_, owner_);
    dialog.setWindowTitle(request.caption);
    dialog.setCompleted(request.completed);
    dialog.setAccounts(request.accounts, request.account);
    dialog.setEntries(request.entries);
    dialog.exec();
    if (dialog.cancelled()) return false;
    request.completed = dialog.completed();
    request.account = dialog.account();
    request.entries = dialog.entries();
    return true;
}

// ---- DCIfMain ----

DCIfMain::DCIfMain(AddUPDate& db, ProgramFolder folder, Prompt* prompt, QWidget* parent, EditorDialogs* dialogs)
    : QWidget(parent), prompt_(prompt, this), source_(db, prompt_.get()) {
    // The window's own WidgetDialogs is used only when no dialogs are passed in. Tests pass their
    // own, and the window then owns nothing.
    setObjectName(QStringLiteral("DCIfMain"));
    if (!dialogs) {
        ownDialogs_ = std::make_unique<WidgetDialogs>(folder, prompt_.get(), this);
        dialogs = ownDialogs_.get();
    }
    // The editor must exist before build(), because build's handlers and render() dereference
    // editor_. open() runs after build so the state it fills is then copied onto the finished
    // widgets by render().
    editor_ = std::make_unique<ApplicationEditor>(folder, source_, *dialogs, prompt_.get());
    build();
    editor_->open();
    render();
}

// closing_ is set first so that focus-out events during teardown do not run leave(). closed() is
// harmless if closeEvent already called it, since it counts the window off only once.
DCIfMain::~DCIfMain() {
    closing_ = true;
    editor_->closed();
}

// Every control is created on one content widget, which later goes into the scroll area. The
// arrays DCIin_, DCIcmb_, DCIchk_, DCIopt_ and DCIop2_ are indexed exactly as the editor's state.
void DCIfMain::build() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("DCIfMainContent"));

    // The boxes, named DCIin_<index>; box 10 holds up to four lines.
    for (int i = 0; i < kBoxCount; ++i) {
        QWidget* box = nullptr;
        // Only box 10 is multi-line: four text lines plus 12 pixels of frame. Its typed signal
        // reports the whole plain text to the editor.
        if (i == Box::Goods4) {
            auto* text = new RuledTextEdit(indexed("DCIin", i), ruleOf(i), &prompt_.get(), content);
            text->setFixedHeight(text->fontMetrics().lineSpacing() * 4 + 12);
            connect(text, &RuledTextEdit::typed, this, [this, i, text] {
                editor_->edited(i, text->toPlainText());
                render();
            });
            box = text;
        } else {
            QLineEdit* line = namedTextBox(indexed("DCIin", i), 0, content);
            // The date boxes get no guard, because their keys never reach the box as text. boxKey
            // turns them into date-picker requests.
            if (ApplicationEditor::isDateBox(i)) {
                // Dates come from the picker: no paste, no drop, no menu.
                line->setContextMenuPolicy(Qt::NoContextMenu);
                line->setAcceptDrops(false);
                line->setPlaceholderText(QStringLiteral("type to pick a date"));
            } else {
                guardLineEdit(line, ruleOf(i), &prompt_.get());
            }
            // textEdited fires only for user edits, not for setText, so the window's own writes in
            // setBoxText never come back here.
            connect(line, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                editor_->edited(i, text);
                render();
            });
            box = line;
        }
        // The window filters every box's key presses and focus-outs itself (see eventFilter). This
        // is how typing goes through the editor's keyPress and leaving goes through leave.
        box->installEventFilter(this);
        DCIin_[static_cast<size_t>(i)] = box;
    }
    // The cast holds only for indexes other than box 10, which is the single multi-line box.
    auto line = [this](int i) { return static_cast<QLineEdit*>(DCIin_[static_cast<size_t>(i)]); };
    widthInCharacters(DCIin_[Box::Amount], 18);
    line(Box::Tolerance)->setMaxLength(3);
    widthInCharacters(DCIin_[Box::Tolerance], 4);
    // The tolerance box's maximum width is capped at its minimum plus 8 pixels, so the layout
    // cannot stretch a 3-character box.
    DCIin_[Box::Tolerance]->setMaximumWidth(DCIin_[Box::Tolerance]->minimumWidth() + 8);
    line(Box::TenorDays)->setMaxLength(3);
    widthInCharacters(DCIin_[Box::TenorDays], 4);
    DCIin_[Box::TenorDays]->setMaximumWidth(DCIin_[Box::TenorDays]->minimumWidth() + 8);
    widthInCharacters(DCIin_[Box::Shipment], 14);
    widthInCharacters(DCIin_[Box::Expiry], 14);

    for (int i = 0; i < kListCount; ++i) {
        QComboBox* list = namedCombo(indexed("DCIcmb", i), content);
        // The applicant lists want 22 characters, the forwarding list 20, and the rest 10. The
        // three lists below are then narrowed to 5.
        list->setMinimumContentsLength(i <= List::ApplicantName ? 22 : (i == List::Forwarding ? 20 : 10));
        list->installEventFilter(this);
        // Every change the user makes, by mouse or keyboard (the window's own changes are blocked).
        connect(list, &QComboBox::currentIndexChanged, this, [this, i](int item) {
            editor_->choose(i, item);
            render();
        });
        DCIcmb_[static_cast<size_t>(i)] = list;
    }
    DCIcmb_[List::Currency]->setMinimumContentsLength(5);
    DCIcmb_[List::TradeTerms]->setMinimumContentsLength(5);
    DCIcmb_[List::ShipmentMode]->setMinimumContentsLength(5);

    const QString checkCaptions[kCheckCount] = {QStringLiteral("Transferable"), QStringLiteral("Partial Shipment"),
                                                QStringLiteral("Transshipment"),
                                                QStringLiteral("and beneficiary's draft at")};
    for (int i = 0; i < kCheckCount; ++i) {
        auto* check = new QCheckBox(checkCaptions[i], content);
        check->setObjectName(indexed("DCIchk", i));
        // clicked is emitted only for user clicks, not for setChecked, so render() re-checking a
        // box does not call setCheck again.
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) {
            editor_->setCheck(i, on);
            render();
        });
        DCIchk_[static_cast<size_t>(i)] = check;
    }
    const QString optionCaptions[kOptionCount] = {QStringLiteral("Negotiation"), QStringLiteral("Acceptance"),
                                                  QStringLiteral("Sight Payment"), QStringLiteral("Deferred Payment"),
                                                  QStringLiteral("Mixed Payment")};
    // The group's ids equal the option indexes, so checkedId() compares directly with the editor's
    // option (-1 meaning none).
    options_ = new QButtonGroup(this);
    for (int i = 0; i < kOptionCount; ++i) {
        auto* option = new QRadioButton(optionCaptions[i], content);
        option->setObjectName(indexed("DCIopt", i));
        options_->addButton(option, i);
        connect(option, &QRadioButton::clicked, this, [this, i] {
            editor_->chooseOption(i);
            render();
        });
        DCIopt_[static_cast<size_t>(i)] = option;
    }
    tenors_ = new QButtonGroup(this);
    const QString tenorCaptions[2] = {QStringLiteral("Sight"), QStringLiteral("Usance")};
    for (int i = 0; i < 2; ++i) {
        auto* tenor = new QRadioButton(tenorCaptions[i], content);
        tenor->setObjectName(indexed("DCIop2", i));
        tenors_->addButton(tenor, i);
        connect(tenor, &QRadioButton::clicked, this, [this, i] {
            editor_->chooseTenor(i);
            render();
        });
        DCIop2_[static_cast<size_t>(i)] = tenor;
    }

    // The buttons. Their mnemonics differ from one another and from the main menu's (File, Payee,
    // Upload, Download, Reports, Control Panels, About), so Alt+letter always reaches one control.
    const QString buttonCaptions[6] = {QStringLiteral("Addr&ess"),
                                       QStringLiteral("Addre&ss"),
                                       QStringLiteral("Docu&ments Required"),
                                       QStringLiteral("Additional Co&nditions"),
                                       QStringLiteral("Advise &Thru Bank"),
                                       QStringLiteral("Pr&oceed")};
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = namedButton(indexed("DCIcmx", i), buttonCaptions[i], content);
        // With autoDefault off, a focused button never becomes the default button, so Enter stays
        // with the box it was typed in.
        b->setAutoDefault(false);
        // Every button goes through runButton, which re-renders after the editor's action and
        // closes the window when Proceed says so.
        connect(b, &QPushButton::clicked, this, [this, i] { runButton(i); });
        DCIcmx_[static_cast<size_t>(i)] = b;
    }
    DCIcmx_[0]->setAccessibleName(QStringLiteral("Applicant Address"));
    DCIcmx_[1]->setAccessibleName(QStringLiteral("Beneficiary Address"));
    cmdExit_ = namedButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), content);
    cmdExit_->setAutoDefault(false);
    connect(cmdExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });

    // ---- the frames, top to bottom, left to right ----
    auto frame = [content](const QString& title) {
        auto* g = new QGroupBox(title, content);
        return g;
    };

    QGroupBox* applicant = frame(QStringLiteral("Applicant"));
    {
        // The applicant's Address button (DCIcmx 0) sits on the identifier's row, while the name
        // list spans the two columns to its right.
        auto* g = new QGridLayout(applicant);
        DCIcmb_[List::ApplicantId]->setAccessibleName(QStringLiteral("Applicant Identifier"));
        g->addWidget(captionFor(QStringLiteral("ID"), DCIcmb_[List::ApplicantId], applicant), 0, 0);
        g->addWidget(DCIcmb_[List::ApplicantId], 0, 1);
        g->addWidget(DCIcmx_[0], 0, 2);
        DCIcmb_[List::ApplicantName]->setAccessibleName(QStringLiteral("Applicant Name"));
        g->addWidget(captionFor(QStringLiteral("Name"), DCIcmb_[List::ApplicantName], applicant), 1, 0);
        g->addWidget(DCIcmb_[List::ApplicantName], 1, 1, 1, 2);
        g->setColumnStretch(1, 1);
    }
    QGroupBox* beneficiary = frame(QStringLiteral("Beneficiary"));
    {
        auto* g = new QGridLayout(beneficiary);
        DCIin_[Box::Beneficiary]->setAccessibleName(QStringLiteral("Beneficiary Name"));
        g->addWidget(captionFor(QStringLiteral(" Name"), DCIin_[Box::Beneficiary], beneficiary), 0, 0);
        g->addWidget(DCIin_[Box::Beneficiary], 0, 1);
        g->addWidget(DCIcmx_[1], 1, 1, Qt::AlignLeft);
        g->setColumnStretch(1, 1);
    }
    QGroupBox* expiry = frame(QStringLiteral("Date and place of expiry of Documentry Credit"));
    {
        auto* h = new QHBoxLayout(expiry);
        DCIin_[Box::Expiry]->setAccessibleName(QStringLiteral("Expiry Date"));
        h->addWidget(captionFor(QStringLiteral("Date"), DCIin_[Box::Expiry], expiry));
        h->addWidget(DCIin_[Box::Expiry]);
        h->addSpacing(16);
        // This caption is a named plain label with its buddy set by hand, rather than one made by
        // captionFor.
        QLabel* place = plainLabel(QStringLiteral("Place"), expiry, indexed("DCItot", 4));
        place->setBuddy(DCIin_[Box::ExpiryPlace]);
        DCIin_[Box::ExpiryPlace]->setAccessibleName(QStringLiteral("Place of Expiry"));
        h->addWidget(place);
        h->addWidget(DCIin_[Box::ExpiryPlace], 1);
    }
    QGroupBox* payment = frame(QStringLiteral("Payment Details"));
    {
        auto* v = new QVBoxLayout(payment);
        auto* amounts = new QHBoxLayout;
        DCIcmb_[List::Currency]->setAccessibleName(QStringLiteral("Currency"));
        amounts->addWidget(captionFor(QStringLiteral("Currency"), DCIcmb_[List::Currency], payment));
        amounts->addWidget(DCIcmb_[List::Currency]);
        amounts->addSpacing(12);
        amounts->addWidget(captionFor(QStringLiteral("Amount"), DCIin_[Box::Amount], payment));
        amounts->addWidget(DCIin_[Box::Amount]);
        amounts->addSpacing(12);
        // The caption "+/- ... % Credit Available with" runs around the tolerance box.
        DCIin_[Box::Tolerance]->setAccessibleName(QStringLiteral("Tolerance +/- %"));
        amounts->addWidget(captionFor(QStringLiteral("+/-"), DCIin_[Box::Tolerance], payment));
        amounts->addWidget(DCIin_[Box::Tolerance]);
        amounts->addWidget(plainLabel(QStringLiteral("%"), payment));
        amounts->addSpacing(12);
        amounts->addWidget(captionFor(QStringLiteral("Credit Available with"), DCIcmb_[List::AvailableWith], payment));
        amounts->addWidget(DCIcmb_[List::AvailableWith], 1);
        v->addLayout(amounts);
        auto* options = new QHBoxLayout;
        for (QRadioButton* o : DCIopt_) options->addWidget(o);
        options->addStretch(1);
        v->addLayout(options);
        // The draft line holds the draft check box, the two tenor options, and the tenor days,
        // "days" label and basis. render() shows the last three only while "Usance" is chosen.
        auto* draft = new QHBoxLayout;
        draft->addWidget(DCIchk_[3]);
        draft->addWidget(DCIop2_[0]);
        draft->addWidget(DCIop2_[1]);
        DCIin_[Box::TenorDays]->setAccessibleName(QStringLiteral("Tenor days"));
        draft->addWidget(DCIin_[Box::TenorDays]);
        DCIcot0_ = plainLabel(QStringLiteral("days"), payment, indexed("DCIcot", 0));
        DCIcot0_->setBuddy(DCIin_[Box::TenorDays]);
        draft->addWidget(DCIcot0_);
        DCIin_[Box::TenorBasis]->setAccessibleName(QStringLiteral("Tenor basis"));
        widthInCharacters(DCIin_[Box::TenorBasis], 34);
        draft->addWidget(DCIin_[Box::TenorBasis]);
        draft->addStretch(1);  // the controls stay together while the tenor is hidden
        v->addLayout(draft);
        auto* bank = new QHBoxLayout;
        // The bank's name comes from kBankName and is placed after "on ".
        bank->addWidget(plainLabel(QStringLiteral("on ") + kBankName, payment, indexed("DCIout", 31)));
        bank->addSpacing(16);
        bank->addWidget(plainLabel(QStringLiteral("against the documents detailed herein"), payment, indexed("DCItot", 8)));
        bank->addStretch(1);
        v->addLayout(bank);
    }
    QGroupBox* goods = frame(QStringLiteral(
        "Description of Goods and / or Services (brief description without excessive details)"));
    {
        auto* v = new QVBoxLayout(goods);
        // The description lines are stacked in the order 12, 13, 14, 10, so box 10, the multi-line
        // one, comes last on screen. Their accessible names count 1 to 4 in that order.
        const int order[4] = {Box::Goods1, Box::Goods2, Box::Goods3, Box::Goods4};
        for (int k = 0; k < 4; ++k) {
            DCIin_[static_cast<size_t>(order[k])]->setAccessibleName(
                QStringLiteral("Description of Goods line %1").arg(k + 1));
            v->addWidget(DCIin_[static_cast<size_t>(order[k])]);
        }
        auto* terms = new QHBoxLayout;
        terms->addWidget(captionFor(QStringLiteral("Shipment Terms"), DCIcmb_[List::TradeTerms], goods));
        terms->addWidget(DCIcmb_[List::TradeTerms]);
        terms->addSpacing(12);
        terms->addWidget(captionFor(QStringLiteral("Named Place"), DCIin_[Box::NamedPlace], goods));
        terms->addWidget(DCIin_[Box::NamedPlace], 1);
        terms->addSpacing(12);
        terms->addWidget(captionFor(QStringLiteral("Shipment Mode"), DCIcmb_[List::ShipmentMode], goods));
        terms->addWidget(DCIcmb_[List::ShipmentMode]);
        v->addLayout(terms);
        // Label DCItot 11 starts empty. render() fills its caption and its "tag" property from the
        // editor's period fields.
        DCItot11_ = plainLabel(QString(), goods, indexed("DCItot", 11));
        DCItot11_->setWordWrap(true);
        v->addWidget(DCItot11_);
    }
    QGroupBox* shipment = frame(QStringLiteral("Shipment Detail"));
    {
        auto* g = new QGridLayout(shipment);
        g->addWidget(captionFor(QStringLiteral("Loading on board / despatch / taking in charge at / from"),
                                DCIin_[Box::Loading], shipment),
                     0, 0, 1, 4);
        g->addWidget(DCIin_[Box::Loading], 1, 0, 1, 4);
        g->addWidget(captionFor(QStringLiteral("not Later than"), DCIin_[Box::Shipment], shipment), 2, 0);
        g->addWidget(DCIin_[Box::Shipment], 2, 1);
        g->addWidget(captionFor(QStringLiteral("for Transportation to"), DCIin_[Box::Destination], shipment), 2, 2);
        g->addWidget(DCIin_[Box::Destination], 2, 3);
        g->setColumnStretch(3, 1);
    }
    QGroupBox* checks = frame(QString());
    {
        auto* v = new QVBoxLayout(checks);
        for (int i = 0; i < 3; ++i) v->addWidget(DCIchk_[static_cast<size_t>(i)]);
    }
    QGroupBox* modes = frame(QString());
    {
        auto* g = new QGridLayout(modes);
        g->addWidget(captionFor(QStringLiteral("Establishment Mode"), DCIcmb_[List::Establishment], modes), 0, 0);
        g->addWidget(DCIcmb_[List::Establishment], 0, 1);
        g->addWidget(captionFor(QStringLiteral("Confirmation Required"), DCIcmb_[List::Confirmation], modes), 1, 0);
        g->addWidget(DCIcmb_[List::Confirmation], 1, 1);
    }
    QGroupBox* instructions = frame(QStringLiteral("Additional Instructions"));
    {
        auto* g = new QGridLayout(instructions);
        g->addWidget(captionFor(QStringLiteral("1. All Banking Charges outside the Country of Issue are for the Account of"),
                                DCIcmb_[List::Charges], instructions),
                     0, 0);
        g->addWidget(DCIcmb_[List::Charges], 0, 1);
        g->addWidget(captionFor(QStringLiteral("2. Documents to be forwarded to the issuing Bank"),
                                DCIcmb_[List::Forwarding], instructions),
                     1, 0);
        g->addWidget(DCIcmb_[List::Forwarding], 1, 1);
        g->setColumnStretch(0, 1);
    }

    auto* layout = new QVBoxLayout(content);
    auto* top = new QHBoxLayout;
    top->addWidget(applicant, 1);
    top->addWidget(beneficiary, 1);
    layout->addLayout(top);
    layout->addWidget(expiry);
    layout->addWidget(payment);
    layout->addWidget(goods);
    auto* shipmentRow = new QHBoxLayout;
    shipmentRow->addWidget(shipment, 1);
    shipmentRow->addWidget(checks);
    layout->addLayout(shipmentRow);
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(modes);
    lastRow->addWidget(instructions, 1);
    layout->addLayout(lastRow);
    auto* buttons = new QHBoxLayout;
    // Only buttons 2 to 5 go on the bottom row. Buttons 0 and 1 were already placed in the
    // Applicant and Beneficiary frames.
    for (int i = 2; i < 6; ++i) buttons->addWidget(DCIcmx_[static_cast<size_t>(i)]);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit_);
    layout->addLayout(buttons);

    // Tab order: the frames top to bottom, left to right, then the buttons.
    const QList<QWidget*> order = {
        DCIcmb_[0], DCIcmb_[1], DCIcmx_[0], DCIin_[5], DCIcmx_[1], DCIin_[3], DCIin_[4], DCIcmb_[4], DCIin_[6],
        DCIin_[7], DCIcmb_[5], DCIopt_[0], DCIopt_[1], DCIopt_[2], DCIopt_[3], DCIopt_[4], DCIchk_[3], DCIop2_[0],
        DCIop2_[1], DCIin_[8], DCIin_[9], DCIin_[12], DCIin_[13], DCIin_[14], DCIin_[10], DCIcmb_[6], DCIin_[11],
        DCIcmb_[7], DCIin_[0], DCIin_[1], DCIin_[2], DCIchk_[0], DCIchk_[1], DCIchk_[2], DCIcmb_[2], DCIcmb_[3],
        DCIcmb_[8], DCIcmb_[9], DCIcmx_[2], DCIcmx_[3], DCIcmx_[4], DCIcmx_[5], cmdExit_};
    // Each adjacent pair is chained, so the order runs from list 0 through the list to cmdExit. A
    // control left out of the list keeps Qt's default place in the tab chain.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("DCIfMainScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);
    // Focus given to the window goes to the applicant identifier list, the first control in the
    // tab order.
    setFocusProxy(DCIcmb_[0]);

    // As large as the content wants, within what a 1280x800 screen leaves inside the main window.
    const QSize wanted = content->sizeHint();
    // The vertical scroll bar's width is added so the content is not covered when it scrolls.
    // Example: content of 1000x900 and a 16-pixel bar gives 1020x700, and content 1300 wide is
    // capped at 1240.
    preferred_ = QSize(std::min(wanted.width() + scroll_->verticalScrollBar()->sizeHint().width() + 4, 1240),
                       std::min(wanted.height() + 4, 700));
    resize(preferred_);
}

// Every box except box 10 is a QLineEdit. The static_cast for the remaining case relies on build()
// having made box 10 a RuledTextEdit.
QString DCIfMain::boxWidgetText(int index) const {
    QWidget* w = DCIin_[static_cast<size_t>(index)];
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text();
    return static_cast<RuledTextEdit*>(w)->toPlainText();
}

void DCIfMain::setBoxText(int index, const QString& text) {
    QWidget* w = DCIin_[static_cast<size_t>(index)];
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        // The text as the editor holds it (a loaded file's exactly): the box's rule is for typing.
        const QValidator* validator = line->validator();
        // Signals are blocked so the write does not notify the box's handlers. The cursor is then
        // placed at the end of the new text.
        const QSignalBlocker block(line);
        line->setValidator(nullptr);
        line->setText(text);
        line->setValidator(validator);
        line->setCursorPosition(static_cast<int>(text.size()));
        return;
    }
    auto* edit = static_cast<RuledTextEdit*>(w);
    const QSignalBlocker block(edit);
    edit->setPlainText(text);
    edit->moveCursor(QTextCursor::End);
}

// Copies the editor's state onto the widgets one way, changing only what differs. This keeps each
// box's cursor and selection when its text is already equal. It is called after every user action,
// so any editor state the widgets need must be reflected here.
void DCIfMain::render() {
    const ApplicationEditor& e = *editor_;
    setWindowTitle(e.caption());
    for (int i = 0; i < kBoxCount; ++i) {
        const QString& text = e.box[static_cast<size_t>(i)];
        if (boxWidgetText(i) != text) setBoxText(i, text);
        QWidget* w = DCIin_[static_cast<size_t>(i)];
        if (isMarked(w) != e.marked[static_cast<size_t>(i)]) markMandatory(w, e.marked[static_cast<size_t>(i)]);
    }
    for (int i = 0; i < kListCount; ++i) {
        QComboBox* c = DCIcmb_[static_cast<size_t>(i)];
        const EditorList& l = e.list[static_cast<size_t>(i)];
        const QSignalBlocker block(c);
        QStringList items;
        for (int k = 0; k < c->count(); ++k) items << c->itemText(k);
        // A list is cleared and refilled only when its items differ, then its selection is set.
        // Both steps run under the blocker, so clearing, which moves the index to -1, never
        // reaches choose().
        if (items != l.items) {
            c->clear();
            c->addItems(l.items);
        }
        if (c->currentIndex() != l.current) c->setCurrentIndex(l.current);
    }
    for (int i = 0; i < kCheckCount; ++i) {
        const QSignalBlocker block(DCIchk_[static_cast<size_t>(i)]);
        DCIchk_[static_cast<size_t>(i)]->setChecked(e.check[static_cast<size_t>(i)]);
    }
    DCIchk_[3]->setEnabled(e.draftEnabled);
    // An exclusive group cannot have all its buttons unchecked. Exclusivity is turned off while
    // the buttons are set, so a chosen value of -1 leaves every option clear.
    auto choose = [](QButtonGroup* group, int chosen) {
        if (group->checkedId() == chosen) return;
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) {
            const QSignalBlocker block(b);
            b->setChecked(group->id(b) == chosen);
        }
        group->setExclusive(true);
    };
    choose(options_, e.option);
    choose(tenors_, e.tenor);
    DCIop2_[0]->setEnabled(e.sightEnabled);
    DCIop2_[1]->setEnabled(e.usanceEnabled);
    // The tenor days, basis and "days" label hide together; the stretch added in build keeps the
    // rest of the line in place.
    const bool tenor = e.tenorVisible();
    DCIin_[Box::TenorDays]->setVisible(tenor);
    DCIin_[Box::TenorBasis]->setVisible(tenor);
    DCIcot0_->setVisible(tenor);
    DCItot11_->setText(e.periodCaption);
    DCItot11_->setProperty("tag", e.periodTag);
}

// Decides whether a key in box `index` is handled here (consumed) or left to the widget. Keys the
// editor should see are passed to keyPress as a character code, and whatever it accepts is
// inserted by hand.
void DCIfMain::boxKey(int index, QKeyEvent* event, bool* consumed) {
    *consumed = false;
    const bool date = ApplicationEditor::isDateBox(index);
    if (date) {
        // A date box refuses paste and cut outright, so its text changes only through the picker
        // or Delete.
        if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
            *consumed = true;
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            // Delete empties a date; typing picks one.
            editor_->edited(index, QString());
            render();
            *consumed = true;
            return;
        }
    }
    const QString text = event->text();
    if (text.isEmpty()) return;
    const char16_t c = text.at(0).unicode();
    const bool enter = c == u'\r' || c == u'\n';
    const bool backspace = c == 8;
    // Tab, Escape and DEL go to the widget untouched, so focus moves and the widget's own handling
    // still work.
    if (c == 9 || c == 27 || c == 127) return;
    if (c < 32 && !enter && !backspace) return;  // Ctrl shortcuts (select all, copy, undo)
    // Enter counts as a key only in the date boxes, where it opens the picker, and in box 10,
    // where it breaks the line. In any other box it is left to the widget.
    if (enter && !date && index != Box::Goods4) return;
    const int key = enter ? 13 : c;
    const int taken = editor_->keyPress(index, key);
    // Zero means the box takes nothing. The key is swallowed and the window re-rendered, because a
    // date box may meanwhile have been filled from the picker.
    if (taken == 0) {
        render();
        *consumed = true;
        return;
    }
    // When the editor accepts Enter or backspace unchanged, the widget's own handling does the
    // line break or deletion. Its textEdited or typed signal then reports the result.
    if (taken == key && (enter || backspace)) return;  // the box itself deletes or breaks the line
    // Any other accepted key is inserted as the editor returned it. Example: typing "a" in box 5
    // gives 65, so "A" is inserted, and the box's whole new text is reported through edited().
    const QString insert(QChar(static_cast<char16_t>(taken)));
    if (auto* line = qobject_cast<QLineEdit*>(DCIin_[static_cast<size_t>(index)])) line->insert(insert);
    else static_cast<RuledTextEdit*>(DCIin_[static_cast<size_t>(index)])->insertPlainText(insert);
    editor_->edited(index, boxWidgetText(index));
    render();
    *consumed = true;
}

// Only the boxes and lists are handled here. Every event is still passed on (false) except box key
// presses that boxKey consumed.
bool DCIfMain::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kBoxCount; ++i) {
        if (watched != DCIin_[static_cast<size_t>(i)]) continue;
        if (event->type() == QEvent::KeyPress) {
            bool consumed = false;
            boxKey(i, static_cast<QKeyEvent*>(event), &consumed);
            return consumed;
        }
        if (event->type() == QEvent::FocusOut && !closing_) {
            // Leaving the box for another control of the window; not a dialog or another window
            // taking the focus for a while.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A focus loss caused by another window activating or by a popup is not a real leave,
            // so leave() runs only when focus moves to another control. It never runs while the
            // window is closing.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                editor_->leave(i);
                render();
            }
        }
        return false;
    }
    for (int i = 0; i < kListCount; ++i) {
        if (watched != DCIcmb_[static_cast<size_t>(i)]) continue;
        // A key with text in a list is reported before the combo box acts on it; the combo box
        // still receives the key, since false is returned.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
            editor_->keyInList(i);
            render();
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void DCIfMain::runButton(int index) {
    ApplicationEditor& e = *editor_;
    bool close = false;
    switch (index) {
        case 0: e.applicantAddress(); break;
        case 1: e.beneficiaryAddress(); break;
        case 2: e.documentsRequired(); break;
        case 3: e.additionalConditions(); break;
        case 4: e.adviseThruBank(); break;
        // Only Proceed can close the window. The window is rendered first, then closed.
        case 5: close = e.proceed(); break;
        default: break;
    }
    render();
    if (close) closeWindow(this);
}

// Fills the record only and does not re-render, because the controls themselves are not changed.
void DCIfMain::FillDCIData() { editor_->FillDCIData(); }

bool DCIfMain::SaveDoc() {
    const bool saved = editor_->SaveDoc();
    render();
    return saved;
}

bool DCIfMain::SaveDocAs() {
    const bool saved = editor_->SaveDocAs();
    render();
    return saved;
}

bool DCIfMain::CloseDoc() {
    const bool close = editor_->CloseDoc();
    render();
    if (close) {
        // Saved is set before closing so that closeEvent's mayClose finds nothing unsaved and does
        // not ask a second time.
        editor_->doc.state.Saved = true;  // nothing more to ask as the window goes
        closeWindow(this);
    }
    return close;
}

// The editor refuses a file it cannot read and keeps its state, so the render afterwards shows the
// same window.
bool DCIfMain::LoadDoc(const QString& fileName, const QString& fileTitle) {
    const bool loaded = editor_->LoadDoc(fileName, fileTitle);
    render();
    return loaded;
}

void DCIfMain::load(const DocumentFile& file, const QString& fileName) {
    editor_->load(file, fileName);
    render();
}

// A close already under way (closing_) is accepted without asking. Otherwise a refusal from
// mayClose keeps the window open and re-renders it, because the question may have changed the
// state.
void DCIfMain::closeEvent(QCloseEvent* event) {
    if (!closing_ && !editor_->mayClose()) {
        render();
        event->ignore();
        return;
    }
    // closing_ is set before closed(), so focus-out events that come while the window goes do not
    // run leave().
    closing_ = true;
    editor_->closed();
    event->accept();
}

// ---- the main window's entries ----

DCIfMain* newDocumentWindow(AddUPDate& db, EditorDialogs* dialogs) {
    // The window is made without a parent and handed to showChildWindow. It uses the database's
    // program folder and prompt.
    auto* window = new DCIfMain(db, db.folder(), &db.prompt(), nullptr, dialogs);
    showChildWindow(window);
    return window;
}

DCIfMain* openDocumentWindow(AddUPDate& db, EditorDialogs* dialogs) {
    Prompt& prompt = db.prompt();
    const QString infiles = db.folder().file(QStringLiteral("infiles"));
    // The chooser starts in the program's infiles folder. An empty path means it was cancelled,
    // and no window is made or changed.
    const QString path = prompt.openFile(QStringLiteral("Open Documentary Credit"), infiles, kOpenFilter);
    if (path.isEmpty()) return nullptr;
    // Read first: a file that is refused changes no window.
    QString error;
    const std::optional<DocumentFile> file = readDocumentFile(path, DCIData(), &error);
    if (!file) {
        prompt.critical(error);
        return nullptr;
    }
    // The active child window counts as an editor only if it is a DCIfMain. openTarget receives
    // its state, or null otherwise, together with the number of open documents.
    auto* active = qobject_cast<DCIfMain*>(activeChildWindow());
    DCIfMain* target =
        openTarget(openDocuments().count(), active ? &active->editor().doc.state : nullptr) == OpenTarget::ActiveEditor
            ? active
            : newDocumentWindow(db, dialogs);
    // The file already read is shown in the chosen window, so a refused file never leaves a new,
    // empty window behind.
    target->load(*file, path);
    return target;
}

// Both menu actions do nothing while runState() has no database object.
void registerDcEditor() {
    registerMenuAction(QStringLiteral("DCNew"), [] {
        if (AddUPDate* db = runState().DBObject) newDocumentWindow(*db);
    });
    registerMenuAction(QStringLiteral("DCOpen"), [] {
        if (AddUPDate* db = runState().DBObject) openDocumentWindow(*db);
    });
}

}  // namespace payments::dc
