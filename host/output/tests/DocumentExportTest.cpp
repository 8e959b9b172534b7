// Export and print: the PDF export with its hooks, metadata, document parts and reused forms (read back with
// qpdf), presets, PostScript with its setup hooks and insertion points, EPS, TIFF in a stream, and failures
// that leave the target as it was.
#include "host/output/DocumentExport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "host/base/MemoryStream.h"
#include "host/output/OutputFiles.h"
#include "host/output/PdfUpdate.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/testing/FileFaults.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/output/tests/support/PdfFacts.h"

namespace DocumentExportTestFile {

namespace {

// Most of these tests follow one path. They build a small document, hand hook objects to an export
// or print call, then read the written file back and check its facts or raw text together with the
// returned code and report. Hooks are passed as plain pointers to local objects, so a provider has
// to be declared before the call and outlive it. Where a target must survive a failure, the test
// first writes a known text there and compares it afterwards.
class DocumentExportTest : public DocumentFixture {};

// Records the export events; leaves out the pages listed in `skip` and builds one document part per page.
class RecordingExportProvider : public LooseHook<IPDFExportSetupProvider> {
public:
    std::vector<std::string> events;
    // Holds positions in the export's page list, not page indexes of the document. With the list
    // 0, 1, 0 a skip of 1 drops only the second entry, and page 0 is still written twice.
    std::set<int32_t> skip;
    bool parts = false;
    // What is set on the record here governs the whole export: whether document parts are written,
    // and the job metadata that ends up in the document information and the XMP packet.
    void StartExport(PDFExportRecord& record) override
    {
        events.push_back("start " + std::to_string(record.pageList->size()));
        record.documentPartsOn = parts;
        record.jobMetadata.push_back({"JobName", "Mailing 7"});
    }
    // The list index counts every entry asked about, while the page number counts only pages kept
    // so far. Returning false leaves the page out, and the next entry is then offered the same
    // page number.
    bool ExportPage(PDFExportRecord& record, int32_t pageNumber, const UIDRef&) override
    {
        const int32_t listIndex = record.listIndex;
        events.push_back("page " + std::to_string(listIndex) + " as " + std::to_string(pageNumber));
        // Leaves before a part is made. A part for a skipped page would name a page that belongs
        // to another entry, or one the file does not have.
        if (skip.count(listIndex)) return false;
        if (parts) {
            PDFDocumentPart part;
            part.name = "Record";
            part.metadata = {{"RecordNumber", std::to_string(listIndex + 1)}};
            // Part pages are zero-based positions in the written file. The count of pages written
            // before this one is exactly the position this page gets: 0 for the first, 1 for the
            // second.
            part.pages = {record.writtenPages};
            record.partRoot.children.push_back(part);
        }
        return true;
    }
    void EndExport(PDFExportRecord& record) override { events.push_back("end " + std::to_string(record.writtenPages)); }
};

TEST_F(DocumentExportTest, TheExportProviderSeesEveryPageAndMayLeaveOneOut)
{
    OutputTestDocument doc;
    RecordingExportProvider provider;
    provider.skip = {1};
    OutputHooks hooks;
    hooks.exportProviders = {&provider};
    PDFExportSettings settings;
    // Entry 1 is refused, so the entries 0, 1, 2 are offered the numbers 0, 1, 1 and the file ends
    // with two pages. The repeated page 0 shows that entries are told apart by position, not by
    // document page.
    settings.pageList = {0, 1, 0};
    settings.title = "Proof";
    const std::string path = PathOf("out.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, hooks, &report), kSuccess) << report.message;
    EXPECT_EQ(provider.events, (std::vector<std::string>{"start 3", "page 0 as 0", "page 1 as 1", "page 2 as 1", "end 2"}));
    EXPECT_EQ(report.pagesWritten, 2);

    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.pageCount, 2);
    EXPECT_EQ(pdf.info.at("Title"), "Proof");
    EXPECT_EQ(pdf.info.at("Producer"), "Veldspinner");
    EXPECT_EQ(pdf.info.at("JobName"), "Mailing 7");
    ASSERT_TRUE(pdf.hasMetadata);
    // Job metadata is written twice, as an entry of the document information and as an element of
    // the XMP packet, and the two have to agree.
    EXPECT_NE(pdf.xmp.find("<vsjob:JobName>Mailing 7</vsjob:JobName>"), std::string::npos) << pdf.xmp;
    EXPECT_NE(pdf.xmp.find(">Proof</rdf:li>"), std::string::npos);
    EXPECT_FALSE(pdf.hasPartRoot);
}

TEST_F(DocumentExportTest, DocumentPartsBecomeTheDPartTreeOfTheFile)
{
    OutputTestDocument doc;
    RecordingExportProvider provider;
    provider.parts = true;
    OutputHooks hooks;
    hooks.exportProviders = {&provider};
    PDFExportSettings settings;
    // Document page 1 is listed twice on purpose: each written page gets its own part, even when
    // two of them show the same document page.
    settings.pageList = {0, 1, 1};
    const std::string path = PathOf("vt.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, hooks), kSuccess);

    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    ASSERT_TRUE(pdf.hasPartRoot);
    // The provider gives the root part no name, so the root is not a level of its own and the
    // records stand at level 0. With a named root they move to level 1.
    EXPECT_EQ(pdf.recordLevel, 0);
    ASSERT_EQ(pdf.firstLevelParts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const PdfPartFacts& part = pdf.firstLevelParts[i];
        // Parts keep the order in which the provider added them, so part 0 carries record number
        // 1, part 1 number 2 and part 2 number 3.
        EXPECT_EQ(part.metadata.at("RecordNumber"), std::to_string(i + 1));
        EXPECT_TRUE(part.startsAtItsPage) << i;
        EXPECT_TRUE(part.pageNamesIt) << i;
    }
}

TEST_F(DocumentExportTest, APartNamingAPageTheFileLacksFailsTheExportAndKeepsTheTarget)
{
    OutputTestDocument doc;
    // Declares one part that points at page index 5, which the exported file does not reach. The
    // index is zero-based and the message counts from one, hence "page 6".
    struct BadParts : LooseHook<IPDFExportSetupProvider> {
        void StartExport(PDFExportRecord& record) override
        {
            record.documentPartsOn = true;
            record.partRoot.children.push_back({"Record", {}, {5}, {}});
        }
        // Keeps every page, so the failure can come only from the part tree and not from an export
        // without pages.
        bool ExportPage(PDFExportRecord&, int32_t, const UIDRef&) override { return true; }
        void EndExport(PDFExportRecord&) override {}
    } provider;
    OutputHooks hooks;
    hooks.exportProviders = {&provider};
    const std::string path = PathOf("kept.pdf");
    WriteText(path, "earlier file");
    ExportReport report;
    EXPECT_EQ(ExportPDF(doc.Document(), {}, path, hooks, &report), kOutputDrawError);
    EXPECT_NE(report.message.find("page 6"), std::string::npos) << report.message;
    EXPECT_EQ(ReadText(path), "earlier file");
}

// Leaves out every page; counts what it is asked.
struct LeaveEverythingOut : LooseHook<IPDFExportSetupProvider> {
    int32_t asked = 0;
    int32_t ended = 0;
    void StartExport(PDFExportRecord&) override {}
    // The comma expression counts the question and then answers false.
    bool ExportPage(PDFExportRecord&, int32_t, const UIDRef&) override { return ++asked, false; }
    void EndExport(PDFExportRecord&) override { ++ended; }
};

// Gives bare file names in sorted order, because a directory iterator promises no order. Comparing
// the whole list catches a leftover temporary file whatever its name is.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DocumentExportTest, AnExportWhosePagesWereAllLeftOutWritesNoFileAndFails)
{
    OutputTestDocument doc;
    // With and without a finishing pass (a bleed needs one), with and without an earlier file of that name.
    for (const bool bleed : {false, true}) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::string(bleed ? "bleed" : "plain") + (earlier ? ", earlier file" : ", no file"));
            // Each combination works in a folder of its own, such as "out-be" for bleed with an
            // earlier file, so that a file left by one round cannot show up in the listing of
            // another.
            const std::string folder = PathOf(std::string("out-") + (bleed ? "b" : "p") + (earlier ? "e" : "n"));
            std::filesystem::create_directories(folder);
            const std::string path = folder + "/job.pdf";
            if (earlier) WriteText(path, "earlier job");
            LeaveEverythingOut provider;
            OutputHooks hooks;
            hooks.exportProviders = {&provider};
            PDFExportSettings settings;
            settings.pageList = {0, 1, 0};
            if (bleed) settings.bleedTop = 9;
            ExportReport report;
            EXPECT_EQ(ExportPDF(doc.Document(), settings, path, hooks, &report), kOutputPageError);
            // A refused page does not stop the export: all three entries are still offered. The
            // end hook also runs exactly once, although the export as a whole fails, so a provider
            // can rely on it to finish its work.
            EXPECT_EQ(provider.asked, 3);
            EXPECT_EQ(provider.ended, 1);
            EXPECT_EQ(report.pagesWritten, 0);
            EXPECT_NE(report.message.find("every page was left out"), std::string::npos) << report.message;
            // Nothing new in the folder: no file of that name, no temporary file left behind.
            EXPECT_EQ(FolderEntries(folder), earlier ? std::vector<std::string>{"job.pdf"} : std::vector<std::string>{});
            if (earlier) {
                EXPECT_EQ(ReadText(path), "earlier job");
            }
        }
    }
}

