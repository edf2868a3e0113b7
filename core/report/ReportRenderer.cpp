/*
 * Turns a report template, its parameter values and the query's rows into a list of blocks
 * (rich-text fragments, tables and page breaks), then paints those blocks onto a paged device such
 * as a PDF writer. renderReport runs a Renderer, which walks the template's layout items in order,
 * fills in parameter, column and print-time values, and adds up table totals. paintReport runs a
 * Painter in three steps. It measures every block for the device, places the blocks on pages
 * (tables break between rows with their captions repeated, and text taller than a page is cut
 * between lines), and then paints each page with a footer. Placement reads what measuring built,
 * and painting reads both, so the steps must run in that order.
 */
#include "core/report/ReportRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <numeric>

#include "core/Money.h"

namespace payments {

namespace {

// The one family used for the body, bold and footer fonts; only the point size and weight differ
// between them.
const QString kFontFamily = QStringLiteral("DejaVu Sans");

// The shown text of a value: numbers without exponent or trailing zeros, texts as they are.
QString plainText(const QVariant& value) {
    // Null and invalid values show as empty text, which the Amount format then returns as empty
    // too.
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Ten fixed decimals, then trailing zeros and a bare point are cut. For example, 12.5
        // gives "12.5000000000" and then "12.5", and 3.0 gives "3." and then "3". A tiny negative
        // value ends as "-0", which is shown as "0".
        QString s = QString::number(value.toDouble(), 'f', 10);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0'))) s.chop(1);
            if (s.endsWith(QLatin1Char('.'))) s.chop(1);
        }
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    default: return value.toString();
    }
}

// Only these stored types count as numbers. A number that arrives as text is parsed from that text
// instead.
bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// An empty result means the value has no amount. A table total then shows "not a number", and the
// Amount format keeps the raw text.
std::optional<Cents> centsOf(const QVariant& v) {
    if (isNumber(v)) return centsOfNumber(v.toDouble());
    return parseAmount(v.toString());
}

// Escapes text for a rich-text fragment and keeps its line breaks.
QString html(const QString& text) {
    // Escaping comes before the breaks are inserted, so the "<br/>" tags are not escaped. "\r\n"
    // is replaced before the lone characters, so one Windows line break gives one break, not two.
    QString out = text.toHtmlEscaped();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    out.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    return out;
}

// An empty table cell holds a blank, so it keeps the height of a line.
QString cellHtml(const QString& h) { return h.isEmpty() ? QStringLiteral("&nbsp;") : h; }

// Builds one RenderedReport from a template. It holds references to the template and parameters,
// so it must not outlive them. run() moves its result out, so it is called once.
class Renderer {
public:
    Renderer(const ReportTemplate& t, const QMap<QString, QString>& params, const ReportRows* rows, QDateTime printed)
        : t_(t), params_(params), rows_(rows), printed_(std::move(printed)) {}

    RenderedReport run();

private:
    QString value(const TextPiece& p) const;
    QString plain(const LayoutText& t) const;
    QString text(const LayoutText& t) const { return html(plain(t)); }
    // Column names match without regard to case. run() checks every column in columnsUsed()
    // against the query before any field is read.
    QVariant field(size_t row, const QString& column) const {
        return rows_->rows[row][static_cast<size_t>(rows_->columnIndex(column))];
    }
    // Appends an Html block. spaceBefore is in points; placement turns it into device units and
    // drops it when the block starts a page.
    void add(QString h, double spaceBefore, bool keepWithNext = false) {
        ReportBlock b;
        b.html = std::move(h);
        b.spaceBefore = spaceBefore;
        b.keepWithNext = keepWithNext;
        out_.blocks.push_back(std::move(b));
    }
    void table(const LayoutItem& item);
    QString fieldRow(const LayoutItem& f) const;

    const ReportTemplate& t_;
    const QMap<QString, QString>& params_;
    const ReportRows* rows_;
    QDateTime printed_;
    RenderedReport out_;
};

