#include "core/report/ReportRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include "core/Money.h"

namespace payments {

namespace {

const QString kFontFamily = QStringLiteral("DejaVu Sans");

// The shown text of a value: numbers without exponent or trailing zeros, texts as they are.
QString plainText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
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

std::optional<Cents> centsOf(const QVariant& v) {
    if (isNumber(v)) return toCents(v.toDouble());
    return parseAmount(v.toString());
}

// Escapes text for the document and keeps its line breaks.
QString html(const QString& text) {
    QString out = text.toHtmlEscaped();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    out.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    out.replace(QLatin1Char('\r'), QStringLiteral("<br/>"));
    return out;
}

QString alignAttr(Qt::Alignment a) {
    if (a & Qt::AlignRight) return QStringLiteral("right");
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    return QStringLiteral("left");
}

class Renderer {
public:
    Renderer(const ReportTemplate& t, const QMap<QString, QString>& params, const ReportRows* rows, QDateTime printed)
        : t_(t), params_(params), rows_(rows), printed_(std::move(printed)) {}

    RenderedReport run();

private:
    QString value(const TextPiece& p) const;
    QString text(const LayoutText& t) const;  // as HTML
    QString plain(const LayoutText& t) const;
    QVariant firstRow(const QString& column) const;
    void table(const LayoutItem& item, QString& out) const;

    const ReportTemplate& t_;
    const QMap<QString, QString>& params_;
    const ReportRows* rows_;
    QDateTime printed_;
};

QVariant Renderer::firstRow(const QString& column) const {
    if (!rows_ || rows_->rows.empty()) return {};
    return rows_->rows.front()[static_cast<size_t>(rows_->columnIndex(column))];
}

QString Renderer::value(const TextPiece& p) const {
    const QLocale c = QLocale::c();
    switch (p.source) {
    case TextPiece::Source::Literal: return p.text;
    case TextPiece::Source::Parameter: return formatValue(params_.value(p.text), p.format);
    case TextPiece::Source::Column: return formatValue(firstRow(p.text), p.format);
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

QString Renderer::text(const LayoutText& t) const { return html(plain(t)); }

// A table cell's content: an empty cell holds a blank, so the cell keeps its line's height and the
// spacing after its table stays as laid out.
QString cell(const QString& html) { return html.isEmpty() ? QStringLiteral("&nbsp;") : html; }

void Renderer::table(const LayoutItem& item, QString& out) const {
    out += QStringLiteral(
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
        "style=\"border-collapse: collapse; border-color: #9a9a9a; margin-top: 6px;\"><thead><tr>");
    for (const ReportColumn& c : item.columns) {
        out += QStringLiteral("<th bgcolor=\"#e6e6e6\" align=\"%1\"%2>%3</th>")
                   .arg(alignAttr(c.align),
                        c.widthPercent ? QStringLiteral(" width=\"%1%\"").arg(c.widthPercent) : QString(),
                        text(c.caption));
    }
    out += QStringLiteral("</tr></thead><tbody>");
    const size_t count = rows_ ? rows_->rows.size() : 0;
    std::vector<std::optional<Cents>> sums(item.totals.size(), Cents{0});
    auto field = [&](const std::vector<QVariant>& row, const QString& column) {
        return row[static_cast<size_t>(rows_->columnIndex(column))];
    };
    for (size_t r = 0; r < count; ++r) {
        const std::vector<QVariant>& row = rows_->rows[r];
        out += QStringLiteral("<tr>");
        for (const ReportColumn& c : item.columns)
            out += QStringLiteral("<td align=\"%1\">%2</td>").arg(alignAttr(c.align), cell(html(formatValue(field(row, c.name), c.format))));
        out += QStringLiteral("</tr>");
        for (size_t i = 0; i < item.totals.size(); ++i) {
            if (item.totals[i].kind != ReportTotal::Kind::Sum || !sums[i]) continue;
            const QVariant v = field(row, item.totals[i].column);
            if (v.isNull() || plainText(v).trimmed().isEmpty()) continue;  // an empty amount adds nothing
            const auto cents = centsOf(v);
            sums[i] = cents ? std::optional<Cents>(*sums[i] + *cents) : std::nullopt;
        }
    }
    out += QStringLiteral("</tbody></table>");
    if (count == 0 && !item.emptyText.empty())
        out += QStringLiteral("<p style=\"font-style: italic; margin-top: 6px;\">%1</p>").arg(text(item.emptyText));
    if (!item.totals.empty()) {
        out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-top: 6px;\">");
        for (size_t i = 0; i < item.totals.size(); ++i) {
            const ReportTotal& total = item.totals[i];
            QString shown;
            if (total.kind == ReportTotal::Kind::Count) shown = QString::number(count);
            else shown = sums[i] ? formatAmount(*sums[i]) : QStringLiteral("not a number");
            out += QStringLiteral("<tr><td width=\"55%\"></td><td align=\"right\">%1</td>"
                                  "<td align=\"right\" width=\"20%\"><b>%2</b></td></tr>")
                       .arg(text(total.caption), shown.toHtmlEscaped());
        }
        out += QStringLiteral("</table>");
    }
}

RenderedReport Renderer::run() {
    // Every column the layout reads must come from the query.
    if (rows_) {
        for (const QString& c : t_.columnsUsed())
            if (rows_->columnIndex(c) < 0)
                throw ReportError(QStringLiteral("The report template %1 is not valid: its query gives no column \"%2\"")
                                      .arg(t_.name, c));
    }

    RenderedReport out;
    out.landscape = t_.landscape;
    out.fontSize = t_.fontSize;
    QString& h = out.html;
    h += QStringLiteral("<html><body>");
    using K = LayoutItem::Kind;
    for (size_t i = 0; i < t_.items.size(); ++i) {
        const LayoutItem& item = t_.items[i];
        switch (item.kind) {
        case K::Title:
            if (out.title.isEmpty()) out.title = plain(item.args[0]);
            h += QStringLiteral("<p align=\"center\" style=\"font-size: %1pt; font-weight: bold; margin-bottom: 2px;\">%2</p>")
                     .arg(t_.fontSize * 1.7, 0, 'f', 1)
                     .arg(text(item.args[0]));
            break;
        case K::Subtitle:
            h += QStringLiteral("<p align=\"center\" style=\"font-size: %1pt; margin-bottom: 4px;\">%2</p>")
                     .arg(t_.fontSize * 1.1, 0, 'f', 1)
                     .arg(text(item.args[0]));
            break;
        case K::Heading:
            h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"margin-top: 12px; margin-bottom: 3px;\">"
                                "<tr><td style=\"font-size: %1pt; font-weight: bold; border-bottom-style: solid; "
                                "border-bottom-width: 1px; border-bottom-color: #808080;\">%2</td></tr></table>")
                     .arg(t_.fontSize * 1.2, 0, 'f', 1)
                     .arg(text(item.args[0]));
            break;
        case K::Text: h += QStringLiteral("<p>%1</p>").arg(text(item.args[0])); break;
        case K::Field:
        case K::Large: {
            // Consecutive fields share one table, so their values line up.
            h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">");
            for (; i < t_.items.size() && (t_.items[i].kind == K::Field || t_.items[i].kind == K::Large); ++i) {
                const LayoutItem& f = t_.items[i];
                if (f.kind == K::Field)
                    h += QStringLiteral("<tr><td width=\"%1%\" style=\"color: #404040;\">%2</td><td>%3</td></tr>")
                             .arg(t_.captionWidth)
                             .arg(text(f.args[0]), cell(text(f.args[1])));
                else
                    h += QStringLiteral("<tr><td width=\"%1%\" valign=\"middle\" style=\"color: #404040;\">%2</td>"
                                        "<td style=\"font-size: %3pt; font-weight: bold; font-family: 'DejaVu Sans Mono';\">%4</td></tr>")
                             .arg(t_.captionWidth)
                             .arg(text(f.args[0]))
                             .arg(t_.fontSize * 2.6, 0, 'f', 1)
                             .arg(cell(text(f.args[1])));
            }
            --i;
            h += QStringLiteral("</table>");
            break;
        }
        case K::Space: h += QStringLiteral("<p>&nbsp;</p>"); break;
        case K::PageBreak: h += QStringLiteral("<p style=\"page-break-after: always;\"></p>"); break;
        case K::Table: table(item, h); break;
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
                space += QStringLiteral("<td width=\"%1%\">&nbsp;<br/>&nbsp;<br/>&nbsp;</td>").arg(width);
                captions += QStringLiteral("<td align=\"center\" style=\"border-top-style: dotted; border-top-width: 1px; "
                                           "border-top-color: #000000;\">%1</td>")
                                .arg(text(item.args[static_cast<size_t>(k)]));
            }
            h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" style=\"margin-top: 36px;\">"
                                "<tr>%1</tr><tr>%2</tr></table>")
                     .arg(space, captions);
            break;
        }
        }
    }
    h += QStringLiteral("</body></html>");
    if (out.title.isEmpty()) out.title = t_.name;
    out.footer = QStringLiteral("%1 - printed %2").arg(out.title, QLocale::c().toString(printed_, QStringLiteral("d MMM yyyy HH:mm")));
    return out;
}

}  // namespace

