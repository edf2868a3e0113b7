/*
 * Builds the Upload Transaction window and hands what it holds to SlipUpload. The two source
 * options enable either the workbook frame or the text-file frame. The browse buttons fill the
 * path boxes from a file dialog, and cmbPerticular is filled once, while the window is built, from
 * SlipUpload::perticulars. On Upload, options() turns the template box and the decimal choice into
 * SlipOptions, and upload() runs UploadExcell or UploadText with a SplashProgress whose dialog
 * carries the name FormDownloadSplash.
 */
#include "batch/SlipUploadWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/xls/Workbook.h"

namespace payments {

const QString FormSlipTextFile::kWorkbookFilter = kWorkbookFileFilter;
const QString FormSlipTextFile::kTextFilter = QStringLiteral("All Files (*.txt)|*.txt|Text Files");

// Wraps a QtProgress over the same window. start, step and finish forward to it, and start also
// renames its dialog.
SplashProgress::SplashProgress(QWidget* window, QString name)
    : window_(window), name_(std::move(name)), inner_(window) {}

void SplashProgress::start(const QString& label, long long total) {
    // The search runs after inner_.start so that a dialog shown by that call can be found. Only
    // direct children of the window whose object name is "progress" are renamed, so a progress
    // dialog elsewhere keeps its name.
    inner_.start(label, total);
    for (auto* dialog : window_->findChildren<QProgressDialog*>(QStringLiteral("progress"), Qt::FindDirectChildrenOnly))
        dialog->setObjectName(name_);
}

void SplashProgress::step(long long done) { inner_.step(done); }
void SplashProgress::finish() { inner_.finish(); }

namespace {

QRadioButton* option(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QGroupBox* frame(const QString& title, QWidget* parent) {
    auto* g = new QGroupBox(title, parent);
    return g;
}

}  // namespace

FormSlipTextFile::FormSlipTextFile(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), prompt_(prompt, this) {
    setObjectName(QStringLiteral("FormSlipTextFile"));
    setWindowTitle(QStringLiteral("Upload Transaction"));
    build();
}

void FormSlipTextFile::build() {
    auto* root = new QVBoxLayout(this);

    // The source: a workbook or a text file.
    auto* source = frame(QStringLiteral("Upload From"), this);
    auto* sourceRow = new QHBoxLayout(source);
    OptionExcel_ = option(QStringLiteral("OptionExcel"), QStringLiteral("Upload From E&xcel File"), source);
    OptionText_ = option(QStringLiteral("OptionText"), QStringLiteral("Upload From &Text File"), source);
    sourceRow->addWidget(OptionExcel_);
    sourceRow->addWidget(OptionText_);
    // The group keeps the two options exclusive, so checking one unchecks the other and each of
    // them emits toggled.
    auto* sourceGroup = new QButtonGroup(this);
    sourceGroup->addButton(OptionExcel_);
    sourceGroup->addButton(OptionText_);
    root->addWidget(source);

    excelFrame_ = frame(QStringLiteral("Excel File"), this);
    auto* excel = new QGridLayout(excelFrame_);
    txtFilePath_ = namedTextBox(QStringLiteral("txtFilePath"), 0, excelFrame_);
    cmdSelectFile_ = namedButton(QStringLiteral("cmdSelectFile"), QStringLiteral("&Browse..."), excelFrame_);
    txtSheetIndex_ = namedTextBox(QStringLiteral("txtSheetIndex"), 3, excelFrame_);
    txtRow_ = namedTextBox(QStringLiteral("txtRow"), 5, excelFrame_);
    // Both boxes open at 1 and are passed to UploadExcell as text; nothing here checks that they
    // hold numbers.
    txtSheetIndex_->setText(QStringLiteral("1"));
    txtRow_->setText(QStringLiteral("1"));
    excel->addWidget(captionFor(QStringLiteral("&File"), txtFilePath_, excelFrame_), 0, 0);
    excel->addWidget(txtFilePath_, 0, 1, 1, 3);
    excel->addWidget(cmdSelectFile_, 0, 4);
    excel->addWidget(captionFor(QStringLiteral("Sheet &Index"), txtSheetIndex_, excelFrame_), 1, 0);
    excel->addWidget(txtSheetIndex_, 1, 1);
    excel->addWidget(captionFor(QStringLiteral("Start &Row"), txtRow_, excelFrame_), 1, 2);
    excel->addWidget(txtRow_, 1, 3);
    root->addWidget(excelFrame_);

    textFrame_ = frame(QStringLiteral("Text File"), this);
    auto* text = new QGridLayout(textFrame_);
    TextfilePath_ = namedTextBox(QStringLiteral("TextfilePath"), 0, textFrame_);
    txtSelectTextFile_ = namedButton(QStringLiteral("txtSelectTextFile"), QStringLiteral("Brow&se..."), textFrame_);
    text->addWidget(captionFor(QStringLiteral("File &name"), TextfilePath_, textFrame_), 0, 0);
    text->addWidget(TextfilePath_, 0, 1);
    text->addWidget(txtSelectTextFile_, 0, 2);
    root->addWidget(textFrame_);

    auto* lower = new QHBoxLayout;
    auto* particular = frame(QStringLiteral("Transaction Particular"), this);
    auto* particularRow = new QVBoxLayout(particular);
    cmbPerticular_ = namedCombo(QStringLiteral("cmbPerticular"), particular);
    particularRow->addWidget(captionFor(QStringLiteral("Tem&plate"), cmbPerticular_, particular));
    particularRow->addWidget(cmbPerticular_);
    lower->addWidget(particular);

    auto* amounts = frame(QStringLiteral("Amounts"), this);
    auto* amountRows = new QVBoxLayout(amounts);
    OptionWith_ = option(QStringLiteral("OptionWith"), QStringLiteral("&With Decimal Place"), amounts);
    OptionWithout_ = option(QStringLiteral("OptionWithout"), QStringLiteral("With&out Decimal Place"), amounts);
    amountRows->addWidget(OptionWith_);
    amountRows->addWidget(OptionWithout_);
    lower->addWidget(amounts);
    root->addLayout(lower);

    auto* buttons = new QHBoxLayout;
    cmdUpload_ = namedButton(QStringLiteral("cmdUpload"), QStringLiteral("&Upload Transaction"), this);
    CommandExit_ = namedButton(QStringLiteral("CommandExit"), QStringLiteral("&Exit"), this);
    buttons->addStretch();
    buttons->addWidget(cmdUpload_);
    buttons->addWidget(CommandExit_);
    root->addLayout(buttons);

    // Opening state: the text file source, "With Decimal Place", the first template.
    OptionText_->setChecked(true);
    // The options are checked before toggled is connected below, so no signal reaches sourceChosen
    // yet; the explicit call enables the text frame and disables the workbook frame.
    OptionWith_->setChecked(true);
    sourceChosen();
    try {
        // This SlipUpload is made only to read the template names, with a NullProgress since
        // nothing runs long here; no upload happens.
        NullProgress none;
        SlipUpload upload(db_, prompt_.get(), none);
        cmbPerticular_->addItems(upload.perticulars());
    } catch (const std::exception&) {
        // An unreadable template list leaves the box empty; the upload then uses no template name.
    }
    if (cmbPerticular_->count() > 0) cmbPerticular_->setCurrentIndex(0);

    connect(OptionExcel_, &QRadioButton::toggled, this, &FormSlipTextFile::sourceChosen);
    connect(OptionText_, &QRadioButton::toggled, this, &FormSlipTextFile::sourceChosen);
    connect(cmdSelectFile_, &QPushButton::clicked, this, &FormSlipTextFile::selectWorkbook);
    connect(txtSelectTextFile_, &QPushButton::clicked, this, &FormSlipTextFile::selectTextFile);
    connect(cmdUpload_, &QPushButton::clicked, this, &FormSlipTextFile::upload);
    connect(CommandExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

// Connected to toggled of both options, so one switch calls it twice. Each call reads both states,
// so both calls leave the frames the same.
void FormSlipTextFile::sourceChosen() {
    excelFrame_->setEnabled(OptionExcel_->isChecked());
    textFrame_->setEnabled(OptionText_->isChecked());
}

void FormSlipTextFile::selectWorkbook() {
    // The dialog opens in the folder of the path already in the box. An empty answer leaves the
    // box as it was.
    const QString path = prompt_.get().openFile(QStringLiteral("Select the slip workbook"),
                                                QFileInfo(txtFilePath_->text()).absolutePath(), kWorkbookFilter);
    if (!path.isEmpty()) txtFilePath_->setText(path);
}

void FormSlipTextFile::selectTextFile() {
    const QString path = prompt_.get().openFile(QStringLiteral("Select the slip text file"),
                                                QFileInfo(TextfilePath_->text()).absolutePath(), kTextFilter);
    if (!path.isEmpty()) TextfilePath_->setText(path);
}

SlipOptions FormSlipTextFile::options() const {
    // An empty template box gives an empty perticular. Amounts are read as cents only when
    // "Without Decimal Place" is checked; any other state gives DecimalPlaces::With.
    SlipOptions o;
    o.perticular = cmbPerticular_->currentText();
    o.decimals = OptionWithout_->isChecked() ? DecimalPlaces::Without : DecimalPlaces::With;
    return o;
}

void FormSlipTextFile::upload() {
    // The progress dialog is renamed FormDownloadSplash. The SlipResult is not kept, because both
    // uploads show their own messages.
    SplashProgress splash(this, QStringLiteral("FormDownloadSplash"));
    SlipUpload upload(db_, prompt_.get(), splash);
    // Upload stays disabled while the upload runs and is enabled again when it returns. With
    // neither source option checked, nothing runs.
    cmdUpload_->setEnabled(false);
    if (OptionExcel_->isChecked())
        upload.UploadExcell(txtFilePath_->text(), txtSheetIndex_->text(), txtRow_->text(), options());
    else if (OptionText_->isChecked())
        upload.UploadText(TextfilePath_->text(), options());
    cmdUpload_->setEnabled(true);
}

}  // namespace payments
