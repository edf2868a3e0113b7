/*
 * Opens a workbook by running a separate reader program as a child process with resource limits,
 * decoding the framed binary answer it streams on standard output, and keeping every sheet's cells
 * in memory. The constructor starts the reader and feeds its output chunk by chunk into Answer
 * while enforcing time, byte and cell limits. It then settles each sheet so its cells are sorted
 * and deduplicated. selectSheet sets the current sheet and its used area, and cell() finds a value
 * by binary search in that sorted list. The reader's path and time limit are process-wide settings
 * that setReaderProgram changes.
 */
#include "core/xls/Workbook.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Progress.h"
#include "core/xls/reader/Frames.h"

// Sanitizers reserve far more address space than they use, so their builds cannot limit it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PAYMENTS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PAYMENTS_SANITIZED 1
#endif
#endif
#ifndef PAYMENTS_SANITIZED
// PAYMENTS_SANITIZED stays 0 unless one of the tests above found a sanitizer; limitsMemory reads
// it.
#define PAYMENTS_SANITIZED 0
#endif

namespace payments {

namespace {

using Kind = WorkbookError::Kind;
using xlsreader::FrameKind;
// Answer rejects any cell at or past Workbook's row and column limits, so a different reader
// extent would turn cells it sends into a malformed answer.
static_assert(xlsreader::kSheetRows == Workbook::kMaxRows && xlsreader::kSheetColumns == Workbook::kMaxColumns,
              "the reader sends the part of a sheet the program can ask for");

// Function-local static shared by every Workbook; empty means readerProgram searches for the
// program, otherwise this path is used as it is.
QString& readerOverride() {
    static QString path;
    return path;
}

// Read once per constructor, both for the child's processor-time limit and for the wall-clock
// deadline on its output.
int& readerSeconds() {
    static int seconds = Workbook::kReaderSeconds;
    return seconds;
}

// Little-endian: the byte at p is the lowest, so bytes 01 02 00 00 give 0x0201, that is 513.
std::uint32_t get32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t get64(const char* p) {
    return static_cast<std::uint64_t>(get32(p)) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}

// Reinterprets the eight little-endian bytes as an IEEE double bit pattern; memcpy avoids reading
// a uint64 through a double pointer.
double getDouble(const char* p) {
    const std::uint64_t bits = get64(p);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A number as a spreadsheet shows it: whole numbers within 32 bits as int, others as double.
QVariant numberValue(double d) {
    // Infinity and NaN become the text a spreadsheet shows for a numeric error.
    if (!std::isfinite(d)) return QStringLiteral("#NUM!");
    // Example: 3.0 becomes int 3, 3.5 stays double, and 3e10 stays double because it lies outside
    // the int range.
    if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) return QVariant(static_cast<int>(d));
    return QVariant(d);
}

// A date serial (days since 1899-12-30): a date when whole, a time of day below one, else both.
QVariant dateValue(double serial) {
    // Negative, non-finite or too large serials are returned as plain numbers.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return numberValue(serial);  // beyond 9999-12-31
    double days = std::floor(serial);
    // The day fraction is rounded to whole milliseconds; 0.99999999999 rounds to 86400000 ms,
    // which the next step carries into the day count.
    long long ms = std::llround((serial - days) * 86400000.0);
    if (ms >= 86400000) {
        days += 1;
        ms -= 86400000;
    }
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    // Examples: 45000.0 gives a QDate, 0.25 the QTime 06:00, 45000.5 a QDateTime at noon. Serial 0
    // gives midnight as a QTime, not a date, since only serials of 1 or more are whole dates.
    if (ms == 0 && serial >= 1) return date;
    if (days == 0) return time;
    return QDateTime(date, time);
}

// Reads the reader's answer as it arrives. Any fault in it (unknown frame, a frame cut short,
// cells before a sheet, a count that does not match) makes it no answer.
class Answer {
public:
    // Reading lasts until a terminal frame arrives: Done after an End frame whose count matches,
    // Protected or Failed after those frames.
    enum class State { Reading, Done, Protected, Failed };

