// Choosing a definition's data source and checking its status: the data file taken from a script, a suggestion
// or the chooser, the encoding questions, the blank index file made for it, the companions' prompts for ODBC
// and HTTP sources, and the status check of each kind of source.
#include "main/datasource/DataSourceChoice.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/OdbcRequests.h"
#include "common/bus/ModuleRequest.h"
#include "host/testing/BusDouble.h"
#include "host/testing/FileFaults.h"
#include "main/datasource/CompanionRequestArea.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/WorkingFolders.h"
#include "main/foundation/RequestMode.h"

namespace DataSourceChoiceTestFile {

namespace fs = std::filesystem;

namespace {

// Parts of the question texts.
constexpr const char* kUTF8Question = "expects 8-bit";
constexpr const char* kUTF16Question = "UTF-16 text";
// The direction of the mismatch picks the text: UTF-8 bytes for an 8-bit definition give the first
// question, while 8-bit or binary bytes for a UTF-8 definition give this one. UTF-16 has its own
// question whichever type the definition has.
constexpr const char* kEightBitQuestion = "expects UTF-8";

// Gives bare file names without the folder, so an expectation can list them literally. The order
// is whatever the directory iterator yields, so a caller that expects several names has to sort
// them first.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that was removed counts as an empty one. Without this check the iterator would
    // throw after a case has cleared the index folder.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// A blank index file's bytes: the header's 124,352 bytes, all zero but the data file's path at 256.
std::string BlankIndex(const std::string& dataFile)
{
    // The size goes first and the fill byte second. The string holds real zero bytes, so the
    // comparison with a written file covers the whole header and not just the part up to the first
    // zero.
    std::string bytes(static_cast<size_t>(kDataFileIndexHeaderSize), '\0');
    // Overwrites as many bytes as the path is long, so the total length stays as it was. The zeros
    // that follow then end the path: a 20-byte path fills offsets 256 to 275 and byte 276 is still
    // zero.
    bytes.replace(256, dataFile.size(), dataFile);
    return bytes;
}

// Data files of each encoding.
const std::string kASCII = "key,value\r\n1,one\r\n";
// The pair C3 A9 is one valid two-byte UTF-8 sequence, which is what sets this text apart from
// ASCII.
const std::string kUTF8 = "key,value\r\n1,caf\xC3\xA9\r\n";
// Apart from the three mark bytes this is pure ASCII, so the mark alone has to make the file count
// as UTF-8.
const std::string kUTF8BOM = "\xEF\xBB\xBFkey,value\r\n";
// Little-endian UTF-16: the two mark bytes and five characters of two bytes, 12 in all. The length
// is passed explicitly because a plain literal would end at the first zero byte.
const std::string kUTF16 = std::string("\xFF\xFEk\0e\0y\0\r\0\n\0", 12);
// In UTF-8 the byte E9 opens a three-byte sequence, and the exclamation mark after it cannot
// continue one. The text is therefore not valid UTF-8, though it is fine as 8-bit text.
const std::string kEightBit = "key,value\r\n1,caf\xE9!\r\n";
// No byte here is above 7F; the two zero bytes are what keep it from being plain text. As with the
// UTF-16 sample, the explicit length of 12 keeps what follows the first zero.
const std::string kBinary = std::string("abc\0def\0ghij", 12);

}  // namespace

// Shared ground for the tests below: a definition is put in the current set, where the functions
// under test look it up by name, and a data file with chosen bytes is put in the temporary folder.
class DataSourceChoiceTest : public DefinitionSetTest {
protected:
    // A definition of the current set.
    RecordDefinition* Define(const std::string& name, DataType dataType = DataType::k8Bit)
    {
        // The data type is set through the pointer that comes back, after the definition was made,
        // and a null pointer is passed on to the caller untouched.
        RecordDefinition* definition = NewDefinition(name);
        if (definition) definition->dataType = dataType;
        return definition;
    }
    // Callers that leave the name out share data.txt, so a test that needs two data files at the
    // same time must name one of them itself.
    std::string Data(const std::string& bytes, const std::string& name = "data.txt")
    {
        return WriteFileIn(TempFolder(), name, bytes);
    }
};

// ---- The encoding check

TEST_F(DataSourceChoiceTest, EncodingCheckAsksOnlyWhenTheFileDoesNotFitTheDefinition)
{
    // One row is one pairing of file bytes and definition type. The answer is used only when a
    // question is named, so the rows without a question carry a 0 there that nothing reads.
    struct Case {
        const char* why;
        const std::string* bytes;
        DataType dataType;
        const char* question;  // null: no question
        int answer;
        bool proceed;
        AcquireResult result;
    };
    using enum AcquireResult;
    // The table fixes which answer belongs to which outcome. For example, UTF-16 bytes answered
    // with kNo give kUTF16Declined and proceed false, while 8-bit text for UTF-8 data answered
    // with kNo gives kEncodingDeclined. Without a question the result is kReady and proceed is
    // true.
    const Case cases[] = {
        {"ASCII fits 8-bit data", &kASCII, DataType::k8Bit, nullptr, 0, true, kReady},
        {"ASCII fits UTF-8 data", &kASCII, DataType::kUTF8, nullptr, 0, true, kReady},
        {"UTF-8 for 8-bit data, accepted", &kUTF8, DataType::k8Bit, kUTF8Question, kYes, true, kEncodingAccepted},
        {"UTF-8 for 8-bit data, declined", &kUTF8, DataType::k8Bit, kUTF8Question, kNo, false, kEncodingDeclined},
        {"UTF-8 with a byte-order mark is UTF-8", &kUTF8BOM, DataType::k8Bit, kUTF8Question, kNo, false, kEncodingDeclined},
        {"UTF-8 fits UTF-8 data", &kUTF8, DataType::kUTF8, nullptr, 0, true, kReady},
        {"UTF-16 for 8-bit data, declined", &kUTF16, DataType::k8Bit, kUTF16Question, kNo, false, kUTF16Declined},
        {"UTF-16 for UTF-8 data, accepted", &kUTF16, DataType::kUTF8, kUTF16Question, kYes, true, kUTF16Accepted},
        {"8-bit text for UTF-8 data, declined", &kEightBit, DataType::kUTF8, kEightBitQuestion, kNo, false, kEncodingDeclined},
        {"8-bit text fits 8-bit data", &kEightBit, DataType::k8Bit, nullptr, 0, true, kReady},
        {"binary for UTF-8 data, accepted", &kBinary, DataType::kUTF8, kEightBitQuestion, kYes, true, kEncodingAccepted},
        {"binary for 8-bit data is not asked about", &kBinary, DataType::k8Bit, nullptr, 0, true, kReady},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The counter gives D0, D1 and so on, so a case cannot pick up the data type of a
        // definition left in the set by an earlier one.
        const std::string name = "D" + std::to_string(n++);
        Define(name, c.dataType);
        const std::string path = Data(*c.bytes);
        // Alerts pile up over the whole loop, so the check at the end of a case compares against
        // the count taken here and not against zero.
        const size_t alertsBefore = UI().Alerts().size();
        if (c.question) UI().ExpectAlert(c.question, c.answer);
        // Starts as the opposite of what is expected; a check that left the flag unwritten would
        // fail the case.
        bool proceed = !c.proceed;
        AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
        EXPECT_EQ(CheckDataFileEncoding(P(name).data(), path.c_str(), &proceed, &result, 0), 0);
        EXPECT_EQ(proceed, c.proceed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(UI().Alerts().size(), alertsBefore + (c.question ? 1 : 0));
    }
}

TEST_F(DataSourceChoiceTest, EncodingCheckReadsAsManyBytesAsThePreferencesSay)
{
    Define("D");
    const std::string path = Data("abcd\xC3\xA9");  // ASCII for its first four bytes, UTF-8 as a whole
    bool proceed = false;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    // With a limit of 4 the check sees just "abcd", which is ASCII and fits the 8-bit definition.
    // The two UTF-8 bytes at positions 5 and 6 go unnoticed, so no question comes up.
    GetMergePrefs().encodingSniffByteCount.Set(4);
    EXPECT_EQ(CheckDataFileEncoding(P("D").data(), path.c_str(), &proceed, &result, 0), 0);
    EXPECT_TRUE(proceed);
    EXPECT_EQ(result, AcquireResult::kReady);
    EXPECT_TRUE(UI().Alerts().empty());

    // With -1 the limit no longer hides the end of the file: all six bytes count, the C3 A9 pair
    // is found, and the same file now raises the UTF-8 question.
    GetMergePrefs().encodingSniffByteCount.Set(-1);
    UI().ExpectAlert(kUTF8Question, kYes);
    EXPECT_EQ(CheckDataFileEncoding(P("D").data(), path.c_str(), &proceed, &result, 0), 0);
    EXPECT_EQ(result, AcquireResult::kEncodingAccepted);
}

TEST_F(DataSourceChoiceTest, EncodingQuestionsCountAsYesWhileAScriptRunsWithoutPrompts)
{
    Define("D");
    const std::string path = Data(kUTF16);
    // Marks a script's request as running while prompts for scripts are still off. No alert answer
    // is queued, so the acceptance below has to come from this state and not from a user.
    GetRequestModeState().requestInProgress = true;
    bool proceed = false;
    AcquireResult result = AcquireResult::kReady;
    EXPECT_EQ(CheckDataFileEncoding(P("D").data(), path.c_str(), &proceed, &result, 0), 0);
    EXPECT_TRUE(proceed);
    EXPECT_EQ(result, AcquireResult::kUTF16Accepted);
    EXPECT_TRUE(UI().Alerts().empty());

    // With prompts on, the question is asked.
    GetRequestModeState().showPromptsWhenScripted = true;
    // The answer is kNo on purpose. A yes would look the same as the automatic yes above, whereas
    // a declined result proves that the question was really put.
    UI().ExpectAlert(kUTF16Question, kNo);
    EXPECT_EQ(CheckDataFileEncoding(P("D").data(), path.c_str(), &proceed, &result, 0), 0);
    EXPECT_FALSE(proceed);
    EXPECT_EQ(result, AcquireResult::kUTF16Declined);
}

TEST_F(DataSourceChoiceTest, EncodingCheckOfAMissingFileAnswers205AndAnIncomingStatusIsKept)
{
    Define("D");
    bool proceed = true;
    AcquireResult result = AcquireResult::kReady;
    const std::string missing = (TempFolder() / "missing.txt").string();
    EXPECT_EQ(CheckDataFileEncoding(P("D").data(), missing.c_str(), &proceed, &result, 0), 205);
    // The status handed in as the last argument comes back unchanged. The file is UTF-16, which
    // would raise a question if it were looked at, so the empty alert list shows that the status
    // is tested before the question.
    EXPECT_EQ(CheckDataFileEncoding(P("D").data(), Data(kUTF16).c_str(), &proceed, &result, 7), 7);
    EXPECT_TRUE(UI().Alerts().empty());
}

// ---- The data-file choice

TEST_F(DataSourceChoiceTest, AnExistingSuggestionIsTakenWithoutChooserOrEncodingQuestion)
{
    Define("Prices");
    // UTF-16 is used because it would raise a question for either data type. That no alert appears
    // shows that an existing suggestion skips the encoding check, rather than passing it.
    const std::string data = Data(kUTF16);
    char indexPath[1024] = {};
    bool cancelled = true;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    Ptr chosen = nullptr;
    // The index path is an output buffer here, and the last pointer argument receives a block
    // holding the chosen data file's path. The flags start with values the call must change, so a
    // result left unwritten would show.
    ASSERT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, &cancelled, &result, data.c_str(),
                                           &chosen, 0),
              0);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(result, AcquireResult::kReady);
    EXPECT_TRUE(UI().FileChoosers().empty());
    EXPECT_TRUE(UI().Alerts().empty());
    // The index file takes the definition's name and lies in the index folder. It starts as a
    // blank header that holds nothing but the data file's path.
    const std::string expectedIndex = IndexFolder() + "/Prices";
    EXPECT_EQ(std::string(indexPath), expectedIndex);
    EXPECT_EQ(ReadWholeFile(expectedIndex), BlankIndex(data));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(std::string(chosen), data);
    // The block with the chosen path belongs to the caller, who has to release it; a caller that
    // does not want the path passes null instead.
    MemDisposePtr(chosen);
}

