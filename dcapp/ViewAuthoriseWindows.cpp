/*
 * Builds the two windows of the documentary-credit hand-over and wires their buttons to
 * DCHandOver. In DCView, "&Transfer>>" becomes usable only after the path in the box has printed
 * successfully, and any edit of the path disables it again, so only a printed path can be handed
 * over. DCDispatchFile takes its path from FPT.txt once, at construction; "&View" must succeed
 * before "&Authorize" is enabled, and a successful authorisation closes the window. Each click
 * builds a short-lived DCHandOver over the window's database and prompt, with a BarProgress on the
 * window's hidden bar (NullProgress for the transfer).
 */
#include "dcapp/ViewAuthoriseWindows.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AddUPDate.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "dcapp/ViewAuthorise.h"

namespace payments::dc {

namespace {

// The bar stays hidden until BarProgress::start shows it, and BarProgress::finish hides it again.
QProgressBar* hiddenBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("ProgressBar1"));
    bar->setTextVisible(false);
    bar->setAccessibleName(QStringLiteral("Progress"));
    bar->hide();
    return bar;
}

// The row of the window's buttons, right-aligned.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

// Prints the application at the path with the window's progress bar; *printed receives where the
// print went. True when printed.
bool printApplication(QWidget* window, AddUPDate& db, Prompt& prompt, QProgressBar* bar, const QString& path,
                      QString* printed) {
    // The hand-over keeps references to the progress, database and prompt, so both objects live
    // only for this call.
    BarProgress progress(bar);
    DCHandOver handOver(db, prompt, progress);
    handOver.setWindow(window);
    const bool done = handOver.viewDocument(path);
    *printed = handOver.printed();
    return done;
}

}  // namespace

// The total is raised to at least 1, so an action with zero steps gets a 0..1 range rather than
// 0..0, which QProgressBar draws as a busy indicator; repaint paints at once instead of waiting
// for the event loop.
void BarProgress::start(const QString& label, long long total) {
    bar_->setAccessibleDescription(label);
    bar_->setRange(0, static_cast<int>(std::max(1LL, total)));
    bar_->setValue(0);
    bar_->show();
    bar_->repaint();
}

// The value is clamped to the range: with total 0 the maximum is 1, so step(5) shows 1.
void BarProgress::step(long long done) {
    bar_->setValue(static_cast<int>(std::min<long long>(done, bar_->maximum())));
    bar_->repaint();
}

void BarProgress::finish() { bar_->hide(); }

// ---------------------------------------------------------------------------------------------

const QString DCView::kFilter = QStringLiteral("All Files (*.dca)|*.dca|Text Files");

// prompt_ joins the given prompt with this window; a null prompt means message boxes over this
// window.
DCView::DCView(AddUPDate& db, Prompt* prompt, QWidget* parent) : QWidget(parent), db_(db), prompt_(prompt, this) {
    setObjectName(QStringLiteral("DCView"));
    setWindowTitle(QStringLiteral("View/Print/Transfer"));
    build();
}

