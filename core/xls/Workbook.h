#pragma once
// Reading workbooks: Excel 97-2003 (.xls, BIFF8), Excel 5/95 (.xls, BIFF5/7), Excel (.xlsx) and
// OpenDocument (.ods), the type told by the file's content, not its name.
//
// The file is read by the workbook reader, a small program beside this one (workbook-reader),
// run as a short-lived child process with limits on memory and time: a damaged or hostile file
// can at worst end that process, which reads as "not a workbook". The child streams the cells
// back over a pipe; the Workbook keeps them.
//
// A Workbook opens a file by path and reads the whole workbook once; a worksheet is chosen by its
// 1-based index and its cells are read by 1-based row and column. A cell reads as
//   - int for a whole number within 32 bits, else double (as a spreadsheet shows the number);
//   - QString for text;
//   - bool for TRUE and FALSE;
//   - QString holding the error as a spreadsheet shows it ("#DIV/0!", "#REF!") for an error value;
//   - QDate, QDateTime or QTime for a cell formatted as a date or time (.xls and .ods);
//   - a null QVariant for an empty cell, also for any cell beyond the sheet's used area (as a
//     spreadsheet shows it), so a reader that walks down a column stops at the first empty cell.
// A formula cell reads as its result as the workbook stores it.
// Every failure is a WorkbookError whose kind tells the caller which message to show.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace payments {

class Progress;

// The file dialogs' filter for workbooks (description|pattern pairs): .xls first, then the other
// types the reader reads.
inline const QString kWorkbookFileFilter = QStringLiteral(
    "All Files (*.xls)|*.xls|Excel Workbook (*.xlsx)|*.xlsx|OpenDocument Spreadsheet (*.ods)|*.ods|Excel Files");

class WorkbookError : public std::runtime_error {
public:
    enum class Kind {
        FileNotFound,     // no file by that name
        NotAWorkbook,     // the file is not a readable workbook (damaged, protected, or the reader failed on it)
        SheetOutOfRange,  // no worksheet with that index
        InvalidArgument,  // a row or column below 1 or beyond the format's limits
        Other,            // anything else (the reader program cannot be started)
    };
    WorkbookError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

class Workbook {
public:
    // The largest sheet an .xls workbook can hold.
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;

    // Opens the workbook; the first worksheet is selected. Throws WorkbookError. A progress, when
    // given, shows "Reading the workbook" (with no total) and is called at least ten times a
    // second while the reader works, so a window stays responsive.
    explicit Workbook(const QString& path, Progress* progress = nullptr);
    Workbook(Workbook&&) noexcept = default;
    Workbook& operator=(Workbook&&) noexcept = default;

    // The reader program: beside the running program, else in the folder PAYMENTS_PROGRAM_DIR
    // names (tests and benchmarks run from other folders). Empty when there is none.
    static QString readerProgram();
    // Uses another reader program and time limit from now on (tests give one that misbehaves);
    // an empty program restores the search above.
    static void setReaderProgram(const QString& program, int seconds = kReaderSeconds);
    // Limits of one reading.
    static constexpr int kReaderSeconds = 30;               // wall time and processor time
    static constexpr long long kReaderMemory = 1LL << 30;   // address space of the reader, bytes
    static constexpr long long kAnswerBytes = 256LL << 20;  // the answer it sends
    static constexpr long long kMaxCells = 4000000;         // cells of all sheets kept (about 160 MB)
    // False in a sanitizer build, where the reader's address space cannot be limited.
    static bool limitsMemory();

    const QString& path() const { return path_; }
    int sheetCount() const { return sheetCount_; }
    // The name of a worksheet, by 1-based index. Throws SheetOutOfRange.
    QString sheetName(int index) const;

    // Selects the worksheet with the 1-based index. Throws SheetOutOfRange.
    void selectSheet(int index);
    int selectedSheet() const { return selected_; }
    // The used area of the selected worksheet.
    int rowCount() const { return rows_; }
    int columnCount() const { return columns_; }

    // The value of a cell of the selected worksheet, by 1-based row and column.
    // Throws InvalidArgument for a row or column below 1 or beyond kMaxRows / kMaxColumns,
    // SheetOutOfRange when the workbook has no worksheet.
    QVariant cell(int row, int column) const;

    // True for what a spreadsheet shows as an empty cell: null or an empty text.
    static bool isEmpty(const QVariant& value);

    struct Cell {
        std::uint32_t row = 0;  // 0-based
        std::uint32_t column = 0;
        QVariant value;
    };
    struct Sheet {
        QString name;
        std::vector<Cell> cells;  // by row, then column
        int rows = 0;
        int columns = 0;
    };

private:
    QString path_;
    std::vector<Sheet> sheets_;
    int sheetCount_ = 0;
    int selected_ = 0;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace payments
