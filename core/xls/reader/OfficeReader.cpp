/*
 * Reads .xlsx and .ods workbooks by handing liborcus a Factory whose members implement its import
 * interfaces; liborcus drives the parse and calls back into the shared texts, global settings,
 * styles, reference resolver and one Sheet per worksheet. Each Sheet keeps its values in a map
 * keyed by row and column, and formula results reach it through a Formula object bound to that
 * sheet. Only after read_stream returns does Factory::report walk the sheets in order and their
 * cells by row, then column, using the styles and the date origin to decide which .xlsx numbers
 * are dates. detectOffice picks the format from the archive bytes before any parse.
 */
#include "core/xls/reader/OfficeReader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/xls/reader/BiffReader.h"
#include "core/xls/reader/Frames.h"

namespace payments::xlsreader {

namespace {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// The largest sheet either format holds.
constexpr row_t kFormatRows = 1048576;
constexpr col_t kFormatColumns = 16384;

// One stored cell. number carries plain numbers, date serials and booleans as 0 or 1; text carries
// texts and error codes. Empty marks a formula with an empty result, which Formula::commit erases
// rather than stores.
struct Value {
    enum class Kind : char { Number, Date, Text, Boolean, Error, Empty } kind = Kind::Number;
    double number = 0;
    std::string text;
};

// Row in the high 32 bits, column in the low ones, so the map orders cells by row, then column.
// For example, row 6, column 1 gives 0x0000000600000001; report splits it back with a shift and a
// mask.
std::uint64_t key(row_t row, col_t col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
}

// Days from 1899-12-30 to a date of the proleptic Gregorian calendar.
long long daysFrom1899(int year, int month, int day) {
    // Counts days in 400-year eras of 146097 days, with the year starting in March so that a leap
    // day falls at its end. For 1900-01-01, y becomes 1899 and doy is 306; for 1899-12-30 doy is
    // 304, with the same era and year, so the result is 2.
    const auto civil = [](long long y, long long m, long long d) {
        y -= m <= 2;
        // Subtracting 399 makes the division round toward minus infinity for negative years.
        const long long era = (y >= 0 ? y : y - 399) / 400;
        const long long yoe = y - era * 400;
        const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    return civil(year, month, day) - civil(1899, 12, 30);
}

// The texts of the workbook, by the index the cells name.
class SharedStrings : public iface::import_shared_strings {
public:
    // An index past the end gives null, which set_string turns into a ReadError.
    const std::string* at(size_t index) const { return index < strings_.size() ? &strings_[index] : nullptr; }

    // Stores every text, duplicates included, and returns its position as the index the cells
    // name.
    size_t append(std::string_view s) override {
        strings_.emplace_back(s);
        return strings_.size() - 1;
    }
    // Returns the index of an equal text given earlier through add; texts given only through
    // append are not in index_, so an equal one is stored again.
    size_t add(std::string_view s) override {
        const auto it = index_.find(std::string(s));
        if (it != index_.end()) return it->second;
        const size_t i = append(s);
        index_.emplace(std::string(s), i);
        return i;
    }
    // Rich-text formatting is dropped; only the segment texts are kept, joined together.
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override {}
    void append_segment(std::string_view s) override { segments_.append(s); }
    // The joined segments become one shared text; clearing them keeps the next rich text from
    // starting with this one's pieces.
    size_t commit_segments() override {
        const size_t i = append(segments_);
        segments_.clear();
        return i;
    }

private:
    std::vector<std::string> strings_;
    std::unordered_map<std::string, size_t> index_;
    std::string segments_;
};

class GlobalSettings : public iface::import_global_settings {
public:
    // The origin is stored as days from 1899-12-30, so the 1900 origin gives 0 and the 1904 origin
    // (1904-01-01) gives 1462.
    void set_origin_date(int year, int month, int day) override { origin_ = daysFrom1899(year, month, day); }
    // A date number of the workbook as days since 1899-12-30. In the 1900 system (origin
    // 1899-12-30) day 1 is 1900-01-01 and day 60 the phantom 1900-02-29, so numbers below 61
    // are one day behind; the 1904 system counts from its own origin.
    double serial(double value) const {
        if (origin_ != 0) return value + static_cast<double>(origin_);
        // For example, 1 becomes 2, the distance of 1900-01-01 from the origin, while 61 stays 61;
        // values below 1, times alone, are left unchanged.
        return value >= 1 && value < 61 ? value + 1 : value;
    }
    // The grammar is kept only to be handed back when liborcus asks for it.
    void set_default_formula_grammar(orcus::spreadsheet::formula_grammar_t grammar) override { grammar_ = grammar; }
    orcus::spreadsheet::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
    void set_character_set(orcus::character_set_t) override {}

private:
    orcus::spreadsheet::formula_grammar_t grammar_ = orcus::spreadsheet::formula_grammar_t::unknown;
    long long origin_ = 0;
};

// Cell addresses as the files write them: "B7", "$B$7", "Sheet1!B7" (.xlsx), "[.B7]" or
// "Sheet1.B7" (.ods); ranges "A1:C9". Only the position matters to a reader of values.
class References : public iface::import_reference_resolver {
public:
    orcus::spreadsheet::src_address_t resolve_address(std::string_view address) override {
        orcus::spreadsheet::src_address_t out{0, 0, 0};
        // Everything up to the last '!' or '.' is a sheet name and is skipped.
        size_t i = address.find_last_of("!.");
        i = i == std::string_view::npos ? 0 : i + 1;
        long long col = 0, row = 0;
        bool letters = false, digits = false;
        for (; i < address.size(); ++i) {
            const char c = address[i];
            if (c == '$' || c == '[' || c == ']') continue;
            // Letters count only before the first digit, as a base-26 number with no zero: "AB7"
            // gives 1 * 26 + 2 = 28 for the column and 7 for the row, stored as column 27 and row
            // 6.
            if (!digits && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                col = col * 26 + ((c | 0x20) - 'a' + 1);
                letters = true;
            } else if (c >= '0' && c <= '9') {
                row = row * 10 + (c - '0');
                digits = true;
            } else {
                break;
            }
            // Stopping once a part exceeds the format keeps a long run of digits or letters from
            // overflowing; the check below then refuses it.
            if (col > kFormatColumns || row > kFormatRows) break;
        }
        if (!letters || !digits || col < 1 || row < 1 || col > kFormatColumns || row > kFormatRows)
            throw ReadError("the workbook is damaged: a cell address cannot be read");
        out.row = static_cast<row_t>(row - 1);
        out.column = static_cast<col_t>(col - 1);
        return out;
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view range) override {
        const size_t colon = range.find(':');
        const auto first = resolve_address(range.substr(0, colon));
        // A range without a colon is the single cell it names, as first and last.
        const auto last = colon == std::string_view::npos ? first : resolve_address(range.substr(colon + 1));
        return {first, last};
    }
};

// The cell formats, for one purpose: telling which number cells show a date (.xlsx keeps dates
// as numbers with a date format). Fonts, fills, borders and the rest are ignored.
class Styles : public iface::import_styles {
public:
    using elem = orcus::spreadsheet::color_elem_t;

    // True when cell format xf shows its number as a date or time.
    bool isDate(size_t xf) const {
        if (xf >= xfFormats_.size()) return false;
        const size_t id = xfFormats_[xf];
        // These built-in ids count as dates without a code; any other id is looked up among the
        // codes the file defines and judged by isDateFormat.
        if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
            return true;
        const auto it = codes_.find(id);
        return it != codes_.end() && isDateFormat(it->second);
    }

    void set_font_count(size_t) override {}
    void set_font_bold(bool) override {}
    void set_font_italic(bool) override {}
    void set_font_name(std::string_view) override {}
    void set_font_size(double) override {}
    void set_font_underline(orcus::spreadsheet::underline_t) override {}
    void set_font_underline_width(orcus::spreadsheet::underline_width_t) override {}
    void set_font_underline_mode(orcus::spreadsheet::underline_mode_t) override {}
    void set_font_underline_type(orcus::spreadsheet::underline_type_t) override {}
    void set_font_underline_color(elem, elem, elem, elem) override {}
    void set_font_color(elem, elem, elem, elem) override {}
    void set_strikethrough_style(orcus::spreadsheet::strikethrough_style_t) override {}
    void set_strikethrough_type(orcus::spreadsheet::strikethrough_type_t) override {}
    void set_strikethrough_width(orcus::spreadsheet::strikethrough_width_t) override {}
    void set_strikethrough_text(orcus::spreadsheet::strikethrough_text_t) override {}
    // The commit counters only return the running index liborcus expects for each committed item.
    size_t commit_font() override { return fonts_++; }
    void set_fill_count(size_t) override {}
    void set_fill_pattern_type(orcus::spreadsheet::fill_pattern_t) override {}
    void set_fill_fg_color(elem, elem, elem, elem) override {}
    void set_fill_bg_color(elem, elem, elem, elem) override {}
    size_t commit_fill() override { return fills_++; }
    void set_border_count(size_t) override {}
    void set_border_style(orcus::spreadsheet::border_direction_t, orcus::spreadsheet::border_style_t) override {}
    void set_border_color(orcus::spreadsheet::border_direction_t, elem, elem, elem, elem) override {}
    void set_border_width(orcus::spreadsheet::border_direction_t, double, orcus::length_unit_t) override {}
    size_t commit_border() override { return borders_++; }
    void set_cell_hidden(bool) override {}
    void set_cell_locked(bool) override {}
    void set_cell_print_content(bool) override {}
    void set_cell_formula_hidden(bool) override {}
    size_t commit_cell_protection() override { return protections_++; }
    void set_number_format_count(size_t) override {}
    void set_number_format_identifier(size_t id) override { formatId_ = id; }
    void set_number_format_code(std::string_view code) override { formatCode_ = code; }
    // A later format with the same id replaces the earlier code; the code is cleared so a format
    // given none is stored empty.
    size_t commit_number_format() override {
        codes_[formatId_] = formatCode_;
        formatCode_.clear();
        return numberFormats_++;
    }
    void set_cell_xf_count(size_t) override {}
    void set_cell_style_xf_count(size_t) override {}
    void set_dxf_count(size_t) override {}
    void set_xf_font(size_t) override {}
    void set_xf_fill(size_t) override {}
    void set_xf_border(size_t) override {}
    void set_xf_protection(size_t) override {}
    void set_xf_number_format(size_t index) override { xfFormat_ = index; }
    void set_xf_style_xf(size_t) override {}
    void set_xf_apply_alignment(bool) override {}
    void set_xf_horizontal_alignment(orcus::spreadsheet::hor_alignment_t) override {}
    void set_xf_vertical_alignment(orcus::spreadsheet::ver_alignment_t) override {}
    // Cell formats are pushed in commit order, so the position returned here is the xf index that
    // set_format later names. Resetting to 0 keeps one format's number format from carrying into
    // the next.
    size_t commit_cell_xf() override {
        xfFormats_.push_back(xfFormat_);
        xfFormat_ = 0;
        return xfFormats_.size() - 1;
    }
    // Style formats share the xf setters but are not kept; the reset stops their number format
    // from leaking into the next cell format.
    size_t commit_cell_style_xf() override {
        xfFormat_ = 0;
        return styleXfs_++;
    }
    // Differential formats are likewise counted but not kept, with the same reset.
    size_t commit_dxf() override {
        xfFormat_ = 0;
        return dxfs_++;
    }
    void set_cell_style_count(size_t) override {}
    void set_cell_style_name(std::string_view) override {}
    void set_cell_style_xf(size_t) override {}
    void set_cell_style_builtin(size_t) override {}
    void set_cell_style_parent_name(std::string_view) override {}
    size_t commit_cell_style() override { return cellStyles_++; }

private:
    size_t fonts_ = 0, fills_ = 0, borders_ = 0, protections_ = 0, numberFormats_ = 0, styleXfs_ = 0, dxfs_ = 0,
           cellStyles_ = 0;
    size_t formatId_ = 0;
    std::string formatCode_;
    std::map<size_t, std::string> codes_;
    size_t xfFormat_ = 0;
    std::vector<size_t> xfFormats_;
};

class Sheet;

// A formula cell: its stored result becomes the cell's value.
class Formula : public iface::import_formula {
public:
    explicit Formula(Sheet& sheet) : sheet_(sheet) {}
    // A new position starts a new formula, so a result left from the last one cannot be reused.
    void set_position(row_t row, col_t col) override {
        row_ = row;
        col_ = col;
        result_.reset();
    }
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view value) override {
        result_ = std::make_unique<Value>();
        result_->kind = Value::Kind::Text;
        result_->text = value;
    }
    // The default kind, Number, applies here.
    void set_result_value(double value) override {
        result_ = std::make_unique<Value>();
        result_->number = value;
    }
    void set_result_bool(bool value) override {
        result_ = std::make_unique<Value>();
        result_->kind = Value::Kind::Boolean;
        result_->number = value ? 1 : 0;
    }
    void set_result_empty() override {
        result_ = std::make_unique<Value>();
        result_->kind = Value::Kind::Empty;
    }
    void commit() override;

private:
    Sheet& sheet_;
    row_t row_ = 0;
    col_t col_ = 0;
    std::unique_ptr<Value> result_;
};

class Sheet : public iface::import_sheet {
public:
    Sheet(std::string name, const SharedStrings& strings)
        : name_(std::move(name)), strings_(strings), formula_(*this) {}

