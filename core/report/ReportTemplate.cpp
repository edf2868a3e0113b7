/*
 * Parses a report template's text into a ReportTemplate and refuses it whole at the first fault.
 * run walks the lines and tracks the current section. Lines under [report] go to reportKey, lines
 * under [layout] go to layoutLine, and lines under [query] are kept raw. layoutLine builds one
 * LayoutItem per line; column, total and empty lines are attached to the last table item through
 * openTable for as long as inTable_ holds. text and format turn argument strings into placeholder
 * pieces and value formats, and every check throws through fail with the template's name and line.
 * [report] and [query] must come before [layout], so the declared parameters and sawQuery_ are
 * final when layout placeholders are checked; positionalQuery, also used on its own, lists the
 * :Name markers the query must declare.
 */
#include "core/report/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace payments {

namespace {

// A name starts with a letter (any letter QChar accepts, not only ASCII) or an underscore and goes
// on with letters, digits or underscores; both parameter declarations and the query's :Name
// markers are judged by these two tests.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Collects what a template says and reports its faults with the line they are on.
class Parser {
public:
    // The name only appears in fault messages; each parse builds a fresh Parser, since t_ and the
    // flags below collect state over one run.
    Parser(QString name) : name_(std::move(name)) {}

    ReportTemplate run(const QString& text);

private:
    // Marked noreturn because callers go on as if the check passed: the switch in run has no break
    // after its None case, and indexing after a failed count check relies on the throw.
    [[noreturn]] void fail(int line, const QString& why) const {
        throw ReportError(QStringLiteral("The report template %1 is not valid: line %2: %3").arg(name_).arg(line).arg(why));
    }

    void reportKey(int line, const QString& content);
    void layoutLine(int line, const QString& content);
    LayoutText text(int line, const QString& raw) const;
    ValueFormat format(int line, const QString& formatText) const;
    void checkQuery(int line) const;
    LayoutItem* openTable(int line, const QString& keyword);

    QString name_;
    ReportTemplate t_;
    // True from a "table" line until the next layout line that is not column, total or empty;
    // while it holds, the last item in t_.items is that table.
    bool inTable_ = false;
    // Set by the [query] header; since [query] is refused after [layout], it is already final when
    // any layout line asks checkQuery.
    bool sawQuery_ = false;
};

// Keywords are matched case-sensitively after trimming, and an empty format text gives Plain, so
// "{X:}" and an empty column format argument both show the value as it is.
ValueFormat Parser::format(int line, const QString& formatText) const {
    ValueFormat f;
    const QString s = formatText.trimmed();
    if (s.isEmpty()) return f;
    if (s == QLatin1String("amount")) f.kind = ValueFormat::Kind::Amount;
    else if (s == QLatin1String("trim")) f.kind = ValueFormat::Kind::Trim;
    else if (s == QLatin1String("upper")) f.kind = ValueFormat::Kind::Upper;
    else if (s.startsWith(QLatin1String("map(")) && s.endsWith(QLatin1Char(')'))) {
        f.kind = ValueFormat::Kind::Map;
        // The text between "map(" and the last ")": for "map(Y=Yes;N=No)", size 15, mid(4, 10)
        // gives "Y=Yes;N=No".
        const QString body = s.mid(4, s.size() - 5);
        // Entries are split on ";", so a shown text cannot hold one; the key is trimmed but the
        // shown text after "=" is kept as written, blanks included.
        for (const QString& entry : body.split(QLatin1Char(';'))) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq < 0) fail(line, QStringLiteral("the map entry \"%1\" has no \"=\"").arg(entry));
            const QString key = entry.left(eq).trimmed();
            const QString shown = entry.mid(eq + 1);
            // A "*" key sets the text shown for any unlisted value; if "*" is given twice, the
            // later one wins, while repeated ordinary keys are all kept in order.
            if (key == QLatin1String("*")) {
                f.hasOtherwise = true;
                f.otherwise = shown;
            } else {
                f.map.emplace_back(key, shown);
            }
        }
    } else {
        fail(line, QStringLiteral("unknown format \"%1\" (amount, trim, upper or map(...))").arg(s));
    }
    return f;
}