// Attaches the job metadata of an output driver to the root part (nested, with both placeholders) and one
// "Record" part per page whose metadata names the job too.
class JobMetadataProvider : public LooseHook<IPDFExportSetupProvider> {
public:
    // Builds the metadata as nested dictionaries. The reader flattens them into paths, so the
    // value set under "JobID" is found as "CIP4:Root/Metadata/JobID".
    void StartExport(PDFExportRecord& record) override
    {
        record.documentPartsOn = true;
        // Giving the root a name makes it a level of the part tree, which pushes the "Record"
        // parts one level down.
        record.partRoot.name = "Root";
        PDFMetadataValue metadata = PDFMetadataValue::Dictionary();
        metadata.Set("Conformance", "base");
        metadata.Set("Creator", "Veldspinner PDF Driver");
        metadata.Set("ModificationDate", kModificationDatePlaceholder);
        metadata.Set("JobID", kJobIDPlaceholder);
        PDFMetadataValue cip4 = PDFMetadataValue::Dictionary();
        cip4.Set("Metadata", metadata);
        record.partRoot.metadata = {{"CIP4:Root", cip4}};
        // The text mixes cases that are easy to damage when a PDF string is written: parentheses,
        // which delimit literal strings; accented letters; and a character beyond U+FFFF, which
        // takes a surrogate pair in UTF-16.
        record.jobMetadata = {{"Batch", "B-7"}, {"Client", "Zo\u00EB (M\u00FCller) \u2013 \U0001F600"},
                              {"Run", PDFMetadataValue::Dictionary()}};
        // Reaches "Run" through back(), so that entry has to stay last in the list above. The
        // placeholder sits inside a longer text here, which shows that it is replaced within a
        // value and not only when it is the whole value.
        record.jobMetadata.back().value.Set("Of", std::string("job ") + kJobIDPlaceholder);
    }
    bool ExportPage(PDFExportRecord& record, int32_t pageNumber, const UIDRef&) override
    {
        // No page is left out by this provider, so the page number offered is also the page's
        // final position in the file and can be used as the part's page.
        record.partRoot.children.push_back({"Record", {{"Job", kJobIDPlaceholder}}, {pageNumber}, {}});
        return true;
    }
    void EndExport(PDFExportRecord&) override {}
};