TEST_F(DataSourceChoiceTest, AMissingSuggestionLeadsToTheChooserTitledWithTheDefinitionsName)
{
    Define("Prices");
    const std::string data = Data(kUTF16);
    const std::string missing = (TempFolder() / "gone.txt").string();
    // Queues the answer the chooser will give. The suggested path does not exist, so the call has
    // to come here for a file instead of failing.
    UI().ExpectFileChosen(data);
    char indexPath[1024] = {};
    bool cancelled = true;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, &cancelled, &result,
                                           missing.c_str(), nullptr, 0),
              0);
    ASSERT_EQ(UI().FileChoosers().size(), 1u);
    EXPECT_EQ(UI().FileChoosers()[0].title, "Choose the data file of the record definition \"Prices\"");
    // A suggestion was given, so the chosen file's encoding is not questioned.
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(result, AcquireResult::kReady);
    EXPECT_EQ(ReadWholeFile(indexPath), BlankIndex(data));
}

TEST_F(DataSourceChoiceTest, CancellingTheChooserMakesNothingAndKeepsTheOldIndex)
{
    Define("Prices");
    const std::string old = IndexFolder() + "/Prices";
    WriteWholeFile(old, "old index");
    char indexPath[1024] = {};
    // The buffer carries the definition's present index path into the call. A cancelled choice
    // must leave both this text and the file it names as they are, even though the next call
    // passes true to choose anew.
    std::strcpy(indexPath, old.c_str());
    UI().ExpectChooserCancelled();
    bool cancelled = false;
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    // A pointer that is not null and is not dereferenced here. It lets the check below tell a
    // pointer that was set to null from one that was left alone.
    Ptr chosen = reinterpret_cast<Ptr>(1);
    EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, true, &cancelled, &result, nullptr, &chosen,
                                           0),
              0);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(result, AcquireResult::kReady);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(std::string(indexPath), old);
    EXPECT_EQ(ReadWholeFile(old), "old index");
    EXPECT_EQ(FilesIn(IndexFolder()), std::vector<std::string>{"Prices"});
}

