// workbook-reader <file>: reads a workbook (.xls, .xlsx or .ods, told by its content) and writes
// its cells to standard output as frames (see Frames.h). The program runs it as a short-lived
// child process with limits on memory and time, so a damaged file can at worst end this process.
//
// Exit status 0 when the answer is complete (cells, or a failure frame saying why the file
// cannot be read); 2 when called wrongly or the answer cannot be written.
#include <fcntl.h>
#include <gsf/gsf.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/xls/reader/BiffReader.h"
#include "core/xls/reader/FrameWriter.h"
#include "core/xls/reader/OfficeReader.h"

namespace {

using namespace payments::xlsreader;

// A larger file is not read.
constexpr std::streamoff kMaxFileBytes = 512LL << 20;

constexpr unsigned char kCompoundMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

std::string readWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReadError("the file cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) throw ReadError("the file cannot be read");
    if (size > kMaxFileBytes) throw ReadError("the file is too large for a workbook");
    in.seekg(0);
    std::string content(static_cast<size_t>(size), '\0');
    if (!in.read(content.data(), size)) throw ReadError("the file cannot be read");
    return content;
}

struct GObjectUnref {
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// The workbook stream of a compound file: "Workbook" (BIFF8) or "Book" (BIFF5/7), by any case.
std::string workbookStream(const std::string& content, bool& biff8) {
    GError* error = nullptr;
    GPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(content.data()),
                                              static_cast<gsf_off_t>(content.size()), FALSE));
    if (!input) throw ReadError("the file cannot be read");
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    if (error) g_error_free(error);
    if (!ole) throw ReadError("the compound file is damaged");
    const int children = gsf_infile_num_children(ole.get());
    for (const char* wanted : {"Workbook", "Book"}) {
        for (int i = 0; i < children; ++i) {
            const char* name = gsf_infile_name_by_index(ole.get(), i);
            if (!name || g_ascii_strcasecmp(name, wanted) != 0) continue;
            GPtr<GsfInput> stream(gsf_infile_child_by_index(ole.get(), i));
            if (!stream) throw ReadError("the workbook stream cannot be read");
            const gsf_off_t size = gsf_input_size(stream.get());
            if (size < 0 || size > static_cast<gsf_off_t>(kMaxFileBytes))
                throw ReadError("the workbook stream is damaged");
            std::string bytes(static_cast<size_t>(size), '\0');
            if (size > 0 &&
                !gsf_input_read(stream.get(), static_cast<size_t>(size), reinterpret_cast<guint8*>(bytes.data())))
                throw ReadError("the workbook stream is cut short");
            biff8 = std::strcmp(wanted, "Workbook") == 0;
            return bytes;
        }
    }
    if (GPtr<GsfInput>(gsf_infile_child_by_name(ole.get(), "EncryptedPackage"))) throw ProtectedWorkbook();
    throw ReadError("the file holds no workbook");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: workbook-reader <file>\n");
        return 2;
    }
    // The frames go to the standard output this process was given; anything a library prints
    // there instead goes to standard error, so it cannot mix with them.
    const int framesFd = dup(STDOUT_FILENO);
    if (framesFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
    std::FILE* frames = fdopen(framesFd, "wb");
    if (!frames) return 2;

    gsf_init();
    FrameWriter out(frames, kSheetRows, kSheetColumns);
    out.header();
    try {
        const std::string content = readWholeFile(argv[1]);
        if (content.size() >= sizeof kCompoundMagic &&
            std::memcmp(content.data(), kCompoundMagic, sizeof kCompoundMagic) == 0) {
            bool biff8 = true;
            const std::string stream = workbookStream(content, biff8);
            readBiff(stream, biff8, out);
        } else {
            const OfficeFormat format = detectOffice(content);
            if (format == OfficeFormat::Unknown) throw ReadError("it is not a workbook");
            readOffice(format, content, out);
        }
        out.end();
    } catch (const ProtectedWorkbook&) {
        out.protectedWorkbook();  // the program drops any cells sent before
    } catch (const std::exception& e) {
        out.failed(e.what());
    }
    return out.flush() && std::fclose(frames) == 0 ? 0 : 2;
}