    const std::string& name() const { return name_; }
    const std::map<std::uint64_t, Value>& cells() const { return cells_; }

    // Cells beyond the part of a sheet that is read are not kept.
    void put(row_t row, col_t col, Value v) {
        // A cell outside the kept window, negative positions included, is dropped without error; a
        // later value at the same position replaces the earlier one.
        if (row < 0 || col < 0 || static_cast<std::uint32_t>(row) >= xlsreader::kSheetRows ||
            static_cast<std::uint32_t>(col) >= xlsreader::kSheetColumns)
            return;
        cells_[key(row, col)] = std::move(v);
    }
    // Formula::commit uses this for an empty result, so no earlier value stays at that position.
    void erase(row_t row, col_t col) { cells_.erase(key(row, col)); }

    iface::import_formula* get_formula() override { return &formula_; }

    // The text is stored as given, without being read as a number.
    void set_auto(row_t row, col_t col, std::string_view s) override {
        Value v;
        v.kind = Value::Kind::Text;
        v.text = s;
        put(row, col, std::move(v));
    }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t index) override {
        const std::string* s = strings_.at(index);
        if (!s) throw ReadError("the workbook is damaged: a cell names a shared text that does not exist");
        Value v;
        v.kind = Value::Kind::Text;
        v.text = *s;
        put(row, col, std::move(v));
    }
    void set_value(row_t row, col_t col, double value) override {
        Value v;
        v.number = value;
        put(row, col, std::move(v));
    }
    void set_bool(row_t row, col_t col, bool value) override {
        Value v;
        v.kind = Value::Kind::Boolean;
        v.number = value ? 1 : 0;
        put(row, col, std::move(v));
    }
    // The day count from daysFrom1899 plus the time as a fraction of a day: 12:00:00 adds 0.5.
    // report sends these as dates whatever their cell format.
    void set_date_time(row_t row, col_t col, int year, int month, int day, int hour, int minute,
                       double second) override {
        Value v;
        v.kind = Value::Kind::Date;
        v.number =
            static_cast<double>(daysFrom1899(year, month, day)) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
        put(row, col, std::move(v));
    }
    void set_format(row_t row, col_t col, size_t xf) override { formats_[key(row, col)] = xf; }
    // Ranges are kept in arrival order; format() lets later ones win.
    void set_format(row_t firstRow, col_t firstCol, row_t lastRow, col_t lastCol, size_t xf) override {
        ranges_.push_back({firstRow, firstCol, lastRow, lastCol, xf});
    }
    // The cell format of a cell: its own, else the last range format that covers it.
    std::optional<size_t> format(row_t row, col_t col) const {
        const auto it = formats_.find(key(row, col));
        if (it != formats_.end()) return it->second;
        for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r)
            if (row >= r->firstRow && row <= r->lastRow && col >= r->firstCol && col <= r->lastCol) return r->xf;
        return std::nullopt;
    }
    void fill_down_cells(row_t srcRow, col_t srcCol, row_t rangeSize) override {
        const auto it = cells_.find(key(srcRow, srcCol));
        if (it == cells_.end() || rangeSize <= 0) return;
        const Value v = it->second;
        // Computed in long long so that srcRow + rangeSize cannot overflow row_t; the end is
        // clamped to the last kept row. With srcRow 5 and rangeSize 3, rows 6 to 8 get a copy.
        const auto last = static_cast<row_t>(std::min<long long>(static_cast<long long>(srcRow) + rangeSize,
                                                                 static_cast<long long>(xlsreader::kSheetRows) - 1));
        for (row_t r = srcRow + 1; r <= last; ++r) put(r, srcCol, v);
    }
    // The full format size is reported, not the kept window, so any address the format allows is
    // accepted; put drops the rest.
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {kFormatRows, kFormatColumns}; }

