#include "core/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/DbError.h"
#include "core/PrivateFiles.h"
#include "core/Prompt.h"
#include "core/Recordset.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportTemplate.h"

namespace payments {

namespace {

const QString kReportTitle = QStringLiteral("Report");

struct Setting {
    QString name;
    QString value;
};

// "Name;value;true" -> Name, value. The closing true/false may be left out; a value keeps any
// semicolons of its own.
Setting parseSetting(int index, const QString& text) {
    const qsizetype first = text.indexOf(QLatin1Char(';'));
    if (first <= 0)
        throw ReportError(QStringLiteral("Report parameter %1 is not written as Name;value;true: \"%2\"").arg(index).arg(text));
    Setting s;
    s.name = text.left(first).trimmed();
    QString rest = text.mid(first + 1);
    const qsizetype last = rest.lastIndexOf(QLatin1Char(';'));
    if (last >= 0) {
        const QString flag = rest.mid(last + 1).trimmed();
        if (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            flag.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            rest = rest.left(last);
    }
    s.value = rest;
    return s;
}

}  // namespace

Report::Report(AddUPDate& db, Prompt& prompt, QWidget* parent) : db_(db), prompt_(prompt), parent_(parent) {}

Report::~Report() = default;

void Report::setReportFileName(const QString& path) { fileName_ = path; }

QString Report::templatePath() const {
    QString p = fileName_;
    const bool underProgram = p.startsWith(QLatin1Char('\\')) || !p.contains(QRegularExpression(QStringLiteral("[\\\\/]")));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (underProgram || QDir::isRelativePath(p)) return db_.folder().file(p);
    return QDir::cleanPath(p);
}

void Report::setParameterField(int index, const QString& setting) {
    if (index < 0) return;
    while (parameters_.size() <= index) parameters_ << QString();
    parameters_[index] = setting;
}

bool Report::hasScreen() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    return QGuiApplication::primaryScreen() != nullptr;
}

RenderedReport Report::render() {
    const ReportTemplate t = ReportTemplate::load(templatePath());

    QMap<QString, QString> values;
    for (qsizetype i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].isEmpty()) continue;  // an index the window left unset
        const Setting s = parseSetting(static_cast<int>(i), parameters_[i]);
        if (!t.parameters.contains(s.name))
            throw ReportError(QStringLiteral("The report %1 has no parameter \"%2\".").arg(t.name, s.name));
        values.insert(s.name, s.value);
    }
    for (const QString& p : t.parameters)
        if (!values.contains(p))
            throw ReportError(QStringLiteral("The report %1 needs a value for the parameter \"%2\".").arg(t.name, p));

    ReportRows rows;
    if (!t.query.isEmpty()) {
        const PositionalQuery q = positionalQuery(t.query);
        QVariantList bound;
        for (const QString& name : q.names) bound << values.value(name);
        try {
            auto rs = db_.query(q.sql, bound);
            rows.columns = rs->columns();
            for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext()) {
                std::vector<QVariant> row;
                row.reserve(static_cast<size_t>(rows.columns.size()));
                for (const QString& c : rows.columns) row.push_back(rs->field(c));
                rows.rows.push_back(std::move(row));
            }
        } catch (const DbError& e) {
            throw ReportError(QStringLiteral("The report %1 could not read its data: %2").arg(t.name, e.message()));
        }
    }
    return renderReport(t, values, t.query.isEmpty() ? nullptr : &rows, clock().now());
}

QString Report::newPdfPath() const {
    const QString folder = db_.folder().file(QStringLiteral("Reports"));
    const QString stem = QFileInfo(templatePath()).completeBaseName() + QLatin1Char('_') +
                         clock().now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".pdf");
    // Two runs within one second keep both files.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + stem + QStringLiteral("_%1.pdf").arg(n);
    return path;
}

QString Report::writePdf(const RenderedReport& report, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QPdfWriter writer(path);
        writer.setPageLayout(reportPageLayout(report.landscape));
        writer.setResolution(300);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("payments"));
        if (paintReport(report, writer)) {
            makeOwnerOnly(path);  // a dispatch summary prints the code that deciphers the file
            return path;
        }
    }
    QFile::remove(path);  // never leave a half-written file behind
    throw ReportError(QStringLiteral("The report could not be written to %1.").arg(QDir::toNativeSeparators(path)));
}

void Report::preview(const RenderedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout(report.landscape));
    printer.setDocName(report.title);
    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle(report.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* p) { paintReport(report, *p); });
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        QAction* save = bar->addAction(QStringLiteral("Save as PDF"));
        save->setObjectName(QStringLiteral("actionSaveAsPdf"));
        QObject::connect(save, &QAction::triggered, &dialog, [this, &report] {
            QString path = prompt_.saveFile(QStringLiteral("Save as PDF"), newPdfPath(),
                                            QStringLiteral("PDF Files (*.pdf)|*.pdf"));
            if (path.isEmpty()) return;
            if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
            try {
                outputFile_ = writePdf(report, path);
            } catch (const ReportError& e) {
                prompt_.message(e.message(), Icon::Critical, kReportTitle);
            }
        });
    }
    dialog.exec();
}

bool Report::run() {
    outputFile_.clear();
    lastError_.clear();
    try {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw ReportError(QStringLiteral("Reports cannot be laid out without the program's window system."));
        const RenderedReport report = render();
        // The preview is a widget: without a widget application the report goes to a file.
        const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        const bool show = (destination_ == Destination::Preview && widgets) ||
                          (destination_ == Destination::Automatic && hasScreen());
        if (show) preview(report);
        else outputFile_ = writePdf(report, newPdfPath());
        return true;
    } catch (const ReportError& e) {
        lastError_ = e.message();
    } catch (const std::exception& e) {
        lastError_ = QStringLiteral("The report could not be printed: %1").arg(QString::fromUtf8(e.what()));
    }
    prompt_.message(lastError_, Icon::Critical, kReportTitle);
    return false;
}

QString Report::runToFile() {
    const Destination before = destination_;
    destination_ = Destination::File;
    const bool ok = run();
    destination_ = before;
    return ok ? outputFile_ : QString();
}

}  // namespace payments