// A missing parameter formats as an empty text. A column piece outside a table shows the first
// row's value, or nothing when there are no rows. Dates use the C locale, so month names do not
// follow the system language.
QString Renderer::value(const TextPiece& p) const {
    const QLocale c = QLocale::c();
    switch (p.source) {
    case TextPiece::Source::Literal: return p.text;
    case TextPiece::Source::Parameter: return formatValue(params_.value(p.text), p.format);
    case TextPiece::Source::Column:
        return rows_ && !rows_->rows.empty() ? formatValue(field(0, p.text), p.format) : QString();
    case TextPiece::Source::Printed: return c.toString(printed_, QStringLiteral("d MMM yyyy HH:mm"));
    case TextPiece::Source::Today: return c.toString(printed_.date(), QStringLiteral("d MMM yyyy"));
    case TextPiece::Source::Report: return t_.name;
    }
    return {};
}

QString Renderer::plain(const LayoutText& t) const {
    QString out;
    for (const TextPiece& p : t) out += value(p);
    return out;
}

// A two-cell row whose caption cell takes captionWidth percent. A Large value is bold monospace at
// 2.6 times the font size (9pt gives "23.4"), and its caption is centred vertically beside it.
QString Renderer::fieldRow(const LayoutItem& f) const {
    const bool large = f.kind == LayoutItem::Kind::Large;
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr>"
                          "<td width=\"%1%\" valign=\"%2\" style=\"color: #404040;\">%3</td>"
                          "<td style=\"%4\">%5</td></tr></table>")
        .arg(t_.captionWidth)
        .arg(large ? QStringLiteral("middle") : QStringLiteral("top"), text(f.args[0]),
             large ? QStringLiteral("font-size: %1pt; font-weight: bold; font-family: 'DejaVu Sans Mono';")
                         .arg(t_.fontSize * 2.6, 0, 'f', 1)
                   : QString(),
             cellHtml(text(f.args[1])));
}

// One table block: captions, alignments and fixed widths are copied per column, and every row's
// cells are formatted. The sums are collected in the same pass over the rows.
void Renderer::table(const LayoutItem& item) {
    ReportBlock b;
    b.kind = ReportBlock::Kind::Table;
    b.spaceBefore = 6;
    for (const ReportColumn& c : item.columns) {
        b.table.captions << plain(c.caption);
        b.table.align.push_back(c.align);
        b.table.widthPercent.push_back(c.widthPercent);
    }
    // With no rows at all, the table still gets its caption row.
    const size_t count = rows_ ? rows_->rows.size() : 0;
    // Each total has its own accumulator starting at zero; Count totals never read theirs.
    std::vector<std::optional<Cents>> sums(item.totals.size(), Cents{0});
    b.table.rows.reserve(count);
    for (size_t r = 0; r < count; ++r) {
        QStringList cells;
        for (const ReportColumn& c : item.columns) cells << formatValue(field(r, c.name), c.format);
        b.table.rows.push_back(std::move(cells));
        for (size_t i = 0; i < item.totals.size(); ++i) {
            // Once a sum has become empty it stays empty, so later rows are skipped for it.
            if (item.totals[i].kind != ReportTotal::Kind::Sum || !sums[i]) continue;
            const QVariant v = field(r, item.totals[i].column);
            if (v.isNull() || plainText(v).trimmed().isEmpty()) continue;  // an empty amount adds nothing
            const auto cents = centsOf(v);
            // A value that yields no cents makes the whole sum empty. With "10.00", "" and "abc",
            // the empty cell adds nothing, and if "abc" gives no cents the total shows "not a
            // number".
            sums[i] = cents ? std::optional<Cents>(*sums[i] + *cents) : std::nullopt;
        }
    }
    out_.blocks.push_back(std::move(b));

    // The empty text is shown only when the table has no rows.
    if (count == 0 && !item.emptyText.empty())
        add(QStringLiteral("<p style=\"font-style: italic;\">%1</p>").arg(text(item.emptyText)), 4);
    // Each total is its own right-aligned block. The first one gets 4 points of space and the rest
    // follow directly under it.
    for (size_t i = 0; i < item.totals.size(); ++i) {
        const ReportTotal& total = item.totals[i];
        QString shown;
        if (total.kind == ReportTotal::Kind::Count) shown = QString::number(count);
        else shown = sums[i] ? formatAmount(*sums[i]) : QStringLiteral("not a number");
        add(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\"><tr><td width=\"50%\"></td>"
                           "<td align=\"right\">%1</td><td align=\"right\" width=\"20%\"><b>%2</b></td></tr></table>")
                .arg(text(total.caption), shown.toHtmlEscaped()),
            i == 0 ? 4 : 0);
    }
}

