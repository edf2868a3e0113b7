/*
 * Builds and takes apart SQL text. sqlQuote and sqlNumber write literals. FieldList chains them
 * into the "column=|literal|" form closed by "End|End|". parseFieldList reads that form back into
 * pairs, from which fieldNames, fieldValues and fieldPairs build the comma lists of INSERT and
 * UPDATE statements. splitSqlScript cuts migration scripts into statements, and bindTextLiterals
 * moves non-ASCII literals into bound parameters. Every scanner here follows single quotes the
 * same way: a doubled quote flips the quoted state twice and so stays inside its literal.
 */
#include "core/SqlText.h"

#include <cmath>
#include <stdexcept>

namespace payments {

// O'Neil becomes 'O''Neil', and an empty text becomes ''.
QString sqlQuote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('\'')) out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString sqlNumber(double value) {
    if (!std::isfinite(value)) throw std::invalid_argument("not a finite number");
    // Whole values under 1e15 in magnitude are written through long long, so 1500.0 becomes "1500"
    // rather than "1500.0" or "1.5e+03".
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<long long>(value));
    // Shortest text that reads back as the same double, without an exponent.
    QString s = QString::number(value, 'g', 17);
    // Tries precisions 1 to 17 and keeps the first one that reads back equal. For 7.5, precision 1
    // gives "8" and precision 2 gives "7.5". Seventeen digits always read back as the same double,
    // which is why that is the starting value.
    for (int precision = 1; precision <= 17; ++precision) {
        const QString t = QString::number(value, 'g', precision);
        if (t.toDouble() == value) {
            s = t;
            break;
        }
    }
    // A result with an exponent is rewritten in fixed form with 12 decimals, and its zeros are
    // then cut: 0.00001 gives "1e-05", then "0.000010000000", then "0.00001". The cut stops at the
    // decimal point, which is then dropped too.
    if (s.contains(QLatin1Char('e'))) s = QString::number(value, 'f', 12);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

QString sqlNumber(long long value) { return QString::number(value); }

namespace {

// Splits at "|" outside single-quoted literals; a doubled quote stays inside its literal.
QStringList splitOutsideQuotes(const QString& text) {
    QStringList parts;
    QString current;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;  // '' toggles twice and so stays inside the literal
        } else if (c == QLatin1Char('|') && !quoted) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // An odd number of quotes means a literal runs to the end, so the list is refused instead of
    // being split in the wrong places.
    if (quoted) throw std::invalid_argument("field list: unterminated quoted value");
    parts << current;
    return parts;
}

}  // namespace

std::vector<FieldPair> parseFieldList(const QString& fieldList) {
    const QStringList parts = splitOutsideQuotes(fieldList);
    std::vector<FieldPair> pairs;
    const QString end = QStringLiteral("End");
    // Parts are read two at a time, name then literal. "A=|'1'|End|End|" splits into A=, '1', End,
    // End and an empty last part. The loop takes the pair A/'1', meets End/End at index 2, and
    // accepts the list because only the empty fifth part follows.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] == end && parts[i + 1] == end) {
            // Only an optional empty element may follow the closing pair.
            if (i + 2 < parts.size() && !(i + 3 == parts.size() && parts[i + 2].isEmpty()))
                throw std::invalid_argument("field list: text after End|End");
            if (pairs.empty()) throw std::invalid_argument("field list: no columns");
            return pairs;
        }
        QString name = parts[i];
        // The name must end in '=', and blanks after the '=' are allowed. "A =" is accepted and
        // stored as column A.
        if (!name.endsWith(QLatin1Char('=')) && !name.trimmed().endsWith(QLatin1Char('=')))
            throw std::invalid_argument("field list: column name without '=': " + name.toStdString());
        name = name.trimmed();
        name.chop(1);
        pairs.push_back({name.trimmed(), parts[i + 1]});
    }
    // The parts ran out before an End|End pair, either because the list is unclosed or because one
    // element is left over without a partner.
    throw std::invalid_argument("field list: not closed by End|End");
}

QString fieldNames(const QString& fieldList) {
    QStringList out;
    // Each of these three functions parses the list again, so an invalid list throws from each of
    // them.
    for (const auto& p : parseFieldList(fieldList)) out << p.column;
    return out.join(QLatin1Char(','));
}

