#pragma once
// A report template: the parameters a report takes, its query and its layout, read from a
// ".rpt" text file (the format is described in core/report/README.md).
//
// Parsing checks everything that can be checked without the database: the sections and their
// keys, every layout line and its arguments, every placeholder and format, and that the query and
// the texts name only declared parameters. A template that fails any check is refused whole with
// a ReportError naming the line.
#include <QString>
#include <QStringList>
#include <Qt>
#include <stdexcept>
#include <utility>
#include <vector>

namespace payments {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// How a value is shown.
struct ValueFormat {
    enum class Kind {
        Plain,   // as it is
        Amount,  // a number shown "###,##0.00"; a text that is no number is shown as it is
        Trim,    // blanks at both ends removed
        Upper,   // capital letters
        Map,     // the trimmed value looked up in a list of replacements
    };
    Kind kind = Kind::Plain;
    std::vector<std::pair<QString, QString>> map;  // Map: value -> shown text
    bool hasOtherwise = false;                     // Map: "*=text" shows text for any other value
    QString otherwise;
};

// A piece of layout text: literal text and placeholders.
struct TextPiece {
    enum class Source {
        Literal,    // text
        Parameter,  // {Name}: a parameter's value
        Column,     // {@Column}: a column of the query's first row
        Printed,    // {printed}: the date and time of printing
        Today,      // {today}: the date of printing
        Report,     // {report}: the template's file name
    };
    Source source = Source::Literal;
    QString text;  // the literal, or the parameter or column name
    ValueFormat format;
};
using LayoutText = std::vector<TextPiece>;

struct ReportColumn {
    QString name;  // column of the query
    LayoutText caption;
    Qt::Alignment align = Qt::AlignLeft;
    ValueFormat format;
    int widthPercent = 0;  // 0: as wide as its content needs
};

struct ReportTotal {
    enum class Kind { Count, Sum };
    Kind kind = Kind::Count;
    QString column;  // Sum: the column added up
    LayoutText caption;
};

struct LayoutItem {
    enum class Kind { Title, Subtitle, Heading, Text, Field, Large, Space, Table, Signatures, PageBreak };
    Kind kind = Kind::Text;
    int line = 0;                  // line of the template, for messages
    std::vector<LayoutText> args;  // the directive's texts (caption and value of a field, ...)
    // Table only:
    std::vector<ReportColumn> columns;
    std::vector<ReportTotal> totals;
    LayoutText emptyText;
};

struct ReportTemplate {
    QString name;             // the file name, such as "PayeeNames.rpt"
    QStringList parameters;   // declared parameter names, in order
    bool landscape = false;
    double fontSize = 10.0;   // points
    int captionWidth = 34;    // percent of the page's width taken by the captions of field lines
    QString query;            // the SELECT with :Name parameters, or empty
    std::vector<LayoutItem> items;

    // Parses a template's text; name is used in messages. Throws ReportError.
    static ReportTemplate parse(const QString& text, const QString& name);
    // Reads and parses a template file. Throws ReportError (also for a missing file).
    static ReportTemplate load(const QString& path);

    // Every query column the layout reads (table columns, sums and {@Column} placeholders).
    QStringList columnsUsed() const;
};

// The query with each :Name parameter replaced by a positional "?" and the names in their order.
// Quoted literals, quoted identifiers and comments are left alone.
struct PositionalQuery {
    QString sql;
    QStringList names;
};
PositionalQuery positionalQuery(const QString& sql);

}  // namespace payments