RenderedReport Renderer::run() {
    // Every column the layout reads must come from the query.
    if (rows_) {
        // The check throws before any block is built. With no query rows it is skipped; column
        // pieces then show empty and tables have no rows.
        for (const QString& c : t_.columnsUsed())
            if (rows_->columnIndex(c) < 0)
                throw ReportError(QStringLiteral("The report template %1 is not valid: its query gives no column \"%2\"")
                                      .arg(t_.name, c));
    }

    out_.landscape = t_.landscape;
    out_.fontSize = t_.fontSize;
    using K = LayoutItem::Kind;
    // Starting from Space gives the first field row its 4-point gap.
    K previous = K::Space;
    for (const LayoutItem& item : t_.items) {
        switch (item.kind) {
        case K::Title:
            // Only the first Title names the report in the footer.
            if (out_.title.isEmpty()) out_.title = plain(item.args[0]);
            // The title is 1.7 times the base size; 10pt gives "17.0".
            add(QStringLiteral("<p align=\"center\" style=\"font-size: %1pt; font-weight: bold;\">%2</p>")
                    .arg(t_.fontSize * 1.7, 0, 'f', 1)
                    .arg(text(item.args[0])),
                0);
            break;
        case K::Subtitle:
            add(QStringLiteral("<p align=\"center\" style=\"font-size: %1pt;\">%2</p>")
                    .arg(t_.fontSize * 1.1, 0, 'f', 1)
                    .arg(text(item.args[0])),
                2);
            break;
        case K::Heading:
            // keepWithNext makes placement move the heading to a new page when the block after it
            // cannot start on the same page.
            add(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr><td style=\"font-size: %1pt; "
                               "font-weight: bold; border-bottom-style: solid; border-bottom-width: 1px; "
                               "border-bottom-color: #808080;\">%2</td></tr></table>")
                    .arg(t_.fontSize * 1.2, 0, 'f', 1)
                    .arg(text(item.args[0])),
                10, true);
            break;
        case K::Text: add(QStringLiteral("<p>%1</p>").arg(text(item.args[0])), 4); break;
        case K::Field:
        case K::Large:
            // Rows of one block of fields follow each other closely; each is placed on its own,
            // so a long list of fields runs over pages between rows.
            add(fieldRow(item), previous == K::Field || previous == K::Large ? 0 : 4);
            break;
        case K::Space: add(QStringLiteral("<p>&nbsp;</p>"), 0); break;
        case K::PageBreak: {
            ReportBlock b;
            b.kind = ReportBlock::Kind::PageBreak;
            out_.blocks.push_back(std::move(b));
            break;
        }
        case K::Table: table(item); break;
        case K::Signatures: {
            // Room to sign, then a dotted line with the caption under it; gaps between the lines.
            const int n = static_cast<int>(item.args.size());
            const int gap = 6;
            const int width = (100 - gap * (n - 1)) / n;
            QString space, captions;
            for (int k = 0; k < n; ++k) {
                if (k > 0) {
                    space += QStringLiteral("<td width=\"%1%\"></td>").arg(gap);
                    captions += QStringLiteral("<td></td>");
                }
                // Three blank lines form the room to sign above the dotted line.
                space += QStringLiteral("<td width=\"%1%\">&nbsp;<br/>&nbsp;<br/>&nbsp;</td>").arg(width);
                captions += QStringLiteral("<td align=\"center\" style=\"border-top-style: dotted; border-top-width: 1px; "
                                           "border-top-color: #000000;\">%1</td>")
                                .arg(text(item.args[static_cast<size_t>(k)]));
            }
            add(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\"><tr>%1</tr><tr>%2</tr></table>")
                    .arg(space, captions),
                24);
            break;
        }
        }
        previous = item.kind;
    }
    // Without a Title, the template's name is used for the footer.
    if (out_.title.isEmpty()) out_.title = t_.name;
    out_.footer = QStringLiteral("%1 - printed %2").arg(out_.title, QLocale::c().toString(printed_, QStringLiteral("d MMM yyyy HH:mm")));
    return std::move(out_);
}

