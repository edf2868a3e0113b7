/*
 * Builds the "Update from file" window, in which a template and either a text file or a workbook
 * with its positions are picked, and hands the upload to SalaryUpload. The constructor builds the
 * widgets, fills the template combo, records the shown template's code and selects the text
 * option. Connections made in build() route combo changes, option toggles, the two file pickers,
 * upload and exit to private methods. templateCode_ follows the combo, and lastFile_ is shared by
 * both pickers. After an upload, the returned result alone decides whether the reject report is
 * printed and whether the window closes.
 */
#include "core/WindowParts.h"
#include "upload/SalaryUploadWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/AddUPDate.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/RunState.h"
#include "core/ui/WindowRegistry.h"
#include "core/xls/Workbook.h"
#include "payees/Templates.h"
#include "upload/SalaryUpload.h"

namespace payments {

namespace {




}  // namespace

// The factory returns null when runState() holds no database object, and passes a null prompt so
// the window uses message boxes over itself.
void registerSalaryUploadWindow() {
    registerWindow(QStringLiteral("FormUploadSalarySpecified"), [](QWidget* parent) -> QWidget* {
        AddUPDate* db = runState().DBObject;
        return db ? new FormUploadSalarySpecified(*db, nullptr, parent) : nullptr;
    });
}

FormUploadSalarySpecified::FormUploadSalarySpecified(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), windowPrompt_(prompt, this) {
    // windowPrompt_ is built before this body runs, from the given prompt and this window; prompt_
    // then points at what it yields, and every later message and file dialog goes through it.
    prompt_ = &windowPrompt_.get();
    setObjectName(QStringLiteral("FormUploadSalarySpecified"));
    setWindowTitle(QStringLiteral("Update from file"));
    build();
    try {
        fillTemplateCombo(cmbPerticular_, readTemplates(db_));
    } catch (const std::exception&) {
        // Opening goes on without templates; an upload then matches nothing.
    }
    // The template shown first is the one picked.
    templatePicked();
    // Starts on the text upload; optionChanged() then enables the text frame and disables the
    // workbook frame.
    OptionText_->setChecked(true);
    optionChanged();
}

FormUploadSalarySpecified::~FormUploadSalarySpecified() = default;

// Every widget is parented to the window or one of its frames, so Qt deletes them with the window;
// object names match the member names so they can be found with findChild.
void FormUploadSalarySpecified::build() {
    auto* layout = new QVBoxLayout(this);

    auto* templateFrame = new QGroupBox(QStringLiteral("Template"), this);
    cmbPerticular_ = new QComboBox(templateFrame);
    cmbPerticular_->setObjectName(QStringLiteral("cmbPerticular"));
    cmbPerticular_->setAccessibleName(QStringLiteral("Template"));
    cmbPerticular_->setMinimumContentsLength(24);
    auto* tl = new QHBoxLayout(templateFrame);
    tl->addWidget(cmbPerticular_);
    layout->addWidget(templateFrame);

    OptionText_ = new QRadioButton(QStringLiteral("Upload From &Text File"), this);
    OptionText_->setObjectName(QStringLiteral("OptionText"));
    layout->addWidget(OptionText_);
    textFrame_ = new QGroupBox(this);
    textFrame_->setObjectName(QStringLiteral("FrameText"));
    TextfilePath_ = namedTextBox(QStringLiteral("TextfilePath"), 0, textFrame_);
    TextfilePath_->setMinimumWidth(320);
    txtSelectTextFile_ = namedButton(QStringLiteral("txtSelectTextFile"), QStringLiteral(". . ."), textFrame_);
    txtSelectTextFile_->setAccessibleName(QStringLiteral("Select text file"));
    // The picker is as wide as its ". . ." caption plus 28 pixels.
    txtSelectTextFile_->setFixedWidth(txtSelectTextFile_->fontMetrics().horizontalAdvance(QStringLiteral(". . .")) + 28);
    auto* textRow = new QHBoxLayout(textFrame_);
    textRow->addWidget(captionFor(QStringLiteral("File &Path"), TextfilePath_, textFrame_));
    textRow->addWidget(TextfilePath_, 1);
    textRow->addWidget(txtSelectTextFile_);
    layout->addWidget(textFrame_);

    OptionExcel_ = new QRadioButton(QStringLiteral("Upload From E&xcel File"), this);
    OptionExcel_->setObjectName(QStringLiteral("OptionExcel"));
    layout->addWidget(OptionExcel_);
    excelFrame_ = new QGroupBox(this);
    excelFrame_->setObjectName(QStringLiteral("FrameExcel"));
    txtFilePath_ = namedTextBox(QStringLiteral("txtFilePath"), 0, excelFrame_);
    cmdSelectFile_ = namedButton(QStringLiteral("cmdSelectFile"), QStringLiteral(". . ."), excelFrame_);
    cmdSelectFile_->setAccessibleName(QStringLiteral("Select workbook"));
    cmdSelectFile_->setFixedWidth(txtSelectTextFile_->width());
    txtSheetIndex_ = namedTextBox(QStringLiteral("txtSheetIndex"), 0, excelFrame_);
    txtRow_ = namedTextBox(QStringLiteral("txtRow"), 0, excelFrame_);
    txtAmo_ = namedTextBox(QStringLiteral("txtAmo"), 0, excelFrame_);
    txtPayCode_ = namedTextBox(QStringLiteral("txtPayCode"), 0, excelFrame_);
    // The four position boxes are each capped at 70 pixels wide.
    for (QLineEdit* b : {txtSheetIndex_, txtRow_, txtAmo_, txtPayCode_}) b->setMaximumWidth(70);
    auto* grid = new QGridLayout(excelFrame_);
    grid->addWidget(captionFor(QStringLiteral("F&ile Path"), txtFilePath_, excelFrame_), 0, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(txtFilePath_, 1);
    pathRow->addWidget(cmdSelectFile_);
    // The path row spans grid columns 1 to 3; the stretch on column 4 below keeps the grid to the
    // left.
    grid->addLayout(pathRow, 0, 1, 1, 3);
    grid->addWidget(captionFor(QStringLiteral("&Sheet Index"), txtSheetIndex_, excelFrame_), 1, 0);
    grid->addWidget(txtSheetIndex_, 1, 1);
    grid->addWidget(captionFor(QStringLiteral("Start &Row"), txtRow_, excelFrame_), 1, 2);
    grid->addWidget(txtRow_, 1, 3);
    grid->addWidget(captionFor(QStringLiteral("&Amount Column"), txtAmo_, excelFrame_), 2, 0);
    grid->addWidget(txtAmo_, 2, 1);
    grid->addWidget(captionFor(QStringLiteral("Payee &Code Column"), txtPayCode_, excelFrame_), 2, 2);
    grid->addWidget(txtPayCode_, 2, 3);
    grid->setColumnStretch(4, 1);
    layout->addWidget(excelFrame_);

    cmdUpload_ = namedButton(QStringLiteral("cmdUpload"), QStringLiteral("&UpLoad Transaction  "), this);
    cmdExit_ = namedButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdUpload_);
    buttons->addWidget(cmdExit_);
    layout->addLayout(buttons);

    // These connections exist before the constructor fills the combo and checks the text option,
    // so those steps can already reach templatePicked() and optionChanged().
    connect(cmbPerticular_, &QComboBox::currentIndexChanged, this, [this] { templatePicked(); });
    connect(OptionText_, &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(OptionExcel_, &QRadioButton::toggled, this, [this] { optionChanged(); });
    connect(txtSelectTextFile_, &QPushButton::clicked, this, [this] { selectTextFile(); });
    connect(cmdSelectFile_, &QPushButton::clicked, this, [this] { selectWorkbook(); });
    connect(cmdUpload_, &QPushButton::clicked, this, [this] { upload(); });
    // Exit closes through closeWindow, the same path upload() takes when the result asks for it.
    connect(cmdExit_, &QPushButton::clicked, this, [this] { closeWindow(this); });
}

// Exactly one frame is enabled at a time; both radio buttons call this on a toggle and each call
// reads the current state, so the order of the two signals does not matter.
void FormUploadSalarySpecified::optionChanged() {
    const bool text = OptionText_->isChecked();
    textFrame_->setEnabled(text);
    excelFrame_->setEnabled(!text);
}

// Only the code is kept; upload() reads the template's name from the combo text separately.
void FormUploadSalarySpecified::templatePicked() { templateCode_ = shownTemplateCode(cmbPerticular_); }

void FormUploadSalarySpecified::selectTextFile() {
    // The first dialog opens in the database folder's root, later ones in the folder of the last
    // file chosen by either picker.
    const QString folder = lastFile_.isEmpty() ? db_.folder().root() : QFileInfo(lastFile_).absolutePath();
    const QString chosen =
        prompt_->openFile(QStringLiteral("Text File"), folder, QStringLiteral("All Files (*.txt)|*.txt|Text Files"));
    // A cancelled dialog leaves the path box and lastFile_ as they were.
    if (chosen.isEmpty()) return;
    lastFile_ = chosen;
    TextfilePath_->setText(chosen);
}

void FormUploadSalarySpecified::selectWorkbook() {
    // Shares lastFile_ with selectTextFile, so choosing a file in one picker moves the other's
    // start folder too.
    const QString folder = lastFile_.isEmpty() ? db_.folder().root() : QFileInfo(lastFile_).absolutePath();
    const QString chosen =
        prompt_->openFile(QStringLiteral("Excel File"), folder, kWorkbookFileFilter);
    if (chosen.isEmpty()) return;
    lastFile_ = chosen;
    txtFilePath_->setText(chosen);
}

void FormUploadSalarySpecified::upload() {
    // The name is read before the upload so the report names the template shown when Upload was
    // pressed.
    const QString templateName = cmbPerticular_->currentText();
    SalaryUploadResult result;
    {
        // The inner block bounds the progress and the SalaryUpload object: both are destroyed
        // before the report is printed or the window closes.
        QtProgress progress(this);
        SalaryUpload run(db_, *prompt_, progress);
        if (OptionText_->isChecked()) {
            result = run.uploadText(templateCode_, TextfilePath_->text());
        } else {
            // The four boxes go into WorkbookPositions in its field order (sheet, start row,
            // amount column, code column) unchecked; SalaryUpload checks them.
            result = run.uploadWorkbook(templateCode_, txtFilePath_->text(),
                                        {txtSheetIndex_->text(), txtRow_->text(), txtAmo_->text(), txtPayCode_->text()});
        }
    }
    // The report is printed only after a completed upload, under the window's parent, and before
    // any closing on the next line.
    if (result.completed) printInvalidReport(db_, *prompt_, templateName, parentWidget());
    // closeWindow can follow a completed upload or some failures, as the result tells.
    if (result.closeWindow) closeWindow(this);
}

}  // namespace payments
