#pragma once
// Reads an Office Open XML workbook (.xlsx) or an OpenDocument spreadsheet (.ods) through
// liborcus and reports every worksheet's cells to a CellSink; a formula cell gives its stored
// result. Throws ReadError (or liborcus's own exceptions) when the file cannot be read.
#include <string_view>

#include "core/xls/reader/CellSink.h"

namespace payments::xlsreader {

enum class OfficeFormat { Xlsx, Ods, Unknown };

// Tells the format from the file's content (a zip archive and what it holds).
OfficeFormat detectOffice(std::string_view content);

void readOffice(OfficeFormat format, std::string_view content, CellSink& sink);

}  // namespace payments::xlsreader