// ---- Painting ----------------------------------------------------------------------------------

// Lays out a cell's text at a width; lines break at blanks, or anywhere in a word too long for
// the cell, and at the text's own line breaks.
class CellText {
public:
    // Each line is laid out at the given width and stacked under the previous one, and height_
    // ends as their total. The text is laid out anew for each measurement and each drawing.
    CellText(const QString& text, const QFont& font, QPaintDevice* device, qreal width, Qt::Alignment align)
        : layout_(withLineSeparators(text), font, device) {
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }
    qreal height() const { return height_; }
    void draw(QPainter& painter, const QPointF& at) const { layout_.draw(&painter, at); }

    // Each kind of line break becomes QChar::LineSeparator, at which QTextLayout starts a new line
    // within the same layout.
    static QString withLineSeparators(QString text) {
        text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
        text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
        text.replace(QLatin1Char('\r'), QChar(QChar::LineSeparator));
        return text;
    }

private:
    QTextLayout layout_;
    qreal height_ = 0;
};

// Where to cut a document taller than a page: edges from 0 to its height, each at most a page
// below the one before, moved up so that no line of text is cut (lines of every block, also of
// table cells, side by side).
std::vector<qreal> sliceEdges(QTextDocument& doc, qreal pageHeight) {
    // Iterating over the document's blocks also visits the blocks inside table cells. Their line
    // rectangles are moved into document coordinates.
    std::vector<std::pair<qreal, qreal>> lines;  // top, bottom
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QPointF at = layout->blockBoundingRect(b).topLeft();
        const QTextLayout* l = b.layout();
        for (int k = 0; l && k < l->lineCount(); ++k) {
            const QRectF r = l->lineAt(k).rect().translated(at);
            lines.emplace_back(r.top(), r.bottom());
        }
    }
    const qreal height = doc.size().height();
    std::vector<qreal> edges{0};
    // Cuts are added while the rest of the document is taller than a page.
    while (height - edges.back() > pageHeight) {
        const qreal start = edges.back();
        qreal cut = start + pageHeight;
        // Moving the cut up to a line's top can make it cross another line, such as one in the
        // next cell, so the check repeats until nothing moves. For example, with a page of 700, a
        // line at 690–705 moves the cut to 690, and a cell line at 680–695 then moves it to 680.
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [top, bottom] : lines)
                if (top < cut && bottom > cut && top > start) {
                    cut = top;
                    moved = true;
                }
        }
        edges.push_back(cut);
    }
    // The last edge is the full height, so there is one more edge than there are slices.
    edges.push_back(height);
    return edges;
}

// The measurements of a table for one device: column widths and row heights.
struct TableGeometry {
    // The widths include both paddings and one border line.
    std::vector<qreal> widths;       // outer widths of the columns
    qreal headerHeight = 0;
    std::vector<qreal> rowHeights;
};

// Where a block (or a table's rows) goes on a page.
struct Placement {
    // The index into the report's blocks.
    size_t block = 0;
    qreal y = 0;
    // Html: the slice of a block taller than a page (0 for a whole block).
    int slice = 0;
    // Table: the rows [firstRow, endRow) placed under the repeated captions.
    size_t firstRow = 0, endRow = 0;
};

class Painter {
public:
    // px_ converts points to device units; at 300 dpi it is about 4.17, making padding_ about 10.4
    // units. The border width never drops below one unit.
    Painter(const RenderedReport& report, QPagedPaintDevice& device) : report_(report), device_(device) {
        const qreal dpi = device.logicalDpiY();
        px_ = dpi / 72.0;
        font_ = QFont(kFontFamily);
        font_.setPointSizeF(report.fontSize);
        // No ligatures: the PDF's text must read back (and copy) letter for letter.
        font_.setStyleStrategy(QFont::PreferNoShaping);
        bold_ = font_;
        bold_.setBold(true);
        footerFont_ = font_;
        footerFont_.setPointSizeF(report.fontSize * 0.8);
        padding_ = 2.5 * px_;
        line_ = std::max<qreal>(1.0, 0.6 * px_);
        width_ = device.width();
        const QFontMetricsF fm(footerFont_, &device_);
        // Two and a half footer lines are kept free at the bottom of every page: the rule, the gap
        // and the footer text.
        footerHeight_ = fm.height() * 2.5;
        bodyHeight_ = device.height() - footerHeight_;
    }