    // Takes the bytes that arrived; returns false when the answer is malformed.
    bool feed(const QByteArray& bytes) {
        // Bytes left from the previous call stay at the front of buffer_, so a frame split across
        // two reads is parsed once the rest arrives.
        buffer_.append(bytes);
        qsizetype at = 0;
        if (!headerSeen_) {
            const auto header = xlsreader::kFrameHeader;
            // A short first read is kept and accepted until the whole fixed header can be
            // compared.
            if (buffer_.size() < static_cast<qsizetype>(header.size())) return true;
            if (std::memcmp(buffer_.constData(), header.data(), header.size()) != 0) return false;
            headerSeen_ = true;
            at = static_cast<qsizetype>(header.size());
        }
        // A frame is a head of kFrameHead bytes, the kind in its first byte and the payload length
        // as a little-endian 32-bit value after it, then the payload.
        while (buffer_.size() - at >= static_cast<qsizetype>(xlsreader::kFrameHead)) {
            if (state_ != State::Reading) return false;  // nothing may follow the end
            const char* p = buffer_.constData() + at;
            const std::uint32_t length = get32(p + 1);
            // A declared payload above 64 MiB is refused at once rather than waited for.
            if (length > (64u << 20)) return false;
            if (buffer_.size() - at - static_cast<qsizetype>(xlsreader::kFrameHead) < static_cast<qsizetype>(length))
                break;
            if (!frame(static_cast<FrameKind>(p[0]), p + xlsreader::kFrameHead, length)) return false;
            at += static_cast<qsizetype>(xlsreader::kFrameHead + length);
        }
        // Only whole frames are removed, so the buffer is empty exactly when the stream ended on a
        // frame boundary.
        buffer_.remove(0, at);
        return true;
    }

    State state() const { return state_; }
    // Needs both a terminal frame and no leftover bytes; a partial frame after the end leaves this
    // false.
    bool complete() const { return state_ != State::Reading && buffer_.isEmpty(); }
    const QString& why() const { return why_; }
    std::vector<Workbook::Sheet> takeSheets() { return std::move(sheets_); }
    std::uint64_t cells() const { return cells_; }

private:
    // Checks each payload's length against its kind; any mismatch returns false, which feed
    // reports as a malformed answer.
    bool frame(FrameKind kind, const char* p, std::uint32_t length) {
        switch (kind) {
            case FrameKind::Sheet:
                if (sheets_.size() >= xlsreader::kMaxSheets) return false;
                // A Sheet frame starts a new sheet; the cell frames after it belong to it until
                // the next Sheet frame.
                sheets_.push_back({QString::fromUtf8(p, length), {}, 0, 0});
                return true;
            case FrameKind::Number:
            case FrameKind::Date:
                if (length != xlsreader::kCellHead + 8) return false;
                return cell(p, kind == FrameKind::Date ? dateValue(getDouble(p + 8)) : numberValue(getDouble(p + 8)));
            case FrameKind::Text:
            case FrameKind::Error:
                if (length < xlsreader::kCellHead) return false;
                return cell(p, QString::fromUtf8(p + xlsreader::kCellHead, length - xlsreader::kCellHead));
            case FrameKind::Boolean:
                // A boolean payload is the cell head plus one byte that must be 0 or 1.
                if (length != xlsreader::kCellHead + 1 || static_cast<unsigned char>(p[8]) > 1) return false;
                return cell(p, QVariant(p[8] != 0));
            case FrameKind::Protected:
                if (length != 0) return false;
                state_ = State::Protected;
                return true;
            case FrameKind::Failed:
                why_ = QString::fromUtf8(p, length);
                state_ = State::Failed;
                return true;
            case FrameKind::End:
                // The End frame holds the number of cell frames sent; a mismatch with cells_ means
                // frames were lost or added, so the answer is rejected.
                if (length != 8 || get64(p) != cells_) return false;
                state_ = State::Done;
                return true;
        }
        return false;
    }

    bool cell(const char* p, QVariant value) {
        // A cell before any Sheet frame has no sheet to belong to.
        if (sheets_.empty()) return false;
        const std::uint32_t row = get32(p), column = get32(p + 4);
        if (row >= static_cast<std::uint32_t>(Workbook::kMaxRows) ||
            column >= static_cast<std::uint32_t>(Workbook::kMaxColumns))
            return false;
        Workbook::Sheet& s = sheets_.back();
        s.cells.push_back({row, column, std::move(value)});
        // Counts every cell frame, duplicates included, which is the number the End frame is
        // compared with.
        ++cells_;
        return true;
    }