TEST_F(DocumentExportTest, JobMetadataStaysNestedAndItsPlaceholdersAreFilled)
{
    OutputTestDocument doc;
    // The modification date is filled in from the clock during the export, so the clock has to be
    // set first for the expected text to be fixed.
    Clock().SetUnixMilliseconds(1'797'587'400'000);  // 2026-12-18 09:50:00 UTC
    JobMetadataProvider provider;
    OutputHooks hooks;
    hooks.exportProviders = {&provider};
    PDFExportSettings settings;
    settings.pageList = {0, 1};
    // The job ID is taken from the target's file name without its extension: "Mailing_0007.pdf"
    // gives "Mailing_0007". Renaming the file here means changing the expected values below.
    const std::string path = PathOf("Mailing_0007.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, hooks, &report), kSuccess) << report.message;

    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.rootPartMetadata, (std::map<std::string, std::string>{
                                        {"CIP4:Root/Metadata/Conformance", "base"},
                                        {"CIP4:Root/Metadata/Creator", "Veldspinner PDF Driver"},
                                        {"CIP4:Root/Metadata/ModificationDate", "2026-12-18T09:50:00Z"},
                                        {"CIP4:Root/Metadata/JobID", "Mailing_0007"},
                                    }));
    // A named root is the first level of the part tree.
    EXPECT_EQ(pdf.levelNames, (std::vector<std::string>{"Root", "Record"}));
    // The root is level 0 and "Record" level 1, matching the positions of the two level names.
    EXPECT_EQ(pdf.recordLevel, 1);
    ASSERT_EQ(pdf.firstLevelParts.size(), 2u);
    EXPECT_EQ(pdf.firstLevelParts[1].metadata.at("Job"), "Mailing_0007");
    // Texts of the job metadata go into the document information, dictionaries only into the XMP packet.
    EXPECT_EQ(pdf.info.at("Batch"), "B-7");
    EXPECT_EQ(pdf.info.at("Client"), "Zo\u00EB (M\u00FCller) \u2013 \U0001F600");
    // A dictionary has no form as a plain information entry, so "Run" must be absent here and
    // appear as a nested resource in the XMP packet.
    EXPECT_EQ(pdf.info.count("Run"), 0u);
    EXPECT_NE(pdf.xmp.find("<vsjob:Run rdf:parseType=\"Resource\">\n<vsjob:Of>job Mailing_0007</vsjob:Of>\n</vsjob:Run>"),
              std::string::npos)
        << pdf.xmp;
    // Neither placeholder reaches the file, in any of its objects.
    const std::string bytes = ReadText(path);
    EXPECT_EQ(bytes.find("PLACEHOLDER"), std::string::npos);
}

TEST_F(DocumentExportTest, AFullDiskAtAnyWriteOfAFinishedExportLeavesTheEarlierFile)
{
    OutputTestDocument doc;
    const std::string folder = PathOf("full");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/job.pdf";
    // The disk fills at the first write, then the second, and so on, until the export no longer reaches a full
    // disk: each failure is reported as one and leaves the earlier file alone, with nothing else in the folder.
    int failures = 0;
    bool completed = false;
    // The bound of 40 keeps the loop finite if the export never gets through. In that case
    // completed stays false and the check after the loop fails.
    for (int n = 1; n <= 40 && !completed; ++n) {
        SCOPED_TRACE("disk full from write " + std::to_string(n));
        // Written anew in every round and before the disk fills, so each round starts from the
        // same earlier file, and the setup's own write is not counted.
        WriteText(path, "earlier job");
        // This provider asks for document parts and job metadata, which makes the export run its
        // finishing after the drawing. Without it the loop would exercise the drawing's writes
        // alone.
        JobMetadataProvider provider;
        OutputHooks hooks;
        hooks.exportProviders = {&provider};
        PDFExportSettings settings;
        settings.pageList = {0, 1, 0};
        ExportReport report;
        ErrorCode result;
        bool fired;
        {
            // The faults live only in this inner block, so the checks below read the folder and
            // the files after the object is gone. Whether a fault fired has to be copied out
            // before the block ends.
            FileFaults faults;
            faults.DiskFull(n);
            result = ExportPDF(doc.Document(), settings, path, hooks, &report);
            fired = faults.Fired();
        }
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"job.pdf"});
        // If no fault fired, the export needed fewer than n writes and must have succeeded. An
        // export with two writes would fail at n = 1 and 2, complete at n = 3 and leave the
        // failure count at 2.
        if (fired) {
            ++failures;
            EXPECT_EQ(result, kOutputWriteError) << report.message;
            EXPECT_EQ(ReadText(path), "earlier job");
        } else {
            ASSERT_EQ(result, kSuccess) << report.message;
            const PdfFacts pdf = ReadPdfFacts(path);
            ASSERT_TRUE(pdf.read) << pdf.problem;
            EXPECT_EQ(pdf.pageCount, 3);
            EXPECT_EQ(pdf.rootPartMetadata.at("CIP4:Root/Metadata/JobID"), "job");
            completed = true;
        }
    }
    EXPECT_TRUE(completed);
    // The drawing and the finishing each write at least once.
    EXPECT_GE(failures, 2);
}

