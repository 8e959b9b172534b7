// Ombrel's module service as the other plug-ins reach it under 'AQMS': every selector's answer, its null slots,
// the script value texts, the script files it finds, and the PDF requests.
#include "scripting/ScriptingModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ScriptingRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/IDFile.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"
#include "scripting/OmbrelState.h"
#include "scripting/ScriptingActions.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingModuleTestFile {

namespace {

namespace fs = std::filesystem;

// Each test builds a ScriptingModuleRequest from a selector number, fills its slots with Encode
// and reads the service's answer from Send. Most slots carry addresses of the test's own
// variables, so these must outlive Send; results come back through them.
class ScriptingModuleTest : public OmbrelFixture {};

TEST_F(ScriptingModuleTest, PresenceAndUnknownSelectors)
{
    struct Case {
        int32_t selector;  // as the block carries it
        int32_t want;
    };
    // The selectors are plain numbers, so the table can also send ones the service does not have.
    // Zero, 999 and another plug-in's selector must all get -1018, and none may fall through to a
    // real request.
    const Case cases[] = {{SelectorNumber(ScriptingSelector::kPresence), 0},
                          {999, -1018},
                          {0, -1018},
                          // a selector of Lumenfield
                          {SelectorNumber(LumenfieldSelector::kGetMergeStateRecord), -1018}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        ScriptingModuleRequest request(c.selector);
        EXPECT_EQ(request.Send(), c.want);
        EXPECT_EQ(GetAreaInt16(request.reply, 0), 0) << "the reply area is not written";
    }
}

TEST_F(ScriptingModuleTest, SelectorTwoOpensDialog251AndWaitsForIt)
{
    // The dialog is modal and Send returns only after it closes, so the answer has to be scripted
    // beforehand: the kit presses OK in the user's place.
    UI().ExpectDialog(kScriptingModuleDialogRsrc, DialogScript().PressOK());
    ScriptingModuleRequest request(SelectorNumber(ScriptingSelector::kAboutDialog));
    EXPECT_EQ(request.Send(), 0);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].rsrcNumber, kScriptingModuleDialogRsrc);
    EXPECT_TRUE(UI().Dialogs()[0].modal);
    EXPECT_TRUE(UI().Dialogs()[0].expected);
}

TEST_F(ScriptingModuleTest, ScriptValueTextsTravelInThePlatformEncoding)
{
    // "Grüße" in Windows-1252: the bytes a plug-in hands over.
    const char bytes[] = "Gr\xFC\xDF" "e";
    // The block holds exactly the five text bytes and no terminator, so the service can learn the
    // length only from the second slot.
    Ptr block = MemNewPtr(5);
    std::memcpy(block, bytes, 5);
    uint32_t length = 5;
    ScriptingModuleRequest set(SelectorNumber(ScriptingSelector::kSetScriptValues));
    set.Encode(ScriptValuesRequest{&block, &length}, &EncodeScriptValuesRequest);
    EXPECT_EQ(set.Send(), 0);
    // The caller keeps ownership of the block and disposes of it before the state is checked, so
    // the service must have made its own copy during Send.
    MemDisposePtr(block);
    // One request sets both the input value and the return value. The five Windows-1252 bytes
    // become seven in UTF-8, because the two accented letters take two bytes each.
    EXPECT_EQ(GetOmbrelState().scriptInputValue.GetUTF8String(), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(GetOmbrelState().scriptReturnValue.GetUTF8String(), "Gr\xC3\xBC\xC3\x9F" "e");

    Ptr text = nullptr;
    // The length starts at -1, a value no answer could have, so the 5 checked below must have been
    // written by the service.
    int32_t textLength = -1;
    ScriptingModuleRequest get(SelectorNumber(ScriptingSelector::kGetScriptReturnValue));
    get.Encode(ScriptReturnValueRequest{&text, &textLength}, &EncodeScriptReturnValueRequest);
    EXPECT_EQ(get.Send(), 0);
    ASSERT_EQ(textLength, 5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, 5), std::string(bytes, 5));
    EXPECT_EQ(MemGetPtrSize(text), 5) << "exactly the text, no terminator";
    // The service allocated this block and the caller has to release it with MemDisposePtr. The
    // texts of a script run and of the file list are released with std::free instead, and the two
    // must not be mixed.
    MemDisposePtr(text);

    // The length alone, and the null slots of 1224.
    ScriptingModuleRequest lengthOnly(SelectorNumber(ScriptingSelector::kGetScriptReturnValue));
    // The length is reset, so that the 5 below cannot be left over from the request before. A null
    // text slot is accepted here and only the length is answered.
    textLength = 0;
    lengthOnly.Encode(ScriptReturnValueRequest{nullptr, &textLength}, &EncodeScriptReturnValueRequest);
    EXPECT_EQ(lengthOnly.Send(), 0);
    EXPECT_EQ(textLength, 5);
    ScriptingModuleRequest missing(SelectorNumber(ScriptingSelector::kSetScriptValues));
    // Setting the values needs both slots, so a null length is refused, unlike the null text slot
    // when reading.
    missing.Encode(ScriptValuesRequest{&block, nullptr}, &EncodeScriptValuesRequest);
    EXPECT_EQ(missing.Send(), kModuleArgumentMissing);
}