// Splits a layout text into literal and placeholder pieces in their order, merging neighbouring
// literal characters into one piece. For example, "Payees of {Perti}" gives the literal "Payees of
// " and the parameter Perti, and "a {{b}}" gives the single literal "a {b}".
LayoutText Parser::text(int line, const QString& raw) const {
    LayoutText out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) out.push_back({TextPiece::Source::Literal, literal, {}});
        literal.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // A doubled brace stands for one literal brace; a lone "}" also falls through to the
        // literal branch below, and only "{" opens a placeholder.
        if (c == QLatin1Char('{') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('}') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char('}')) {
            literal += c;
            ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        // A placeholder: {name} or {name:format}; a map's texts may hold any character but "}".
        const qsizetype close = raw.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) fail(line, QStringLiteral("a \"{\" is not closed"));
        const QString inside = raw.mid(i + 1, close - i - 1);
        i = close;
        // Split at the first ":" only, so the format (a map's texts above all) may hold further
        // colons.
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        const QString ref = (colon < 0 ? inside : inside.left(colon)).trimmed();
        TextPiece piece;
        // The format is parsed before the name is looked at, so a placeholder with both a bad
        // format and an unknown name reports the format.
        if (colon >= 0) piece.format = format(line, inside.mid(colon + 1));
        // "{@Name}" reads a query column; only the presence of [query] is checked here, because
        // whether the column exists is known only once rows come back.
        if (ref.startsWith(QLatin1Char('@'))) {
            piece.source = TextPiece::Source::Column;
            piece.text = ref.mid(1);
            if (piece.text.isEmpty()) fail(line, QStringLiteral("\"{@}\" names no column"));
            checkQuery(line);
        } else if (ref == QLatin1String("printed")) {
            piece.source = TextPiece::Source::Printed;
        } else if (ref == QLatin1String("today")) {
            piece.source = TextPiece::Source::Today;
        } else if (ref == QLatin1String("report")) {
            piece.source = TextPiece::Source::Report;
        } else {
            piece.source = TextPiece::Source::Parameter;
            piece.text = ref;
            // Every parameter is already declared here, because the parameters key lives under
            // [report], which must come before [layout].
            if (!t_.parameters.contains(ref))
                fail(line, QStringLiteral("\"{%1}\" is not a declared parameter").arg(ref));
        }
        flush();
        out.push_back(std::move(piece));
    }
    flush();
    return out;
}

void Parser::checkQuery(int line) const {
    if (!sawQuery_) fail(line, QStringLiteral("the layout reads query columns but the template has no [query]"));
}

// Keys are case-insensitive and values trimmed. "description" is accepted and ignored, a repeated
// single-value key keeps its last value, and parameters lines add up, with any repeated name
// refused.
void Parser::reportKey(int line, const QString& content) {
    const qsizetype colon = content.indexOf(QLatin1Char(':'));
    if (colon < 0) fail(line, QStringLiteral("expected \"key: value\""));
    const QString key = content.left(colon).trimmed().toLower();
    const QString value = content.mid(colon + 1).trimmed();
    if (key == QLatin1String("parameters")) {
        // Commas and blanks in any mix separate names: "A, B C" declares A, B and C.
        // SkipEmptyParts keeps every p non-empty, so p[0] exists.
        static const QRegularExpression sep(QStringLiteral("[,\\s]+"));
        for (const QString& p : value.split(sep, Qt::SkipEmptyParts)) {
            if (!isNameStart(p[0]) || !std::all_of(p.begin(), p.end(), isNameChar))
                fail(line, QStringLiteral("\"%1\" is not a parameter name").arg(p));
            if (t_.parameters.contains(p)) fail(line, QStringLiteral("the parameter %1 is declared twice").arg(p));
            t_.parameters << p;
        }
    } else if (key == QLatin1String("orientation")) {
        if (value == QLatin1String("portrait")) t_.landscape = false;
        else if (value == QLatin1String("landscape")) t_.landscape = true;
        else fail(line, QStringLiteral("orientation is portrait or landscape"));
    } else if (key == QLatin1String("font-size")) {
        bool ok = false;
        const double size = value.toDouble(&ok);
        if (!ok || size < 6 || size > 24) fail(line, QStringLiteral("font-size is a number of points from 6 to 24"));
        t_.fontSize = size;
    } else if (key == QLatin1String("caption-width")) {
        QString v = value;
        // "40%", "40" and "40 %" are all accepted: the percent sign is chopped first and the rest
        // is trimmed before conversion.
        if (v.endsWith(QLatin1Char('%'))) v.chop(1);
        bool ok = false;
        const int width = v.trimmed().toInt(&ok);
        if (!ok || width < 10 || width > 90) fail(line, QStringLiteral("caption-width is a percentage from 10 to 90"));
        t_.captionWidth = width;
    } else if (key != QLatin1String("description")) {
        fail(line, QStringLiteral("unknown key \"%1\"").arg(key));
    }
}