    bool paint();

private:
    void measure();
    void placeAll();
    qreal minimumHeight(size_t block) const;
    void newPage() {
        pages_.emplace_back();
        y_ = 0;
    }
    void paintTable(QPainter& painter, const Placement& p) const;
    static void paintSlice(QPainter& painter, QTextDocument& doc, qreal top, qreal bottom);
    void paintRow(QPainter& painter, const ReportTable& t, const TableGeometry& g, const QStringList& cells, qreal y,
                  qreal height, bool header) const;

    const RenderedReport& report_;
    QPagedPaintDevice& device_;
    qreal px_ = 1, padding_ = 2, line_ = 1, width_ = 0, bodyHeight_ = 0, footerHeight_ = 0;
    QFont font_, bold_, footerFont_;
    std::vector<std::unique_ptr<QTextDocument>> docs_;  // per block, for Html blocks
    std::vector<TableGeometry> tables_;                  // per block, for Table blocks
    std::vector<std::vector<qreal>> cuts_;               // per block taller than a page: slice edges
    std::vector<std::vector<Placement>> pages_;
    qreal y_ = 0;
};

// Each Html block gets its own QTextDocument tied to the device's metrics, with no margin and the
// full page width, so its height matches what is painted. Table blocks get their geometry, and
// page breaks get nothing.
void Painter::measure() {
    docs_.resize(report_.blocks.size());
    tables_.resize(report_.blocks.size());
    cuts_.resize(report_.blocks.size());
    for (size_t i = 0; i < report_.blocks.size(); ++i) {
        const ReportBlock& b = report_.blocks[i];
        if (b.kind == ReportBlock::Kind::Html) {
            auto doc = std::make_unique<QTextDocument>();
            doc->documentLayout()->setPaintDevice(&device_);
            doc->setDefaultFont(font_);
            doc->setDocumentMargin(0);
            doc->setHtml(b.html);
            doc->setTextWidth(width_);
            docs_[i] = std::move(doc);
            continue;
        }
        if (b.kind != ReportBlock::Kind::Table) continue;

        // Column widths: fixed shares first; the rest of the width goes to the other columns by
        // their content. A column is kept, where the width allows, at least as wide as its caption
        // and its longest word, so captions and account numbers stay on one line.
        const ReportTable& t = b.table;
        // Every row is taken to have as many cells as there are captions.
        const size_t n = static_cast<size_t>(t.captions.size());
        TableGeometry& g = tables_[i];
        const QFontMetricsF fm(font_, &device_), fmBold(bold_, &device_);
        std::vector<qreal> natural(n, 0), minimum(n, 0), preferred(n, 0);
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|\\n|\\r"));
        // natural is the widest line set without wrapping, and minimum is the widest single word.
        auto consider = [&](size_t c, const QString& text, const QFontMetricsF& m) {
            for (const QString& line : text.split(lineBreaks))
                natural[c] = std::max(natural[c], m.horizontalAdvance(line));
            for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
                minimum[c] = std::max(minimum[c], m.horizontalAdvance(word));
        };
        for (const QStringList& row : t.rows)
            for (size_t c = 0; c < n; ++c) consider(c, row[static_cast<qsizetype>(c)], fm);
        for (size_t c = 0; c < n; ++c) {
            // Captions are measured bold. preferred also fits the whole caption on one line.
            consider(c, t.captions[static_cast<qsizetype>(c)], fmBold);
            preferred[c] = std::max(minimum[c], fmBold.horizontalAdvance(t.captions[static_cast<qsizetype>(c)]));
        }
        // The measures are of text only, so automatic columns get padding and border added. A
        // fixed share of width_ already includes them.
        const qreal extra = 2 * padding_ + line_;
        g.widths.assign(n, 0);
        qreal free = width_;
        std::vector<size_t> autoCols;
        for (size_t c = 0; c < n; ++c) {
            // Fixed-percentage columns are taken first. When their shares add up to more than 100
            // percent, free drops to zero.
            if (t.widthPercent[c] > 0) {
                g.widths[c] = width_ * t.widthPercent[c] / 100.0;
                free -= g.widths[c];
            } else {
                autoCols.push_back(c);
                natural[c] += extra;
                minimum[c] += extra;
                preferred[c] += extra;
            }
        }
        free = std::max<qreal>(free, 0);
        auto sum = [&](const std::vector<qreal>& v) {
            qreal total = 0;
            for (size_t c : autoCols) total += v[c];
            return total;
        };
        // Each column gets its floor, and the width left over is shared by how much more each
        // would take up to its natural width.
        auto share = [&](const std::vector<qreal>& floor, const std::vector<qreal>& want) {
            const qreal floors = sum(floor), wants = sum(want);
            for (size_t c : autoCols)
                g.widths[c] = floor[c] + (wants > floors ? (free - floors) * (want[c] - floor[c]) / (wants - floors)
                                                         : (free - floors) / static_cast<qreal>(autoCols.size()));
        };
        // The first level whose total fits is used: natural widths scaled up, then the preferred
        // or minimum floors, and finally minimum widths scaled down, where words may break. With
        // no automatic columns none of these loops does anything.
        if (sum(natural) <= free) {
            const qreal total = sum(natural);
            for (size_t c : autoCols) g.widths[c] = total > 0 ? free * natural[c] / total : free / static_cast<qreal>(autoCols.size());
        } else if (sum(preferred) <= free) {
            share(preferred, natural);
        } else if (sum(minimum) <= free) {
            share(minimum, preferred);
        } else {
            const qreal total = sum(minimum);
            for (size_t c : autoCols) g.widths[c] = total > 0 ? free * minimum[c] / total : free / static_cast<qreal>(autoCols.size());
        }

        // A row is at least one font line high; otherwise it is as tall as its tallest cell laid
        // out at its inner width, plus padding and border.
        auto rowHeight = [&](const QStringList& cells, const QFont& f) {
            qreal h = QFontMetricsF(f, &device_).height();
            for (size_t c = 0; c < n; ++c)
                h = std::max(h, CellText(cells[static_cast<qsizetype>(c)], f, &device_, g.widths[c] - extra, t.align[c]).height());
            return h + 2 * padding_ + line_;
        };
        g.headerHeight = rowHeight(t.captions, bold_);
        g.rowHeights.reserve(t.rows.size());
        for (const QStringList& row : t.rows) g.rowHeights.push_back(rowHeight(row, font_));
    }
}

