#include "core/xls/Workbook.h"

#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>

namespace payments {

namespace {

using Kind = WorkbookError::Kind;

QString describe(int code) {
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("the file cannot be read");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("not enough memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE: return QStringLiteral("it is not an Excel 97-2003 (.xls) workbook");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_BIFF_INVALID_BOF: return QStringLiteral("it holds no workbook");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("its text uses an unsupported character set");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("the file is damaged");
    default: return QStringLiteral("the file is damaged (FreeXL error %1)").arg(code);
    }
}

Kind kindOfOpenError(int code) {
    switch (code) {
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_CRAFTED_FILE: return Kind::NotAWorkbook;
    default: return Kind::Other;
    }
}

}  // namespace

void Workbook::Closer::operator()(const void* handle) const noexcept {
    if (handle) freexl_close(handle);
}

Workbook::Workbook(const QString& path) : path_(path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw WorkbookError(Kind::FileNotFound, QStringLiteral("Workbook not found: %1").arg(path));
    if (info.isDir())
        throw WorkbookError(Kind::NotAWorkbook, QStringLiteral("%1 is a folder, not a workbook").arg(path));
    if (!info.isReadable())
        throw WorkbookError(Kind::Other, QStringLiteral("The workbook %1 cannot be read").arg(path));

    const void* raw = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &raw);
    handle_.reset(raw);  // FreeXL may hand back a partly built handle on failure; it is closed too
    if (rc != FREEXL_OK) {
        handle_.reset();
        throw WorkbookError(kindOfOpenError(rc),
                            QStringLiteral("Cannot open the workbook %1: %2").arg(path, describe(rc)));
    }

    unsigned int value = 0;
    if (freexl_get_info(handle_.get(), FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        throw WorkbookError(Kind::NotAWorkbook,
                            QStringLiteral("The workbook %1 is password protected").arg(path));
    if (freexl_get_info(handle_.get(), FREEXL_BIFF_SHEET_COUNT, &value) != FREEXL_OK)
        throw WorkbookError(Kind::Other, QStringLiteral("Cannot read the worksheets of %1").arg(path));
    sheetCount_ = static_cast<int>(value);
    if (sheetCount_ > 0) selectSheet(1);
}

QString Workbook::sheetName(int index) const {
    if (index < 1 || index > sheetCount_)
        throw WorkbookError(Kind::SheetOutOfRange,
                            QStringLiteral("The workbook %1 has no worksheet %2").arg(path_).arg(index));
    const char* name = nullptr;
    if (freexl_get_worksheet_name(handle_.get(), static_cast<unsigned short>(index - 1), &name) != FREEXL_OK || !name)
        return {};
    return QString::fromUtf8(name);
}

void Workbook::selectSheet(int index) {
    if (index < 1 || index > sheetCount_)
        throw WorkbookError(Kind::SheetOutOfRange,
                            QStringLiteral("The workbook %1 has no worksheet %2").arg(path_).arg(index));
    const auto sheet = static_cast<unsigned short>(index - 1);
    if (freexl_select_active_worksheet(handle_.get(), sheet) != FREEXL_OK)
        throw WorkbookError(Kind::SheetOutOfRange,
                            QStringLiteral("The workbook %1 has no worksheet %2").arg(path_).arg(index));
    unsigned int rows = 0;
    unsigned short columns = 0;
    const int rc = freexl_worksheet_dimensions(handle_.get(), &rows, &columns);
    if (rc != FREEXL_OK)
        throw WorkbookError(Kind::Other, QStringLiteral("Cannot read worksheet %1 of %2: %3")
                                             .arg(index)
                                             .arg(path_, describe(rc)));
    selected_ = index;
    rows_ = static_cast<int>(rows);
    columns_ = columns;
}

QVariant Workbook::cell(int row, int column) const {
    if (selected_ == 0)
        throw WorkbookError(Kind::SheetOutOfRange, QStringLiteral("The workbook %1 has no worksheet").arg(path_));
    if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns)
        throw WorkbookError(Kind::InvalidArgument,
                            QStringLiteral("There is no cell at row %1, column %2").arg(row).arg(column));
    if (row > rows_ || column > columns_) return {};

    FreeXL_CellValue value{};
    const int rc = freexl_get_cell_value(handle_.get(), static_cast<unsigned int>(row - 1),
                                         static_cast<unsigned short>(column - 1), &value);
    if (rc != FREEXL_OK)
        throw WorkbookError(Kind::Other, QStringLiteral("Cannot read row %1, column %2 of %3: %4")
                                             .arg(row)
                                             .arg(column)
                                             .arg(path_, describe(rc)));
    switch (value.type) {
    case FREEXL_CELL_INT: return QVariant(value.value.int_value);
    case FREEXL_CELL_DOUBLE: return QVariant(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QVariant(QString::fromUtf8(value.value.text_value));
    case FREEXL_CELL_DATE:
        return QVariant(QDate::fromString(QString::fromLatin1(value.value.text_value), Qt::ISODate));
    case FREEXL_CELL_DATETIME:
        return QVariant(QDateTime::fromString(QString::fromLatin1(value.value.text_value),
                                              QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME:
        return QVariant(QTime::fromString(QString::fromLatin1(value.value.text_value), QStringLiteral("HH:mm:ss")));
    case FREEXL_CELL_NULL:
    default: return {};
    }
}

bool Workbook::isEmpty(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return true;
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

}  // namespace payments
