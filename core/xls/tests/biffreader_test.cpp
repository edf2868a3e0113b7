// The .xls record reader on workbook streams built record by record: the cases that workbooks
// saved by Calc and Gnumeric do not all show (a shared text split across CONTINUE records, RK
// numbers, code pages, formula results of every kind), and damage at every byte.
#include "core/xls/reader/BiffReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace payments::xlsreader;

namespace {

// What the reader reported, one line per cell: "sheet!row,col=kind:value".
class Collect : public CellSink {
public:
    std::map<std::string, std::string> cells;
    std::vector<std::string> sheets;

    void sheet(std::string_view name) override { sheets.emplace_back(name); }
    void number(std::uint32_t r, std::uint32_t c, double v) override { put(r, c, "N:" + num(v)); }
    void date(std::uint32_t r, std::uint32_t c, double v) override { put(r, c, "D:" + num(v)); }
    void text(std::uint32_t r, std::uint32_t c, std::string_view v) override { put(r, c, "T:" + std::string(v)); }
    void boolean(std::uint32_t r, std::uint32_t c, bool v) override { put(r, c, v ? "B:1" : "B:0"); }
    void error(std::uint32_t r, std::uint32_t c, std::string_view v) override { put(r, c, "E:" + std::string(v)); }

    std::string at(std::uint32_t r, std::uint32_t c) const {
        const auto it = cells.find(key(r, c));
        return it == cells.end() ? "" : it->second;
    }

private:
    static std::string num(double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%.15g", v);
        return b;
    }
    std::string key(std::uint32_t r, std::uint32_t c) const {
        return sheets.back() + "!" + std::to_string(r) + "," + std::to_string(c);
    }
    void put(std::uint32_t r, std::uint32_t c, std::string v) { cells[key(r, c)] = std::move(v); }
};

// Little-endian bytes.
struct Bytes {
    std::string s;
    Bytes& u8(unsigned v) {
        s += static_cast<char>(v & 0xFF);
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& f64(double d) {
        std::uint64_t b;
        std::memcpy(&b, &d, 8);
        return u32(static_cast<std::uint32_t>(b)).u32(static_cast<std::uint32_t>(b >> 32));
    }
    Bytes& raw(std::string_view v) {
        s.append(v);
        return *this;
    }
};

// A workbook stream: globals, then one worksheet whose BOUNDSHEET offset is filled in.
class Book {
public:
    explicit Book(bool biff8) : biff8_(biff8) {}

    Bytes& global(unsigned id) { return add(globals_, id); }
    Bytes& cell(unsigned id) { return add(cells_, id); }

