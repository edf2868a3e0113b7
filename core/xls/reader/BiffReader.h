#pragma once
// Reads the cell records of an Excel 5/95 (BIFF5/7) or Excel 97-2003 (BIFF8) workbook stream, the
// "Workbook" (or "Book") stream of the compound file, and reports every worksheet's cells to a
// CellSink: numbers (NUMBER, RK, MULRK), shared strings (SST across CONTINUE records), inline
// labels (in the workbook's code page for BIFF5), booleans and errors (BOOLERR), and formula
// cells as their stored result (number, boolean, error, or the text of the STRING record that
// follows). A number whose cell format is a date or time format is reported as a date.
//
// Every read is bounds-checked: a damaged stream throws ReadError, never reads outside the buffer.
#include <string_view>

#include "core/xls/reader/CellSink.h"

namespace payments::xlsreader {

// streamIsBiff8 tells the format when the first BOF record does not: true for a stream named
// "Workbook", false for "Book".
void readBiff(std::string_view stream, bool streamIsBiff8, CellSink& sink);

// True for a number format (its code) that shows a date or time.
bool isDateFormat(std::string_view code);

}  // namespace payments::xlsreader
