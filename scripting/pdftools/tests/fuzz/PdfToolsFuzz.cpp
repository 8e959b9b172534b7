// Fuzz target of the PDF tools over any bytes as a PDF file, as the pdftools program and scripts hand them files:
// page counting and page information, joining the file to itself, deleting its first page and stamping a text
// on its first page. Each tool answers a status; a file whose pages were counted and that joins to itself has
// twice its pages. The files live in the fuzz host's scratch folder and are removed after each input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "host/testing/FuzzHost.h"
#include "scripting/pdftools/PageTools.h"
#include "scripting/pdftools/PdfFileInfo.h"
#include "scripting/pdftools/PdfToolStatus.h"
#include "scripting/pdftools/TextStamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzHost& host = FuzzHost::Get();
    const std::filesystem::path input = host.Folder() / "input.pdf";
    const std::filesystem::path output = host.Folder() / "output.pdf";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        FuzzHost::Require(static_cast<bool>(out), "the input is written");
    }
    int32_t pages = -1;
    const int16_t counted = GetPDFPageCount(input.string(), pages);
    std::string json;
    const int16_t described = GetPDFFileInfo(input.string(), 0, json);
    if (described == kPdfToolOK) FuzzHost::Require(json.rfind("{\"version\":1,", 0) == 0, "page information that is not the JSON");

    int32_t first = 0, second = 0, result = 0;
    const int16_t joined = QVRConcatenatePDFFiles(input.string(), input.string(), 0, 0, output.string(), &first, &second, &result);
    if (joined == kPdfToolOK && counted == kPdfToolOK) FuzzHost::Require(result == 2 * pages, "a file joined to itself has not twice its pages");
    std::error_code ignored;
    std::filesystem::remove(output, ignored);

    std::string range = "1";
    int32_t before = 0, after = 0;
    const int16_t deleted = QVRDeletePDFFilePages(input.string(), range, 0, 0, 0, output.string(), &before, &after);
    if (deleted == kPdfToolOK) FuzzHost::Require(after == before - 1, "a deleted page is still counted");
    std::filesystem::remove(output, ignored);

    const std::string stamp =
        R"({"version":1,"text":[{"page":1,"fName":"DejaVu Sans","fSize":12,"type":"text-single","value":"PROOF","pos":{"x":20,"y":20}}]})";
    QVRModifyPDFFile(input.string(), stamp, output.string(), "", 0);
    std::filesystem::remove(output, ignored);
    std::filesystem::remove(input, ignored);
    return 0;
}