TEST_F(DocumentExportTest, TheUpdateTakesOnlyAFileAsTheDrawingWritesIt)
{
    OutputTestDocument doc;
    const std::string path = PathOf("drawn.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), {}, path), kSuccess);  // no finishing: the drawing's own file
    PdfFinishing finishing;
    finishing.title = "Once";
    std::string problem;
    // The update is accepted because the file comes straight from the drawing. The bytes are kept
    // right after it, as the reference for the refused second update.
    ASSERT_EQ(AppendPdfUpdate(path, finishing, problem), PdfUpdateResult::kUpdated) << problem;
    const std::string updated = ReadText(path);
    EXPECT_EQ(ReadPdfFacts(path).info.at("Title"), "Once");
    // A file that holds an update already, or one that is not a PDF, is left as it is.
    finishing.title = "Twice";
    // A refusal is told by the result and must not change a byte. The title stays "Once", since
    // the file is compared whole with its state after the first update.
    EXPECT_EQ(AppendPdfUpdate(path, finishing, problem), PdfUpdateResult::kUnsupported);
    EXPECT_EQ(ReadText(path), updated);
    const std::string text = PathOf("text.pdf");
    WriteText(text, "not a PDF at all");
    EXPECT_EQ(AppendPdfUpdate(text, finishing, problem), PdfUpdateResult::kUnsupported);
    EXPECT_EQ(ReadText(text), "not a PDF at all");
    // Layers are joined by the whole-file pass, never by the update.
    finishing.layerNames = {"Art"};
    EXPECT_EQ(AppendPdfUpdate(path, finishing, problem), PdfUpdateResult::kUnsupported);
    // A file that cannot be found is reported as a write failure, which keeps it apart from a file
    // that is present but of an unsupported form.
    EXPECT_EQ(AppendPdfUpdate(PathOf("missing.pdf"), {}, problem), PdfUpdateResult::kWriteFailed);
}

TEST_F(DocumentExportTest, AFileWithDocumentPartsIsDeclaredPdfVT)
{
    OutputTestDocument doc;
    RecordingExportProvider provider;
    provider.parts = true;
    OutputHooks hooks;
    hooks.exportProviders = {&provider};
    PDFExportSettings settings;
    settings.pageList = {0, 1};
    const std::string path = PathOf("vt.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, hooks), kSuccess);
    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.info.at("GTS_PDFVTVersion"), "PDF/VT-1");
    // PDF/VT-1 builds on PDF/X-4, so a file that claims the first must claim the second too, along
    // with what PDF/X-4 asks for: an output intent and a trim box on its pages.
    EXPECT_EQ(pdf.info.at("GTS_PDFXVersion"), "PDF/X-4");
    EXPECT_NE(pdf.xmp.find("<pdfvtid:GTS_PDFVTVersion>PDF/VT-1</pdfvtid:GTS_PDFVTVersion>"), std::string::npos);
    EXPECT_EQ(pdf.version, "1.6");
    EXPECT_EQ(pdf.outputIntents, 1);
    EXPECT_EQ(pdf.outputIntentKind, "GTS_PDFX");
    EXPECT_EQ(pdf.outputCondition, "sRGB IEC61966-2.1");
    EXPECT_EQ(pdf.outputProfile, SRGBProfile());
    EXPECT_EQ(pdf.pagesWithTrimBox, 2);

    // Without parts: no declaration, no output intent.
    provider.parts = false;
    // The same provider, hooks and settings are used again. The provider hands its parts flag to
    // the record at each start, so switching the flag off is enough to change the second export.
    const std::string plain = PathOf("plain.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), settings, plain, hooks), kSuccess);
    const PdfFacts other = ReadPdfFacts(plain);
    EXPECT_EQ(other.info.count("GTS_PDFVTVersion"), 0u);
    EXPECT_EQ(other.outputIntents, 0);
    EXPECT_EQ(other.xmp.find("GTS_PDFVTVersion"), std::string::npos);
}

TEST_F(DocumentExportTest, TheOutputIntentsProfileIsAWellFormedSRGBDisplayProfile)
{
    const std::string icc = SRGBProfile();
    // An ICC profile opens with a 128-byte header, followed by a four-byte tag count. Below 132
    // bytes the fixed reads that follow would run past the end.
    ASSERT_GE(icc.size(), 132u);
    // Reads a big-endian number, as ICC profiles store them. Each char goes through unsigned char
    // first, because a signed char of 0x80 or more would turn negative. The bytes 00 00 02 0C give
    // 2 * 256 + 12 = 524.
    const auto u32 = [&](size_t at) {
        return (uint32_t{static_cast<unsigned char>(icc[at])} << 24) | (uint32_t{static_cast<unsigned char>(icc[at + 1])} << 16) |
               (uint32_t{static_cast<unsigned char>(icc[at + 2])} << 8) | uint32_t{static_cast<unsigned char>(icc[at + 3])};
    };
    EXPECT_EQ(u32(0), icc.size());
    // Three header fields of four characters each: the display device class, the RGB colour space
    // and the XYZ connection space. The trailing blanks are part of the fields.
    EXPECT_EQ(icc.substr(12, 12), "mntrRGB XYZ ");
    EXPECT_EQ(icc.substr(36, 4), "acsp");
    // Every tag lies inside the profile, starts on a multiple of four and begins with its type.
    const uint32_t count = u32(128);
    std::set<std::string> tags;
    for (uint32_t i = 0; i < count; ++i) {
        // Tag entries are 12 bytes long and follow the count: signature, offset and size, four
        // bytes each. The entry with index 2 starts at 132 + 24 = 156.
        const size_t entry = 132 + 12 * size_t{i};
        const std::string signature = icc.substr(entry, 4);
        const uint32_t offset = u32(entry + 4), size = u32(entry + 8);
        tags.insert(signature);
        EXPECT_EQ(offset % 4, 0u) << signature;
        // The sum is made in 64 bits, since two large 32-bit values could wrap around and look as
        // if the tag fitted.
        EXPECT_LE(uint64_t{offset} + size, icc.size()) << signature;
        const std::string type = icc.substr(offset, 4);
        // The expected type follows from the signature: the three curves share the ending "TRC",
        // and what remains, the white point and the three colorants, is of type "XYZ " with its
        // blank. "desc" and "text" are the types of version 2 profiles.
        const std::string expected = signature == "desc" ? "desc" : signature == "cprt" ? "text"
                                     : signature.substr(1) == "TRC" ? "curv" : "XYZ ";
        EXPECT_EQ(type, expected) << signature;
    }
    EXPECT_EQ(tags, (std::set<std::string>{"desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"}));
    // The profile is embedded in exported files, so a varying byte such as a creation time would
    // make two exports of one document differ.
    EXPECT_EQ(SRGBProfile(), icc);  // the same bytes every time
}

// Puts every item of a page into one group, as a driver does for items that do not change.
class GroupEverything : public LooseHook<IPDFFormXObjectSetupProvider> {
public:
    bool open = false;
    int32_t nextForm = 0;
    std::vector<int32_t> pagesStarted;
    bool IsActive() override { return true; }
    void StartExport() override {}
    void StartPage(int32_t pageIndex) override
    {
        pagesStarted.push_back(pageIndex);
        open = false;
    }
    // The first item of a page starts the group and each later one continues it, so a page with
    // three items gives start, continue, continue.
    void DecideItem(const UIDRef&, FormDecision& decision) override
    {
        decision.kind = open ? FormDecisionKind::kContinueGroup : FormDecisionKind::kStartGroup;
        open = true;
    }
    // The decision does not look at the page index, so this provider fits only a list that repeats
    // one page. Over five pages the first one ends its group with ID 0, and the four after it ask
    // for reuse with IDs 1 to 4.
    void EndPage(FormDecision& decision, std::vector<int32_t>&) override
    {
        // The same group on the same page again is reused after its first time.
        decision.kind = nextForm > 0 ? FormDecisionKind::kReuseGroup : FormDecisionKind::kEndGroupBefore;
        decision.formID = nextForm++;
        open = false;
    }
    void EndExport() override {}
};

TEST_F(DocumentExportTest, AGroupReusedOnManyPagesIsWrittenOnce)
{
    OutputTestDocument doc(1);
    GroupEverything forms;
    OutputHooks hooks;
    hooks.formProvider = &forms;
    PDFExportSettings settings;
    // Five times the same page: one form is written and four are reused, while the file still has
    // five pages that all draw the one form object.
    settings.pageList = {0, 0, 0, 0, 0};
    const std::string path = PathOf("forms.pdf");
    ExportReport report;
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path, hooks, &report), kSuccess) << report.message;
    EXPECT_EQ(report.formsWritten, 1);
    EXPECT_EQ(report.formsReused, 4);
    EXPECT_EQ(forms.pagesStarted, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    const PdfFacts pdf = ReadPdfFacts(path);
    EXPECT_EQ(pdf.distinctForms, 1);
    EXPECT_EQ(pdf.pageCount, 5);
}

TEST_F(DocumentExportTest, APlainExportCarriesTheDocumentInformationWithoutAFinishingPass)
{
    OutputTestDocument doc;
    PDFExportSettings settings;
    settings.author = "Ada Holt";
    settings.keywords = "proof";
    const std::string path = PathOf("plain.pdf");
    ASSERT_EQ(ExportPDF(doc.Document(), settings, path), kSuccess);
    const PdfFacts pdf = ReadPdfFacts(path);
    ASSERT_TRUE(pdf.read) << pdf.problem;
    EXPECT_EQ(pdf.info.at("Author"), "Ada Holt");
    EXPECT_EQ(pdf.info.at("Keywords"), "proof");
    EXPECT_EQ(pdf.info.at("Creator"), "Veldspinner");
    // No title was set, so the export has to supply one itself. The message streamed here names
    // the expected source.
    EXPECT_FALSE(pdf.info.at("Title").empty()) << "the document's name";
    // Without job metadata or parts from a provider there is no XMP packet. The author and
    // keywords must therefore already be in the file as it was drawn.
    EXPECT_FALSE(pdf.hasMetadata);
    EXPECT_FALSE(pdf.hasPartRoot);
}

TEST_F(DocumentExportTest, TheSameDocumentGivesTheSameBytes)
{
    OutputTestDocument doc;
    ASSERT_EQ(ExportPDF(doc.Document(), {}, PathOf("a.pdf")), kSuccess);
    ASSERT_EQ(ExportPDF(doc.Document(), {}, PathOf("b.pdf")), kSuccess);
    // Equal bytes mean that a plain export holds nothing that changes from run to run, such as a
    // time or a random identifier, and nothing taken from the target's name, which differs here.
    EXPECT_EQ(ReadText(PathOf("a.pdf")), ReadText(PathOf("b.pdf")));
}

TEST_F(DocumentExportTest, BadPagesAndFoldersAreRefusedWithoutTouchingTheTarget)
{
    OutputTestDocument doc;
    const std::string path = PathOf("t.pdf");
    WriteText(path, "before");
    PDFExportSettings settings;
    // The first entry is valid and the second is not. One bad index refuses the whole export, with
    // the earlier file kept, instead of writing the good pages. Index 7 is told as page 8 in the
    // message.
    settings.pageList = {0, 7};
    ExportReport report;
    EXPECT_EQ(ExportPDF(doc.Document(), settings, path, {}, &report), kOutputPageError);
    EXPECT_EQ(report.message, "the document has no page 8");
    EXPECT_EQ(ReadText(path), "before");
    // A missing folder is not created on the way: the export reports the system's reason and
    // fails.
    EXPECT_EQ(ExportPDF(doc.Document(), {}, PathOf("missing/folder.pdf"), {}, &report), kOutputWriteError);
    EXPECT_NE(report.message.find(std::strerror(ENOENT)), std::string::npos) << report.message;
    {
        // A full disk: the message gives the system's reason, and the target is as it was.
        FileFaults faults;
        // The disk stays full from the first write onwards, so the PNG export below meets the same
        // condition without a new setup.
        faults.DiskFull(1);
        EXPECT_EQ(ExportPDF(doc.Document(), {}, path, {}, &report), kOutputWriteError);
        EXPECT_NE(report.message.find(std::strerror(ENOSPC)), std::string::npos) << report.message;
        EXPECT_EQ(ExportPNG(doc.Document(), 0, 72, path, &report), kOutputWriteError);
        EXPECT_NE(report.message.find(std::strerror(ENOSPC)), std::string::npos) << report.message;
    }
    EXPECT_EQ(ReadText(path), "before");
    // Three refusals of bad arguments, each with its own code: a page index below zero, a
    // resolution of zero and a null document reference.
    EXPECT_EQ(ExportPNG(doc.Document(), -1, 72, PathOf("x.png")), kOutputPageError);
    EXPECT_EQ(ExportPNG(doc.Document(), 0, 0, PathOf("x.png")), kOutputSettingsError);
    EXPECT_EQ(ExportPDF(UIDRef(), {}, path), kOutputNoDocumentError);
}

TEST_F(DocumentExportTest, PresetsKeepTheWayOfWritingAndRefuseBuiltInNames)
{
    PDFExportPresets presets;
    PDFExportSettings settings;
    // Title and page list belong to the job and not to a way of writing, so applying a preset must
    // change the raster resolution and leave these two alone.
    settings.title = "Mine";
    settings.pageList = {1};
    ASSERT_TRUE(presets.Apply("[Smallest File Size]", settings));
    EXPECT_EQ(settings.rasterResolution, 100);
    EXPECT_EQ(settings.title, "Mine");
    EXPECT_EQ(settings.pageList, std::vector<int32_t>{1});
    EXPECT_FALSE(presets.Apply("no such preset", settings));

    PDFExportSettings own;
    own.pdfVersionMinor = 4;
    // The bracketed names are built in and can be neither saved over nor removed. An empty name is
    // refused as well.
    EXPECT_FALSE(presets.Save("[High Quality Print]", own));
    EXPECT_FALSE(presets.Save("", own));
    EXPECT_TRUE(presets.Save("Proofs", own));
    PDFExportSettings applied;
    ASSERT_TRUE(presets.Apply("Proofs", applied));
    EXPECT_EQ(applied.pdfVersionMinor, 4);
    EXPECT_FALSE(presets.Remove("[Press Quality]"));
    EXPECT_TRUE(presets.Remove("Proofs"));
    // Once removed, the name counts as unknown again, and Apply reports that by returning false.
    EXPECT_FALSE(presets.Apply("Proofs", applied));
}

// Writes a marker for every insertion point and records the print setup calls.
class MarkingPrintHooks : public LooseHook<IPrintInsertPSProcProvider> {
public:
    // Each marker is the position's number followed by "b" for the beginning or "e" for the end,
    // such as "%%Mark4b". No line end is added here, yet the test expects one after every marker,
    // so the PostScript writer has to end an inserted line itself.
    void InsertPostScript(PSInsertPosition position, bool atEnd, std::string& out) override
    {
        out += "%%Mark" + std::to_string(static_cast<int>(position)) + (atEnd ? "e" : "b");
    }
};

class PrintSetup : public LooseHook<IPrintSetupProvider> {
public:
    std::vector<int32_t> pageNumbers;
    std::vector<int32_t> reorder;
    // Two flags, so that a print whose end hook never ran can be told from one that ended without
    // success.
    bool ended = false, succeeded = false;
    void StartPrint(PrintJobData& job) override
    {
        // An empty reorder list leaves the job's pages alone. Otherwise the job prints the
        // replacement, which is why this hook has to run before the pages are chosen.
        if (!reorder.empty()) job.pageList = reorder;
    }
    void PageInfo(int32_t pageNumber) override { pageNumbers.push_back(pageNumber); }
    void EndPrint(PrintJobData&, bool ok) override
    {
        ended = true;
        succeeded = ok;
    }
};

TEST_F(DocumentExportTest, PrintPutsInsertionsAtTheirPlacesAndFollowsTheSetupHooks)
{
    OutputTestDocument doc;
    MarkingPrintHooks marks;
    PrintSetup setup;
    // The job itself lists no pages, so the three pages counted below come from this hook. The
    // page numbers reported are then 1, 2, 3, the positions in the output, and not the document
    // pages 1, 0, 1.
    setup.reorder = {1, 0, 1};
    OutputHooks hooks;
    hooks.psProviders = {&marks};
    hooks.printProviders = {&setup};
    PrintJobData job;
    job.outputPath = PathOf("out.ps");
    ASSERT_EQ(PrintToPostScript(doc.Document(), job, hooks), kSuccess);
    EXPECT_EQ(setup.pageNumbers, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(setup.ended && setup.succeeded);

    const std::string ps = ReadText(job.outputPath);
    // Counts occurrences by searching again one character after each hit.
    auto count = [&ps](const std::string& what) {
        int n = 0;
        for (size_t at = ps.find(what); at != std::string::npos; at = ps.find(what, at + 1)) ++n;
        return n;
    };
    // Compares first occurrences only and fails if either text is missing. For parts that occur on
    // every page it therefore speaks for the first page, and the counts below cover the others.
    auto before = [&ps](const std::string& a, const std::string& b) {
        const size_t pa = ps.find(a), pb = ps.find(b);
        return pa != std::string::npos && pb != std::string::npos && pa < pb;
    };
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // file begins without scanning the rest.
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n%%Mark0b\n", 0), 0u);
    EXPECT_TRUE(before("%%Mark0e\n", "%%EndComments"));
    EXPECT_TRUE(before("%%BeginProlog\n%%Mark1b\n", "%%Mark1e\n%%EndProlog"));
    EXPECT_TRUE(before("%%BeginSetup\n%%Mark2b\n", "%%Mark2e\n%%EndSetup"));
    EXPECT_NE(ps.find("%%Trailer\n%%Mark3b\n"), std::string::npos);
    EXPECT_NE(ps.find("%%Mark3e\n%%EOF"), std::string::npos);
    EXPECT_EQ(count("%%BeginPageSetup\n%%Mark4b\n"), 3);
    // The end of the page setup and the start of the page's content must follow each other
    // directly on each of the three pages. Anything written between them would break the match.
    EXPECT_EQ(count("%%Mark4e\n%%EndPageSetup\n%%Mark5b\n"), 3);
    EXPECT_EQ(count("%%Mark6e\n"), 3);
    EXPECT_EQ(count("%%PageTrailer\n%%Mark7b\n"), 3);
    // The colon and blank matter: "%%Pages:" and "%%PageTrailer" begin alike and must not be
    // counted.
    EXPECT_EQ(count("%%Page: "), 3);
    EXPECT_TRUE(before("%%Mark6e\n", "%%PageTrailer"));
}

TEST_F(DocumentExportTest, APrintOfListedItemsLeavesTheOthersOut)
{
    OutputTestDocument doc;
    PrintJobData job;
    job.outputPath = PathOf("items.ps");
    job.pageList = {0};
    ASSERT_EQ(PrintToPostScript(doc.Document(), job), kSuccess);
    const size_t all = ReadText(job.outputPath).size();
    // An item list narrows the print to those items, while the empty list of the first print lets
    // everything through. The first file is overwritten here, so only its size was kept.
    job.itemList = {doc.red.GetUID()};
    ASSERT_EQ(PrintToPostScript(doc.Document(), job), kSuccess);
    const std::string some = ReadText(job.outputPath);
    EXPECT_LT(some.size(), all);
    // The red fill is there; the blue stroke and the master's black band are not.
    EXPECT_NE(some.find("1 0 0 rg"), std::string::npos);
    EXPECT_EQ(some.find("0 0 1 RG"), std::string::npos);
    EXPECT_EQ(some.find("0 g"), std::string::npos);
}

TEST_F(DocumentExportTest, ListedItemsOfAPageGoToAnEPSOrAPDFWithTheirBleed)
{
    OutputTestDocument doc;
    PageItemsExport what;
    what.pageIndex = 0;
    what.items = {doc.red.GetUID()};
    const std::string plain = PathOf("items.eps");
    ASSERT_EQ(ExportPageItems(doc.Document(), what, plain), kSuccess);
    // A bleed of 9 on every side grows the 612 by 792 page by 18 each way, giving the box of 630
    // by 810 expected below.
    what.bleedTop = what.bleedBottom = what.bleedLeft = what.bleedRight = 9;
    const std::string bled = PathOf("items-bleed.eps");
    ASSERT_EQ(ExportPageItems(doc.Document(), what, bled), kSuccess);
    // The page and the bleed around it (cairo writes the box from the page's size); the other items are left out.
    EXPECT_NE(ReadText(plain).find("%%BoundingBox: 0 0 612 792\n"), std::string::npos);
    const std::string eps = ReadText(bled);
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 630 810\n"), std::string::npos);
    EXPECT_NE(eps.find("1 0 0 rg"), std::string::npos);
    EXPECT_EQ(eps.find("0 0 1 RG"), std::string::npos);
    EXPECT_EQ(eps.find("0 g"), std::string::npos);
    // The items alone, without the white paper a page's print starts with: a job that places several objects on
    // one page shows them all, not only the last one.
    const std::string page = PathOf("page-of-items.eps");
    // A normal page export serves as the counterpart: it proves that the white paper would be
    // written as "1 g" with a fill of the page, so its absence from the item exports means
    // something.
    ASSERT_EQ(ExportEPS(doc.Document(), 0, page), kSuccess);
    EXPECT_NE(ReadText(page).find("1 g\n0 0 612 792 rectfill"), std::string::npos);
    EXPECT_EQ(ReadText(plain).find("1 g\n"), std::string::npos);
    EXPECT_EQ(eps.find("1 g\n"), std::string::npos);
    what.pdf = true;
    const std::string pdf = PathOf("items.pdf");
    ASSERT_EQ(ExportPageItems(doc.Document(), what, pdf), kSuccess);
    const PdfFacts facts = ReadPdfFacts(pdf);
    EXPECT_EQ(facts.pageCount, 1);
    EXPECT_EQ(facts.pagesWithTrimBox, 1);  // a bleed: the trimmed page inside the grown one
    // An empty list means nothing to export and is refused, unlike the item list of a print job,
    // where empty means no restriction.
    what.items.clear();
    ExportReport report;
    EXPECT_EQ(ExportPageItems(doc.Document(), what, PathOf("none.pdf"), &report), kOutputPageError);
}

// Placed content of the kinds a print system fills in itself is left out of the exported items, each kind alone.
TEST_F(DocumentExportTest, ExportedItemsLeaveOutTheKindsOfPlacedContentAskedFor)
{
    OutputTestDocument doc;
    const std::string png = PathOf("picture.png"), pdf = PathOf("page.pdf"), eps = PathOf("art.eps");
    PlaceTestFiles::WritePNG(png, 40, 40);
    PlaceTestFiles::PDFPage page;
    page.media = {0, 0, 100, 80};  // the whole page within the frame
    page.mark = {10, 10, 60, 60};
    PlaceTestFiles::WritePDF(pdf, {page});
    PlaceTestFiles::WriteEPS(eps, 60, 40);
    PageItemsExport what;
    what.pageIndex = 0;
    double top = 300;
    // Each file gets its own frame, 80 high and 100 below the last one, so the three never
    // overlap. The tool is cleared after each placing, before the next file is loaded.
    for (const std::string& file : {png, pdf, eps}) {
        const UIDRef frame = doc.builder.Frame(doc.builder.Page(0), {100, top, 200, top + 80});
        top += 100;
        ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), file, 0, 0, nullptr), kSuccess);
        ASSERT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, nullptr), kSuccess);
        PlaceUtils::ClearPlaceGun(doc.builder.DB());
        what.items.push_back(frame.GetUID());
    }
    const std::string all = PathOf("all.eps");
    ASSERT_EQ(ExportPageItems(doc.Document(), what, all), kSuccess);
    const std::string full = ReadText(all);
    EXPECT_NE(full.find("/ImageType"), std::string::npos);
    const struct {
        const char* name;
        // A pointer to the member lets one loop switch on a different option in each round, with
        // the name used for the trace and the file.
        bool PageItemsExport::*omit;
    } cases[] = {{"eps", &PageItemsExport::omitEPS}, {"pdf", &PageItemsExport::omitPDF},
                 {"bitmaps", &PageItemsExport::omitBitmapImages}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy each time keeps exactly one option on, so a smaller file can be put down to
        // that kind of content alone.
        PageItemsExport omitting = what;
        omitting.*c.omit = true;
        const std::string path = PathOf(std::string("without-") + c.name + ".eps");
        ASSERT_EQ(ExportPageItems(doc.Document(), omitting, path), kSuccess);
        EXPECT_LT(ReadText(path).size(), full.size());
    }
    // The picture alone: its pixels are there, or not at all.
    PageItemsExport picture = what;
    // The first item is the frame of the PNG, because the loop above placed the files in the order
    // PNG, PDF, EPS.
    picture.items = {what.items[0]};
    const std::string kept = PathOf("picture.eps"), left = PathOf("picture-omitted.eps");
    ASSERT_EQ(ExportPageItems(doc.Document(), picture, kept), kSuccess);
    picture.omitBitmapImages = true;
    ASSERT_EQ(ExportPageItems(doc.Document(), picture, left), kSuccess);
    // "/ImageType" is a key of PostScript image dictionaries, so it stands for pixel data in the
    // file. It must be present when the picture is kept and absent when bitmaps are omitted.
    EXPECT_NE(ReadText(kept).find("/ImageType"), std::string::npos);
    EXPECT_EQ(ReadText(left).find("/ImageType"), std::string::npos);
}

