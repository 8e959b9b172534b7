// The script methods of the scripting surface: the scripts folder and self-test, script names of page items,
// files, folders and archives, and the session utilities.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/bus/ScriptingRequests.h"
#include "common/foundation/PluginDialogs.h"
#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/IGlobalRecompose.h"
#include "scripting/AutomationBridge.h"
#include "scripting/DocumentFontList.h"
#include "scripting/ScriptBatchList.h"
#include "scripting/FileFolderMethods.h"
#include "scripting/NamedPageItems.h"
#include "scripting/OmbrelState.h"
#include "scripting/ScriptMethodSupport.h"
#include "scripting/ScriptMethods.h"
#include "scripting/ScriptRunning.h"
#include "scripting/ScriptingCommandInterceptor.h"
#include "scripting/ScriptingDocument.h"
#include "scripting/ScriptingModule.h"
#include "scripting/ScriptingProgress.h"

using namespace scriptmethods;

namespace {


// The error QVrs answers when the script file is found nowhere.
constexpr ErrorCode kRunScriptNotFound = 29446;
// Answered both when there is no script runner and when the runner refuses the file.
constexpr ErrorCode kRunScriptNoRunner = 1;
constexpr const char* kScriptsFolderNameKey = "0x12d800kQVRScriptsFolderNameKey";
// STra without a document to work on.
constexpr int32_t kNoDocumentResolved = -6005;

ScriptData Text(const std::string& utf8) { return ScriptData::Text(PMString(utf8)); }

// A folder that bears the script's name does not count, so the search moves on to the next place.
bool IsScriptFile(const IDFile& file) { return file.Exists() && !file.IsFolder(); }

}  // namespace

// ---- Scripts folder and self-test

ErrorCode HandleSelfTest(ScriptID method, ScriptRequestData& data)
{
    bool flag = false;
    int32_t number = 0;
    PMString text;
    READ(data.ExtractBoolean(ID("Btst"), flag));
    READ(data.ExtractInt32(ID("Itst"), number));
    READ(data.ExtractText(ID("Stst"), text));
    // The three values are read and sent back unchanged, which shows a script that each type
    // survives the trip. The answer is complete before the walk below, whose names are not
    // reported.
    AnswerList(data, method, {ScriptData::Boolean(flag), ScriptData::Integer(number), ScriptData::Text(text)});
    // The module service's script names, index 0 upwards until it reports the end.
    for (int32_t index = 0;; ++index) {
        // Fresh variables for each round, so a round that yields no name frees a null pointer,
        // which is harmless.
        char* name = nullptr;
        int32_t length = 0;
        OmbrelRequest request(SelectorNumber(ScriptingSelector::kGetScriptFileName));
        // The request carries the addresses of this round's variables, through which the name and
        // its length come back.
        EncodeScriptFileNameRequest({&index, &name, &length, nullptr}, request.argument);
        request.Send(kScriptingModuleCode);
        // Freed before the result is tested, so that the last round, which ends the loop, releases
        // its name as well.
        std::free(name);
        if (request.GeneralResult() != 0) break;
    }
    return kSuccess;
}