    QByteArray buffer_;
    bool headerSeen_ = false;
    State state_ = State::Reading;
    QString why_;
    std::uint64_t cells_ = 0;
    std::vector<Workbook::Sheet> sheets_;
};

// Cells by row, then column; of two cells at one place the later counts. Sets the used area.
// The readers send cells in that order as a rule, so sorting is mostly skipped.
void settle(Workbook::Sheet& s) {
    auto before = [](const Workbook::Cell& a, const Workbook::Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // Strict order, so a duplicate position also forces the sort-and-merge path.
    auto strictlyOrdered = [&] {
        for (size_t i = 1; i < s.cells.size(); ++i)
            if (!before(s.cells[i - 1], s.cells[i])) return false;
        return true;
    };
    if (!strictlyOrdered()) {
        // stable_sort keeps arrival order among equal positions, so the merge keeps the later one:
        // (0,1)a, (0,0), (0,1)b becomes (0,0), (0,1)b.
        std::stable_sort(s.cells.begin(), s.cells.end(), before);
        std::vector<Workbook::Cell> kept;
        kept.reserve(s.cells.size());
        for (auto& c : s.cells) {
            if (!kept.empty() && kept.back().row == c.row && kept.back().column == c.column)
                kept.back() = std::move(c);
            else
                kept.push_back(std::move(c));
        }
        s.cells = std::move(kept);
    }
    s.cells.shrink_to_fit();
    // The used area is one past the largest 0-based row and column: a single cell at row 4, column
    // 2 gives 5 rows and 3 columns.
    for (const auto& c : s.cells) {
        s.rows = std::max(s.rows, static_cast<int>(c.row) + 1);
        s.columns = std::max(s.columns, static_cast<int>(c.column) + 1);
    }
}

}  // namespace

// Search order: a path from setReaderProgram, then an executable workbook-reader in the
// application's folder, then in PAYMENTS_PROGRAM_DIR; an empty result makes the constructor throw.
QString Workbook::readerProgram() {
    if (!readerOverride().isEmpty()) return readerOverride();
    const QString name = QStringLiteral("workbook-reader");
    // applicationDirPath needs a QCoreApplication, so without one only the environment variable is
    // tried.
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        if (QFileInfo(beside).isExecutable()) return beside;
    }
    const QString dir = qEnvironmentVariable("PAYMENTS_PROGRAM_DIR");
    if (!dir.isEmpty()) {
        const QString there = QDir(dir).filePath(name);
        if (QFileInfo(there).isExecutable()) return there;
    }
    return {};
}

bool Workbook::limitsMemory() { return PAYMENTS_SANITIZED == 0; }

// A non-positive time limit falls back to kReaderSeconds.
void Workbook::setReaderProgram(const QString& program, int seconds) {
    readerOverride() = program;
    readerSeconds() = seconds > 0 ? seconds : kReaderSeconds;
}

Workbook::Workbook(const QString& path, Progress* progress) : path_(path) {
    const QFileInfo info(path);
    // The path is checked before the reader starts, so a missing, folder or unreadable path gets
    // its own kind and message.
    if (path.isEmpty() || !info.exists())
        throw WorkbookError(Kind::FileNotFound, QStringLiteral("Workbook not found: %1").arg(path));
    if (info.isDir())
        throw WorkbookError(Kind::NotAWorkbook, QStringLiteral("%1 is a folder, not a workbook").arg(path));
    if (!info.isReadable())
        throw WorkbookError(Kind::Other, QStringLiteral("The workbook %1 cannot be read").arg(path));

    const QString program = readerProgram();
    if (program.isEmpty())
        throw WorkbookError(Kind::Other,
                            QStringLiteral("The workbook reader (workbook-reader) is missing beside the program."));

    QProcess reader;
    reader.setProgram(program);
    // The absolute path makes the child's working folder irrelevant; with standard input and error
    // on the null device, standard output is the only channel.
    reader.setArguments({info.absoluteFilePath()});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    const int seconds = readerSeconds();
    reader.setChildProcessModifier([seconds] {
        // Runs in the child before it starts the reader: only async-signal-safe calls.
        const rlimit memory{static_cast<rlim_t>(kReaderMemory), static_cast<rlim_t>(kReaderMemory)};
        // Soft and hard limits are equal, so the reader cannot raise them; processor time is
        // capped at the same seconds the parent allows in wall time.
        const rlimit cpu{static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds)};
        const rlimit none{0, 0};
        if (limitsMemory()) setrlimit(RLIMIT_AS, &memory);
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &none);   // a crash leaves no core file of a customer's data
        setrlimit(RLIMIT_FSIZE, &none);  // the reader writes no files
    });
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(10000))
        throw WorkbookError(Kind::Other,
                            QStringLiteral("The workbook reader cannot be started: %1").arg(reader.errorString()));

    // Returns the error rather than throwing it; it first kills a reader still running and waits
    // up to five seconds, so no child outlives the failure.
    const auto notAWorkbook = [&](const QString& why) {
        if (reader.state() != QProcess::NotRunning) {
            reader.kill();
            reader.waitForFinished(5000);
        }
        return WorkbookError(Kind::NotAWorkbook, QStringLiteral("Cannot open the workbook %1: %2").arg(path, why));
    };

    // The progress is finished however the reading ends.
    NullProgress none;
    // Without a caller's progress the calls go to a local NullProgress, so the loop needs no null
    // checks.
    Progress& shown = progress ? *progress : none;
    struct Finish {
        Progress& p;
        ~Finish() { p.finish(); }
    } finish{shown};
    shown.start(QStringLiteral("Reading the workbook"), 0);

    Answer answer;
    long long received = 0;
    const QDeadlineTimer deadline{std::chrono::seconds{seconds}};
    while (true) {
        shown.step(static_cast<long long>(answer.cells()));
        // Waits between 1 and 100 ms per round, so step runs about ten times a second; a timeout
        // with the child gone ends the loop, one past the deadline gives up.
        if (reader.bytesAvailable() == 0 &&
            !reader.waitForReadyRead(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 100)))) {
            if (reader.state() == QProcess::NotRunning) break;
            if (deadline.hasExpired()) throw notAWorkbook(QStringLiteral("reading it took too long"));
            continue;
        }
        const QByteArray bytes = reader.readAllStandardOutput();
        received += bytes.size();
        // Counts all bytes so far and the cells decoded from earlier chunks, before this chunk is
        // parsed.
        if (received > kAnswerBytes || static_cast<long long>(answer.cells()) > kMaxCells)
            throw notAWorkbook(QStringLiteral("it holds more cells than the program reads (%1)").arg(kMaxCells));
        if (!answer.feed(bytes)) throw notAWorkbook(QStringLiteral("the workbook reader gave no proper answer"));
    }
    // Output that arrived between the last read and the child's exit is decoded here; without this
    // the final frames would be lost.
    if (!answer.feed(reader.readAllStandardOutput()))
        throw notAWorkbook(QStringLiteral("the workbook reader gave no proper answer"));
    reader.waitForFinished(1000);
    // A crash or a kill, including one caused by a resource limit, is not a NormalExit.
    if (reader.exitStatus() != QProcess::NormalExit)
        throw notAWorkbook(QStringLiteral("the workbook reader stopped on it (it may be damaged or too large)"));
    if (reader.exitCode() != 0 || !answer.complete())
        throw notAWorkbook(QStringLiteral("the workbook reader gave no proper answer"));
    switch (answer.state()) {
        case Answer::State::Protected:
            throw WorkbookError(Kind::NotAWorkbook, QStringLiteral("The workbook %1 is password protected").arg(path));
        case Answer::State::Failed:
            throw notAWorkbook(answer.why());
        default:
            break;
    }

    // Sorting happens here, before any lookup; cell() depends on that order for its binary search.
    sheets_ = answer.takeSheets();
    for (Sheet& s : sheets_) settle(s);
    sheetCount_ = static_cast<int>(sheets_.size());
    // A workbook with no sheets leaves selected_ at 0, which cell() reports as SheetOutOfRange.
    if (sheetCount_ > 0) selectSheet(1);
}