// Returns the table that column, total and empty lines extend. The pointer stays valid because
// those lines never push onto t_.items.
LayoutItem* Parser::openTable(int line, const QString& keyword) {
    if (!inTable_ || t_.items.empty() || t_.items.back().kind != LayoutItem::Kind::Table)
        fail(line, QStringLiteral("\"%1\" belongs under a \"table\" line").arg(keyword));
    return &t_.items.back();
}

void Parser::layoutLine(int line, const QString& content) {
    // The content comes trimmed and non-empty from run, so the pattern always matches: the keyword
    // is the first run of non-blanks, lowercased, and rest is everything after it.
    static const QRegularExpression split(QStringLiteral("^(\\S+)\\s*(.*)$"));
    const auto m = split.match(content);
    const QString keyword = m.captured(1).toLower();
    const QString rest = m.captured(2);
    // "column A | B | left | | 0%" gives five trimmed arguments, the fourth empty. An empty rest
    // gives no arguments rather than one empty one, which is what lets need(0, 0) accept bare
    // "space", "pagebreak" and "table".
    QStringList args = rest.split(QLatin1Char('|'));
    for (QString& a : args) a = a.trimmed();
    if (rest.trimmed().isEmpty()) args.clear();

    auto need = [&](qsizetype min, qsizetype max) {
        if (args.size() < min || args.size() > max)
            fail(line, min == max ? QStringLiteral("\"%1\" takes %2 argument(s) separated by \"|\"").arg(keyword).arg(min)
                                  : QStringLiteral("\"%1\" takes %2 to %3 arguments separated by \"|\"")
                                        .arg(keyword)
                                        .arg(min)
                                        .arg(max));
    };

    // Lines that continue a table.
    if (keyword == QLatin1String("column")) {
        // The placement check runs before the argument count, so a misplaced column line is
        // reported as misplaced whatever its arguments are.
        LayoutItem* table = openTable(line, keyword);
        need(2, 5);
        ReportColumn c;
        c.name = args[0];
        if (c.name.isEmpty()) fail(line, QStringLiteral("a column needs the query column it shows"));
        c.caption = text(line, args[1]);
        // An empty alignment argument keeps the default left alignment, so later arguments can be
        // given without it.
        if (args.size() > 2 && !args[2].isEmpty()) {
            const QString a = args[2].toLower();
            if (a == QLatin1String("left")) c.align = Qt::AlignLeft;
            else if (a == QLatin1String("right")) c.align = Qt::AlignRight;
            else if (a == QLatin1String("center")) c.align = Qt::AlignHCenter;
            else fail(line, QStringLiteral("alignment is left, right or center"));
        }
        // An empty format argument yields Plain through format's empty-text case.
        if (args.size() > 3) c.format = format(line, args[3]);
        if (args.size() > 4 && !args[4].isEmpty()) {
            QString w = args[4];
            if (w.endsWith(QLatin1Char('%'))) w.chop(1);
            bool ok = false;
            c.widthPercent = w.toInt(&ok);
            // Zero is refused here even though a stored 0 means sized to the content; leaving the
            // argument out is the way to get that.
            if (!ok || c.widthPercent < 1 || c.widthPercent > 100)
                fail(line, QStringLiteral("a column width is a percentage from 1 to 100"));
        }
        table->columns.push_back(std::move(c));
        return;
    }
    if (keyword == QLatin1String("total")) {
        LayoutItem* table = openTable(line, keyword);
        // Checked before args[0] is read, because need is only called once the kind of total is
        // known.
        if (args.isEmpty()) fail(line, QStringLiteral("\"total\" is followed by count or sum"));
        ReportTotal total;
        if (args[0] == QLatin1String("count")) {
            // "total count | Number of payees" takes a caption only, while a sum also names the
            // column it adds up.
            need(2, 2);
            total.kind = ReportTotal::Kind::Count;
            total.caption = text(line, args[1]);
        } else if (args[0] == QLatin1String("sum")) {
            need(3, 3);
            total.kind = ReportTotal::Kind::Sum;
            total.column = args[1];
            if (total.column.isEmpty()) fail(line, QStringLiteral("a sum needs the query column it adds up"));
            total.caption = text(line, args[2]);
        } else {
            fail(line, QStringLiteral("\"total\" is followed by count or sum"));
        }
        table->totals.push_back(std::move(total));
        return;
    }
    if (keyword == QLatin1String("empty")) {
        LayoutItem* table = openTable(line, keyword);
        // The whole rest becomes one text, so a "|" in the empty-table text is kept as written.
        table->emptyText = text(line, rest.trimmed());
        return;
    }

    // Any other layout line closes an open table; a table left without columns is reported at the
    // table's own line, not at the line that closed it.
    if (inTable_ && !t_.items.empty() && t_.items.back().columns.empty())
        fail(t_.items.back().line, QStringLiteral("the table has no columns"));
    inTable_ = false;

    LayoutItem item;
    item.line = line;
    using K = LayoutItem::Kind;
    auto single = [&](K kind) {
        item.kind = kind;
        if (rest.trimmed().isEmpty()) fail(line, QStringLiteral("\"%1\" needs a text").arg(keyword));
        // Title, subtitle, heading and text lines take their rest as one text, unlike field lines,
        // which split on "|".
        item.args.push_back(text(line, rest.trimmed()));  // one text: a "|" in it is part of it
    };
    if (keyword == QLatin1String("title")) single(K::Title);
    else if (keyword == QLatin1String("subtitle")) single(K::Subtitle);
    else if (keyword == QLatin1String("heading")) single(K::Heading);
    else if (keyword == QLatin1String("text")) single(K::Text);
    else if (keyword == QLatin1String("field") || keyword == QLatin1String("large")) {
        item.kind = keyword == QLatin1String("field") ? K::Field : K::Large;
        need(2, 2);
        item.args.push_back(text(line, args[0]));
        item.args.push_back(text(line, args[1]));
    } else if (keyword == QLatin1String("space")) {
        need(0, 0);
        item.kind = K::Space;
    } else if (keyword == QLatin1String("pagebreak")) {
        need(0, 0);
        item.kind = K::PageBreak;
    } else if (keyword == QLatin1String("signatures")) {
        need(1, 6);
        item.kind = K::Signatures;
        for (const QString& a : args) item.args.push_back(text(line, a));
    } else if (keyword == QLatin1String("table")) {
        need(0, 0);
        // A table shows query rows, so it needs [query] just as a "{@Column}" placeholder does.
        checkQuery(line);
        item.kind = K::Table;
        inTable_ = true;
    } else {
        fail(line, QStringLiteral("unknown layout line \"%1\"").arg(keyword));
    }
    // Space and page-break items are stored with no texts, and the item's line is kept for later
    // messages.
    t_.items.push_back(std::move(item));
}