TEST_F(DataSourceChoiceTest, TheChosenFilesEncodingDecidesWhetherAnIndexIsMade)
{
    struct Case {
        const char* why;
        int answer;
        AcquireResult result;
        bool made;
    };
    using enum AcquireResult;
    const Case cases[] = {
        {"a declined UTF-16 file makes nothing", kNo, kUTF16Declined, false},
        {"an accepted UTF-16 file is indexed", kYes, kUTF16Accepted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears the index made by the case before, so that an empty folder or a fresh index file
        // can only be this case's doing.
        fs::remove_all(IndexFolder());
        Define("Prices");
        const std::string data = Data(kUTF16);
        UI().ExpectFileChosen(data);
        UI().ExpectAlert(kUTF16Question, c.answer);
        // Stands in for a path from before the call. A declined file must leave it as it is; an
        // accepted one replaces it with the path of the new index.
        char indexPath[1024] = "old";
        bool cancelled = true;
        AcquireResult result = AcquireResult::kReady;
        Ptr chosen = nullptr;
        EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, &cancelled, &result, nullptr,
                                               &chosen, 0),
                  0);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(result, c.result);
        if (c.made) {
            EXPECT_EQ(std::string(indexPath), IndexFolder() + "/Prices");
            EXPECT_EQ(ReadWholeFile(indexPath), BlankIndex(data));
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(std::string(chosen), data);
            MemDisposePtr(chosen);
        } else {
            // Declining is not an error: the status is 0 and the cancel flag is false. A caller
            // learns that nothing was made from the result, the unchanged path and the null chosen
            // pointer.
            EXPECT_EQ(std::string(indexPath), "old");
            EXPECT_TRUE(FilesIn(IndexFolder()).empty());
            EXPECT_EQ(chosen, nullptr);
        }
    }
}

TEST_F(DataSourceChoiceTest, ChoosingAnewDeletesTheOldIndexUnlessAScriptSuppliedTheFile)
{
    // Both cases pass the same old index and ask to choose anew. They differ just in where the
    // data file comes from, and that decides whether the old index survives.
    struct Case {
        const char* why;
        bool scripted;
        bool oldKept;
    };
    const Case cases[] = {
        {"chosen by the user: the old index goes", false, false},
        {"supplied by a script: the old index stays", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(IndexFolder());
        Define("Prices");
        const std::string data = Data(kASCII);
        const std::string old = IndexFolder() + "/Old";
        WriteWholeFile(old, "old index");
        GetRequestModeState().requestInProgress = c.scripted;
        // The script's path lives in shared state and not in an argument. It is set in both cases,
        // so the second one does not depend on what the first left behind.
        GetDataSourceChoiceState().scriptDataFilePath = c.scripted ? data : "";
        if (!c.scripted) UI().ExpectFileChosen(data);
        char indexPath[1024] = {};
        std::strcpy(indexPath, old.c_str());
        AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
        // True asks for a new choice in place of the index named in the buffer. The cancel flag,
        // the suggestion and the chosen path are passed as null, which the call accepts.
        EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, true, nullptr, &result, nullptr,
                                               nullptr, 0),
                  0);
        EXPECT_EQ(result, AcquireResult::kReady);
        EXPECT_EQ(fs::exists(old), c.oldKept);
        EXPECT_EQ(std::string(indexPath), IndexFolder() + "/Prices");
        EXPECT_EQ(ReadWholeFile(indexPath), BlankIndex(data));
        // Nothing may be left waiting in the deletion queue after the call: the old index is
        // either already gone from the disk or is meant to stay.
        EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty());
    }
}

TEST_F(DataSourceChoiceTest, AScriptsDataFileIsTakenWithoutChooserAndChecked)
{
    Define("Prices");
    GetRequestModeState().requestInProgress = true;
    // A script's path is checked for existence before anything is made. Where a missing suggestion
    // leads to the chooser, a missing script file ends the call with status 31 and an empty index
    // folder.
    GetDataSourceChoiceState().scriptDataFilePath = (TempFolder() / "missing.txt").string();
    char indexPath[1024] = {};
    AcquireResult result = AcquireResult::kReady;
    EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, nullptr, &result, nullptr, nullptr,
                                           0),
              31);
    EXPECT_TRUE(FilesIn(IndexFolder()).empty());

    // Prompts are off: the UTF-16 question counts as yes.
    const std::string data = Data(kUTF16);
    // The same definition and buffer are used again with a file that exists. Unlike a suggestion,
    // a script's file does go through the encoding check, which is why the result is
    // kUTF16Accepted and not kReady.
    GetDataSourceChoiceState().scriptDataFilePath = data;
    EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, nullptr, &result, nullptr, nullptr,
                                           0),
              0);
    EXPECT_EQ(result, AcquireResult::kUTF16Accepted);
    EXPECT_TRUE(UI().FileChoosers().empty());
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_EQ(ReadWholeFile(indexPath), BlankIndex(data));
}

TEST_F(DataSourceChoiceTest, AFailedIndexFileIsReportedWithItsOwnStatus)
{
    // A row names the kind of file operation and which call of that kind is to fail, counted from
    // 1. Making the index opens the file twice, first to create it and then to write it, so
    // failing the first or the second open gives 32 or 51.
    struct Case {
        const char* why;
        FileFaults::Op op;
        int call;
        int16_t status;
    };
    const Case cases[] = {
        {"the index file cannot be created", FileFaults::Op::kOpen, 1, 32},
        {"the new index file cannot be opened for writing", FileFaults::Op::kOpen, 2, 51},
        {"the blank header cannot be written", FileFaults::Op::kWrite, 1, 50},
    };
    Define("Prices");
    const std::string data = Data(kASCII);
    IndexFolder();  // made before the faults are armed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char indexPath[1024] = "old";
        int16_t status = 0;
        {
            // The faults live only in this inner block around the one call. The checks on the disk
            // and the next case run after the object is gone. Fired confirms that the planned call
            // was reached, so a case cannot pass merely because its fault did not occur.
            FileFaults faults;
            faults.FailCall(c.op, c.call);
            status = ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, nullptr, nullptr,
                                                  data.c_str(), nullptr, 0);
            EXPECT_TRUE(faults.Fired());
        }
        EXPECT_EQ(status, c.status);
        // The caller's path changes only on success. After a failure it still holds the earlier
        // text, so it does not point at an index that was not completed.
        EXPECT_EQ(std::string(indexPath), "old");
        // In this case the first open had already created the file and the second failed. The new
        // file has to be removed again, or an empty index would stay under the definition's name.
        if (c.status == 51) {
            EXPECT_FALSE(fs::exists(IndexFolder() + "/Prices"));
        }
    }
}