private:
    std::string name_;
    const SharedStrings& strings_;
    Formula formula_;
    std::map<std::uint64_t, Value> cells_;
    std::unordered_map<std::uint64_t, size_t> formats_;
    struct Range {
        row_t firstRow;
        col_t firstCol;
        row_t lastRow;
        col_t lastCol;
        size_t xf;
    };
    std::vector<Range> ranges_;
};

void Formula::commit() {
    // The existing note explains why a missing result reads as an error.
    if (!result_) {
        // liborcus passes no result for a formula whose stored result is an error, nor for an
        // .ods formula whose result is a text. Never an empty cell: a list would seem to end
        // there. The cell reads as an error, so an amount there is refused.
        result_ = std::make_unique<Value>();
        result_->kind = Value::Kind::Error;
        result_->text = "#N/A";
    }
    // An empty result removes the cell instead of storing a value of kind Empty.
    if (result_->kind == Value::Kind::Empty)
        sheet_.erase(row_, col_);
    else
        sheet_.put(row_, col_, std::move(*result_));
    // Clearing the result makes the next formula that gets no result read as an error too.
    result_.reset();
}

// Collects the sheets as liborcus reads them; they are reported once the whole file is read.
class Factory : public iface::import_factory {
public:
    // dateFormats: number cells with a date format are dates (.xlsx); .ods marks dates itself.
    explicit Factory(bool dateFormats) : dateFormats_(dateFormats) {}