ErrorCode HandleRunScript(ScriptID method, ScriptRequestData& data)
{
    // Tries the text as a path first, then as a name in the translated scripts folder, then in the
    // folder of the same name under "Scripts Panel". Each later place is tried only if the one
    // before held no script file.
    PMString from;
    READ(data.ExtractText(ID("from"), from));
    const std::string name = from.GetUTF8String();
    IDFile file(name);
    if (!IsScriptFile(file)) {
        const IDFile folder = GetHostScriptsFolder().Append(TranslateKey(kScriptsFolderNameKey).GetUTF8String());
        file = folder.Append(name);
    }
    if (!IsScriptFile(file)) {
        file = GetHostScriptsFolder()
                   .Append("Scripts Panel")
                   .Append(TranslateKey(kScriptsFolderNameKey).GetUTF8String())
                   .Append(name);
    }
    // Tested after the search, so an empty name gets the same not-found error as a name that
    // matches no file.
    if (name.empty() || !IsScriptFile(file)) return kRunScriptNotFound;
    const ScriptRunOutcome outcome = RunHostScriptFile(file);
    switch (outcome.kind) {
    case ScriptRunOutcome::Kind::kNoRunner:
    case ScriptRunOutcome::Kind::kRunnerRefused: return kRunScriptNoRunner;
    // The script's own error becomes the method's error, and none of its values are returned.
    case ScriptRunOutcome::Kind::kFailed: return outcome.error;
    case ScriptRunOutcome::Kind::kRan: break;
    }
    // The values are appended one by one instead of through AnswerList, with no status in front; a
    // script that returned nothing adds nothing.
    for (const ScriptData& value : outcome.returned) data.AppendReturnData(method, value);
    return kSuccess;
}

// ---- Named page items

ErrorCode HandleNameItem(ScriptID method, ScriptRequestData& data)
{
    // Only the item and the name are required. The initial values of the other variables are what
    // an omitted parameter means, so changing one changes the behaviour of scripts that leave it
    // out.
    ScriptObject item;
    PMString name, label;
    bool show = false;
    int32_t icon = 0, size = kDefaultLabelSize, position = 0;
    READ(data.ExtractObject(ID("to  "), item));
    READ(data.ExtractText(ID("QVnn"), name));
    READ(data.ExtractText(ID("QVdt"), label, kOptional));
    READ(data.ExtractBoolean(ID("QVsa"), show, kOptional));
    READ(data.ExtractInt32(ID("QVic"), icon, kOptional));
    READ(data.ExtractInt32(ID("QVts"), size, kOptional));
    READ(data.ExtractInt32(ID("QVos"), position, kOptional));
    ScriptNameFields fields;
    // Texts that go into length-prefixed buffers are cut at 255 bytes, at the end of a whole character.
    std::string utf8 = name.GetUTF8String();
    // Example: 254 ASCII bytes followed by "é" make 256 bytes. Byte 255 is the second half of "é",
    // so cut steps back to 254 and the whole character is dropped instead of being split.
    if (utf8.size() > 255) {
        size_t cut = 255;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.resize(cut);
    }
    fields.name = utf8;
    fields.label = label.GetUTF8String();
    fields.show = show;
    fields.iconID = icon;
    fields.labelSize = size;
    fields.labelPosition = position;
    // An invalid item answers 1 without calling the naming routine. Either way the status is an
    // entry in the answer, and the method itself succeeds.
    const int16_t status = item.IsValid() ? SetItemScriptName(item.GetRef(), fields) : 1;
    AnswerList(data, method, {ScriptData::Integer(status)});
    return kSuccess;
}

ErrorCode HandleGetItemName(ScriptID method, ScriptRequestData& data)
{
    ScriptObject item;
    READ(data.ExtractObject(ID("from"), item));
    ScriptNameFields fields;
    // IsValid is tested first, so GetRef is not used on an invalid object. Any non-zero status of
    // the read is reported as -1.
    const bool read = item.IsValid() && GetItemScriptName(item.GetRef(), fields) == 0;
    // The list has five places whether or not the read succeeded, so scripts can index it; the
    // first place tells whether the others count.
    AnswerList(data, method,
               {ScriptData::Integer(read ? 0 : -1), Text(fields.name), Text(fields.label), ScriptData::Boolean(fields.show),
                ScriptData::Integer(fields.iconID)});
    return kSuccess;
}