TEST_F(DataSourceChoiceTest, AnIncomingStatusIsAnsweredWithoutAsking)
{
    Define("Prices");
    char indexPath[1024] = "old";
    bool cancelled = true;
    EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, &cancelled, nullptr, nullptr,
                                           nullptr, 7),
              7);
    bool odbcCancelled = false;
    DataSourceLogin login{};
    // The ODBC choice keeps to the same rule as the data-file choice: a status other than 0 is
    // handed straight back. The two calls use different numbers, 7 and 9, so one cannot be taken
    // for the other.
    EXPECT_EQ(ChooseODBCDataSource(P("Prices").data(), &login, &odbcCancelled, 9), 9);
    EXPECT_TRUE(UI().FileChoosers().empty());
    EXPECT_EQ(std::string(indexPath), "old");
    EXPECT_TRUE(FilesIn(IndexFolder()).empty());
}

TEST_F(DataSourceChoiceTest, TheBuildsHooksChooseADataFileAndCheckItsEncoding)
{
    RecordDefinition* definition = Define("Prices");
    // Fills in the hook pointers through which an index build reaches the chooser and the encoding
    // check. They must be installed before a build can use them, so the test asserts both pointers
    // before it calls them.
    InstallDataSourceChoiceHooks();
    const DataFileIndexBuildHooks& hooks = GetDataFileIndexBuildHooks();
    ASSERT_NE(hooks.chooseDataFile, nullptr);
    ASSERT_NE(hooks.checkDataFileEncoding, nullptr);
    const std::string indexPath = IndexFolder() + "/Prices";
    const std::string data = Data(kASCII);

    UI().ExpectFileChosen(data);
    char chosen[1024] = {};
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    // The hook copies the chosen path into the caller's buffer, so there is no block to release
    // here, unlike with the direct call.
    EXPECT_EQ(hooks.chooseDataFile(definition, indexPath.c_str(), chosen, &result), 0);
    EXPECT_EQ(std::string(chosen), data);

    UI().ExpectChooserCancelled();
    // The hook has no cancel flag. Where the direct call answers 0 and sets the flag, the hook
    // reports a cancelled chooser as a status other than 0 together with kNoSource, so a build
    // stops instead of going on without a file.
    EXPECT_NE(hooks.chooseDataFile(definition, indexPath.c_str(), chosen, &result), 0);
    EXPECT_EQ(result, AcquireResult::kNoSource);

    // A second file name, because data.txt with its ASCII text is needed again for the last check.
    const std::string wide = Data(kUTF16, "wide.txt");
    UI().ExpectFileChosen(wide);
    UI().ExpectAlert(kUTF16Question, kNo);
    EXPECT_NE(hooks.chooseDataFile(definition, indexPath.c_str(), chosen, &result), 0);
    EXPECT_EQ(result, AcquireResult::kUTF16Declined);

    UI().ExpectAlert(kUTF16Question, kNo);
    // This hook has no status to give; its return value is the acquire result itself. The same
    // file raises its question again, so a second answer had to be queued.
    EXPECT_EQ(hooks.checkDataFileEncoding(definition, wide.c_str()), AcquireResult::kUTF16Declined);
    EXPECT_EQ(hooks.checkDataFileEncoding(definition, data.c_str()), AcquireResult::kReady);
}

// ---- ODBC and HTTP sources

namespace {

// Describes one companion so that the same test body can run against ODBC and HTTP: the bus
// interface, the selector for each step of a conversation, and the status expected when no
// environment can be had. The http flag picks which fields of the definition and which functions a
// test uses.
struct Companion {
    const char* why;
    InterfaceID interface;
    bool http;
    int32_t version, alloc, connect, browse, disconnect, release;
    int16_t environmentStatus;
};
using O = OdbcSelector;
using H = HttpDataSelector;
// The selectors follow the order of the struct's members: version, allocate, connect, browse,
// disconnect, release. They are aggregate values without names, so a swapped pair would still
// compile and a double would answer the wrong step.
const Companion kCompanions[] = {
    {"ODBC", kOdbcCompanionInterface, false, SelectorNumber(O::kQueryODBCModuleVersion),
     SelectorNumber(O::kAllocODBCHandles), SelectorNumber(O::kConnectODBCSource),
     SelectorNumber(O::kBrowseODBCDataSource), SelectorNumber(O::kDisconnectODBCSource),
     SelectorNumber(O::kFreeODBCHandles), 280},
    {"HTTP", kHttpCompanionInterface, true, SelectorNumber(H::kGetNettickVersion),
     SelectorNumber(H::kAllocateHTTPHandles), SelectorNumber(H::kConnectHTTPSource),
     SelectorNumber(H::kLogInHTTPSource), SelectorNumber(H::kDisconnectHTTPSource),
     SelectorNumber(H::kFreeHTTPHandles), 363},
};

// The block is exactly as long as the text and has no closing zero. A reader must go by the length
// that travels with it, just as with a companion's real answer.
char* NewText(const std::string& text)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
    if (block && !text.empty()) std::memcpy(block, text.data(), text.size());
    return block;
}

// Two results are kept apart here. The area holds what the companion says about the work, such as
// 0 or -28, while the block's status says that somebody took the request. A failed connection is
// therefore still a handled request.
void Handled(ModuleRequestBlock& block, int16_t result)
{
    SetAreaInt16(block.replyArea, kCompanionAreaResultOffset, result);
    block.status = RequestHandled;
}

// A companion double that hands out handles and answers the rest as a test says.
struct CompanionDouble {
    // Registers the answers that are the same in each test: version, allocate, disconnect and
    // release succeed. Connect and browse get no answer here, because these are the steps whose
    // outcome a test wants to set; it adds its own handler before calling the code.
    explicit CompanionDouble(const Companion& c) : companion(c), bus(c.interface)
    {
        bus.OnSelector(c.version, [](ModuleRequestBlock& block) { Handled(block, 0); });
        // Slots 0 and 1 of the area hold addresses of the caller's handle variables, hence the
        // extra indirection. The values written, E1 and C2, are markers that the tests do not
        // dereference; a later request can be checked for carrying E1 back.
        bus.OnSelector(c.alloc, [](ModuleRequestBlock& block) {
            *static_cast<void**>(GetAreaPointer(block.replyArea, CompanionSlotOffset(0))) =
                reinterpret_cast<void*>(0xE1);
            *static_cast<void**>(GetAreaPointer(block.replyArea, CompanionSlotOffset(1))) =
                reinterpret_cast<void*>(0xC2);
            Handled(block, 0);
        });
        bus.OnSelector(c.disconnect, [](ModuleRequestBlock& block) { Handled(block, 0); });
        bus.OnSelector(c.release, [](ModuleRequestBlock& block) { Handled(block, 0); });
    }
    // Reduces the recorded requests to their selectors, in the order recorded, so a test can
    // compare a whole conversation at once. An extra, absent or misplaced step then fails.
    std::vector<int32_t> Selectors() const
    {
        std::vector<int32_t> out;
        for (const auto& seen : bus.Requests()) out.push_back(seen.selector);
        return out;
    }
    // Held by reference, so the description must outlive the double. The tests pass elements of
    // the static table, which do.
    const Companion& companion;
    BusDouble bus;
};