QString fieldValues(const QString& fieldList) {
    QStringList out;
    for (const auto& p : parseFieldList(fieldList)) out << p.literal;
    return out.join(QLatin1Char(','));
}

QString fieldPairs(const QString& fieldList) {
    QStringList out;
    // "A=|'1'|B=|2|End|End|" gives "A='1',B=2".
    for (const auto& p : parseFieldList(fieldList)) out << p.column + QLatin1Char('=') + p.literal;
    return out.join(QLatin1Char(','));
}

FieldList& FieldList::text(const QString& column, const QString& value) {
    // sqlQuote keeps a value holding "|", "=" or "End" inside one literal, so parseFieldList reads
    // it back as a single element.
    body_ += column + QStringLiteral("=|") + sqlQuote(value) + QLatin1Char('|');
    return *this;
}

FieldList& FieldList::number(const QString& column, double value) {
    body_ += column + QStringLiteral("=|") + sqlNumber(value) + QLatin1Char('|');
    return *this;
}

FieldList& FieldList::integer(const QString& column, long long value) {
    body_ += column + QStringLiteral("=|") + sqlNumber(value) + QLatin1Char('|');
    return *this;
}

FieldList& FieldList::null(const QString& column) {
    // NULL is written bare, so it reaches the statement as SQL null and not as the text 'NULL'.
    body_ += column + QStringLiteral("=|NULL|");
    return *this;
}

// body_ is left unchanged; each call returns a new text with the closing pair added, so str() can
// be called any number of times.
QString FieldList::str() const { return body_ + QStringLiteral("End|End|"); }

QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // Outside a literal, "--" drops the rest of the line but keeps a newline in its place, so
        // the text on either side stays on separate lines.
        if (!quoted && c == QLatin1Char('-') && i + 1 < script.size() && script[i + 1] == QLatin1Char('-')) {
            while (i < script.size() && script[i] != QLatin1Char('\n')) ++i;
            current += QLatin1Char('\n');
            continue;
        }
        // The quoted state decides whether a semicolon ends a statement. In "INSERT INTO t VALUES
        // ('a;b'); SELECT 1" only the semicolon after ")" splits.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted) {
            // Statements are trimmed, and empty ones (from ";;" or a final semicolon) are dropped.
            if (!current.trimmed().isEmpty()) statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // A last statement that has no closing semicolon is kept.
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

BoundStatement bindTextLiterals(const QString& sql, const QVariantList& params) {
    const auto nonAscii = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() > 0x7F) return true;
        return false;
    };
    // A statement that is all ASCII comes back with its parameters unchanged, without being
    // scanned.
    if (!nonAscii(sql)) return {sql, params};
    BoundStatement out;
    qsizetype given = 0;  // the caller's parameters used so far
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            // A literal: up to the quote that is not doubled.
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            for (; j < n; ++j) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        ++j;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += sql[j];
            }
            // An unclosed literal returns the original statement and parameters, and everything
            // built so far is discarded.
            if (!closed) return {sql, params};
            // "UPDATE T SET Name='Zoë' WHERE Id=?" with params [7] becomes "UPDATE T SET Name=?
            // WHERE Id=?" with params ['Zoë', 7], in the order the markers stand.
            if (nonAscii(value)) {
                out.sql += QLatin1Char('?');
                out.params << value;
            } else {
                // An ASCII literal is copied with its quotes, including doubled ones, exactly as
                // written.
                out.sql += sql.mid(i, j - i + 1);
            }
            i = j;
        } else if (c == QLatin1Char('"')) {
            // Quoted identifiers are copied whole, so a quote or "?" inside one is neither a
            // literal nor a parameter.
            const qsizetype j = sql.indexOf(QLatin1Char('"'), i + 1);
            if (j < 0) return {sql, params};
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n - 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype j = end < 0 ? n - 1 : end + 1;
            out.sql += sql.mid(i, j - i + 1);
            i = j;
        } else {
            // Each "?" outside literals, identifiers and comments takes the caller's next
            // parameter. Markers beyond the parameters supplied take none.
            if (c == QLatin1Char('?') && given < params.size()) out.params << params[given++];
            out.sql += c;
        }
    }
    while (given < params.size()) out.params << params[given++];
    return out;
}

}  // namespace payments
