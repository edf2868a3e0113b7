/*
 * Turns a report template, its named parameter values and the rows of its query into a rendered
 * report, then shows it in a preview dialog or writes it as a PDF in the program folder's Reports
 * folder. Callers set the template with setReportFileName and the values with setParameterField,
 * then call run or runToFile. run clears outputFile_ and lastError_, calls render, then picks
 * preview or writePdf from destination_ and from whether a widget application or a usable screen
 * exists. A Cancelled thrown while reading or rendering ends the run quietly, while any other
 * failure becomes lastError_ and a message through prompt_.
 */
#include "core/report/Report.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QPdfWriter>
#include <QDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/AddUPDate.h"
#include "core/Clock.h"
#include "core/Cursor.h"
#include "core/DbError.h"
#include "core/PrivateFiles.h"
#include "core/Progress.h"
#include "core/Prompt.h"
#include "core/Recordset.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportTemplate.h"

namespace payments {

namespace {

// Window title of every error message this class shows.
const QString kReportTitle = QStringLiteral("Report");

// Thrown when the user cancels reading a report's data.
struct Cancelled {};

// One parameter setting after parsing: the name as trimmed text and the value as given.
struct Setting {
    QString name;
    QString value;
};

// "Name;value;true" -> Name, value. The closing true/false may be left out; a value keeps any
// semicolons of its own.
Setting parseSetting(int index, const QString& text) {
    // Example: "Rate;1;2;true" has its first semicolon at 4, so the name is "Rate" and rest is
    // "1;2;true". The last semicolon in rest is at 3 and "true" follows it, so the value becomes
    // "1;2". With "Rate;a;b" the flag "b" is neither word, so the value stays "a;b". A first index
    // of -1 (no semicolon) or 0 (empty name) is refused.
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
    // The value is not trimmed, so spaces around it reach the query and template unchanged.
    s.value = rest;
    return s;
}

}  // namespace

Report::Report(AddUPDate& db, Prompt& prompt, QWidget* parent) : db_(db), prompt_(prompt), parent_(parent) {}

Report::~Report() = default;

void Report::setReportFileName(const QString& path) { fileName_ = path; }

QString Report::templatePath() const {
    QString p = fileName_;
    // Decided before backslashes are replaced, or the leading-backslash test would no longer see
    // them. "Summary.rpt" and "\Reports\Summary.rpt" both resolve inside the program folder, and
    // so do relative paths; other paths are only cleaned.
    const bool underProgram = p.startsWith(QLatin1Char('\\')) || !p.contains(QRegularExpression(QStringLiteral("[\\\\/]")));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (underProgram || QDir::isRelativePath(p)) return db_.folder().file(p);
    return QDir::cleanPath(p);
}

// A negative index is ignored. Any gap below the index is filled with empty strings, which render
// skips.
void Report::setParameterField(int index, const QString& setting) {
    if (index < 0) return;
    while (parameters_.size() <= index) parameters_ << QString();
    parameters_[index] = setting;
}

// Used by Destination::Automatic. It is false without a widget application, on the offscreen or
// minimal platforms, and when no primary screen exists.
bool Report::hasScreen() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    return QGuiApplication::primaryScreen() != nullptr;
}

RenderedReport Report::render(Progress& progress) {
    const ReportTemplate t = ReportTemplate::load(templatePath());

    QMap<QString, QString> values;
    for (qsizetype i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].isEmpty()) continue;  // an index the window left unset
        const Setting s = parseSetting(static_cast<int>(i), parameters_[i]);
        // Every setting must name a parameter the template declares. When two indexes give the
        // same name, the later one wins in the map.
        if (!t.parameters.contains(s.name))
            throw ReportError(QStringLiteral("The report %1 has no parameter \"%2\".").arg(t.name, s.name));
        values.insert(s.name, s.value);
    }
    // The reverse check: every declared parameter must have received a value.
    for (const QString& p : t.parameters)
        if (!values.contains(p))
            throw ReportError(QStringLiteral("The report %1 needs a value for the parameter \"%2\".").arg(t.name, p));

    ReportRows rows;
    if (!t.query.isEmpty()) {
        const PositionalQuery q = positionalQuery(t.query);
        QVariantList bound;
        // Values are bound in the order positionalQuery lists the names, which is the order the
        // rewritten SQL expects.
        for (const QString& name : q.names) bound << values.value(name);
        try {
            // Row by row: the rows are held once, here, with progress while they are taken.
            progress.start(QStringLiteral("Reading the report's data"), 0);
            auto rs = db_.cursor(q.sql, bound);
            rows.columns = rs->columnNames();
            const int columns = rs->columnCount();
            while (rs->next()) {
                std::vector<QVariant> row;
                row.reserve(static_cast<size_t>(columns));
                for (int c = 0; c < columns; ++c) row.push_back(rs->value(c));
                rows.rows.push_back(std::move(row));
                // Progress and cancellation are checked once every 256 rows, so a cancel can take
                // effect up to 255 rows late. Cancelled is not caught here and goes up to run.
                if (rows.rows.size() % 256 == 0) {
                    progress.step(static_cast<long long>(rows.rows.size()));
                    if (progress.cancelled()) throw Cancelled{};
                }
            }
            progress.finish();
        } catch (const DbError& e) {
            // Only database errors are rewrapped, so the message names the report whose query
            // failed.
            throw ReportError(QStringLiteral("The report %1 could not read its data: %2").arg(t.name, e.message()));
        }
    }
    // A template without a query renders with no rows at all rather than an empty row set. The
    // time comes from clock(), so a fixed clock gives repeatable output.
    RenderedReport rendered = renderReport(t, values, t.query.isEmpty() ? nullptr : &rows, clock().now(), progress);
    // renderReport shares the same progress object, so a cancel during rendering is caught here as
    // well.
    if (progress.cancelled()) throw Cancelled{};
    progress.finish();
    return rendered;
}