TEST_F(DocumentExportTest, AnEPSHoldsOnePageAndTellsItsBounds)
{
    OutputTestDocument doc;
    const std::string path = PathOf("page.eps");
    ASSERT_EQ(ExportEPS(doc.Document(), 1, path), kSuccess);
    const std::string eps = ReadText(path);
    EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_NE(eps.find("%%BoundingBox: "), std::string::npos);
    PrintJobData two;
    two.outputPath = PathOf("two.eps");
    two.eps = true;
    // Two pages are refused as a settings error and not cut down to the first, since the EPS
    // format describes a single page.
    two.pageList = {0, 1};
    ExportReport report;
    EXPECT_EQ(PrintToPostScript(doc.Document(), two, {}, &report), kOutputSettingsError);
    EXPECT_EQ(report.message, "an EPS file holds exactly one page");
}

TEST_F(DocumentExportTest, ASpreadAreaBecomesATiffInAStream)
{
    OutputTestDocument doc;
    MemoryStreamWrite stream;
    // The area is 100 by 50 points. At 144 pixels per inch each point becomes two pixels, which
    // gives the 200 by 100 image checked below.
    ASSERT_EQ(RenderSpreadToTIFF(doc.builder.Spread(0), {90, 90, 190, 140}, 144, stream), kSuccess);
    std::string bytes(reinterpret_cast<const char*>(stream.GetBytes().data()), stream.GetBytes().size());
    ASSERT_GT(bytes.size(), 8u);
    // "II" is the TIFF mark for little-endian byte order.
    EXPECT_EQ(bytes.substr(0, 2), "II");
    // Read it back through libtiff from a file.
    const std::string path = PathOf("area.tif");
    WriteText(path, bytes);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(tiff);
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 100u);
    std::vector<uint32_t> raster(width * height);
    // Asks for the top-left origin explicitly, since libtiff's plain RGBA reading puts the first
    // row at the bottom and the pixel lookups below count from the top.
    ASSERT_EQ(TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0), 1);
    TIFFClose(tiff);
    // Picks the pixel at y * width + x and repacks it as 0xRRGGBB, leaving the alpha out. libtiff
    // packs its values in another order, so its own macros take them apart.
    auto rgb = [&](uint32_t x, uint32_t y) {
        const uint32_t p = raster[y * width + x];
        return static_cast<int32_t>((TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p));
    };
    EXPECT_EQ(rgb(5, 5), 0xFFFFFF);    // spread (92.5, 92.5): paper
    EXPECT_EQ(rgb(100, 50), 0xFF0000);  // spread (140, 115): the red frame
}

}  // namespace

}  // namespace DocumentExportTestFile