ReportTemplate Parser::run(const QString& text) {
    t_.name = name_;
    enum class Section { None, Report, Query, Layout } section = Section::None;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList query;
    int queryLine = 0;
    bool sawReport = false, sawLayout = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i + 1);
        QString l = lines[i];
        // Lines are split on "\n" only, so the "\r" of a CRLF file is removed here before any
        // trimming or matching.
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        const QString trimmed = l.trimmed();
        // A section header is any line that, once trimmed, is wrapped in brackets; its name is
        // trimmed and lowercased, so "[ Query ]" is accepted.
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString s = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            bool* seen = nullptr;
            if (s == QLatin1String("report")) {
                section = Section::Report;
                seen = &sawReport;
            } else if (s == QLatin1String("query")) {
                section = Section::Query;
                seen = &sawQuery_;
                if (sawLayout) fail(line, QStringLiteral("[query] must come before [layout]"));
            } else if (s == QLatin1String("layout")) {
                section = Section::Layout;
                seen = &sawLayout;
                if (!sawReport) fail(line, QStringLiteral("[report] must come before [layout]"));
            } else {
                fail(line, QStringLiteral("unknown section [%1]").arg(s));
            }
            // seen is set in each branch that did not throw, so this catches a second [report],
            // [query] or [layout].
            if (*seen) fail(line, QStringLiteral("the section [%1] appears twice").arg(s));
            *seen = true;
            // Faults found later in the query, which is checked only after the loop, are reported
            // at this header line.
            if (section == Section::Query) queryLine = line;
            continue;
        }
        // Query lines are taken before the blank and "#" skip below, so the query keeps its blank
        // lines and its own layout until the filtering after the loop.
        if (section == Section::Query) {
            query << l;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        switch (section) {
        case Section::None: fail(line, QStringLiteral("text before the first section"));
        case Section::Report: reportKey(line, trimmed); break;
        case Section::Layout: layoutLine(line, trimmed); break;
        case Section::Query: break;
        }
    }
    if (!sawReport) fail(1, QStringLiteral("the [report] section is missing"));
    // A missing [layout] is reported at the last line; when the text ends with a newline, split
    // yields a trailing empty entry, so this is one past the last written line.
    if (!sawLayout) fail(lines.size(), QStringLiteral("the [layout] section is missing"));
    // A table still open at the end of the text gets the same no-columns check that a following
    // layout line would have applied.
    if (inTable_ && t_.items.back().columns.empty()) fail(t_.items.back().line, QStringLiteral("the table has no columns"));
    if (t_.items.empty()) fail(lines.size(), QStringLiteral("the layout is empty"));

    if (sawQuery_) {
        // Comment lines of the query are the template's own ("#"); SQL comments ("--") stay.
        QStringList sql;
        // Only lines starting with "#" are dropped; a "#" later in a line stays part of the SQL.
        for (const QString& q : query)
            if (!q.trimmed().startsWith(QLatin1Char('#'))) sql << q;
        t_.query = sql.join(QLatin1Char('\n')).trimmed();
        if (t_.query.isEmpty()) fail(queryLine, QStringLiteral("the [query] section is empty"));
        // Only the start of the trimmed query is checked, case-insensitively; the stored query
        // keeps its :Name markers, and positionalQuery is used here only to list them.
        if (!t_.query.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            fail(queryLine, QStringLiteral("the query must be a SELECT"));
        for (const QString& p : positionalQuery(t_.query).names)
            if (!t_.parameters.contains(p))
                fail(queryLine, QStringLiteral("the query's parameter :%1 is not declared").arg(p));
    }
    return t_;
}

}  // namespace

