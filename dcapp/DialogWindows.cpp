/*
 * Builds the Qt windows for the editor's five small dialogs: the date picker, the free-text
 * pop-up, the address or advising-bank entry, the request and contact form, and the
 * documents-required form. Each constructor lays out named widgets and wires the buttons to the
 * dialog's plain entry object (picker_ or entry_). That object checks the input and sets the
 * cancelled or completed flags that the public getters read back. Setters pass incoming text
 * through boxText with the same rule the box enforces on typing, so primed text obeys that rule
 * too. In the last three dialogs, Esc is routed to the Cancel button so the entry object's cancel
 * path runs.
 */
#include "dcapp/DialogWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "dcapp/BoxWidgets.h"

namespace payments::dc {

namespace {

// Joins a name and an index with an underscore, e.g. ("DCIcmd", 2) gives "DCIcmd_2". keyPressEvent
// later finds unstored buttons again by these exact names through findChild.
QString indexed(const char* name, int index) { return QLatin1String(name) + QLatin1Char('_') + QString::number(index); }

// A dialog button: Enter presses it only where the dialog makes it the default.
QPushButton* dialogButton(const QString& name, const QString& caption, QWidget* parent) {
    QPushButton* b = namedButton(name, caption, parent);
    // In a QDialog a push button is auto-default, so it becomes the Enter target while it has
    // focus. Turning this off leaves Enter only to the button given setDefault(true).
    b->setAutoDefault(false);
    return b;
}

QLabel* wording(const QString& name, const QString& text, QWidget* parent) {
    // Word wrap lets the long request wordings break over lines instead of widening the dialog.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right edge, in the order given.
    row->addStretch(1);
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

// A line box with its object name and rule; Esc keeps going to the dialog.
QLineEdit* ruledBox(const QString& name, BoxRule rule, Prompt* prompt, QWidget* parent) {
    // The rule comes first from namedTextBox, then guardLineEdit makes typing and pasting obey it,
    // with refused keys beeping through the prompt.
    QLineEdit* box = namedTextBox(name, 0, parent);
    guardLineEdit(box, rule, prompt);
    return box;
}

}  // namespace

// ---- frmDate ----

frmDate::frmDate(Prompt* prompt, QWidget* parent) : QDialog(parent), prompt_(prompt, this) {
    setObjectName(QStringLiteral("frmDate"));
    setWindowTitle(QStringLiteral("Date"));
    setModal(true);
    auto* grid = new QGridLayout;
    const QString captions[3] = {QStringLiteral("&Day"), QStringLiteral("&Month"), QStringLiteral("&Year")};
    for (int i = 0; i < 3; ++i) {
        cmbDate_[static_cast<size_t>(i)] = namedCombo(indexed("cmbDate", i), this);
        // The year list shows four-digit numbers, so it gets room for 5 characters. Days and the
        // "MMM" month abbreviations need 3.
        cmbDate_[static_cast<size_t>(i)]->setMinimumContentsLength(i == 2 ? 5 : 3);
        grid->addWidget(captionFor(captions[i], cmbDate_[static_cast<size_t>(i)], this), 0, i);
        grid->addWidget(cmbDate_[static_cast<size_t>(i)], 1, i);
    }
    auto* ok = dialogButton(QStringLiteral("OKButton"), QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = dialogButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, [this] {
        // picker_.ok parses the three shown texts. On an invalid combination it shows a message
        // and returns false, so the dialog stays open for correction.
        if (picker_.ok(cmbDate_[0]->currentText(), cmbDate_[1]->currentText(), cmbDate_[2]->currentText(),
                       prompt_.get()))
            accept();
    });
    // Cancel leaves picker_.cancelled at the true value that prepare set, and picker_.date
    // unchanged.
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmDate::showEvent(QShowEvent* event) {
    // The lists are rebuilt on every show, so the year range follows the current date and a date
    // set with setDate between uses is selected. prepare must run before the combos are refilled,
    // because it produces both the lists and the indexes.
    picker_.prepare(clock().today());
    const QStringList* lists[3] = {&picker_.days, &picker_.months, &picker_.years};
    const int selected[3] = {picker_.dayIndex, picker_.monthIndex, picker_.yearIndex};
    for (size_t i = 0; i < 3; ++i) {
        cmbDate_[i]->clear();
        cmbDate_[i]->addItems(*lists[i]);
        // When the working date's year lies outside the listed range of today ±12 years, yearIndex
        // is 0 and the earliest listed year is shown.
        cmbDate_[i]->setCurrentIndex(selected[i]);
    }
    cmbDate_[0]->setFocus();
    QDialog::showEvent(event);
}

// ---- DCIpp ----

DCIpp::DCIpp(Prompt* prompt, QWidget* parent) : QDialog(parent), prompt_(prompt, this) {
    setObjectName(QStringLiteral("DCIpp"));
    setModal(true);
    // One multi-line box under the capitals rule. Its text comes back with "\n" line breaks
    // through text().
    DCIout_ = new RuledTextEdit(QStringLiteral("DCIout"), kCapitalsText, &prompt_.get(), this);
    DCIcmd_[0] = dialogButton(indexed("DCIcmd", 0), QStringLiteral("&Print"), this);
    DCIcmd_[1] = dialogButton(indexed("DCIcmd", 1), QStringLiteral("&Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionFor(QStringLiteral("&Text"), DCIout_, this));
    layout->addWidget(DCIout_, 1);
    layout->addLayout(buttonRow({DCIcmd_[0], DCIcmd_[1]}));
    resize(520, 320);
    connect(DCIcmd_[0], &QPushButton::clicked, this, [this] {
        // Only this button clears cancelled_, which starts true. Reject, the close box and Esc all
        // leave it true.
        cancelled_ = false;
        accept();
    });
    connect(DCIcmd_[1], &QPushButton::clicked, this, [this] { reject(); });
}

QString DCIpp::text() const { return DCIout_->toPlainText(); }
// Filtering here keeps primed text in line with what the box would accept from typing: capitals,
// no reserved characters.
void DCIpp::setText(const QString& text) { DCIout_->setPlainText(boxText(text, kCapitalsText)); }
void DCIpp::setLocked(bool locked) { DCIout_->setReadOnly(locked); }

// ---- DCIf2 ----

DCIf2::DCIf2(Prompt* prompt, QWidget* parent) : QDialog(parent), prompt_(prompt, this) {
    setObjectName(QStringLiteral("DCIf2"));
    setWindowTitle(QStringLiteral("Enter / Modify"));
    setModal(true);
    DCIinz_ = ruledBox(indexed("DCIinz", 0), kCapitalsBox, &prompt_.get(), this);
    // Room for a line of 35 characters, the most a line of the bank's message takes.
    const int lineWidth = DCIinz_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 30;
    // The width unit is the advance of a capital M, a wide glyph, so the box fits that many
    // characters of any capital text.
    DCIinz_->setMinimumWidth(lineWidth);
    for (int i = 0; i < 3; ++i) {
        DCIin_[static_cast<size_t>(i)] = ruledBox(indexed("DCIin", i), kCapitalsBox, &prompt_.get(), this);
        DCIin_[static_cast<size_t>(i)]->setMinimumWidth(lineWidth);
        // The first line gets its own accessible name at a later step, which DoAdvBank changes for
        // the advising-bank layout.
        if (i > 0) DCIin_[static_cast<size_t>(i)]->setAccessibleName(QStringLiteral("Address line %1").arg(i + 1));
    }
    DCIout_[0] = new QLabel(QStringLiteral("&Address"), this);
    DCIout_[0]->setObjectName(indexed("DCIout", 0));
    DCIout_[0]->setBuddy(DCIin_[0]);
    // The second caption starts hidden and buddied to the first address line. DoAdvBank relabels
    // it and shows it once the first caption moves up to the bank box.
    DCIout_[1] = new QLabel(QStringLiteral("&Address"), this);
    DCIout_[1]->setObjectName(indexed("DCIout", 1));
    DCIout_[1]->setBuddy(DCIin_[0]);
    DCIout_[1]->hide();
    DCIin_[0]->setAccessibleName(QStringLiteral("Address"));
    DCIinz_->setAccessibleName(QStringLiteral("Advising Bank Name"));
    // The bank box stays hidden in address mode. Hidden widgets are skipped by the tab chain, so
    // the tab order set below still works there.
    DCIinz_->hide();
    DCIcmd_[0] = dialogButton(indexed("DCIcmd", 0), QStringLiteral("&Done"), this);
    DCIcmd_[0]->setDefault(true);
    DCIcmd_[1] = dialogButton(indexed("DCIcmd", 1), QStringLiteral("&Cancel"), this);

    // Address mode: the caption beside the first line. DoAdvBank puts the bank box on top.
    grid_ = new QGridLayout;
    // Row 0 is left empty in address mode. DoAdvBank places the bank box and its caption there.
    grid_->addWidget(DCIout_[0], 1, 0);
    for (int i = 0; i < 3; ++i) grid_->addWidget(DCIin_[static_cast<size_t>(i)], 1 + i, 1);
    grid_->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid_);
    layout->addLayout(buttonRow({DCIcmd_[0], DCIcmd_[1]}));
    setTabOrder(DCIinz_, DCIin_[0]);
    setTabOrder(DCIin_[0], DCIin_[1]);
    setTabOrder(DCIin_[1], DCIin_[2]);
    setTabOrder(DCIin_[2], DCIcmd_[0]);
    setTabOrder(DCIcmd_[0], DCIcmd_[1]);

    connect(DCIcmd_[0], &QPushButton::clicked, this, [this] {
        // In advising-bank mode done accepts without checks. Otherwise an all-blank address is
        // refused: the first line is marked as mandatory and gets focus.
        if (entry_.done(lines(), prompt_.get())) {
            accept();
            return;
        }
        markMandatory(DCIin_[0], true);
        DCIin_[0]->setFocus();
    });
    connect(DCIcmd_[1], &QPushButton::clicked, this, [this] {
        // The entry object is told before reject, so its cancelled flag is set when exec returns.
        entry_.cancel();
        reject();
    });
}

void DCIf2::setBank(const QString& bank) { DCIinz_->setText(boxText(bank, kCapitalsBox)); }
QString DCIf2::bank() const { return DCIinz_->text(); }

void DCIf2::setLines(const std::array<QString, 3>& lines) {
    for (size_t i = 0; i < 3; ++i) DCIin_[i]->setText(boxText(lines[i], kCapitalsBox));
}

std::array<QString, 3> DCIf2::lines() const { return {DCIin_[0]->text(), DCIin_[1]->text(), DCIin_[2]->text()}; }

void DCIf2::DoAdvBank() {
    // The first caption moves with its buddy to the bank box in row 0. The second caption takes
    // the freed cell beside the first address line, keeping Alt+A for the address.
    DCIout_[0]->setText(QStringLiteral("Advising &Bank Name"));
    DCIout_[0]->setBuddy(DCIinz_);
    DCIout_[1]->setText(QStringLiteral("Advising Branch &Address"));
    DCIin_[0]->setAccessibleName(QStringLiteral("Advising Branch Address"));
    grid_->removeWidget(DCIout_[0]);
    grid_->addWidget(DCIout_[0], 0, 0);
    grid_->addWidget(DCIinz_, 0, 1);
    grid_->addWidget(DCIout_[1], 1, 0);
    DCIinz_->show();
    DCIout_[1]->show();
    DCIinz_->setFocus();
}

void DCIf2::showEvent(QShowEvent* event) {
    // The mode must be set with setAdvisingBankMode before exec, because the layout is rearranged
    // here on each show.
    if (entry_.advisingBank)
        DoAdvBank();
    else
        DCIin_[0]->setFocus();
    QDialog::showEvent(event);
}

void DCIf2::keyPressEvent(QKeyEvent* event) {
    // Esc is the keyboard's Cancel; the close box keeps what was entered.
    if (event->key() == Qt::Key_Escape) {
        // Clicking the button runs entry_.cancel. QDialog's own Esc handling would call reject
        // directly and skip it.
        DCIcmd_[1]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- DCIf4 ----

DCIf4::DCIf4(Prompt* prompt, QWidget* parent) : QDialog(parent), prompt_(prompt, this) {
    setObjectName(QStringLiteral("DCIf4"));
    setModal(true);
    DCIout_[0] = wording(indexed("DCIout", 0), kRequestWording, this);
    DCIout_[1] = wording(indexed("DCIout", 1),
                         QString(kDebitWording).replace(QStringLiteral("Account#"), QStringLiteral("&Account#")), this);
    DCIout_[2] = wording(indexed("DCIout", 2), kChargesWording, this);
    DCIout_[3] = wording(indexed("DCIout", 3), kAdditionalConditionsWording, this);
    DCIout_[4] = wording(indexed("DCIout", 4), kFcbuNote, this);

    // The account list takes a typed number too (an FCBU account, say).
    DCIout_[1]->setWordWrap(false);
    DCIcmb_ = namedCombo(indexed("DCIcmb", 0), this);
    DCIcmb_->setEditable(true);
    // NoInsert keeps a typed number out of the list, while currentText still returns it.
    DCIcmb_->setInsertPolicy(QComboBox::NoInsert);
    guardLineEdit(DCIcmb_->lineEdit(), kPlainBox, &prompt_.get());
    DCIout_[1]->setBuddy(DCIcmb_);
    DCIcmb_->setAccessibleName(kDebitWording);

    const QString captions[4] = {QStringLiteral("&BTT File #"), QStringLiteral("C&ontact Name"),
                                 QStringLiteral("&Telephone #"), QStringLiteral("&Fax #")};
    auto* form = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = ruledBox(indexed("DCIin", i), kPlainBox, &prompt_.get(), this);
        DCIin_[static_cast<size_t>(i)] = box;
        // Two fields per row, each as a caption and box pair: i = 3 goes to row 1, caption column
        // 2, box column 3.
        form->addWidget(captionFor(captions[i], box, this), i / 2, (i % 2) * 2);
        form->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }
    auto* submit = dialogButton(indexed("DCIcmd", 0), QStringLiteral("&Submit"), this);
    auto* cancel = dialogButton(indexed("DCIcmd", 1), QStringLiteral("&Cancel"), this);

    auto* debit = new QHBoxLayout;
    debit->addWidget(DCIout_[1]);
    debit->addWidget(DCIcmb_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DCIout_[0]);
    layout->addLayout(debit);
    layout->addWidget(DCIout_[2]);
    layout->addWidget(DCIout_[3]);
    layout->addWidget(DCIout_[4]);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttonRow({submit, cancel}));
    setMinimumWidth(640);

    // Choosing or typing an account removes the mandatory marking that a failed submit set.
    connect(DCIcmb_, &QComboBox::activated, this, [this] { markMandatory(DCIcmb_, false); });
    connect(DCIcmb_->lineEdit(), &QLineEdit::textEdited, this, [this] { markMandatory(DCIcmb_, false); });
    connect(submit, &QPushButton::clicked, this, [this] {
        // submit returns the blank fields as indexes: 0 for the account list, 1 to 4 for DCIin_[0]
        // to DCIin_[3]. The dialog closes only when none is blank.
        const std::vector<int> blank = entry_.submit(account(), entries(), prompt_.get());
        for (int i : blank)
            markMandatory(i == 0 ? static_cast<QWidget*>(DCIcmb_) : DCIin_[static_cast<size_t>(i - 1)], true);
        if (blank.empty()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // This cancel also shows the note on saving, as submit does.
        entry_.cancel(prompt_.get());
        reject();
    });
}

void DCIf4::setAccounts(const QStringList& accounts, const QString& selected) {
    DCIcmb_->clear();
    for (const QString& a : accounts)
        if (!a.trimmed().isEmpty()) DCIcmb_->addItem(boxText(a, kPlainBox));
    // The match compares against the filtered item texts. With no match the first account is
    // chosen, and -1 leaves an empty list with nothing selected.
    const int at = DCIcmb_->findText(selected);
    DCIcmb_->setCurrentIndex(at >= 0 ? at : (DCIcmb_->count() > 0 ? 0 : -1));
}

QString DCIf4::account() const { return DCIcmb_->currentText(); }

void DCIf4::setEntries(const std::array<QString, 4>& entries) {
    for (size_t i = 0; i < 4; ++i) DCIin_[i]->setText(boxText(entries[i], kPlainBox));
}

std::array<QString, 4> DCIf4::entries() const {
    return {DCIin_[0]->text(), DCIin_[1]->text(), DCIin_[2]->text(), DCIin_[3]->text()};
}

void DCIf4::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Cancel is not kept as a member, so it is found by its object name "DCIcmd_1".
        findChild<QPushButton*>(indexed("DCIcmd", 1))->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- DCIf5 ----

DCIf5::DCIf5(ProgramFolder folder, Prompt* prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt, this), entry_(std::move(folder)) {
    setObjectName(QStringLiteral("DCIf5"));
    setModal(true);
    // Every ruled box of this dialog beeps and reports through the same window prompt.
    Prompt* p = &prompt_.get();

    auto* shipment = new QGroupBox(QStringLiteral("Shipment Terms and Mode"), this);
    tradeTerms_ = namedCombo(indexed("DCIcmb", 6), shipment);
    tradeTerms_->setMinimumContentsLength(5);
    modes_ = namedCombo(indexed("DCIcmb", 7), shipment);
    modes_->setMinimumContentsLength(5);
    namedPlace_ = ruledBox(indexed("DCIin", 11), kCapitalsBox, p, shipment);
    auto* shipmentRow = new QHBoxLayout(shipment);
    shipmentRow->addWidget(captionFor(QStringLiteral("Shipment &Terms"), tradeTerms_, shipment));
    shipmentRow->addWidget(tradeTerms_);
    shipmentRow->addWidget(captionFor(QStringLiteral("Named Pl&ace"), namedPlace_, shipment));
    shipmentRow->addWidget(namedPlace_, 1);
    shipmentRow->addWidget(captionFor(QStringLiteral("Shipment &Mode"), modes_, shipment));
    shipmentRow->addWidget(modes_);

    // The invoice count and the courier days take digits only. The proforma reference is turned
    // into capitals.
    const BoxRule rules[3] = {kDigitsBox, kCapitalsBox, kDigitsBox};
    for (int i = 0; i < 3; ++i) DCIinc_[static_cast<size_t>(i)] = ruledBox(indexed("DCIinc", i), rules[i], p, this);
    // At most 99 invoices and 999 courier days can be typed.
    DCIinc_[0]->setMaxLength(2);
    DCIinc_[2]->setMaxLength(3);
    cargo_ = namedCombo(indexed("DCIcmb", 0), this);
    cargo_->setMinimumContentsLength(3);
    // The cargo clauses list holds the two letters A and C. showEvent selects the first each time.
    cargo_->addItems({QStringLiteral("A"), QStringLiteral("C")});
    auto* inputs = new QGridLayout;
    inputs->addWidget(captionFor(QStringLiteral("&Number of Invoices Required"), DCIinc_[0], this), 0, 0);
    inputs->addWidget(DCIinc_[0], 0, 1);
    inputs->addWidget(captionFor(QStringLiteral("&Institute Cargo Clauses"), cargo_, this), 0, 2);
    inputs->addWidget(cargo_, 0, 3);
    inputs->addWidget(captionFor(QStringLiteral("&Performa Invoice Number and Date"), DCIinc_[1], this), 1, 0);
    inputs->addWidget(DCIinc_[1], 1, 1, 1, 3);
    inputs->addWidget(captionFor(QStringLiteral("Courier Copy Documents &within"), DCIinc_[2], this), 2, 0);
    auto* days = new QHBoxLayout;
    days->addWidget(DCIinc_[2]);
    days->addWidget(new QLabel(QStringLiteral("Days"), this));
    days->addStretch(1);
    inputs->addLayout(days, 2, 1, 1, 3);
    inputs->setColumnStretch(1, 1);

    DCIinx_ = new RuledTextEdit(QStringLiteral("DCIinx"), kPlainText, p, this);
    additional_ = new RuledTextEdit(indexed("DCIinc", 3), kPlainText, p, this);
    // The additional-documents box is capped at five text lines of height. The documents box above
    // takes the spare room.
    additional_->setMaximumHeight(additional_->fontMetrics().lineSpacing() * 5);

    auto* update = dialogButton(indexed("DCIcmd", 0), QStringLiteral("&Update"), this);
    auto* clear = dialogButton(indexed("DCIcmd", 1), QStringLiteral("C&lear"), this);
    auto* cancel = dialogButton(indexed("DCIcmd", 2), QStringLiteral("&Cancel"), this);
    auto* create = dialogButton(indexed("DCIcmx", 0), QStringLiteral("C&reate Documents"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shipment);
    layout->addLayout(inputs);
    auto* createRow = new QHBoxLayout;
    createRow->addStretch(1);
    createRow->addWidget(create);
    layout->addLayout(createRow);
    layout->addWidget(captionFor(QStringLiteral("&Documents Required"), DCIinx_, this));
    layout->addWidget(DCIinx_, 1);
    layout->addWidget(captionFor(QStringLiteral("Additional Document&s"), additional_, this));
    layout->addWidget(additional_);
    layout->addLayout(buttonRow({update, clear, cancel}));
    resize(720, 560);

    for (QLineEdit* box : {DCIinc_[0], DCIinc_[2]})
        connect(box, &QLineEdit::returnPressed, this, [this] { createDocuments(); });
    connect(create, &QPushButton::clicked, this, [this] { createDocuments(); });
    connect(update, &QPushButton::clicked, this, [this] {
        // Update keeps both multi-line boxes as they are and only clears the cancelled flag before
        // closing.
        entry_.cancelled = false;
        accept();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        // Clear empties only the created documents and unlocks the shipment inputs for a new
        // Create. The additional documents stay.
        DCIinx_->clear();
        setShipmentLocked(false);
        tradeTerms_->setFocus();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Cancel and Update both set the flag themselves, so cancelled() reflects the button that
        // closed the dialog.
        entry_.cancelled = true;
        reject();
    });
}

void DCIf5::setTradeTerms(const QStringList& items, int current) {
    tradeTerms_->clear();
    tradeTerms_->addItems(items);
    tradeTerms_->setCurrentIndex(current);
}

void DCIf5::setModes(const QStringList& items, int current) {
    modes_->clear();
    modes_->addItems(items);
    modes_->setCurrentIndex(current);
}

int DCIf5::tradeTermIndex() const { return tradeTerms_->currentIndex(); }
int DCIf5::modeIndex() const { return modes_->currentIndex(); }
void DCIf5::setNamedPlace(const QString& place) { namedPlace_->setText(boxText(place, kCapitalsBox)); }
QString DCIf5::namedPlace() const { return namedPlace_->text(); }
void DCIf5::setDocuments(const QString& text) { DCIinx_->setPlainText(boxText(text, kPlainText)); }
QString DCIf5::documents() const { return DCIinx_->toPlainText(); }
void DCIf5::setAdditionalDocuments(const QString& text) { additional_->setPlainText(boxText(text, kPlainText)); }
QString DCIf5::additionalDocuments() const { return additional_->toPlainText(); }

void DCIf5::createDocuments() {
    ShipmentInputs in;
    in.invoices = DCIinc_[0]->text();
    in.proforma = DCIinc_[1]->text();
    in.courierDays = DCIinc_[2]->text();
    in.cargoClauses = cargo_->currentText();
    in.tradeTerm = tradeTerms_->currentText();
    in.mode = modes_->currentText();
    in.namedPlace = namedPlace_->text();
    DocumentsEntry::Missing missing = DocumentsEntry::Missing::None;
    // create reports which input was blank through `missing`. ParameterFile and None have no box
    // to mark, so only the message appears then.
    const std::optional<QString> text = entry_.create(in, prompt_.get(), &missing);
    if (!text) {
        QWidget* box = missing == DocumentsEntry::Missing::Invoices     ? DCIinc_[0]
                       : missing == DocumentsEntry::Missing::Proforma   ? DCIinc_[1]
                       : missing == DocumentsEntry::Missing::NamedPlace ? static_cast<QWidget*>(namedPlace_)
                                                                        : nullptr;
        if (box) {
            markMandatory(box, true);
            box->setFocus();
        }
        return;
    }
    // On success the generated text replaces whatever the documents box held. The inputs are then
    // locked so the text keeps matching them until Clear.
    DCIinx_->setPlainText(*text);
    setShipmentLocked(true);
}

void DCIf5::setShipmentLocked(bool locked) {
    // Line boxes become read-only and lists disabled, so locked values stay visible but
    // unchangeable.
    for (QLineEdit* box : {namedPlace_, DCIinc_[0], DCIinc_[1], DCIinc_[2]}) box->setReadOnly(locked);
    for (QComboBox* list : {cargo_, tradeTerms_, modes_}) list->setEnabled(!locked);
}

void DCIf5::showEvent(QShowEvent* event) {
    cargo_->setCurrentIndex(0);
    // Whether the inputs start locked is decided by DocumentsEntry::shipmentLocked from the
    // documents text primed before showing.
    setShipmentLocked(DocumentsEntry::shipmentLocked(DCIinx_->toPlainText()));
    QDialog::showEvent(event);
}

void DCIf5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Cancel is found by its object name "DCIcmd_2", so Esc runs the same handler that sets
        // entry_.cancelled.
        findChild<QPushButton*>(indexed("DCIcmd", 2))->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace payments::dc