    // Every interface is a member, so what liborcus holds lives as long as the factory; one
    // resolver serves all reference contexts.
    iface::import_shared_strings* get_shared_strings() override { return &strings_; }
    iface::import_global_settings* get_global_settings() override { return &settings_; }
    iface::import_styles* get_styles() override { return &styles_; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
        return &references_;
    }

    // Sheets are reported in the order they are appended, each reading the workbook's shared
    // texts.
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t, std::string_view name) override {
        sheets_.push_back(std::make_unique<Sheet>(std::string(name), strings_));
        return sheets_.back().get();
    }
    iface::import_sheet* get_sheet(std::string_view name) override {
        // With two sheets of the same name, the first one is found.
        for (const auto& s : sheets_)
            if (s->name() == name) return s.get();
        return nullptr;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t index) override {
        // A negative or too large index gives null.
        return index >= 0 && static_cast<size_t>(index) < sheets_.size() ? sheets_[static_cast<size_t>(index)].get()
                                                                         : nullptr;
    }
    void finalize() override {}

    // Meant for after the whole file is read: each sheet's name goes to the sink before its cells,
    // which come by row, then column.
    void report(CellSink& sink) const {
        for (const auto& s : sheets_) {
            sink.sheet(s->name());
            for (const auto& [k, v] : s->cells()) {
                const auto row = static_cast<std::uint32_t>(k >> 32);
                const auto col = static_cast<std::uint32_t>(k & 0xFFFFFFFFu);
                switch (v.kind) {
                    case Value::Kind::Number: {
                        const auto xf = s->format(static_cast<row_t>(row), static_cast<col_t>(col));
                        // Only for .xlsx, a number whose format shows a date and which is not
                        // negative goes out as a date serial; a negative number stays a number.
                        if (dateFormats_ && xf && styles_.isDate(*xf) && v.number >= 0)
                            sink.date(row, col, settings_.serial(v.number));
                        else
                            sink.number(row, col, v.number);
                        break;
                    }
                    case Value::Kind::Date:
                        sink.date(row, col, v.number);
                        break;
                    case Value::Kind::Text:
                        sink.text(row, col, v.text);
                        break;
                    case Value::Kind::Boolean:
                        sink.boolean(row, col, v.number != 0);
                        break;
                    case Value::Kind::Error:
                        sink.error(row, col, v.text);
                        break;
                    case Value::Kind::Empty:
                        break;
                }
            }
        }
    }