// A new Parser per call, so no state of one parse reaches the next.
ReportTemplate ReportTemplate::parse(const QString& text, const QString& name) { return Parser(name).run(text); }

// A missing path or a folder gets the "not found" message with the full path, while read and
// decode faults, like parse faults, name only the file.
ReportTemplate ReportTemplate::load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) throw ReportError(QStringLiteral("Report template not found: %1").arg(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template %1 cannot be read: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Strict UTF-8: any invalid byte sequence sets hasError after decoding, and the template is
    // refused instead of parsed with replacement characters.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw ReportError(QStringLiteral("The report template %1 is not valid: it is not UTF-8 text").arg(info.fileName()));
    return parse(text, info.fileName());
}

// Lists column names in the order they first appear, each once; the names come from column
// placeholders, table columns, sum columns and the texts of captions and empty-table lines, and
// empty names (a count total's column) are skipped.
QStringList ReportTemplate::columnsUsed() const {
    QStringList out;
    auto add = [&](const QString& c) {
        if (!c.isEmpty() && !out.contains(c)) out << c;
    };
    auto scan = [&](const LayoutText& t) {
        for (const TextPiece& p : t)
            if (p.source == TextPiece::Source::Column) add(p.text);
    };
    for (const LayoutItem& item : items) {
        for (const LayoutText& t : item.args) scan(t);
        for (const ReportColumn& c : item.columns) {
            add(c.name);
            scan(c.caption);
        }
        for (const ReportTotal& total : item.totals) {
            add(total.column);
            scan(total.caption);
        }
        scan(item.emptyText);
    }
    return out;
}

// Copies the SQL character by character, turning each :Name outside quotes and comments into "?"
// and listing the name once per use. For example, "a = :Code AND b LIKE :Code" gives two "?" and
// the names Code, Code in that order.
PositionalQuery positionalQuery(const QString& sql) {
    PositionalQuery out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal or a quoted identifier; a doubled quote stays inside it.
            qsizetype j = i + 1;
            // A doubled quote is skipped as a pair; an unclosed quote leaves j at n, and the copy
            // below then runs to the end of the text.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            out.sql += sql.mid(i, j - i);
            // i stops just before the newline, so the loop's ++i reaches it and the newline is
            // copied as an ordinary character.
            i = j - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += sql.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql[i + 1]) &&
                   (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j])) ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j - 1;
        } else {
            out.sql += c;
        }
    }
    return out;
}

}  // namespace payments
