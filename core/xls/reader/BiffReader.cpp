/*
 * Decodes a BIFF5 or BIFF8 workbook stream record by record and reports each worksheet and cell to
 * a CellSink. Reader::run checks the opening BOF, then reads the workbook globals up to their EOF:
 * code page, date system, number formats, XF records, worksheet list and shared texts. It then
 * visits each worksheet at the offset its BOUNDSHEET gave. Stream cuts the bytes into records,
 * Parts joins a record with its CONTINUE records, and CodePage turns BIFF5 bytes into UTF-8.
 * Numbers whose XF uses a date format reach the sink as serials counted from 1899-12-30; damage
 * throws ReadError and a FILEPASS record throws ProtectedWorkbook.
 */
#include "core/xls/reader/BiffReader.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace payments::xlsreader {

namespace {

// Record identifiers (BIFF5 and BIFF8).
enum : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// Every fault found in the stream ends the whole read through this one exception, with the reason
// appended to a common prefix.
[[noreturn]] void damaged(const char* what) { throw ReadError(std::string("the workbook is damaged: ") + what); }

// Little-endian: bytes 34 12 give 0x1234.
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Builds the bit pattern from p[7] down to p[0], so the stored little-endian double reads the same
// on any host.
double f64(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// An RK value: a 30-bit integer or the top 30 bits of a double, optionally divided by 100.
double rkValue(std::uint32_t rk) {
    double d = 0;
    // Bit 1 set: the upper 30 bits are a signed integer; 0x192 gives 402 >> 2 = 100, and 0x193
    // also sets bit 0, giving 1.0. Bit 1 clear: the upper 30 bits become the top of a double, so
    // 0x3FF00000 is 1.0.
    if (rk & 2) {
        d = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 1) ? d / 100.0 : d;
}

// UTF-8 encoding by code point range; e.g. U+00E9 becomes C3 A9. Callers pass single bytes, BMP
// units, combined surrogate pairs or U+FFFD.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// UTF-16 code units to UTF-8; a lone surrogate becomes U+FFFD.
void appendUtf16(std::string& out, const std::vector<std::uint16_t>& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t u = units[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u < 0xE000) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
}

// The payload of one record and of the CONTINUE records that follow it, read as one sequence.
// A character array that runs into the next part starts that part with a fresh option byte.
class Parts {
public:
    // Parts keeps views, so the bytes they point into must outlive it.
    void add(std::string_view part) { parts_.push_back(part); }
    // True only once every part is used up, after stepping over exhausted and empty parts.
    bool atEnd() {
        settle();
        return part_ >= parts_.size();
    }

    // Crosses part boundaries as if the parts were one sequence; only characters() treats a
    // boundary specially.
    std::uint8_t byte() {
        settle();
        if (part_ >= parts_.size()) damaged("a record ends early");
        return static_cast<std::uint8_t>(parts_[part_][pos_++]);
    }
    // Two bytes, low first; they may lie in different parts.
    std::uint16_t word() {
        const std::uint16_t lo = byte();
        return static_cast<std::uint16_t>(lo | (byte() << 8));
    }
    std::uint32_t dword() {
        const std::uint32_t lo = word();
        return lo | (static_cast<std::uint32_t>(word()) << 16);
    }
    // Skips n bytes across as many parts as needed; running out throws, so a run count or phonetic
    // size larger than the data is damage.
    void skip(std::uint64_t n) {
        while (n > 0) {
            settle();
            if (part_ >= parts_.size()) damaged("a record ends early");
            const std::uint64_t here = std::min<std::uint64_t>(n, parts_[part_].size() - pos_);
            pos_ += static_cast<size_t>(here);
            n -= here;
        }
    }

    // A BIFF8 unicode string: character count (one or two bytes), option byte, optional rich-text
    // run count and phonetic size, the characters, then the runs and phonetic data (skipped).
    std::string unicodeString(bool longCount) {
        // Option bit 0x01 means two bytes per character, 0x08 that a run count follows, 0x04 that
        // a phonetic-data size follows; each run takes four bytes.
        const std::uint32_t count = longCount ? word() : byte();
        const std::uint8_t options = byte();
        const std::uint32_t runs = (options & 0x08) ? word() : 0;
        const std::uint32_t phonetic = (options & 0x04) ? dword() : 0;
        std::string out = characters(count, (options & 0x01) != 0);
        skip(static_cast<std::uint64_t>(runs) * 4);
        skip(phonetic);
        return out;
    }

private:
    // Steps over exhausted parts.
    void settle() {
        while (part_ < parts_.size() && pos_ >= parts_[part_].size()) {
            ++part_;
            pos_ = 0;
        }
    }

    std::string characters(std::uint32_t count, bool wide) {
        std::vector<std::uint16_t> units;
        // The count from the file can claim up to 65535 characters, so the reservation is capped
        // and the vector grows only as characters are actually read.
        units.reserve(std::min<std::uint32_t>(count, 8224));
        while (units.size() < count) {
            // Moves between parts by itself rather than through settle, because a new part here
            // starts with an option byte instead of more characters.
            if (part_ >= parts_.size() || pos_ >= parts_[part_].size()) {
                // The characters continue in the next part, which begins with its own option byte.
                ++part_;
                pos_ = 0;
                if (part_ >= parts_.size() || parts_[part_].empty()) damaged("a text ends early");
                // Bit 0x01 of the new part's option byte may switch between one-byte and two-byte
                // characters in the middle of a text.
                wide = (static_cast<std::uint8_t>(parts_[part_][pos_++]) & 0x01) != 0;
                continue;
            }
            const std::string_view p = parts_[part_];
            if (wide) {
                // A two-byte character may not straddle two parts.
                if (p.size() - pos_ < 2) damaged("a text is cut in the middle of a character");
                units.push_back(u16(reinterpret_cast<const unsigned char*>(p.data()) + pos_));
                pos_ += 2;
            } else {
                // A one-byte character is a code point from U+0000 to U+00FF.
                units.push_back(static_cast<std::uint8_t>(p[pos_++]));
            }
        }
        std::string out;
        out.reserve(units.size());
        appendUtf16(out, units);
        return out;
    }

    std::vector<std::string_view> parts_;
    size_t part_ = 0;
    size_t pos_ = 0;
};

// Text of a BIFF5 workbook in its code page, as UTF-8.
class CodePage {
public:
    CodePage() = default;
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;
    ~CodePage() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }

    // Only stores the page; the converter is reopened lazily on the next decode.
    void set(std::uint16_t page) { page_ = page; }

    std::string decode(std::string_view bytes) {
        if (page_ == 1200 && looksLikeUtf16(bytes)) {
            // Code page 1200 (UTF-16) in an Excel 5/95 file is what Gnumeric writes: its texts are
            // bytes of 8-bit text, or UTF-16 when they hold other characters. A text is taken as
            // UTF-16 when every second byte is the high byte of a character of the alphabetic
            // scripts (below U+2000); 8-bit text never has such control bytes at every odd place.
            std::vector<std::uint16_t> units;
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                units.push_back(u16(reinterpret_cast<const unsigned char*>(bytes.data()) + i));
            std::string out;
            appendUtf16(out, units);
            return out;
        }
        // Other pages go through iconv, with CP1252 tried when the named page has no converter.
        open();
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {  // no converter: one character per byte
            // With no converter at all, each byte becomes the code point of the same value.
            for (const char c : bytes) appendUtf8(out, static_cast<unsigned char>(c));
            return out;
        }
        // Resets the converter's shift state so the previous text cannot affect this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes per input byte plus slack; if that still overflows, E2BIG appends what
        // was converted and loops with the buffer emptied.
        std::vector<char> buffer(bytes.size() * 4 + 16);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* outPtr = buffer.data();
            size_t outLeft = buffer.size();
            const size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer.data(), buffer.size() - outLeft);
            // On an invalid or cut sequence iconv stops at the offending byte: one U+FFFD is
            // written, that byte is dropped, the state is reset and conversion resumes.
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // A byte the code page does not define (or a cut sequence) shows as U+FFFD.
                appendUtf8(out, 0xFFFD);
                ++in;
                --inLeft;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

private:
    static bool looksLikeUtf16(std::string_view bytes) {
        // Example: "A\0B\0" is taken as UTF-16 and "AB" is not; an empty or odd-length text never
        // is.
        if (bytes.empty() || bytes.size() % 2 != 0) return false;
        for (size_t i = 1; i < bytes.size(); i += 2)
            if (static_cast<unsigned char>(bytes[i]) >= 0x20) return false;
        return true;
    }

    void open() {
        // Reopens only when the page changed since the last open, so a workbook normally opens one
        // converter.
        if (opened_ == page_ && triedOpen_) return;
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
        cd_ = iconv_open("UTF-8", name(page_).c_str());
        if (cd_ == reinterpret_cast<iconv_t>(-1)) cd_ = iconv_open("UTF-8", "CP1252");
        opened_ = page_;
        triedOpen_ = true;
    }

    // Pages not listed become "CP" followed by the number.
    static std::string name(std::uint16_t page) {
        switch (page) {
            case 367:
                return "ASCII";
            case 936:
                return "GBK";
            case 950:
                return "BIG5";
            case 10000:
            case 32768:
                return "MACINTOSH";
            case 32769:
                return "CP1252";
            case 0:
                return "CP1252";
            case 1200:
                return "CP1252";  // 8-bit text in a file that declares UTF-16 (see decode)
            default:
                return "CP" + std::to_string(page);
        }
    }

    std::uint16_t page_ = 1252;
    std::uint16_t opened_ = 0;
    bool triedOpen_ = false;
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

// Codes not listed become "#ERROR!" rather than counting as damage.
const char* errorText(std::uint8_t code) {
    switch (code) {
        case 0x00:
            return "#NULL!";
        case 0x07:
            return "#DIV/0!";
        case 0x0F:
            return "#VALUE!";
        case 0x17:
            return "#REF!";
        case 0x1D:
            return "#NAME?";
        case 0x24:
            return "#NUM!";
        case 0x2A:
            return "#N/A";
        default:
            return "#ERROR!";
    }
}

// Built-in number formats that show a date or time (their codes are not stored in the file).
bool builtInDateFormat(std::uint16_t index) {
    // Built-in format indices read as dates or times; custom formats are judged by isDateFormat
    // when their FORMAT record is read.
    return (index >= 14 && index <= 22) || (index >= 27 && index <= 36) || (index >= 45 && index <= 47) ||
           (index >= 50 && index <= 58);
}

struct Record {
    std::uint16_t id = 0;
    std::string_view data;
    // Lets a caller resume after the record, or after CONTINUE records it consumed.
    size_t next = 0;  // offset of the following record
};

class Stream {
public:
    explicit Stream(std::string_view bytes) : bytes_(bytes) {}

    // The record at offset, or false at the end of the stream. A record cut short is damage.
    bool at(size_t offset, Record& r) const {
        if (offset >= bytes_.size()) return false;
        if (bytes_.size() - offset < 4) damaged("a record header is cut short");
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + offset;
        r.id = u16(p);
        const std::uint16_t length = u16(p + 2);
        if (bytes_.size() - offset - 4 < length) damaged("a record is cut short");
        r.data = bytes_.substr(offset + 4, length);
        r.next = offset + 4 + length;
        return true;
    }

    // The record and its CONTINUE records as one sequence; next is set past the last CONTINUE.
    Parts withContinues(const Record& r, size_t& next) const {
        Parts parts;
        parts.add(r.data);
        next = r.next;
        Record c;
        // Stops at the first record that is not CONTINUE, or at the end of the stream.
        while (at(next, c) && c.id == kContinue) {
            parts.add(c.data);
            next = c.next;
        }
        return parts;
    }

    size_t size() const { return bytes_.size(); }

private:
    std::string_view bytes_;
};

const unsigned char* bytesOf(std::string_view data) { return reinterpret_cast<const unsigned char*>(data.data()); }

// Guards only the fixed fields a cell case reads, e.g. 14 bytes for NUMBER.
void need(const Record& r, size_t size) {
    if (r.data.size() < size) damaged("a cell record is too short");
}

class Reader {
public:
    Reader(std::string_view bytes, bool biff8Hint, CellSink& sink) : stream_(bytes), biff8_(biff8Hint), sink_(sink) {}

    void run() {
        Record bof;
        if (!stream_.at(0, bof) || bof.id != kBof || bof.data.size() < 4)
            damaged("it does not begin with a BOF record");
        const std::uint16_t version = u16(bytesOf(bof.data));
        // The BOF version decides BIFF8 or BIFF5; any other value keeps the caller's hint.
        if (version == 0x0600)
            biff8_ = true;
        else if (version == 0x0500)
            biff8_ = false;
        if (u16(bytesOf(bof.data) + 2) != 0x0005) damaged("it does not begin with the workbook globals");
        readGlobals(bof.next);
        // Sheets are read after the globals, so formats, XFs, shared texts and the code page are
        // known; their order is the BOUNDSHEET order.
        for (const Sheet& s : sheets_) readSheet(s);
    }

private:
    struct Sheet {
        std::uint32_t offset;
        std::string name;
    };

    // BIFF8 texts are unicode strings; BIFF5 texts are a one- or two-byte count and that many
    // bytes in the code page. Only the rest of this one record is read, without CONTINUE records.
    std::string shortText(std::string_view data, size_t at, bool longCount) {
        Parts parts;
        if (at > data.size()) damaged("a text lies outside its record");
        parts.add(data.substr(at));
        if (biff8_) return parts.unicodeString(longCount);
        const std::uint32_t count = longCount ? parts.word() : parts.byte();
        std::string bytes;
        for (std::uint32_t i = 0; i < count; ++i) bytes += static_cast<char>(parts.byte());
        return codePage_.decode(bytes);
    }

    void readGlobals(size_t offset) {
        Record r;
        // Records are handled in stream order, so a CODEPAGE record affects only texts decoded
        // after it.
        while (stream_.at(offset, r)) {
            size_t next = r.next;
            switch (r.id) {
                case kEof:
                    return;
                case kFilePass:
                    throw ProtectedWorkbook();
                case kCodePage:
                    // Records too short for their field are ignored rather than taken as damage.
                    if (r.data.size() >= 2) codePage_.set(u16(bytesOf(r.data)));
                    break;
                case kDateMode:
                    if (r.data.size() >= 2) date1904_ = u16(bytesOf(r.data)) != 0;
                    break;
                case kFormat:
                    if (r.data.size() >= 3) {
                        const std::uint16_t index = u16(bytesOf(r.data));
                        const std::string code = shortText(r.data, 2, biff8_);
                        if (isDateFormat(code)) dateFormats_.push_back(index);
                    }
                    break;
                case kXf:
                    // An XF's position in this list is the XF index cell records use; its format
                    // index is at offset 2.
                    if (r.data.size() >= 4) xfFormats_.push_back(u16(bytesOf(r.data) + 2));
                    break;
                case kBoundSheet:
                    // The sheet's BOF offset is in the first four bytes; the name, with a one-byte
                    // count, starts at offset 6.
                    if (r.data.size() >= 7 && bytesOf(r.data)[5] == 0x00)  // worksheets only (not charts or modules)
                        sheets_.push_back({u32(bytesOf(r.data)), shortText(r.data, 6, false)});
                    break;
                case kSst: {
                    // next moves past the CONTINUE records so the loop resumes after the whole
                    // shared-text table.
                    Parts parts = stream_.withContinues(r, next);
                    readSst(parts);
                    break;
                }
                default:
                    break;
            }
            offset = next;
        }
        damaged("the workbook globals have no end");
    }

    void readSst(Parts& parts) {
        parts.dword();  // total references
        const std::uint32_t unique = parts.dword();
        // Reading stops early when the data runs out, so a table shorter than its count is
        // accepted; a LABELSST index beyond it is damage later.
        for (std::uint32_t i = 0; i < unique && !parts.atEnd(); ++i) sst_.push_back(parts.unicodeString(true));
    }

    bool isDate(std::uint16_t xf) const {
        // An XF index beyond the XF records read counts as not a date.
        if (xf >= xfFormats_.size()) return false;
        const std::uint16_t format = xfFormats_[xf];
        if (builtInDateFormat(format)) return true;
        for (const std::uint16_t d : dateFormats_)
            if (d == format) return true;
        return false;
    }

    void number(std::uint32_t row, std::uint32_t col, std::uint16_t xf, double value) {
        // Negative values stay numbers even under a date format.
        if (isDate(xf) && value >= 0) {
            // Serials count from 1899-12-31 (day 1 is 1900-01-01) with the phantom 1900-02-29 as
            // day 60; from day 61 on they equal days since 1899-12-30. The 1904 system counts
            // from 1904-01-01, which is day 1462 of the other.
            double serial = value;
            // In the 1900 system serial 59 (1900-02-28) becomes 60, the same day counted from
            // 1899-12-30, while 61 stays 61; in the 1904 system serial 0 becomes 1462.
            if (date1904_)
                serial += 1462;
            else if (serial < 61 && serial >= 1)
                serial += 1;
            sink_.date(row, col, serial);
        } else {
            sink_.number(row, col, value);
        }
    }

    void readSheet(const Sheet& sheet) {
        Record r;
        // The BOUNDSHEET offset must land on a BOF record; the sheet's name reaches the sink
        // before its cells.
        if (!stream_.at(sheet.offset, r) || r.id != kBof) damaged("a worksheet does not begin where the workbook says");
        sink_.sheet(sheet.name);
        size_t offset = r.next;
        // Each nested BOF needs its own EOF; only an EOF at depth 0 ends the sheet.
        int depth = 0;  // substreams inside the sheet (embedded charts) are skipped
        bool pendingString = false;
        std::uint32_t pendingRow = 0, pendingCol = 0;
        while (stream_.at(offset, r)) {
            size_t next = r.next;
            const unsigned char* p = bytesOf(r.data);
            if (r.id == kBof) {
                ++depth;
            } else if (r.id == kEof) {
                if (depth == 0) return;
                --depth;
            } else if (depth == 0) {
                // A STRING record belongs only to the FORMULA just before it, CONTINUE records
                // aside; any other record cancels the wait.
                if (r.id != kString && r.id != kContinue) pendingString = false;
                switch (r.id) {
                    case kNumber:
                        need(r, 14);
                        // NUMBER: row, column, XF index, then the double at offset 6.
                        number(u16(p), u16(p + 2), u16(p + 4), f64(p + 6));
                        break;
                    case kRk:
                        need(r, 10);
                        number(u16(p), u16(p + 2), u16(p + 4), rkValue(u32(p + 6)));
                        break;
                    case kMulRk: {
                        need(r, 6);
                        const std::uint16_t row = u16(p);
                        const std::uint16_t first = u16(p + 2);
                        // MULRK: row, first column, six-byte pairs of XF and RK, then two bytes of
                        // last column; 24 bytes give (24 - 6) / 6 = 3 cells.
                        const size_t count = (r.data.size() - 6) / 6;
                        for (size_t i = 0; i < count; ++i)
                            number(row, static_cast<std::uint32_t>(first + i), u16(p + 4 + 6 * i),
                                   rkValue(u32(p + 6 + 6 * i)));
                        break;
                    }
                    case kLabelSst: {
                        need(r, 10);
                        const std::uint32_t index = u32(p + 6);
                        if (index >= sst_.size()) damaged("a cell names a shared text that does not exist");
                        sink_.text(u16(p), u16(p + 2), sst_[index]);
                        break;
                    }
                    case kLabel:
                    case kRString:
                        need(r, 8);
                        // LABEL and RSTRING: row, column, XF, then a text with a two-byte count at
                        // offset 6; rich-text runs after it are not read.
                        sink_.text(u16(p), u16(p + 2), shortText(r.data, 6, true));
                        break;
                    case kBoolErr:
                        need(r, 8);
                        // BOOLERR: byte 6 is the value, and a set byte 7 makes it an error code.
                        if (p[7])
                            sink_.error(u16(p), u16(p + 2), errorText(p[6]));
                        else
                            sink_.boolean(u16(p), u16(p + 2), p[6] != 0);
                        break;
                    case kFormula: {
                        need(r, 14);
                        const std::uint16_t row = u16(p), col = u16(p + 2);
                        // Bytes 12 and 13 both 0xFF mark a non-numeric result typed by byte 6;
                        // otherwise bytes 6 to 13 are the double result.
                        if (p[12] == 0xFF && p[13] == 0xFF) {
                            switch (p[6]) {
                                case 0:  // the text result is in the STRING record that follows
                                    pendingString = true;
                                    pendingRow = row;
                                    pendingCol = col;
                                    break;
                                case 1:
                                    sink_.boolean(row, col, p[8] != 0);
                                    break;
                                case 2:
                                    sink_.error(row, col, errorText(p[8]));
                                    break;
                                default:
                                    break;  // an empty text: the cell shows nothing
                            }
                        } else {
                            number(row, col, u16(p + 4), f64(p + 6));
                        }
                        break;
                    }
                    case kString: {
                        // next moves past the STRING's CONTINUE records even when no formula
                        // waits, so they are never read as sheet records.
                        Parts parts = stream_.withContinues(r, next);
                        if (pendingString) {
                            std::string value;
                            if (biff8_) {
                                value = parts.unicodeString(true);
                            } else {
                                // A BIFF5 STRING has a two-byte count and bytes in the code page.
                                const std::uint16_t count = parts.word();
                                for (std::uint16_t i = 0; i < count; ++i) value += static_cast<char>(parts.byte());
                                value = codePage_.decode(value);
                            }
                            sink_.text(pendingRow, pendingCol, value);
                        }
                        pendingString = false;
                        break;
                    }
                    default:
                        break;
                }
            }
            offset = next;
        }
        // Running out of records before the sheet's EOF is damage.
        damaged("a worksheet has no end");
    }

    Stream stream_;
    bool biff8_;
    CellSink& sink_;
    CodePage codePage_;
    bool date1904_ = false;
    std::vector<std::uint16_t> xfFormats_;
    std::vector<std::uint16_t> dateFormats_;
    std::vector<std::string> sst_;
    std::vector<Sheet> sheets_;
};

}  // namespace

// Judges only the first section of a format code: any d, m, y, h or s outside quotes, escapes and
// brackets makes it a date. "dd/mm/yyyy" and "[h]:mm" are dates; "#,##0.00", "0;[Red]-0" and
// "\"Days\" 0" are not.
bool isDateFormat(std::string_view code) {
    bool inQuotes = false;
    bool sawDatePart = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (inQuotes) {
            if (c == '"') inQuotes = false;
            continue;
        }
        switch (c) {
            case '"':
                inQuotes = true;
                break;
            case '\\':  // an escaped character is shown as it is
            case '_':   // a space as wide as the next character
            case '*':   // the next character repeated to fill the cell
                // The next character is taken literally and skipped, so "\d" or "*d" adds no date
                // part.
                ++i;
                break;
            case '[': {
                // [Red], [$-409] and the like say nothing about dates; [h], [mm], [ss] are elapsed times.
                const size_t close = code.find(']', i);
                // An unclosed bracket ends the scan with what was seen so far.
                if (close == std::string_view::npos) return sawDatePart;
                const std::string_view inside = code.substr(i + 1, close - i - 1);
                // Only a bracket holding nothing but h, m and s letters counts; "[Red]" and
                // "[$-409]" are passed over.
                if (!inside.empty() &&
                    (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' || inside[0] == 'M' || inside[0] == 's' ||
                     inside[0] == 'S') &&
                    inside.find_first_not_of("hHmMsS") == std::string_view::npos)
                    sawDatePart = true;
                i = close;
                break;
            }
            case ';':
                return sawDatePart;  // the first section decides
            case 'd':
            case 'D':
            case 'm':
            case 'M':
            case 'y':
            case 'Y':
            case 'h':
            case 'H':
            case 's':
            case 'S':
                sawDatePart = true;
                break;
            case 'G':
            case 'g':
                // "General" is stepped over whole, in either of these two spellings.
                if (code.substr(i, 7) == "General" || code.substr(i, 7) == "general") i += 6;
                break;
            default:
                break;
        }
    }
    return sawDatePart;
}

// streamIsBiff8 is only a hint; a BOF version of 0x0600 or 0x0500 overrides it.
void readBiff(std::string_view stream, bool streamIsBiff8, CellSink& sink) {
    Reader(stream, streamIsBiff8, sink).run();
}

}  // namespace payments::xlsreader