TEST_F(ScriptingModuleTest, RunningAScriptFileLooksInTheThreePlacesAndAnswersItsValuesAsText)
{
    const fs::path panel = AppFolder() / "Scripts" / "Scripts Panel" / "Talvern";
    const fs::path second = AppFolder() / "Scripts" / "Talvern";
    fs::create_directories(panel);
    fs::create_directories(second);
    std::ofstream(panel / "values.jsx") << "['a', '', 3];";
    std::ofstream(panel / "nothing.jsx") << "var x = 1;";
    std::ofstream(panel / "throws.jsx") << "throw new Error('no');";
    std::ofstream(panel / "compiled.jsxbin") << "@JSXBIN@ES@2.0@";
    // This file exists only in the second folder, so finding it by its bare name shows that the
    // search goes on after the Scripts Panel folder.
    std::ofstream(second / "second.jsx") << "'from the second folder';";
    struct Case {
        const char* why;
        std::string name;
        int32_t want;
        std::string text;  // with result 0
    };
    // The first row runs ['a', '', 3]: the empty value is dropped together with its separator,
    // which gives a, CR, 3. The compiled file is found but cannot be run, so its code differs from
    // that of an absent name. The empty name leads to the folder itself, which does not count as a
    // script.
    const Case cases[] = {
        {"values are joined with CR, the empty one left out", "values.jsx", 0, "a\r3"},
        {"a full path is taken as it is", (panel / "values.jsx").string(), 0, "a\r3"},
        {"a script that returns nothing answers an empty text", "nothing.jsx", 0, ""},
        {"the second folder when the first has no such file", "second.jsx", 0, "from the second folder"},
        {"a run that fails", "throws.jsx", kScriptRunFailed, ""},
        {"compiled scripts have no runner here", "compiled.jsxbin", kNoScriptRunner, ""},
        {"a name found nowhere", "absent.jsx", kScriptFileNotFound, ""},
        {"a folder is not a script", "", kScriptFileNotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PText name(c.name);
        // Both outputs start afresh in each case, so a text from an earlier run cannot pass for an
        // answer to this one.
        char* text = nullptr;
        int32_t length = -1;
        ScriptingModuleRequest request(SelectorNumber(ScriptingSelector::kRunScriptFile));
        request.Encode(ScriptRunRequest{name.bytes, &text, &length, nullptr}, &EncodeScriptRunRequest);
        EXPECT_EQ(request.Send(), c.want);
        if (c.want == 0) {
            // A run without a value still gives a text of length 0 and not a null pointer. This is
            // asserted because building a string from null below would be undefined.
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.text);
        } else {
            EXPECT_EQ(text, nullptr) << "no text without a run";
        }
        // The caller owns the text. Failed runs leave it null, which std::free accepts, so no
        // branch is needed.
        std::free(text);
    }
    // A folder given by the caller replaces the Scripts Panel folder, and no second place is searched.
    const IDFile elsewhere((TempFolder() / "elsewhere").string());
    fs::create_directories(elsewhere.GetPath());
    std::ofstream(fs::path(elsewhere.GetPath()) / "other.jsx") << "2;";
    PText other("other.jsx");
    ScriptingModuleRequest inFolder(SelectorNumber(ScriptingSelector::kRunScriptFile));
    // The text and length slots may both be null when the caller wants only the run and its result
    // code.
    inFolder.Encode(ScriptRunRequest{other.bytes, nullptr, nullptr, &elsewhere}, &EncodeScriptRunRequest);
    EXPECT_EQ(inFolder.Send(), 0);
    // The same name was found in the second folder above, when no folder was given. Failing here
    // shows that the caller's folder also switches off that fallback.
    PText onlySecond("second.jsx");
    ScriptingModuleRequest notInFolder(SelectorNumber(ScriptingSelector::kRunScriptFile));
    notInFolder.Encode(ScriptRunRequest{onlySecond.bytes, nullptr, nullptr, &elsewhere}, &EncodeScriptRunRequest);
    EXPECT_EQ(notInFolder.Send(), kScriptFileNotFound);

    // Request 1202 lists the script files the runner takes: the first folder's, then the second's.
    std::vector<std::string> names;
    // There is no request for the number of files, so a caller counts up from 0 until the answer
    // is not 0.
    for (int32_t index = 0;; ++index) {
        char* fileName = nullptr;
        int32_t fileLength = 0;
        ScriptingModuleRequest list(SelectorNumber(ScriptingSelector::kGetScriptFileName));
        list.Encode(ScriptFileNameRequest{&index, &fileName, &fileLength, nullptr}, &EncodeScriptFileNameRequest);
        if (list.Send() != 0) break;
        // The name is built from the answered length, so the loop does not depend on a terminator.
        names.emplace_back(fileName, static_cast<size_t>(fileLength));
        std::free(fileName);
    }
    // The names of the first folder come in alphabetical order, not in the order the files were
    // made. compiled.jsxbin is left out because no runner takes it, and other.jsx because its
    // folder was not given.
    EXPECT_EQ(names, (std::vector<std::string>{"nothing.jsx", "throws.jsx", "values.jsx", "second.jsx"}));
}