ErrorCode HandleFindNamedItem(ScriptID method, ScriptRequestData& data)
{
    PMString name;
    // Page 0 is what the search receives when the script names no page.
    int32_t page = 0;
    READ(data.ExtractText(ID("QVnm"), name));
    READ(data.ExtractInt32(ID("onPg"), page, kOptional));
    const UIDRef document = ResolveDocumentParameter(data, ID("in  "));
    UIDRef found;
    const int16_t status = FindNamedObjects(document, name.GetUTF8String(), page, found);
    // The second place is filled with an empty value when nothing was found, which keeps the list
    // at two places and never wraps an unset reference as a page item.
    AnswerList(data, method,
               {ScriptData::Integer(status),
                status == 0 ? ScriptData::Object(ScriptObject::PageItem(found)) : ScriptData::Nothing()});
    return kSuccess;
}

// ---- Files, folders and archives

ErrorCode HandleDeleteFolder(ScriptID method, ScriptRequestData& data)
{
    IDFile folder;
    READ(data.ExtractFile(ID("FldP"), folder));
    // A failure reaches the script as a number in the answer, not as a script error.
    AnswerList(data, method, {ScriptData::Integer(DeleteFolderContents(folder.GetPath()))});
    return kSuccess;
}

ErrorCode HandleVerifyFolder(ScriptID method, ScriptRequestData& data)
{
    IDFile folder;
    READ(data.ExtractFile(ID("FldP"), folder));
    AnswerList(data, method, {ScriptData::Integer(VerifyFolderWritable(folder.GetPath()))});
    return kSuccess;
}

ErrorCode HandleGetConfigFolder(ScriptID method, ScriptRequestData& data)
{
    // The status is a constant 0: the path is answered without a look at whether the folder
    // exists.
    AnswerList(data, method, {ScriptData::Integer(0), Text(GetMakerConfigFolder().GetPath())});
    return kSuccess;
}

ErrorCode HandleGetPluginsFolder(ScriptID method, ScriptRequestData& data)
{
    AnswerList(data, method, {ScriptData::Integer(0), Text(GetPluginsMakerFolder().GetPath())});
    return kSuccess;
}

ErrorCode HandleZipFolder(ScriptID method, ScriptRequestData& data)
{
    IDFile folder;
    READ(data.ExtractFile(ID("FldP"), folder));
    // Checked before the remaining parameters are read, so a missing folder is answered with its
    // status whatever else the script passed.
    if (!folder.Exists()) {
        AnswerList(data, method, {ScriptData::Integer(kNoSuchFileOrFolder)});
        return kSuccess;
    }
    IDFile archive;
    bool contentsOnly = false;
    bool dito = false;
    READ(data.ExtractFile(ID("ZpFP"), archive));
    READ(data.ExtractBoolean(ID("zcon"), contentsOnly, kOptional));
    READ(data.ExtractBoolean(ID("dito"), dito, kOptional));  // read, and of no effect on the archive
    AnswerList(data, method, {ScriptData::Integer(ZipFolder(folder.GetPath(), archive.GetPath(), contentsOnly))});
    return kSuccess;
}

ErrorCode HandleUnzipArchive(ScriptID method, ScriptRequestData& data)
{
    IDFile archive;
    READ(data.ExtractFile(ID("ZpFP"), archive));
    if (!archive.Exists()) {
        // The status stands second in this method's answer, after the text, unlike in the zip
        // method; both exits must keep that order.
        AnswerList(data, method, {Text(""), ScriptData::Integer(kNoSuchFileOrFolder)});
        return kSuccess;
    }
    IDFile folder;
    READ(data.ExtractFile(ID("FldP"), folder));
    // Handed to the unzip routine to fill; it goes into the answer whatever the status is.
    std::string first;
    const int16_t status = UnzipArchiveToFolder(archive.GetPath(), folder.GetPath(), &first);
    AnswerList(data, method, {Text(first), ScriptData::Integer(status)});
    return kSuccess;
}

// ---- Session utilities