// The least room a block needs to start on a page: a whole text block, or a table's captions with
// its first row. A page break, or an index past the end, needs none.
qreal Painter::minimumHeight(size_t block) const {
    if (block >= report_.blocks.size()) return 0;
    const ReportBlock& b = report_.blocks[block];
    switch (b.kind) {
    case ReportBlock::Kind::Html: return docs_[block]->size().height();
    case ReportBlock::Kind::Table: {
        const TableGeometry& g = tables_[block];
        return g.headerHeight + (g.rowHeights.empty() ? 0 : g.rowHeights.front());
    }
    case ReportBlock::Kind::PageBreak: return 0;
    }
    return 0;
}

// y_ is the top of the free space on the current page, in device units. A block's gap is dropped
// when the block starts a page.
void Painter::placeAll() {
    newPage();
    for (size_t i = 0; i < report_.blocks.size(); ++i) {
        const ReportBlock& b = report_.blocks[i];
        const qreal gap = y_ > 0 ? b.spaceBefore * px_ : 0;
        switch (b.kind) {
        case ReportBlock::Kind::PageBreak:
            // A page break on an empty page adds nothing, so breaks in a row or at a page's top
            // leave no blank page.
            if (y_ > 0) newPage();
            break;
        case ReportBlock::Kind::Html: {
            QTextDocument& doc = *docs_[i];
            const qreal h = doc.size().height();
            const qreal next = b.keepWithNext ? minimumHeight(i + 1) : 0;
            // A block that does not fit, together with the least room of a kept-with block after
            // it, moves to a new page, unless the current page is still empty.
            if (y_ > 0 && y_ + gap + h + next > bodyHeight_) newPage();
            if (h <= bodyHeight_) {
                y_ += y_ > 0 ? gap : 0;
                pages_.back().push_back({i, y_, 0, 0, 0});
                y_ += h;
            } else {
                // Taller than a page: cut between lines into slices, each on a page of its own.
                cuts_[i] = sliceEdges(doc, bodyHeight_);
                for (size_t s = 0; s + 1 < cuts_[i].size(); ++s) {
                    // Each slice is painted at the top of its own page. Afterwards y_ is the last
                    // slice's height, so the next block goes under it.
                    if (s > 0 || y_ > 0) newPage();
                    pages_.back().push_back({i, 0, static_cast<int>(s), 0, 0});
                    y_ = cuts_[i][s + 1] - cuts_[i][s];
                }
            }
            break;
        }
        case ReportBlock::Kind::Table: {
            const TableGeometry& g = tables_[i];
            // A table starts on a new page when its captions and first row do not fit.
            if (y_ > 0 && y_ + gap + minimumHeight(i) > bodyHeight_) newPage();
            y_ += y_ > 0 ? gap : 0;
            Placement p{i, y_, 0, 0, 0};
            qreal y = y_ + g.headerHeight;
            for (size_t r = 0; r < g.rowHeights.size(); ++r) {
                // The check r > p.firstRow keeps at least one row on each page, even a row taller
                // than the page, so the loop always moves on. Each continuation starts at the page
                // top with its captions repeated.
                if (y + g.rowHeights[r] > bodyHeight_ && r > p.firstRow) {
                    p.endRow = r;
                    pages_.back().push_back(p);
                    newPage();
                    p = Placement{i, 0, 0, r, r};
                    y = g.headerHeight;
                }
                y += g.rowHeights[r];
            }
            p.endRow = g.rowHeights.size();
            pages_.back().push_back(p);
            // The next block goes under the table's last row.
            y_ = y;
            break;
        }
        }
    }
}