int ReportRows::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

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

RenderedReport renderReport(const ReportTemplate& report, const QMap<QString, QString>& parameters,
                            const ReportRows* rows, const QDateTime& printed) {
    return Renderer(report, parameters, rows, printed).run();
}

QPageLayout reportPageLayout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

bool paintReport(const RenderedReport& report, QPagedPaintDevice& device) {
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    QFont font(kFontFamily);
    font.setPointSizeF(report.fontSize);
    // No ligatures: the PDF's text must read back (and copy) letter for letter.
    font.setStyleStrategy(QFont::PreferNoShaping);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    doc.setHtml(report.html);

    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Coordinates start at the top left of the printable area, inside the margins.
    const QRectF page(0, 0, device.width(), device.height());
    QFont footerFont(kFontFamily);
    footerFont.setPointSizeF(report.fontSize * 0.8);
    const QFontMetricsF fm(footerFont, &device);
    const qreal footerHeight = fm.height() * 2.5;
    const QSizeF body(page.width(), page.height() - footerHeight);
    doc.setPageSize(body);
    const int pages = doc.pageCount();
    for (int n = 0; n < pages; ++n) {
        if (n > 0 && !device.newPage()) return false;
        painter.save();
        painter.translate(0, -n * body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, n * body.height(), body.width(), body.height());
        painter.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&painter, ctx);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(QColor(0x50, 0x50, 0x50));
        const QRectF footer(0, page.height() - fm.height(), page.width(), fm.height());
        painter.drawLine(QPointF(0, footer.top() - fm.height() * 0.5), QPointF(page.width(), footer.top() - fm.height() * 0.5));
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, report.footer);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages));
    }
    return painter.end();
}

}  // namespace payments
