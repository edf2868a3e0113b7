#pragma once
// Turns a parsed template, its parameter values and its query's rows into a printable document,
// and paints that document page by page on a PDF writer or a printer.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/report/ReportTemplate.h"

class QPagedPaintDevice;
class QPageLayout;

namespace payments {

// The rows a report's query gave.
struct ReportRows {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;

    int columnIndex(const QString& name) const;  // -1 when the query gave no such column
};

// What a report shows once its data is read: the document as HTML plus the texts of its pages'
// footers. Rendering reads no database; rows is null for a template without a query.
struct RenderedReport {
    QString title;   // the first title line, for the window and the PDF's metadata
    QString html;
    QString footer;  // left side of every page's footer; the right side numbers the pages
    bool landscape = false;
    double fontSize = 10.0;
};

// Throws ReportError when the template reads a column the rows do not have.
RenderedReport renderReport(const ReportTemplate& report, const QMap<QString, QString>& parameters,
                            const ReportRows* rows, const QDateTime& printed);

// The page every report is printed on: A4, 15 mm margins, the template's orientation.
QPageLayout reportPageLayout(bool landscape);

// Paints the report on the device (a QPdfWriter or a QPrinter whose page layout is already set).
// Returns false when the device cannot be painted on (for example a file that cannot be written).
bool paintReport(const RenderedReport& report, QPagedPaintDevice& device);

// The text a value is shown as, after its format.
QString formatValue(const QVariant& value, const ValueFormat& format);

}  // namespace payments