private:
    bool dateFormats_;
    SharedStrings strings_;
    GlobalSettings settings_;
    Styles styles_;
    References references_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

}  // namespace

OfficeFormat detectOffice(std::string_view content) {
    // Anything not starting with the zip local-file header signature is Unknown.
    if (content.size() < 4 || content.substr(0, 4) != std::string_view("PK\x03\x04", 4)) return OfficeFormat::Unknown;
    // The archive's entries tell the format. liborcus's own detection is not used: on some damaged
    // archives its exception meets a noexcept boundary and ends the process.
    if (content.find("mimetypeapplication/vnd.oasis.opendocument.spreadsheet") != std::string_view::npos)
        return OfficeFormat::Ods;
    if (content.find("xl/workbook.xml") != std::string_view::npos) return OfficeFormat::Xlsx;
    return OfficeFormat::Unknown;
}

void readOffice(OfficeFormat format, std::string_view content, CellSink& sink) {
    // Only .xlsx cells need their formats to tell dates.
    Factory factory(format == OfficeFormat::Xlsx);
    if (format == OfficeFormat::Xlsx) {
        orcus::orcus_xlsx filter(&factory);
        // The whole stream is parsed before report runs, so if liborcus throws, the sink gets no
        // cells at all.
        filter.read_stream(content);
    } else if (format == OfficeFormat::Ods) {
        orcus::orcus_ods filter(&factory);
        filter.read_stream(content);
    } else {
        // Unknown is refused here as well, not only by the caller.
        throw ReadError("it is not a workbook");
    }
    factory.report(sink);
}

}  // namespace payments::xlsreader