ErrorCode HandleAlert(ScriptID method, ScriptRequestData& data)
{
    PMString message, button1, button2;
    // The icon used when the script gives none.
    int32_t icon = 1;
    READ(data.ExtractText(ID("p_ms"), message));
    READ(data.ExtractText(ID("p_b1"), button1, kOptional));
    READ(data.ExtractText(ID("p_b2"), button2, kOptional));
    READ(data.ExtractInt32(ID("p_it"), icon, kOptional));
    // Keeps the host from treating the script's message as a key to translate.
    message.SetTranslatable(false);
    // A script can supply two button texts at most; the third is passed empty. The icon number is
    // narrowed to 16 bits without a range check.
    const int16_t chosen = CAlert::ModalAlert(message, button1, button2, PMString(), 1, 0, static_cast<int16_t>(icon));
    AnswerList(data, method, {ScriptData::Integer(0), ScriptData::Integer(chosen)});
    return kSuccess;
}

ErrorCode HandleGetScriptInputValue(ScriptID method, ScriptRequestData& data)
{
    const PMString& value = GetOmbrelState().scriptInputValue;
    // The third value counts bytes in the platform's code page, not UTF-8 bytes: an "é" that the
    // code page holds counts as 1, where UTF-8 would need 2.
    AnswerList(data, method, {ScriptData::Integer(0), ScriptData::Text(value),
                              ScriptData::Integer(static_cast<int32_t>(value.GetPlatformString().size()))});
    return kSuccess;
}

ErrorCode HandleGetScriptReturnValue(ScriptID method, ScriptRequestData& data)
{
    // Text and length are both taken from the same bytes, so they agree even if the value was
    // stored without passing through the code page.
    const std::string bytes = GetOmbrelState().scriptReturnValue.GetPlatformString();
    PMString value;
    value.SetPlatformString(bytes);
    AnswerList(data, method, {ScriptData::Integer(0), ScriptData::Text(value),
                              ScriptData::Integer(static_cast<int32_t>(bytes.size()))});
    return kSuccess;
}

namespace {

// The value as stored: through the platform's 8-bit code page, characters outside it replaced.
PMString ThroughCodePage(const PMString& value)
{
    // The trip to bytes and back happens when a value is set, so a script that reads it later gets
    // the stored form, which can differ from what it passed.
    PMString stored;
    stored.SetPlatformString(value.GetPlatformString());
    // Set on the new string, because the flag of the incoming value does not travel with the
    // bytes.
    stored.SetTranslatable(false);
    return stored;
}

}  // namespace

ErrorCode HandleSetScriptInputValue(ScriptID method, ScriptRequestData& data)
{
    PMString value;
    READ(data.ExtractText(ID("to  "), value));
    // Replaces the previous value whole; nothing is stored if the conversion input was never read.
    GetOmbrelState().scriptInputValue = ThroughCodePage(value);
    AnswerList(data, method, {ScriptData::Integer(0)});
    return kSuccess;
}

ErrorCode HandleSetScriptReturnValue(ScriptID method, ScriptRequestData& data)
{
    PMString value;
    READ(data.ExtractText(ID("to  "), value));
    GetOmbrelState().scriptReturnValue = ThroughCodePage(value);
    AnswerList(data, method, {ScriptData::Integer(0)});
    return kSuccess;
}

ErrorCode HandleCommandInterceptSwitch(ScriptID method, ScriptRequestData& data)
{
    // One handler serves the switch methods and tells them apart by ID: "MSw0" passes 1 and any
    // other ID passes 0, so the digit in the ID is not the value passed.
    SetCommandInterceptSwitch(method == ID("MSw0") ? 1 : 0);
    AnswerList(data, method, {ScriptData::Integer(0)});
    return kSuccess;
}

ErrorCode HandleApplicationInfo(ScriptID method, ScriptRequestData& data)
{
    // Stays empty when there is no session or application, and the answer then carries an empty
    // last text.
    std::string locale;
    if (ISession* session = GetExecutionContextSession()) {
        InterfacePtr<IApplication> application(session->QueryApplication());
        if (application) locale = application->GetUILocale();
    }
    // The form of the menu descriptions' "language" attribute: "enUS" answers "en-US".
    if (locale.size() == 4) locale = locale.substr(0, 2) + "-" + locale.substr(2);
    // Apart from the locale these values are constants, not queried from the host. Scripts rely on
    // their positions, so a new value belongs at the end.
    AnswerList(data, method, {ScriptData::Integer(0), Text("Windows"), Text("InDesign"), Text("Desktop"), Text("21"),
                              ScriptData::Boolean(true), Text(locale)});
    return kSuccess;
}