TEST_F(ScriptingModuleTest, ScriptFileNamesRefuseNullSlotsAndNegativeIndices)
{
    // The outputs start with values that are plainly not answers, so the checks show that a
    // refusal resets both to null and 0. The pointer is only compared and never followed.
    char* name = reinterpret_cast<char*>(1);
    int32_t length = 7;
    int32_t index = -1;
    ScriptingModuleRequest negative(SelectorNumber(ScriptingSelector::kGetScriptFileName));
    negative.Encode(ScriptFileNameRequest{&index, &name, &length, nullptr}, &EncodeScriptFileNameRequest);
    EXPECT_EQ(negative.Send(), kScriptingNoFileAtIndex);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(length, 0);
    ScriptingModuleRequest noLength(SelectorNumber(ScriptingSelector::kGetScriptFileName));
    index = 0;
    // A null length slot gets the same code as a bad index, not the kModuleArgumentMissing that
    // other requests give.
    noLength.Encode(ScriptFileNameRequest{&index, &name, nullptr, nullptr}, &EncodeScriptFileNameRequest);
    EXPECT_EQ(noLength.Send(), kScriptingNoFileAtIndex);
}

TEST_F(ScriptingModuleTest, PdfRequestsCountReadAndWriteEmbeddedFiles)
{
    const std::string pdf = (TempFolder() / "in.pdf").string();
    ASSERT_TRUE(WriteTestPdf(pdf, NumberedPdf(3)));
    int32_t pages = 0;
    ScriptingModuleRequest count(SelectorNumber(ScriptingSelector::kGetPDFPageCount));
    count.Encode(PDFPageCountRequest{pdf.c_str(), &pages}, &EncodePDFPageCountRequest);
    EXPECT_EQ(count.Send(), 0);
    EXPECT_EQ(pages, 3);

    const std::string out = (TempFolder() / "out.pdf").string();
    const std::string data = "{\"job\":1}";
    // Size and compress flag travel by address, so they need variables of their own.
    int32_t size = static_cast<int32_t>(data.size());
    int16_t compress = 1;
    ScriptingModuleRequest set(SelectorNumber(ScriptingSelector::kSetPDFEmbeddedFileData));
    set.Encode(SetPDFEmbeddedFileDataRequest{pdf.c_str(), "JOBDATA", data.data(), &size, &compress, out.c_str()},
               &EncodeSetPDFEmbeddedFileDataRequest);
    EXPECT_EQ(set.Send(), 0);

    Ptr read = nullptr;
    int32_t readSize = 0;
    ScriptingModuleRequest get(SelectorNumber(ScriptingSelector::kGetPDFEmbeddedFileData));
    // The data is read from the output file under the name it was stored with. It was written with
    // the compress slot at 1 and must still come back byte for byte.
    get.Encode(PDFEmbeddedFileDataRequest{out.c_str(), "JOBDATA", &read, &readSize}, &EncodePDFEmbeddedFileDataRequest);
    EXPECT_EQ(get.Send(), 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read, static_cast<size_t>(readSize)), data);
    MemDisposePtr(read);

    // A request 1418 without an output path at all is refused, and the PDF left as it was.
    const std::string before = ReadTestFile(pdf);
    ScriptingModuleRequest noOutput(SelectorNumber(ScriptingSelector::kSetPDFEmbeddedFileData));
    noOutput.Encode(SetPDFEmbeddedFileDataRequest{pdf.c_str(), "JOBDATA", data.data(), &size, &compress, nullptr},
                    &EncodeSetPDFEmbeddedFileDataRequest);
    EXPECT_EQ(noOutput.Send(), kModuleArgumentMissing);
    // The whole file is compared, so a refused request may not have touched the input path in
    // place of the missing output.
    EXPECT_EQ(ReadTestFile(pdf), before);
    ScriptingModuleRequest noCount(SelectorNumber(ScriptingSelector::kGetPDFPageCount));
    noCount.Encode(PDFPageCountRequest{pdf.c_str(), nullptr}, &EncodePDFPageCountRequest);
    EXPECT_EQ(noCount.Send(), kModuleArgumentMissing);
}

}  // namespace

}  // namespace ScriptingModuleTestFile