// A null pointer gives an empty text whatever the length says. With a pointer, the length must not
// be negative: converted to an unsigned size it would be huge and the string constructor would
// throw.
std::string Text(const char* bytes, int32_t length) { return bytes ? std::string(bytes, length) : std::string(); }

}  // namespace

TEST_F(DataSourceChoiceTest, TheCompanionsPromptStartsFromTheDefinitionAndItsAnswerIsCutTo255Bytes)
{
    for (const Companion& c : kCompanions) {
        SCOPED_TRACE(c.why);
        RecordDefinition* definition = Define(std::string("Src") + c.why);
        Put(c.http ? definition->httpDataSourceName : definition->odbcDataSourceName, "sales");
        Put(c.http ? definition->httpUserId : definition->odbcUserId, "ana");
        Put(c.http ? definition->httpPassword : definition->odbcPassword, "pw42");
        CompanionDouble companion(c);
        std::string seenSource, seenUser, seenPassword;
        // One byte more than the 255 that the login keeps, so the cut at the limit shows.
        const std::string longSource(256, 's');
        // For a prompt, slots 2 to 7 hold addresses of the caller's variables, in pairs of text
        // pointer and length for source, user and password. The companion reads the starting
        // values through them and then puts its own blocks and lengths in their place.
        companion.bus.OnSelector(c.browse, [&](ModuleRequestBlock& block) {
            const uint8_t* area = block.replyArea;
            EXPECT_EQ(GetAreaPointer(area, CompanionSlotOffset(0)), reinterpret_cast<void*>(0xE1));
            auto** source = static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(2)));
            auto* sourceLength = static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(3)));
            auto** user = static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(4)));
            auto* userLength = static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(5)));
            auto** password = static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(6)));
            auto* passwordLength = static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(7)));
            // The starting texts are copied out here, before the handler replaces the pointers
            // with the answer. Read afterwards, they would show the new values.
            seenSource = Text(*source, *sourceLength);
            seenUser = Text(*user, *userLength);
            seenPassword = Text(*password, *passwordLength);
            *source = NewText(longSource);
            *sourceLength = 256;
            *user = NewText("bo");
            *userLength = 2;
            *password = NewText("secret");
            *passwordLength = 6;
            Handled(block, 0);
        });
        DataSourceLogin login{};
        bool cancelled = true;
        // Both functions have the same signature, so one call line can serve either companion.
        const auto choose = c.http ? ChooseHTTPDataSource : ChooseODBCDataSource;
        EXPECT_EQ(choose(definition->name, &login, &cancelled, 0), 0);
        EXPECT_FALSE(cancelled);
        EXPECT_EQ(seenSource, "sales");
        EXPECT_EQ(seenUser, "ana");
        EXPECT_EQ(seenPassword, "pw42");
        EXPECT_EQ(TextOf(login.source), longSource.substr(0, 255));
        EXPECT_EQ(TextOf(login.user), "bo");
        EXPECT_EQ(TextOf(login.password), "secret");
        // A prompt that succeeds leaves a connection behind, so a disconnect comes before the
        // handles are released. The version is not asked for on this path, unlike in the status
        // check.
        EXPECT_EQ(companion.Selectors(), (std::vector<int32_t>{c.alloc, c.browse, c.disconnect, c.release}));
    }
}

TEST_F(DataSourceChoiceTest, APromptsAnswerIsReadOnlyAsFarAsItsBlocks)
{
    // The companion's lengths may claim more than its blocks hold (found by fuzzing the replies): the login takes
    // what the blocks hold, and a negative length gives an empty text.
    for (const Companion& c : kCompanions) {
        SCOPED_TRACE(c.why);
        CompanionDouble companion(c);
        // The blocks hold 5, 2 and 2 bytes, while the lengths claim 4000, 200 and -3. Cutting at
        // 255 alone would still read past the first block, so the real size of the block has to
        // limit the copy as well.
        companion.bus.OnSelector(c.browse, [&](ModuleRequestBlock& block) {
            const uint8_t* area = block.replyArea;
            *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(2))) = NewText("sales");
            *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(3))) = 4000;
            *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(4))) = NewText("bo");
            *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(5))) = 200;
            *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(6))) = NewText("pw");
            *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(7))) = -3;
            Handled(block, 0);
        });
        DataSourceLogin login{};
        bool cancelled = true;
        // This test defines no definition called "nobody". The prompt then has no definition to
        // start from and still runs, and its answer is taken as usual.
        EXPECT_EQ((c.http ? ChooseHTTPDataSource : ChooseODBCDataSource)(P("nobody").data(), &login, &cancelled, 0), 0);
        EXPECT_EQ(TextOf(login.source), "sales");
        EXPECT_EQ(TextOf(login.user), "bo");
        EXPECT_EQ(TextOf(login.password), "");
    }
}

TEST_F(DataSourceChoiceTest, ACancelledOrFailedPromptLeavesTheSourceAlone)
{
    // A row combines what the companion does with what the caller should see. Cancelling gives
    // status 0 with the flag set, a failure without a cancel gives 281 with the flag clear, and an
    // absent companion gives the environment status from the companion's own row, 280 or 363.
    struct Outcome {
        const char* why;
        bool installed;
        uint8_t cancelledByte;
        int16_t result;
        bool expectCancelled;
        bool environmentFails;
        int16_t connectionStatus;  // when the environment was given
    };
    const Outcome outcomes[] = {
        {"cancelled by the user", true, 1, 0, true, false, 0},
        {"failed without a cancel", true, 0, -3, false, false, 281},
        {"no companion: no environment", false, 0, 0, false, true, 0},
    };
    for (const Companion& c : kCompanions) {
        for (const Outcome& o : outcomes) {
            SCOPED_TRACE(std::string(c.why) + ": " + o.why);
            // Stays null in the case without a companion, so no double is put on the interface and
            // the request for handles finds nobody to answer.
            std::unique_ptr<CompanionDouble> companion;
            if (o.installed) {
                companion = std::make_unique<CompanionDouble>(c);
                companion->bus.OnSelector(c.browse, [&](ModuleRequestBlock& block) {
                    *static_cast<uint8_t*>(GetAreaPointer(block.replyArea, CompanionSlotOffset(8))) = o.cancelledByte;
                    Handled(block, o.result);
                });
            }
            DataSourceLogin login{};
            // A login from before the prompt. Neither a cancel nor a failure may overwrite it, so
            // a caller can go on with its earlier source.
            Put(login.source, "kept");
            bool cancelled = !o.expectCancelled;
            const auto choose = c.http ? ChooseHTTPDataSource : ChooseODBCDataSource;
            const int16_t status = choose(P("nobody").data(), &login, &cancelled, 0);
            EXPECT_EQ(status, o.environmentFails ? c.environmentStatus : o.connectionStatus);
            EXPECT_EQ(cancelled, o.expectCancelled);
            EXPECT_EQ(TextOf(login.source), "kept");
            if (companion) {
                // No disconnect here, since the browse did not give a connection. The release
                // still follows, because the handles had been allocated before the prompt.
                EXPECT_EQ(companion->Selectors(), (std::vector<int32_t>{c.alloc, c.browse, c.release}));
            }
        }
    }
}