// Paints the lines of a document whose tops lie in [top, bottom), moved up to the top of the page.
// Line by line, because the layout's own drawing also draws the line above its clip (text that
// would then stand twice in the PDF, once hidden); a slice shows text only, without cell borders.
void Painter::paintSlice(QPainter& painter, QTextDocument& doc, qreal top, qreal bottom) {
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    painter.setPen(Qt::black);  // text without a colour of its own is drawn in the pen's
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        if (!l || l->lineCount() == 0) continue;
        // The layout's own origin in the document: its bounding rectangle is placed there.
        const QPointF origin = layout->blockBoundingRect(b).topLeft() - (l->boundingRect().topLeft() - l->position());
        for (int k = 0; k < l->lineCount(); ++k) {
            const QTextLine line = l->lineAt(k);
            const qreal y = origin.y() + line.y();
            // Consecutive slices share their edges, so a line whose top lies on an edge is drawn
            // only on the later page.
            if (y >= top && y < bottom) line.draw(&painter, origin - QPointF(0, top));
        }
    }
}

// Each cell gets its full column width with a border of width line_. Header cells are filled
// first. The text is inset by the padding and half a border line.
void Painter::paintRow(QPainter& painter, const ReportTable& t, const TableGeometry& g, const QStringList& cells, qreal y,
                       qreal height, bool header) const {
    const QFont& f = header ? bold_ : font_;
    qreal x = 0;
    const qreal extra = 2 * padding_ + line_;
    for (size_t c = 0; c < g.widths.size(); ++c) {
        const QRectF cell(x, y, g.widths[c], height);
        if (header) painter.fillRect(cell, QColor(0xe6, 0xe6, 0xe6));
        painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), line_));
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        CellText(cells[static_cast<qsizetype>(c)], f, &device_, g.widths[c] - extra, t.align[c])
            .draw(painter, QPointF(x + padding_ + line_ / 2, y + padding_ + line_ / 2));
        x += g.widths[c];
    }
}