ErrorCode HandleSetScriptingDocument(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("to  "));
    // An unresolved document leaves the current scripting document in place; the script sees only
    // the status 1.
    if (document.IsValid()) GetOmbrelState().scriptingDocument = document;
    AnswerList(data, method, {ScriptData::Integer(document.IsValid() ? 0 : 1)});
    return kSuccess;
}

ErrorCode HandleShowPanel(ScriptID method, ScriptRequestData& data)
{
    // Visible starts at 0, so leaving out "pvis" hides the panel.
    int32_t panel = 0, visible = 0;
    READ(data.ExtractInt32(ID("panl"), panel));
    READ(data.ExtractInt32(ID("pvis"), visible, kOptional));
    // The cast keeps the bit pattern, so an ID above 0x7FFFFFFF can be given as a negative number:
    // -1 becomes 0xFFFFFFFF.
    ShowHostPanel(WidgetID(static_cast<uint32_t>(panel)), visible != 0);
    AnswerList(data, method, {ScriptData::Integer(0)});
    return kSuccess;
}

ErrorCode HandleProgressBar(ScriptID method, ScriptRequestData& data)
{
    int32_t percent = 0, position = 1;
    // "Cancel" is the button text unless the script gives its own; it is passed on even when no
    // button is wanted.
    PMString message, title, cancelText("Cancel");
    bool cancelButton = false;
    READ(data.ExtractInt32(ID("p_pc"), percent));
    READ(data.ExtractText(ID("p_sm"), message, kOptional));
    READ(data.ExtractText(ID("p_pt"), title, kOptional));
    READ(data.ExtractInt32(ID("p_dp"), position, kOptional));
    READ(data.ExtractBoolean(ID("p_hc"), cancelButton, kOptional));
    READ(data.ExtractText(ID("p_ct"), cancelText, kOptional));
    // Flagged after the reads, so that the final texts, defaults included, are shown as they stand
    // and not looked up as translation keys.
    message.SetTranslatable(false);
    title.SetTranslatable(false);
    cancelText.SetTranslatable(false);
    // Starts at 0, so the answer says not cancelled unless the progress bar reports otherwise.
    int16_t cancelled = 0;
    const int16_t result = UpdateScriptProgressBar(message, percent, &cancelled, title, position, cancelButton, cancelText);
    AnswerList(data, method, {ScriptData::Integer(result), ScriptData::Integer(cancelled)});
    return kSuccess;
}

ErrorCode HandleOverrideMasterItems(ScriptID method, ScriptRequestData& data)
{
    int32_t page = 0;
    READ(data.ExtractInt32(ID("Pgnb"), page));
    UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    // When the parameter yields no document, the front or first one stands in, so a script may
    // leave it out.
    if (!document.IsValid()) document = FrontOrFirstDocument();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    int32_t result = 1;  // no document, page list or such page
    // The page list is tested first because the count is asked through it. Zero, negative and too
    // large page numbers leave the result at 1.
    if (pages && page >= 1 && page <= pages->GetPageCount()) {
        UIDList list(document.GetDataBase());
        // Scripts count pages from 1 and the page list from 0: page 1 is index 0, and the last
        // page is the count minus 1.
        list.Append(pages->GetNthPageUID(page - 1));
        result = LayoutCmdUtils::OverrideMasterItems(list, nullptr);
    }
    AnswerList(data, method, {ScriptData::Integer(result)});
    return kSuccess;
}

