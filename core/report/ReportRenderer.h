#pragma once
// Turns a parsed template, its parameter values and its query's rows into a printable list of
// blocks, and lays those blocks out page by page on a PDF writer or a printer.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "core/report/ReportTemplate.h"

class QPagedPaintDevice;
class QPageLayout;
class QPainter;

namespace payments {

class Progress;

// The rows a report's query gave.
struct ReportRows {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;

    int columnIndex(const QString& name) const;  // -1 when the query gave no such column
};

// A table of the query's rows, its cells already formatted as text.
struct ReportTable {
    QStringList captions;
    std::vector<Qt::Alignment> align;
    std::vector<int> widthPercent;  // 0: sized to the content
    std::vector<QStringList> rows;
};

// One piece of a report's flow, placed on the pages from top to bottom.
struct ReportBlock {
    enum class Kind {
        Html,       // a fragment of rich text, kept whole on one page when it fits on one
        Table,      // a table whose rows run over pages, its captions repeated on each
        PageBreak,  // the next block starts a new page
    };
    Kind kind = Kind::Html;
    QString html;
    ReportTable table;
    double spaceBefore = 0;    // points of space above it, dropped at the top of a page
    bool keepWithNext = false; // moves to the next page with the start of the block after it
};

// What a report shows once its data is read. Rendering reads no database; rows is null for a
// template without a query.
struct RenderedReport {
    QString title;   // the first title line, for the window and the PDF's metadata
    QString footer;  // left side of every page's footer; the right side numbers the pages
    bool landscape = false;
    double fontSize = 10.0;
    std::vector<ReportBlock> blocks;
};

// Throws ReportError when the template reads a column the rows do not have.
RenderedReport renderReport(const ReportTemplate& report, const QMap<QString, QString>& parameters,
                            const ReportRows* rows, const QDateTime& printed);
// The same with progress over the rows; when the user cancels through it the result is
// incomplete and the caller drops it (progress.cancelled() says so).
RenderedReport renderReport(const ReportTemplate& report, const QMap<QString, QString>& parameters,
                            const ReportRows* rows, const QDateTime& printed, Progress& progress);

// The page every report is printed on: A4, 15 mm margins, the template's orientation.
QPageLayout reportPageLayout(bool landscape);

// Paints the report on the device (a QPdfWriter or a QPrinter whose page layout is already set).
// Returns false when the device cannot be painted on (for example a file that cannot be written).
bool paintReport(const RenderedReport& report, QPagedPaintDevice& device);
// The same, page by page with progress (laying out, then writing); false also when the user
// cancelled through the progress.
bool paintReport(const RenderedReport& report, QPagedPaintDevice& device, Progress& progress);

// A report laid out on a device's pages once, each page painted when it is wanted (a preview
// paints only the page on screen, so nothing is kept per page). The device gives the measures;
// a page may be painted on another device under a painter scaled to it. The report and the device
// must outlive it.
class ReportPages {
public:
    ReportPages(const RenderedReport& report, QPagedPaintDevice& device);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;
    // Measures and places every block; false when the user cancelled through the progress.
    bool layOut(Progress& progress);
    int pageCount() const;
    void paintPage(QPainter& painter, int page) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The text a value is shown as, after its format.
QString formatValue(const QVariant& value, const ValueFormat& format);

}  // namespace payments