// Example: template "Summary.rpt" run at 09:30:00 on 1 March 2024 gives
// Reports/Summary_20240301_093000.pdf. If that file exists, it tries ..._2.pdf, then ..._3.pdf,
// and so on.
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

// Returns the written path, or an empty string when the user cancelled. Any other failure throws
// ReportError.
QString Report::writePdf(const RenderedReport& report, const QString& path, Progress& progress) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The writer lives in its own block so it is destroyed, and the file closed, before a
        // failed file is removed below.
        QPdfWriter writer(path);
        writer.setPageLayout(reportPageLayout(report.landscape));
        writer.setResolution(300);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("payments"));
        if (paintReport(report, writer, progress)) {
            makeOwnerOnly(path);  // a dispatch summary prints the code that deciphers the file
            return path;
        }
    }
    QFile::remove(path);  // never leave a half-written file behind
    if (progress.cancelled()) return {};
    throw ReportError(QStringLiteral("The report could not be written to %1.").arg(QDir::toNativeSeparators(path)));
}

namespace {

// One page of a laid-out report, scaled to the widget's width, painted when it is shown.
class PageView final : public QWidget {
public:
    // Holds references only: pages and printer must outlive the widget. preview meets this because
    // both are its locals and dialog.exec() returns before they are destroyed.
    PageView(const ReportPages& pages, const QPrinter& printer, QWidget* parent)
        : QWidget(parent), pages_(pages), printer_(printer) {
        setObjectName(QStringLiteral("ReportPage"));
        setAccessibleName(QStringLiteral("Report page"));
        setMinimumSize(420, 594);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void showPage(int page) {
        page_ = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        // The sheet at the widget's size, the page's proportions kept, its margins in white.
        const QRectF paper = printer_.pageLayout().fullRectPixels(printer_.resolution());
        const QRectF body = printer_.pageLayout().paintRectPixels(printer_.resolution());
        // The sheet is fitted into the widget less 8 pixels on each side. A widget 16 pixels wide
        // or less gives a scale of zero or below, and then nothing but the background is painted.
        const qreal scale = std::min((width() - 16) / paper.width(), (height() - 16) / paper.height());
        if (scale <= 0) return;
        const QPointF origin((width() - paper.width() * scale) / 2, (height() - paper.height() * scale) / 2);
        painter.fillRect(QRectF(origin, paper.size() * scale), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The origin moves to the printable area's corner, so paintPage draws in the same
        // coordinates it would use on the printer.
        painter.translate(origin + body.topLeft() * scale);
        painter.scale(scale, scale);
        pages_.paintPage(painter, page_);
    }

private:
    const ReportPages& pages_;
    const QPrinter& printer_;
    int page_ = 0;
};

}  // namespace

// Returns without showing anything if layOut fails or is cancelled. The progress object is scoped
// so its window closes before the dialog opens.
void Report::preview(const RenderedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout(report.landscape));
    printer.setDocName(report.title);