// ---- The status check

TEST_F(DataSourceChoiceTest, StatusOfACompanionSourceIsWhetherItConnects)
{
    for (const Companion& c : kCompanions) {
        // The loop covers a companion that connects and one that answers -28. The check itself
        // returns 0 in both cases: a refused connection is a finding, reported through the current
        // flag, and not an error of the check.
        for (int16_t connectResult : {0, -28}) {
            SCOPED_TRACE(std::string(c.why) + (connectResult == 0 ? ": connects" : ": wrong password"));
            auto definition = std::make_unique<RecordDefinition>();
            definition->dataAccessMode = c.http ? DataAccessMode::kHTTP : DataAccessMode::kODBC;
            Put(c.http ? definition->httpDataSourceName : definition->odbcDataSourceName, "sales");
            Put(c.http ? definition->httpUserId : definition->odbcUserId, "ana");
            Put(c.http ? definition->httpPassword : definition->odbcPassword, "pw42");
            CompanionDouble companion(c);
            std::string seen;
            companion.bus.OnSelector(c.connect, [&](ModuleRequestBlock& block) {
                const uint8_t* area = block.replyArea;
                // In a connect request slots 2, 4 and 6 hold the texts themselves and the slot
                // after each holds its length by value, one indirection less than in a prompt.
                // Steps of two therefore visit source, user and password and give
                // "sales|ana|pw42|".
                for (uint32_t slot = 2; slot < 8; slot += 2) {
                    seen += Text(static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(slot))),
                                 GetAreaInt32(area, CompanionSlotOffset(slot + 1))) +
                            "|";
                }
                Handled(block, connectResult);
            });
            DataSourceLogin odbc{};
            DataSourceLogin http{};
            // Old content in both logins, so that the user name read back afterwards must have
            // been written by the check.
            Put(odbc.user, "stale");
            Put(http.user, "stale");
            bool present = false;
            bool current = connectResult != 0;
            EXPECT_EQ(CheckDataSourceStatus(definition.get(), &present, &current, nullptr, &odbc, &http, 0), 0);
            EXPECT_TRUE(present);
            EXPECT_EQ(current, connectResult == 0);
            EXPECT_EQ(seen, "sales|ana|pw42|");
            const DataSourceLogin& out = c.http ? http : odbc;
            EXPECT_EQ(TextOf(out.source), "sales");
            EXPECT_EQ(TextOf(out.user), "ana");
            EXPECT_EQ(TextOf(out.password), "pw42");
            // The status check asks for the version first and then allocates and connects. The
            // disconnect is expected only after a successful connection, while the handles are
            // released either way.
            std::vector<int32_t> expected{c.version, c.alloc, c.connect};
            if (connectResult == 0) expected.push_back(c.disconnect);
            expected.push_back(c.release);
            EXPECT_EQ(companion.Selectors(), expected);
        }
    }
}

TEST_F(DataSourceChoiceTest, APasswordKeptFromADDFFileServesEveryReaderOfTheLogin)
{
    // An older DDF file carried the password: the parser filed it in the secret store and left the definition
    // without one. The status check and the companion's prompt take it from there, as the session does.
    for (const Companion& c : kCompanions) {
        SCOPED_TRACE(c.why);
        MemorySecretSink secrets;
        // The shared state now points at a local object of this loop pass. It has to be cleared
        // before the pass ends, or later lookups would use a sink that no longer exists.
        GetRecordDefinitionFileState().secrets = &secrets;
        const std::string keyword = c.http ? "http" : "odbc";
        const std::string name = std::string("Kept") + c.why;
        RecordDefinitionSet* list = nullptr;
        RecordDefinitionSet* parsed = nullptr;
        RecordDefinitionParseOptions options;
        options.secrets = &secrets;
        // The source text is built so that one body serves both companions: the keyword turns into
        // httpPassword or odbcPassword, and likewise for the source and user fields.
        Handle text = HandleWith("\"" + name + "\" recordDefinition; TALVERNJNT signature; " +
                                 std::to_string(DataAccessModeNumber(c.http ? DataAccessMode::kHTTP : DataAccessMode::kODBC)) + " dataAccessMode; " +
                                 "\"sales\" " + keyword + "DataSourceName; \"ana\" " + keyword + "UserId; " +
                                 "\"pw42\" " + keyword + "Password;");
        ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = P("ddf").data(), .handle = text, .list = &list,
                                                      .options = options}, &parsed, 0),
                  0);
        // The text can go once parsing is done; the definition used below is read from the parsed
        // set and not from this handle.
        MemDisposeHandle(text);
        RecordDefinition* definition = parsed->definitions->definition;
        // The rest of the test depends on this: with the password still in the definition, the
        // checks below would pass without the secret store being asked.
        ASSERT_EQ(TextOf(c.http ? definition->httpPassword : definition->odbcPassword), "");

        CompanionDouble companion(c);
        std::string connectedWith;
        companion.bus.OnSelector(c.connect, [&](ModuleRequestBlock& block) {
            const uint8_t* area = block.replyArea;
            connectedWith = Text(static_cast<const char*>(GetAreaPointer(area, CompanionSlotOffset(6))),
                                 GetAreaInt32(area, CompanionSlotOffset(7)));
            // The double accepts pw42 and refuses anything else with -28. The current flag can
            // thus turn true only if the kept password was found and sent.
            Handled(block, connectedWith == "pw42" ? 0 : -28);
        });
        std::string promptedWith;
        companion.bus.OnSelector(c.browse, [&](ModuleRequestBlock& block) {
            const uint8_t* area = block.replyArea;
            promptedWith = Text(*static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(6))),
                                *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(7))));
            Handled(block, 0);
        });
        bool present = false;
        bool current = false;
        EXPECT_EQ(CheckDataSourceStatus(definition, &present, &current, nullptr, nullptr, nullptr, 0), 0);
        EXPECT_TRUE(present);
        EXPECT_TRUE(current) << "a source whose password is kept is reachable";
        EXPECT_EQ(connectedWith, "pw42");

        // The prompt starts from the definition found by name in the current set.
        RecordDefinition* inSet = Define(name);
        // This second definition has the same name, access mode, source and user as the parsed one
        // but is given no password here, so the pw42 seen by the prompt has to come from the
        // store.
        ASSERT_TRUE(inSet);
        inSet->dataAccessMode = definition->dataAccessMode;
        Put(c.http ? inSet->httpDataSourceName : inSet->odbcDataSourceName, "sales");
        Put(c.http ? inSet->httpUserId : inSet->odbcUserId, "ana");
        DataSourceLogin login{};
        bool cancelled = false;
        EXPECT_EQ((c.http ? ChooseHTTPDataSource : ChooseODBCDataSource)(inSet->name, &login, &cancelled, 0), 0);
        EXPECT_EQ(promptedWith, "pw42");
        // Frees the parsed set and with it the definition taken from it, so this must come after
        // the last use of that pointer.
        FreeRecordDefinitionSets(&list);
        GetRecordDefinitionFileState().secrets = nullptr;
    }
}