    std::string stream(const std::string& sheetName = "S") const {
        std::string g;
        append(g, 0x0809, Bytes().u16(biff8_ ? 0x0600 : 0x0500).u16(0x0005).u32(0).s);
        for (const auto& [id, data] : globals_) append(g, id, data.s);
        Bytes sheet;
        sheet.u32(0).u8(0).u8(0);  // offset patched below
        if (biff8_)
            sheet.u8(static_cast<unsigned>(sheetName.size())).u8(0).raw(sheetName);
        else
            sheet.u8(static_cast<unsigned>(sheetName.size())).raw(sheetName);
        const size_t boundAt = g.size() + 4;
        append(g, 0x0085, sheet.s);
        append(g, 0x000A, "");
        const std::uint32_t offset = static_cast<std::uint32_t>(g.size());
        for (int i = 0; i < 4; ++i) g[boundAt + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
        append(g, 0x0809, Bytes().u16(biff8_ ? 0x0600 : 0x0500).u16(0x0010).u32(0).s);
        for (const auto& [id, data] : cells_) append(g, id, data.s);
        append(g, 0x000A, "");
        return g;
    }

private:
    static Bytes& add(std::vector<std::pair<unsigned, Bytes>>& v, unsigned id) {
        v.push_back({id, Bytes()});
        return v.back().second;
    }
    static void append(std::string& out, unsigned id, const std::string& data) {
        Bytes h;
        h.u16(id).u16(static_cast<unsigned>(data.size()));
        out += h.s + data;
    }

    bool biff8_;
    std::vector<std::pair<unsigned, Bytes>> globals_;
    std::vector<std::pair<unsigned, Bytes>> cells_;
};

Collect read(const std::string& stream, bool biff8 = true) {
    Collect c;
    readBiff(stream, biff8, c);
    return c;
}

// A BIFF8 workbook with one of every cell kind.
Book everyKind() {
    Book b(true);
    // XF 0 General, XF 1 built-in date format 14, XF 2 custom format 164 "dd/mm/yyyy",
    // XF 3 custom format 165, a number format that only quotes a "d".
    b.global(0x041E).u16(164).u16(10).u8(0).raw("dd/mm/yyyy");
    b.global(0x041E).u16(165).u16(8).u8(0).raw("\"d\" 0.00");
    for (unsigned format : {0u, 14u, 164u, 165u}) b.global(0x00E0).u16(0).u16(format).raw(std::string(16, '\0'));
    // Shared texts: "Zoë" compressed, then "Łukasz" in UTF-16 split by a CONTINUE record after
    // "Łu"; its second part is compressed (the CONTINUE starts with its own option byte).
    b.global(0x00FC).u32(2).u32(2).u16(3).u8(0).raw("Zo\xeb").u16(6).u8(1).u16(0x141).u16('u');
    b.global(0x003C).u8(0).raw("kasz");
    b.cell(0x00FD).u16(0).u16(0).u16(0).u32(0);
    b.cell(0x00FD).u16(0).u16(1).u16(0).u32(1);
    b.cell(0x0203).u16(1).u16(0).u16(0).f64(1500.5);
    b.cell(0x027E).u16(1).u16(1).u16(0).u32((4711u << 2) | 2);                                // RK integer
    b.cell(0x027E).u16(1).u16(2).u16(0).u32((static_cast<std::uint32_t>(-150025) << 2) | 3);  // RK integer / 100
    // MULRK: columns 3..4, the first 0.5 as an RK double, the second 12 as an integer.
    b.cell(0x00BD).u16(1).u16(3).u16(0).u32(0x3FE00000u).u16(0).u32((12u << 2) | 2).u16(4);
    b.cell(0x0204).u16(2).u16(0).u16(0).u16(6).u8(0).raw("004712");  // LABEL
    b.cell(0x0205).u16(2).u16(1).u16(0).u8(1).u8(0);                 // TRUE
    b.cell(0x0205).u16(2).u16(2).u16(0).u8(0x17).u8(1);              // #REF!
    // Formulas: a number, a text in the STRING record that follows, a boolean, an error, an
    // empty text.
    const std::string tail = Bytes().u16(0).u32(0).u16(0).s;
    b.cell(0x0006).u16(3).u16(0).u16(0).f64(150.25).raw(tail);
    b.cell(0x0006).u16(3).u16(1).u16(0).u8(0).raw(std::string(5, '\0')).u16(0xFFFF).raw(tail);
    b.cell(0x0207).u16(7).u8(0).raw("net pay");
    b.cell(0x0006).u16(3).u16(2).u16(0).u8(1).u8(0).u8(1).raw(std::string(3, '\0')).u16(0xFFFF).raw(tail);
    b.cell(0x0006).u16(3).u16(3).u16(0).u8(2).u8(0).u8(7).raw(std::string(3, '\0')).u16(0xFFFF).raw(tail);
    b.cell(0x0006).u16(3).u16(4).u16(0).u8(3).raw(std::string(5, '\0')).u16(0xFFFF).raw(tail);
    // Dates by format: built-in, custom, before 1900-03-01, and not a date.
    b.cell(0x0203).u16(4).u16(0).u16(1).f64(46362);
    b.cell(0x0203).u16(4).u16(1).u16(2).f64(46362.5);
    b.cell(0x0203).u16(4).u16(2).u16(1).f64(1);
    b.cell(0x0203).u16(4).u16(3).u16(3).f64(2.5);
    return b;
}

}  // namespace

TEST(BiffReader, ReadsEveryKindOfCellRecord) {
    const Collect c = read(everyKind().stream("Payroll"));
    ASSERT_EQ(c.sheets, std::vector<std::string>{"Payroll"});
    const std::pair<std::pair<unsigned, unsigned>, const char*> expected[] = {
        {{0, 0}, "T:Zo\xc3\xab"}, {{0, 1}, "T:\xc5\x81ukasz"}, {{1, 0}, "N:1500.5"}, {{1, 1}, "N:4711"},
        {{1, 2}, "N:-1500.25"},   {{1, 3}, "N:0.5"},           {{1, 4}, "N:12"},     {{2, 0}, "T:004712"},
        {{2, 1}, "B:1"},          {{2, 2}, "E:#REF!"},         {{3, 0}, "N:150.25"}, {{3, 1}, "T:net pay"},
        {{3, 2}, "B:1"},          {{3, 3}, "E:#DIV/0!"},       {{3, 4}, ""},  // an empty text result shows nothing
        {{4, 0}, "D:46362"},                                                  // 2026-12-06 by built-in format 14
        {{4, 1}, "D:46362.5"},                                                // by "dd/mm/yyyy"
        {{4, 2}, "D:2"},    // 1900-01-01 is day 1 of the 1900 system, two days after 1899-12-30
        {{4, 3}, "N:2.5"},  // a quoted "d" makes no date
    };
    for (const auto& [at, value] : expected)
        EXPECT_EQ(c.at(at.first, at.second), value) << at.first << "," << at.second;
}

// Excel 5/95 keeps texts in the workbook's code page; Gnumeric declares UTF-16 (1200) and writes
// 8-bit texts, or UTF-16 ones for other characters.
TEST(BiffReader, ReadsExcel95TextsInTheirCodePage) {
    Book b(false);
    b.global(0x0042).u16(1251);
    b.cell(0x0204).u16(0).u16(0).u16(0).u16(4).raw("\xc8\xe2\xe0\xed");  // "Иван" in windows-1251
    EXPECT_EQ(read(b.stream(), false).at(0, 0), "T:\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd");

    Book g(false);
    g.global(0x0042).u16(1200);
    g.cell(0x0204).u16(0).u16(0).u16(0).u16(4).raw("Code");
    g.cell(0x0204).u16(0).u16(1).u16(0).u16(6).raw(std::string("Z\0o\0\xeb\0", 6));
    const Collect c = read(g.stream(), false);
    EXPECT_EQ(c.at(0, 0), "T:Code");
    EXPECT_EQ(c.at(0, 1), "T:Zo\xc3\xab");
}

TEST(BiffReader, TellsDateFormats) {
    for (const char* yes : {"dd/mm/yyyy", "yyyy-mm-dd hh:mm", "[h]:mm:ss", "[$-409]d-mmm-yy;@", "mm:ss.0"})
        EXPECT_TRUE(isDateFormat(yes)) << yes;
    for (const char* no : {"General", "0.00", "#,##0.00 [$USD]", "\"Days\" 0", "#,##0;[Red]-#,##0", "0\\d", "@"})
        EXPECT_FALSE(isDateFormat(no)) << no;
}

// Every cut of a good stream and every single byte set to 0xFF or 0x00 ends in cells or a
// ReadError; with the sanitizers on (the fuzz build) this also shows no read outside the buffer.
TEST(BiffReader, DamageAtEveryByteIsAReadErrorOrCells) {
    const std::string good = everyKind().stream();
    int errors = 0;
    for (size_t cut = 0; cut < good.size(); ++cut) {
        try {
            read(good.substr(0, cut));
        } catch (const ReadError&) {
            ++errors;
        }
    }
    EXPECT_EQ(errors, static_cast<int>(good.size())) << "a cut stream has no end, so it is always refused";
    for (size_t at = 0; at < good.size(); ++at) {
        for (const char value : {'\xff', '\0'}) {
            std::string bad = good;
            bad[at] = value;
            try {
                read(bad);
                read(bad, false);
            } catch (const ReadError&) {
            }
        }
    }
}

TEST(BiffReader, RefusesWhatIsNoWorkbookStream) {
    Book b(true);
    b.cell(0x00FD).u16(0).u16(0).u16(0).u32(5);  // a shared text that does not exist
    EXPECT_THROW(read(b.stream()), ReadError);
    Book p(true);
    p.global(0x002F).u16(1);  // FILEPASS: encrypted
    EXPECT_THROW(read(p.stream()), ProtectedWorkbook);
    EXPECT_THROW(read(std::string("\x09\x08\x08\x00\x00\x06\x10\x00\x00\x00\x00\x00", 12)), ReadError)
        << "a worksheet stream is not the workbook globals";
    EXPECT_THROW(read(""), ReadError);
}