// The captions are painted again on every page a table spans.
void Painter::paintTable(QPainter& painter, const Placement& p) const {
    const ReportTable& t = report_.blocks[p.block].table;
    const TableGeometry& g = tables_[p.block];
    qreal y = p.y;
    paintRow(painter, t, g, t.captions, y, g.headerHeight, true);
    y += g.headerHeight;
    for (size_t r = p.firstRow; r < p.endRow; ++r) {
        paintRow(painter, t, g, t.rows[r], y, g.rowHeights[r], false);
        y += g.rowHeights[r];
    }
}

// Returns false when the device cannot be painted on or cannot start a new page, and painting
// stops there. The page count is known from placement before any page is painted.
bool Painter::paint() {
    measure();
    placeAll();

    QPainter painter;
    if (!painter.begin(&device_)) return false;
    const int pages = static_cast<int>(pages_.size());
    const QFontMetricsF fm(footerFont_, &device_);
    for (int n = 0; n < pages; ++n) {
        if (n > 0 && !device_.newPage()) return false;
        for (const Placement& p : pages_[static_cast<size_t>(n)]) {
            const ReportBlock& b = report_.blocks[p.block];
            if (b.kind == ReportBlock::Kind::Table) {
                paintTable(painter, p);
                continue;
            }
            QTextDocument& doc = *docs_[p.block];
            painter.save();
            // A whole block is shifted to its placed height and drawn with a clip covering the
            // entire document.
            if (cuts_[p.block].empty()) {
                painter.translate(0, p.y);
                QAbstractTextDocumentLayout::PaintContext ctx;
                ctx.clip = QRectF(0, 0, width_, doc.size().height());
                doc.documentLayout()->draw(&painter, ctx);
            } else {
                paintSlice(painter, doc, cuts_[p.block][static_cast<size_t>(p.slice)],
                           cuts_[p.block][static_cast<size_t>(p.slice) + 1]);
            }
            painter.restore();
        }
        // Every page gets the same footer text on the left and "Page n of N" on the right, with a
        // rule half a line above them.
        painter.setFont(footerFont_);
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), line_));
        const qreal height = device_.height();
        const QRectF footer(0, height - fm.height(), width_, fm.height());
        painter.drawLine(QPointF(0, footer.top() - fm.height() * 0.5), QPointF(width_, footer.top() - fm.height() * 0.5));
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, report_.footer);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages));
    }
    return painter.end();
}

}  // namespace

// Column names match without regard to case, and the first match wins. Returns -1 when no column
// matches.
int ReportRows::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Amount turns empty text into empty, and falls back to the raw text when no cents can be had. Map
// compares the trimmed text exactly with each key and returns the first match; otherwise it
// returns the fallback if one is set, or else the untrimmed text.
QString formatValue(const QVariant& value, const ValueFormat& format) {
    const QString s = plainText(value);
    switch (format.kind) {
    case ValueFormat::Kind::Plain: return s;
    case ValueFormat::Kind::Trim: return s.trimmed();
    case ValueFormat::Kind::Upper: return s.toUpper();
    case ValueFormat::Kind::Amount: {
        if (s.trimmed().isEmpty()) return {};
        const auto cents = centsOf(value);
        return cents ? formatAmount(*cents) : s;
    }
    case ValueFormat::Kind::Map: {
        const QString key = s.trimmed();
        for (const auto& [from, to] : format.map)
            if (from == key) return to;
        return format.hasOtherwise ? format.otherwise : s;
    }
    }
    return s;
}

// Throws ReportError when the rows lack a column the layout reads.
RenderedReport renderReport(const ReportTemplate& report, const QMap<QString, QString>& parameters,
                            const ReportRows* rows, const QDateTime& printed) {
    return Renderer(report, parameters, rows, printed).run();
}

// A4 with 15 mm margins on every side, in landscape or portrait.
QPageLayout reportPageLayout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// Measures, places and paints in one call; the result is false when painting could not begin or a
// page could not be added.
bool paintReport(const RenderedReport& report, QPagedPaintDevice& device) { return Painter(report, device).paint(); }

}  // namespace payments