TEST_F(DataSourceChoiceTest, StatusOfACompanionSourceWithoutEnvironmentOrName)
{
    for (const Companion& c : kCompanions) {
        SCOPED_TRACE(c.why);
        auto definition = std::make_unique<RecordDefinition>();
        definition->dataAccessMode = c.http ? DataAccessMode::kHTTP : DataAccessMode::kODBC;
        // The companion is there but gives no environment.
        BusDouble bus(c.interface);
        // The version is answered, so the companion counts as present, but nothing answers the
        // allocation. That leads to the environment status, whereas with no companion at all the
        // check turns to the data file, as the next test shows.
        bus.OnSelector(c.version, [](ModuleRequestBlock& block) { Handled(block, 0); });
        bool present = true;
        bool current = true;
        // No source name: nothing is there and nothing is asked.
        EXPECT_EQ(CheckDataSourceStatus(definition.get(), &present, &current, nullptr, nullptr, nullptr, 0), 0);
        EXPECT_FALSE(present);
        EXPECT_FALSE(current);
        // With a source name the check goes further and fails at the environment. The source still
        // counts as present, because the definition names one, but not as current.
        Put(c.http ? definition->httpDataSourceName : definition->odbcDataSourceName, "sales");
        EXPECT_EQ(CheckDataSourceStatus(definition.get(), &present, &current, nullptr, nullptr, nullptr, 0),
                  c.environmentStatus);
        EXPECT_TRUE(present);
        EXPECT_FALSE(current);
    }
}

TEST_F(DataSourceChoiceTest, ACompanionSourceWithoutItsCompanionIsCheckedAsADataFile)
{
    const std::string data = Data(kASCII);
    auto definition = std::make_unique<RecordDefinition>();
    // The definition asks for ODBC, yet no double is installed in this test. The check then uses
    // the definition's full path to the data file, and the ODBC login passed in stays as it was.
    definition->dataAccessMode = DataAccessMode::kODBC;
    Put(definition->odbcDataSourceName, "sales");
    std::strcpy(definition->databaseFullPath, data.c_str());
    char path[1024] = {};
    DataSourceLogin odbc{};
    Put(odbc.source, "untouched");
    bool present = false;
    bool current = true;
    EXPECT_EQ(CheckDataSourceStatus(definition.get(), &present, &current, path, &odbc, nullptr, 0), 0);
    EXPECT_TRUE(present);
    // The file exists, so it is present, but there is no index made from it, so it cannot be
    // current.
    EXPECT_FALSE(current);
    EXPECT_EQ(std::string(path), data);
    EXPECT_EQ(TextOf(odbc.source), "untouched");
}

namespace {

// A definition of comma-separated data with a key field "Key" (field 1) of two.
std::unique_ptr<RecordDefinition> FileDefinition(const std::string& indexPath)
{
    auto definition = std::make_unique<RecordDefinition>();
    definition->fileType = FileType::kComma;
    definition->osType = RecordDelimiter::kCRLF;
    definition->fieldNames[0].fieldNumber = 1;
    Put(definition->fieldNames[0].name, "Key");
    definition->fieldNames[1].fieldNumber = 2;
    Put(definition->fieldNames[1].name, "Value");
    // Written in lower case although field 1 is called "Key". The first case of the next test
    // still expects such a definition to be current, so the difference in case must not matter
    // while useKeyfieldCase is off.
    Put(definition->keyField, "key");
    definition->textQualifierOn = 1;
    Put(definition->textQualifier, "\"");
    std::strcpy(definition->databasePath, indexPath.c_str());
    return definition;
}

}  // namespace