void DCView::build() {
    auto* root = new QVBoxLayout(this);

    auto* pathRow = new QHBoxLayout;
    TextfilePath_ = namedTextBox(QStringLiteral("TextfilePath"), 0, this);
    TextfilePath_->setMinimumWidth(420);
    txtSelectTextFile_ = namedButton(QStringLiteral("txtSelectTextFile"), QStringLiteral("&Browse..."), this);
    pathRow->addWidget(captionFor(QStringLiteral("File Pat&h"), TextfilePath_, this));
    pathRow->addWidget(TextfilePath_, 1);
    pathRow->addWidget(txtSelectTextFile_);
    root->addLayout(pathRow);

    bar_ = hiddenBar(this);
    root->addWidget(bar_);

    cmdView_ = namedButton(QStringLiteral("cmdView"), QStringLiteral("&View/Print"), this);
    CommandDownLoad_ = namedButton(QStringLiteral("CommandDownLoad"), QStringLiteral("&Transfer>>"), this);
    cmdExit_ = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);
    root->addLayout(buttonRow({cmdView_, CommandDownLoad_, cmdExit_}));
    root->addStretch();

    // Both actions start disabled; View becomes usable once the path box holds text.
    cmdView_->setEnabled(false);
    CommandDownLoad_->setEnabled(false);

    connect(txtSelectTextFile_, &QPushButton::clicked, this, [this] { browse(); });
    // textChanged fires on every change, including the setText from browse, so a browsed file also
    // has to be printed before it can be transferred.
    connect(TextfilePath_, &QLineEdit::textChanged, this, [this] { pathChanged(); });
    connect(TextfilePath_, &QLineEdit::editingFinished, this, [this] {
        cmdView_->setEnabled(!TextfilePath_->text().isEmpty());
        if (TextfilePath_->text().isEmpty()) CommandDownLoad_->setEnabled(false);
    });
    connect(cmdView_, &QPushButton::clicked, this, [this] { viewPrint(); });
    connect(CommandDownLoad_, &QPushButton::clicked, this, [this] { transfer(); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

void DCView::browse() {
    // The dialog opens in infiles/ of the program folder; a cancelled dialog returns empty and
    // leaves the box as it was.
    const QString chosen = prompt_.get().openFile(QStringLiteral("Open DC Application"),
                                                  db_.folder().file(QStringLiteral("infiles")), kFilter);
    if (!chosen.isEmpty()) TextfilePath_->setText(QDir::toNativeSeparators(chosen));
}

// A changed path is a different application: it is printed before it can be transferred.
void DCView::pathChanged() {
    cmdView_->setEnabled(!TextfilePath_->text().isEmpty());
    CommandDownLoad_->setEnabled(false);
}

QString DCView::path() const {
    // The box shows native separators (see browse), so they are turned back into forward slashes
    // before applicationPath resolves a relative path under infiles/.
    return applicationPath(db_.folder(), QDir::fromNativeSeparators(TextfilePath_->text()));
}

bool DCView::viewPrint() {
    // View is disabled while printing so a second click cannot start another print, then
    // re-enabled only if the box still holds text; a failed print never enables Transfer.
    cmdView_->setEnabled(false);
    const bool printed = printApplication(this, db_, prompt_.get(), bar_, path(), &printed_);
    cmdView_->setEnabled(!TextfilePath_->text().isEmpty());
    if (printed) CommandDownLoad_->setEnabled(true);
    return printed;
}

bool DCView::transfer() {
    // The transfer shows no progress. The path is read from the box again at click time, and it is
    // the printed one because any edit disables Transfer.
    NullProgress none;
    DCHandOver handOver(db_, prompt_.get(), none);
    return handOver.transfer(path());
}

// ---------------------------------------------------------------------------------------------

DCDispatchFile::DCDispatchFile(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), prompt_(prompt, this) {
    setObjectName(QStringLiteral("DCDispatchFile"));
    setWindowTitle(QStringLiteral("Authorization"));
    build();
    // With no waiting application, View is disabled and Authorize stays disabled from build, so
    // only Exit works and the label keeps "none".
    if (std::optional<QString> waiting = waitingApplication(db_.folder())) {
        path_ = *waiting;
        lblPath_->setText(QDir::toNativeSeparators(path_));
    } else {
        cmdView_->setEnabled(false);
        prompt_.get().info(kNoApplication);
    }
    // The accessible name is set after the label text, so it carries either the waiting path or
    // "none".
    lblPath_->setAccessibleName(QStringLiteral("Application waiting for authorization: ") + lblPath_->text());
}

void DCDispatchFile::build() {
    auto* root = new QVBoxLayout(this);

    auto* waiting = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Application waiting for authorization:"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    lblPath_ = new QLabel(QStringLiteral("none"), this);
    lblPath_->setObjectName(QStringLiteral("lblPath"));
    lblPath_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblPath_->setMinimumWidth(360);
    waiting->addWidget(caption);
    waiting->addWidget(lblPath_, 1);
    root->addLayout(waiting);

    bar_ = hiddenBar(this);
    root->addWidget(bar_);

    cmdView_ = namedButton(QStringLiteral("cmdView"), QStringLiteral("&View"), this);
    CommandDownLoad_ = namedButton(QStringLiteral("CommandDownLoad"), QStringLiteral("&Authorize"), this);
    cmdExit_ = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);
    root->addLayout(buttonRow({cmdView_, CommandDownLoad_, cmdExit_}));
    root->addStretch();

    // Authorize stays disabled until a View of the waiting application succeeds.
    CommandDownLoad_->setEnabled(false);

    connect(cmdView_, &QPushButton::clicked, this, [this] { view(); });
    connect(CommandDownLoad_, &QPushButton::clicked, this, [this] { authorise(); });
    connect(cmdExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

bool DCDispatchFile::view() {
    cmdView_->setEnabled(false);
    const bool printed = printApplication(this, db_, prompt_.get(), bar_, path_, &printed_);
    // path_ never changes after construction, so View is re-enabled whatever the print's outcome.
    cmdView_->setEnabled(true);
    if (printed) CommandDownLoad_->setEnabled(true);
    return printed;
}

QString DCDispatchFile::authorise() {
    // A null factors_ leaves DCHandOver with its clock-seeded source. Both buttons are off while
    // authorising; after a refusal, which the hand-over has already shown, both come back, since
    // the application was already viewed.
    BarProgress progress(bar_);
    DCHandOver handOver(db_, prompt_.get(), progress);
    handOver.setFactorSource(factors_);
    cmdView_->setEnabled(false);
    CommandDownLoad_->setEnabled(false);
    const std::optional<QString> written = handOver.authorise(path_);
    if (!written) {
        cmdView_->setEnabled(true);
        CommandDownLoad_->setEnabled(true);
        return {};
    }
    closeWindow(this);
    return *written;
}

// ---------------------------------------------------------------------------------------------

void registerDCViewWindows() {
    // Each factory returns null when the run state has no database object. It passes a null
    // prompt, so messages appear over the new window.
    registerWindow(QStringLiteral("DCView"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new DCView(*db, nullptr, parent) : nullptr;
    });
    registerWindow(QStringLiteral("DCDispatchFile"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new DCDispatchFile(*db, nullptr, parent) : nullptr;
    });
}

}  // namespace payments::dc
