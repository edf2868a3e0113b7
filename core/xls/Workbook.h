#pragma once
// Reading .xls workbooks (BIFF 2 to 8) through FreeXL.
//
// A Workbook opens a file by path and reads the whole workbook once; a worksheet is chosen by its
// 1-based index and its cells are read by 1-based row and column. A cell reads as
//   - int or double, as the workbook stores the number;
//   - QString for text;
//   - QDate, QDateTime or QTime for a cell formatted as a date or time;
//   - a null QVariant for an empty cell, also for any cell beyond the sheet's used area (as a
//     spreadsheet shows it), so a reader that walks down a column stops at the first empty cell.
// Every failure is a WorkbookError whose kind tells the caller which message to show.
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace payments {

class WorkbookError : public std::runtime_error {
public:
    enum class Kind {
        FileNotFound,     // no file by that name
        NotAWorkbook,     // the file is not a readable .xls workbook (or is protected)
        SheetOutOfRange,  // no worksheet with that index
        InvalidArgument,  // a row or column below 1 or beyond the format's limits
        Other,            // anything else (unreadable file, corrupt content, no memory)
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

    // Opens the workbook; the first worksheet is selected. Throws WorkbookError.
    explicit Workbook(const QString& path);
    Workbook(Workbook&&) noexcept = default;
    Workbook& operator=(Workbook&&) noexcept = default;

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

private:
    // Closes the FreeXL handle when the workbook goes away.
    struct Closer {
        void operator()(const void* handle) const noexcept;
    };

    QString path_;
    std::unique_ptr<const void, Closer> handle_;
    int sheetCount_ = 0;
    int selected_ = 0;
    int rows_ = 0;
    int columns_ = 0;
};

}  // namespace payments