TEST_F(DataSourceChoiceTest, StatusOfADataFileIsWhetherItsIndexFitsTheFileAndTheDefinition)
{
    // A case changes the header stored in the index, the definition being checked, or both. The
    // two start out equal, so whatever a case changes is the one thing that can make the index out
    // of date.
    struct Case {
        const char* why;
        std::function<void(DataFileIndexHeader&)> header;
        std::function<void(RecordDefinition&)> definition;
        bool current;
    };
    // A generic lambda that does nothing; it fits both the header's and the definition's function
    // type.
    const auto none = [](auto&) {};
    const Case cases[] = {
        {"made from the file as it is, for the definition as it is", none, none, true},
        {"made later than the file's last change", [](DataFileIndexHeader& h) { h.dataFileDate += 5; }, none, true},
        {"the file changed after the index was made", [](DataFileIndexHeader& h) { h.dataFileDate -= 1; }, none,
         false},
        {"another format tag", [](DataFileIndexHeader& h) { h.tag[3] = '4'; }, none, false},
        {"another key field", none, [](RecordDefinition& d) { Put(d.keyField, "Value"); }, false},
        {"the key field no longer named", none, [](RecordDefinition& d) { Put(d.keyField, "Gone"); }, false},
        {"the key's case now counts", none, [](RecordDefinition& d) { d.useKeyfieldCase = 1; }, false},
        {"another field delimiter", none, [](RecordDefinition& d) { d.fileType = FileType::kTab; }, false},
        {"another record delimiter", none, [](RecordDefinition& d) { d.osType = RecordDelimiter::kLF; }, false},
        {"another data type", none, [](RecordDefinition& d) { d.dataType = DataType::kUTF8; }, false},
        {"the qualifier switched off", none, [](RecordDefinition& d) { d.textQualifierOn = 0; }, false},
        {"another qualifier", none, [](RecordDefinition& d) { Put(d.textQualifier, "'"); }, false},
        {"the qualifier detected now", none, [](RecordDefinition& d) { d.autoDetectTextQualifier = 1; }, false},
        {"the qualifier's text does not count while it is off", [](DataFileIndexHeader& h) {
             // The qualifier is switched off on both sides, so the differing texts, a double quote
             // in the index and a single quote in the definition, are the one difference left, and
             // that must not matter.
             h.definition.textQualifierOn = 0;
         },
         [](RecordDefinition& d) {
             d.textQualifierOn = 0;
             Put(d.textQualifier, "'");
         },
         true},
        {"the qualifier's text does not count while it is detected",
         [](DataFileIndexHeader& h) { h.definition.autoDetectTextQualifier = 1; },
         [](RecordDefinition& d) {
             // Detection is on in both the index and the definition. Had it changed on one side
             // only, the index would be out of date for that reason, as in the case further up.
             d.autoDetectTextQualifier = 1;
             Put(d.textQualifier, "'");
         },
         true},
        {"another custom field delimiter",
         [](DataFileIndexHeader& h) {
             // The file type is custom on both sides, so what differs is the delimiter text alone:
             // "||" in the index against "##" in the definition.
             h.definition.fileType = FileType::kCustom;
             Put(h.definition.fDelimiter, "||");
         },
         [](RecordDefinition& d) {
             d.fileType = FileType::kCustom;
             Put(d.fDelimiter, "##");
         },
         false},
    };
    const std::string data = Data(kASCII);
    uint32_t date = 0;
    // The file's real date is the base for the date cases. An index recording a date 5 later is
    // still current, while one recording a date 1 earlier is not: the file may not be newer than
    // the index says.
    ASSERT_EQ(GetFileModificationDate(data.c_str(), &date), 0);
    const std::string indexPath = IndexFolder() + "/D";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto definition = FileDefinition(indexPath);
        auto header = std::make_unique<DataFileIndexHeader>();
        std::memset(header.get(), 0, sizeof *header);
        std::memcpy(header->tag, kDataFileIndexTag, sizeof kDataFileIndexTag);
        std::strcpy(header->dataFilePath, data.c_str());
        header->dataFileDate = date;
        // The copy must be taken before the case's changes are applied. Done later, a change to
        // the definition would also reach the header, and the two would agree again.
        header->definition = *definition;
        c.header(*header);
        c.definition(*definition);
        std::string bytes(static_cast<size_t>(kDataFileIndexHeaderSize), '\0');
        // The header is encoded into a zeroed buffer of the full header size, so the file on the
        // disk is long enough to be read as an index.
        EncodeDataFileIndexHeader(*header, reinterpret_cast<uint8_t*>(bytes.data()));
        WriteWholeFile(indexPath, bytes);

        char path[1024] = {};
        bool present = false;
        bool current = !c.current;
        EXPECT_EQ(CheckDataSourceStatus(definition.get(), &present, &current, path, nullptr, nullptr, 0), 0);
        EXPECT_TRUE(present);
        EXPECT_EQ(current, c.current);
        // The path is reported even when the index is out of date. The definition made here is
        // given no full path, so the name has to come from the index header.
        EXPECT_EQ(std::string(path), data);
    }
}

TEST_F(DataSourceChoiceTest, StatusOfADataFileWithoutAUsableIndex)
{
    // A row says what stands at the index path and which of the two possible data files exist. The
    // last member tells whose path should come back: the one named in the index header, the
    // definition's full path, or none.
    struct Case {
        const char* why;
        const char* index;       // the index file's bytes; null: no index file
        bool headerNamesData;    // the index header names an existing data file
        bool fullPathExists;     // databaseFullPath names an existing file
        bool present;
        const char* path;        // "data", "full" or "" for the path out
    };
    const Case cases[] = {
        {"no index, the data file named by the definition exists", nullptr, false, true, true, "full"},
        {"no index and no data file", nullptr, false, false, false, ""},
        {"an index too short for its header", "short", false, true, true, "full"},
        {"a whole header naming a missing data file: nothing more is tried", "blank", false, true, false, ""},
        {"a blank header naming the data file: present, not current", "blank", true, false, true, "data"},
    };
    const std::string data = Data(kASCII);
    const std::string full = Data(kASCII, "full.txt");
    const std::string indexPath = IndexFolder() + "/D";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears away the index of the case before, since a row with a null index expects none to
        // be there. Removing a file that does not exist is no error.
        fs::remove(indexPath);
        // 100 bytes are far fewer than the header's 124,352, so no header can be read and the
        // check goes on to the definition's full path as if there were no index.
        if (c.index && std::string(c.index) == "short") WriteWholeFile(indexPath, std::string(100, '\0'));
        if (c.index && std::string(c.index) == "blank") {
            // A blank header is long enough to be read, so its path decides even if that file is
            // gone: the definition's existing full.txt is then not tried. It has neither the
            // format tag nor a date, so it can make a source present but not current.
            WriteWholeFile(indexPath, BlankIndex(c.headerNamesData ? data : (TempFolder() / "gone.txt").string()));
        }
        auto definition = FileDefinition(indexPath);
        // The temporary string on the other branch lives until the end of this statement, so its
        // characters are still there when they are copied.
        std::strcpy(definition->databaseFullPath,
                    c.fullPathExists ? full.c_str() : (TempFolder() / "nothing.txt").string().c_str());
        char path[1024] = {};
        bool present = !c.present;
        bool current = true;
        EXPECT_EQ(CheckDataSourceStatus(definition.get(), &present, &current, path, nullptr, nullptr, 0), 0);
        EXPECT_EQ(present, c.present);
        EXPECT_FALSE(current);
        const std::string expected = std::string(c.path) == "full" ? full : std::string(c.path) == "data" ? data : "";
        EXPECT_EQ(std::string(path), expected);
    }
}

TEST_F(DataSourceChoiceTest, MakingAnIndexPrunesTheOldestIndexFiles)
{
    Define("Prices");
    // The new index counts towards the limit: with 2 allowed, the one just made leaves room for a
    // single old file.
    GetMergePrefs().mostIndexFilesKept.Set(2);
    const auto now = fs::file_time_type::clock::now();
    const char* olds[] = {"Oldest", "Older", "Old"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = IndexFolder() + "/" + olds[i];
        WriteWholeFile(path, "old index");
        // Files written one after the other could end up with equal dates, so these are set apart
        // by hand to 30, 29 and 28 hours ago. Two of the three must go, which leaves "Old", the
        // youngest, beside the new "Prices".
        fs::last_write_time(path, now - std::chrono::hours(30 - i));
    }
    char indexPath[1024] = {};
    EXPECT_EQ(ChooseDataFileAndCreateIndex(P("Prices").data(), indexPath, false, nullptr, nullptr,
                                           Data(kASCII).c_str(), nullptr, 0),
              0);
    std::vector<std::string> left = FilesIn(IndexFolder());
    // Directory order is not defined, so the names are sorted before the two lists are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Old", "Prices"}));
}

}  // namespace DataSourceChoiceTestFile