ErrorCode HandleGetDocumentFonts(ScriptID method, ScriptRequestData& data)
{
    std::vector<DocumentFontEntry> fonts;
    const int16_t status = GetDocumentFontList(ResolveDocumentParameter(data, ID("docu")), fonts);
    // A flat list: status, font count, then name, state and kind for each font. Two fonts give 2 +
    // 2 * 3 = 8 values, and font i, counted from 0, starts at place 2 + 3 * i.
    ScriptData::List list{ScriptData::Integer(status), ScriptData::Integer(static_cast<int32_t>(fonts.size()))};
    for (const DocumentFontEntry& font : fonts) {
        list.push_back(ScriptData::Text(DocumentFontName(font)));
        list.push_back(ScriptData::Integer(static_cast<int32_t>(font.state)));
        list.push_back(ScriptData::Integer(static_cast<int32_t>(font.kind)));
    }
    AnswerList(data, method, std::move(list));
    return kSuccess;
}

ErrorCode HandleRecomposeDocument(ScriptID method, ScriptRequestData& data)
{
    const UIDRef document = ResolveDocumentParameter(data, ID("docu"));
    if (!document.IsValid()) {
        // No document is an ordinary answer with its own status, whereas an object of the wrong
        // kind, below, ends the method with a script error and no answer.
        AnswerList(data, method, {ScriptData::Integer(kNoDocumentResolved)});
        return kSuccess;
    }
    // An object that is no document (a page item given as the document) cannot be recomposed.
    InterfacePtr<IGlobalRecompose> recompose(document, IID_IGLOBALRECOMPOSE);
    if (!recompose) return kScriptWrongTypeError;
    recompose->RecomposeAllStories();
    // The 0 says that recomposition was requested; no outcome of the call is examined.
    AnswerList(data, method, {ScriptData::Integer(0)});
    return kSuccess;
}

ErrorCode HandleBatchSelection(ScriptID method, ScriptRequestData& data)
{
    PMString title, extensions;
    // The first option is on and the second off when the script leaves them out.
    bool clear = false, first = true, second = false;
    READ(data.ExtractText(ID("p_bt"), title, kOptional));
    READ(data.ExtractBoolean(ID("p_cl"), clear, kOptional));
    READ(data.ExtractText(ID("p_af"), extensions, kOptional));
    READ(data.ExtractBoolean(ID("p_fd"), first, kOptional));
    READ(data.ExtractBoolean(ID("p_ss"), second, kOptional));
    InterfacePtr<IQVRBatchProcessor> processor = QueryScriptBatchProcessor();
    if (!processor) {
        // Without a processor the answer has one value only, so a script must test the status
        // before it reads further places.
        AnswerList(data, method, {ScriptData::Integer(1)});
        return kSuccess;
    }
    // The dialog takes 16-bit numbers by address. Of the three, only confirmed is looked at
    // afterwards; changes to the presets are not reported to the script.
    int16_t firstPreset = first ? 1 : 0, secondPreset = second ? 1 : 0, confirmed = 0;
    processor->ShowEditListDialog(kOmbrelPluginID, &title, clear ? 1 : 0, extensions, &firstPreset, &secondPreset,
                                  &confirmed);
    // Counted after the dialog closes, so the user's edits are included; the initial 0 gives an
    // empty list if the call sets nothing.
    int32_t count = 0;
    processor->GetEntryCount(kOmbrelPluginID, &count);
    // The entries follow even if the dialog was not confirmed, so the script has to check the
    // second value. It is reduced to 0 or 1 whatever non-zero number the dialog set.
    ScriptData::List list{ScriptData::Integer(0), ScriptData::Integer(confirmed != 0 ? 1 : 0), ScriptData::Integer(count)};
    for (int32_t i = 0; i < count; ++i) {
        IDFile file;
        processor->GetEntryFile(kOmbrelPluginID, i, file);
        // Each entry adds exactly one path, so the number of paths matches the count given before
        // them.
        list.push_back(Text(file.GetPath()));
    }
    AnswerList(data, method, std::move(list));
    return kSuccess;
}