QString Workbook::sheetName(int index) const {
    if (index < 1 || index > sheetCount_)
        throw WorkbookError(Kind::SheetOutOfRange,
                            QStringLiteral("The workbook %1 has no worksheet %2").arg(path_).arg(index));
    return sheets_[static_cast<size_t>(index - 1)].name;
}

void Workbook::selectSheet(int index) {
    if (index < 1 || index > sheetCount_)
        throw WorkbookError(Kind::SheetOutOfRange,
                            QStringLiteral("The workbook %1 has no worksheet %2").arg(path_).arg(index));
    selected_ = index;
    // rowCount and columnCount follow the selection through these copies.
    rows_ = sheets_[static_cast<size_t>(index - 1)].rows;
    columns_ = sheets_[static_cast<size_t>(index - 1)].columns;
}

QVariant Workbook::cell(int row, int column) const {
    if (selected_ == 0)
        throw WorkbookError(Kind::SheetOutOfRange, QStringLiteral("The workbook %1 has no worksheet").arg(path_));
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns)
        throw WorkbookError(Kind::InvalidArgument,
                            QStringLiteral("There is no cell at row %1, column %2").arg(row).arg(column));
    // Inside the format's limits but beyond the used area gives null without a search, e.g. row 10
    // of a sheet with 5 used rows.
    if (row > rows_ || column > columns_) return {};
    const auto& cells = sheets_[static_cast<size_t>(selected_ - 1)].cells;
    // Converts to the 0-based positions stored in Cell and searches with the order settle sorted
    // by; an absent position gives a null QVariant.
    const Cell wanted{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(column - 1), {}};
    const auto it = std::lower_bound(cells.begin(), cells.end(), wanted, [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    if (it == cells.end() || it->row != wanted.row || it->column != wanted.column) return {};
    return it->value;
}

bool Workbook::isEmpty(const QVariant& value) {
    // A default QVariant is invalid and counts as empty; text holding only spaces does not.
    if (value.isNull() || !value.isValid()) return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

}  // namespace payments