    // The report is laid out once, with progress and a Cancel button; each page is painted only
    // when it is on screen, so a list of thousands of pages needs no memory per page.
    ReportPages pages(report, printer);
    {
        QtProgress progress(parent_, true);
        if (!pages.layOut(progress)) return;
    }
    const int count = pages.pageCount();

    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle(report.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* bar = new QToolBar(&dialog);
    layout->addWidget(bar);
    auto* view = new PageView(pages, printer, &dialog);
    layout->addWidget(view, 1);

    auto* previous = bar->addAction(QStringLiteral("Previous Page"));
    previous->setObjectName(QStringLiteral("actionPreviousPage"));
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    auto* pageBox = new QSpinBox(bar);
    pageBox->setObjectName(QStringLiteral("pageNumber"));
    // The range is at least 1, so a report with no pages still has a valid page box, which reads
    // "1 of 0".
    pageBox->setRange(1, std::max(count, 1));
    pageBox->setSuffix(QStringLiteral(" of %1").arg(count));
    pageBox->setAccessibleName(QStringLiteral("Page"));
    bar->addWidget(pageBox);
    auto* next = bar->addAction(QStringLiteral("Next Page"));
    next->setObjectName(QStringLiteral("actionNextPage"));
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    bar->addSeparator();
    QAction* print = bar->addAction(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("actionPrint"));
    QAction* save = bar->addAction(QStringLiteral("Save as PDF"));
    save->setObjectName(QStringLiteral("actionSaveAsPdf"));
    QAction* close = bar->addAction(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("actionClose"));

    // The page box counts from 1 and the view from 0. Previous and Next only step the box, which
    // stops at its range ends and drives the view through this signal.
    QObject::connect(pageBox, &QSpinBox::valueChanged, view, [view](int n) { view->showPage(n - 1); });
    QObject::connect(previous, &QAction::triggered, pageBox, [pageBox] { pageBox->stepDown(); });
    QObject::connect(next, &QAction::triggered, pageBox, [pageBox] { pageBox->stepUp(); });
    QObject::connect(close, &QAction::triggered, &dialog, &QDialog::reject);
    // QPrintDialog edits the same printer the view lays out against. The print runs with its own
    // cancelable progress.
    QObject::connect(print, &QAction::triggered, &dialog, [&dialog, &report, &printer] {
        QPrintDialog ask(&printer, &dialog);
        if (ask.exec() != QDialog::Accepted) return;
        QtProgress progress(&dialog, true);
        paintReport(report, printer, progress);
    });
    // ".pdf" is appended when missing. outputFile_ changes only when a file was actually written,
    // and report errors are shown without closing the preview.
    QObject::connect(save, &QAction::triggered, &dialog, [this, &report, &dialog] {
        QString path = prompt_.saveFile(QStringLiteral("Save as PDF"), newPdfPath(),
                                        QStringLiteral("PDF Files (*.pdf)|*.pdf"));
        if (path.isEmpty()) return;
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
        try {
            QtProgress progress(&dialog, true);
            const QString written = writePdf(report, path, progress);
            if (!written.isEmpty()) outputFile_ = written;
        } catch (const ReportError& e) {
            prompt_.message(e.message(), Icon::Critical, kReportTitle);
        }
    });
    // Falls back to 1024x768 when the dialog has no screen, and never sizes itself beyond
    // 900x1000.
    const QSize screen = dialog.screen() ? dialog.screen()->availableSize() : QSize(1024, 768);
    dialog.resize(std::min(900, screen.width()), std::min(1000, screen.height()));
    dialog.exec();
}

// Returns true when the report was shown or written, and also when the user cancelled. On false,
// lastError_ holds the text that was shown.
bool Report::run() {
    outputFile_.clear();
    lastError_.clear();
    try {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            throw ReportError(QStringLiteral("Reports cannot be laid out without the program's window system."));
        // The preview is a widget: without a widget application the report goes to a file.
        const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
        RenderedReport report;
        {
            // Both progress objects are scoped so any progress window is gone before the preview
            // or PDF step starts.
            NullProgress none;
            std::unique_ptr<QtProgress> shown;
            if (widgets) shown = std::make_unique<QtProgress>(parent_, true);
            report = render(shown ? static_cast<Progress&>(*shown) : none);
        }
        // Preview shows only in a widget application, and Automatic shows only when hasScreen is
        // true. File, and every case that does not show, writes a PDF: with a visible progress
        // window when widgets exist, otherwise silently.
        const bool show = (destination_ == Destination::Preview && widgets) ||
                          (destination_ == Destination::Automatic && hasScreen());
        if (show) {
            preview(report);
        } else if (widgets) {
            QtProgress progress(parent_, true);
            outputFile_ = writePdf(report, newPdfPath(), progress);
        } else {
            NullProgress none;
            outputFile_ = writePdf(report, newPdfPath(), none);
        }
        return true;
    } catch (const Cancelled&) {
        return true;  // the user stopped it: nothing shown or written, nothing to report
    } catch (const ReportError& e) {
        lastError_ = e.message();
    } catch (const std::exception& e) {
        lastError_ = QStringLiteral("The report could not be printed: %1").arg(QString::fromUtf8(e.what()));
    }
    prompt_.message(lastError_, Icon::Critical, kReportTitle);
    return false;
}

// destination_ is restored once run returns. The result is the written path, or empty on failure
// or cancel, because run clears outputFile_ first.
QString Report::runToFile() {
    const Destination before = destination_;
    destination_ = Destination::File;
    const bool ok = run();
    destination_ = before;
    return ok ? outputFile_ : QString();
}

}  // namespace payments
