// Tindrel as it ships: the real library loaded by the host, its start-up run, and requests sent to 'Roz6'
// through the main plug-in's router, as the main merge plug-in sends them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/ScriptingRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/script/IScriptArgs.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/BusDouble.h"
#include "host/testing/HostFixture.h"

namespace TindrelBusTestFile {

namespace {

class TindrelBusTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.pluginLibraries.push_back(BuiltPlugIn("Tindrel")); }

    std::filesystem::path TempFiles() const { return RoamingFolder() / "Talvern" / "Tindrel" / "TempFiles"; }
};

TEST_F(TindrelBusTest, StartUpWritesThePreferences)
{
    const auto file = RoamingFolder() / "Talvern" / "Config" / "QVR Tindrel Module.prf";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(std::filesystem::file_size(file), 13480u);
}

TEST_F(TindrelBusTest, TemporaryFilesClearedOverTheBus)
{
    std::filesystem::create_directories(TempFiles());
    std::ofstream(TempFiles() / "QR165a1b2c3.eps") << "%!PS";

    LongModuleRequest request;
    request.Prepare(SelectorNumber(MatrixSymbolSelector::kClearSymbolTempFiles), RequestNotHandled,
                    LongModuleRequest::SenderCode::kWith);
    EXPECT_EQ(SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block), 0);
    EXPECT_EQ(request.block.status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(TempFiles()));

    // A selector the service does not take reaches the sender as -1708, as any failure of Tindrel does.
    constexpr int32_t kSelectorOutsideTheTable = 1339;  // the one after the symbol plug-in's last
    request.Prepare(kSelectorOutsideTheTable, RequestNotHandled, LongModuleRequest::SenderCode::kWith);
    EXPECT_EQ(SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block), RequestNotAnswered);
    EXPECT_EQ(request.block.status, RequestNotHandled);
}

}  // namespace

namespace {

// The library finds the symbol font the build made beside its folder, so the composer sets symbols in it.
TEST_F(TindrelBusTest, ShippedSymbolFontIsFound)
{
    int16_t fontState = 1;
    int16_t copyState = 1;
    LongModuleRequest request;
    request.Prepare(SelectorNumber(MatrixSymbolSelector::kCheckSymbolFont), RequestNotHandled,
                    LongModuleRequest::SenderCode::kWith);
    CheckSymbolFontRequest{nullptr, &fontState, &copyState}.Encode(request.argument);
    EXPECT_EQ(SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block), 0);
    EXPECT_EQ(request.block.status, 0);
    EXPECT_EQ(fontState, 0);
    EXPECT_EQ(copyState, -6085);  // no document, so no copy of the font beside it
}

}  // namespace

namespace {

// The template editor started over the bus: the plug-in asks the scripting plug-in for the suite's editor with the
// template text as a script argument, and a missing editor reaches the sender as a failure after its alert.
TEST_F(TindrelBusTest, TemplateEditorOverTheBus)
{
    BusDouble scripting(kScriptingModuleInterface);
    std::string seenName;
    std::string seenData;
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kRunScriptFile), [&](ModuleRequestBlock& block) {
        const uint8_t* name = DecodeScriptRunRequest(block.argumentArea).scriptName;
        if (name) seenName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        PMString data("(none)");
        if (IScriptArgs* args = GetScriptArgs()) args->Get(PMString("templateData"), data);
        seenData = data.GetUTF8String();
        block.status = -6151;
    });
    const PMString templateText("MECARD:N:Holt;;");
    LongModuleRequest request;
    request.Prepare(SelectorNumber(MatrixSymbolSelector::kRunTemplateEditor), RequestNotHandled,
                    LongModuleRequest::SenderCode::kWith);
    RunTemplateEditorRequest{&templateText}.Encode(request.argument);
    UI().ExpectAlert("was not found", 1);
    EXPECT_EQ(SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block), RequestNotAnswered);
    EXPECT_EQ(request.block.status, -6151);
    UI().ExpectAllAnswered();
    EXPECT_EQ(seenName, (AppFolder() / "Plug-Ins" / "Talvern" / "Options" / "VDP" / "QVR 2D Template Editor.jsxbin").string());
    EXPECT_EQ(seenData, "MECARD:N:Holt;;");

    // Without a document there is no frame to open the create and edit dialog for: nothing opens, status 0.
    request.Prepare(SelectorNumber(MatrixSymbolSelector::kOpenSymbolDialog), RequestNotHandled,
                    LongModuleRequest::SenderCode::kWith);
    EXPECT_EQ(SendModuleRequestForReplyWord(kMatrixSymbolModuleCode, &request.block), 0);
    EXPECT_EQ(request.block.status, 0);
    EXPECT_TRUE(UI().Dialogs().empty());
}

}  // namespace

}  // namespace TindrelBusTestFile
