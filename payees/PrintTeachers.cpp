/*
 * Prints one template's payee list through a Report, and provides the window that picks the
 * template and starts the print. printPayeeList points the report at PayeeNames.rpt under the
 * database folder's root and passes the template code and name as the first two parameter fields.
 * FormPrintTeachers fills its combo from readTemplates and calls printPayeeList with the template
 * shown.
 */
#include "payees/PrintTeachers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/AddUPDate.h"
#include "core/DbError.h"
#include "core/Prompt.h"
#include "core/report/Report.h"
#include "payees/Templates.h"

namespace payments {

std::optional<QString> printPayeeList(AddUPDate& db, Prompt& prompt, const QString& templateCode,
                                      const QString& templateName, QWidget* parent) {
    Report report(db, prompt, parent);
    // The file name is joined onto the folder root with a backslash.
    report.setReportFileName(db.folder().root() + QStringLiteral("\\PayeeNames.rpt"));
    // The value sits between the field name and ";true". For example, template code "T1" gives
    // "Code;T1;true".
    report.setParameterField(0, QStringLiteral("Code;") + templateCode + QStringLiteral(";true"));
    report.setParameterField(1, QStringLiteral("Perti;") + templateName + QStringLiteral(";true"));
    // A failed run has already been shown through prompt, so only nullopt is returned.
    if (!report.run()) return std::nullopt;
    return report.outputFile();
}

FormPrintTeachers::FormPrintTeachers(AddUPDate& db, Prompt* prompt, QWidget* parent)
    : QWidget(parent), db_(db), prompt_(prompt, this) {
    setObjectName(QStringLiteral("FormPrintTeachers"));
    setWindowTitle(QStringLiteral("Print Templates Data"));

    cmbPerticular_ = namedCombo(QStringLiteral("cmbPerticular"), this);
    CommandPrint_ = namedButton(QStringLiteral("CommandPrint"), QStringLiteral("&Show / Print "), this);

    auto* row = new QHBoxLayout;
    row->addWidget(captionFor(QStringLiteral("&Template"), cmbPerticular_, this));
    row->addWidget(cmbPerticular_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CommandPrint_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->addStretch(1);
    setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 44);

    std::vector<TemplateInfo> templates;
    try {
        // On a DbError the message is shown and the list stays empty, which leaves Print disabled
        // below.
        templates = readTemplates(db_);
    } catch (const DbError& e) {
        prompt_.get().critical(e.description());
    }
    // The first template shown is the one printed unless another is picked.
    fillTemplateCombo(cmbPerticular_, templates);
    CommandPrint_->setEnabled(!templates.empty());

    connect(CommandPrint_, &QPushButton::clicked, this, [this] { printClicked(); });
}

void FormPrintTeachers::printClicked() {
    const QString code = shownTemplateCode(cmbPerticular_);
    // An empty code means no template is shown, so nothing is printed.
    if (code.isEmpty()) return;
    // Print stays disabled while printPayeeList runs and is enabled again whatever the outcome.
    CommandPrint_->setEnabled(false);
    const auto out = printPayeeList(db_, prompt_.get(), code, cmbPerticular_->currentText(), this);
    CommandPrint_->setEnabled(true);
    // A failure stores an empty path, the same as a preview.
    lastOutput_ = out.value_or(QString());
}

}  // namespace payments
