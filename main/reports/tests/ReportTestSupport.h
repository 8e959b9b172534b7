// Test support of the reports: a host with Lumenfield's strings, a record-definition set, and the merge report's
// entries made the way the merge passes record them (through the link-entry lists), plus the golden files of the
// report texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/TimeUtils.h"
#include "host/testing/GoldenFile.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkReportLists.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/reports/MergeReport.h"
#include "main/reports/ReportSettings.h"

// One recorded link as the merge passes give it, built by naming what differs from the defaults:
//   Link("City").Key("k1").Value("Oslo").Page("2")
struct EntrySpec {
    std::string linkName;
    std::string key;
    std::string value;     // what the merge put in
    std::string previous;  // what the item held
    int16_t status = 0;
    int16_t secondary = 0;  // frame entries
    LinkChangeKind changeKind = LinkChangeKind::kUnchanged;
    uint8_t locked = 0;
    uint8_t prefixCompare = 0;
    uint8_t keyCase = 0;
    std::string page = "1";
    std::string searchCriteria, styleName, ruleName;
    std::string note1, note2, note3;
    std::vector<std::string> auxKeys;
    std::string fieldData;  // the label pairs block
    int32_t runStart = 0;

    EntrySpec& Key(std::string v)
    {
        key = std::move(v);
        return *this;
    }
    EntrySpec& Value(std::string v)
    {
        value = std::move(v);
        return *this;
    }
    EntrySpec& Previous(std::string v)
    {
        previous = std::move(v);
        return *this;
    }
    EntrySpec& Status(int16_t v)
    {
        status = v;
        return *this;
    }
    EntrySpec& Secondary(int16_t v)
    {
        secondary = v;
        return *this;
    }
    EntrySpec& Change(LinkChangeKind v)
    {
        changeKind = v;
        return *this;
    }
    EntrySpec& Locked(uint8_t v)
    {
        locked = v;
        return *this;
    }
    EntrySpec& Prefix(uint8_t v)
    {
        prefixCompare = v;
        return *this;
    }
    EntrySpec& KeyCase(uint8_t v)
    {
        keyCase = v;
        return *this;
    }
    EntrySpec& Page(std::string v)
    {
        page = std::move(v);
        return *this;
    }
    EntrySpec& Criteria(std::string v)
    {
        searchCriteria = std::move(v);
        return *this;
    }
    EntrySpec& Style(std::string v)
    {
        styleName = std::move(v);
        return *this;
    }
    EntrySpec& Rule(std::string v)
    {
        ruleName = std::move(v);
        return *this;
    }
    EntrySpec& Note1(std::string v)
    {
        note1 = std::move(v);
        return *this;
    }
    EntrySpec& Note2(std::string v)
    {
        note2 = std::move(v);
        return *this;
    }
    EntrySpec& Note3(std::string v)
    {
        note3 = std::move(v);
        return *this;
    }
    EntrySpec& Aux(std::vector<std::string> v)
    {
        auxKeys = std::move(v);
        return *this;
    }
    EntrySpec& FieldData(std::string v)
    {
        fieldData = std::move(v);
        return *this;
    }
    EntrySpec& RunStart(int32_t v)
    {
        runStart = v;
        return *this;
    }
};
inline EntrySpec Link(std::string name)
{
    EntrySpec spec;
    spec.linkName = std::move(name);
    return spec;
}

// A label-pairs block: each link name and its value length-prefixed, then an empty name.
inline std::string LabelPairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string block;
    for (const auto& [name, value] : pairs) block += PString(name) + PString(value);
    return block + std::string(1, '\0');
}

class ReportTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        if (HasFatalFailure()) return;
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        GetMergePrefs().buildRecordNumberSection = 1;
        MergeReportState& report = GetMergeReportState();
        report.wanted = true;
        report.showProgress = false;
        Set(Prefs().reportFormat, int16_t{1});
        SetByte(Prefs().firstBatchReportSwitch, 1);
    }
    void TearDown() override
    {
        GetMergeReportState().Reset();
        ClearMergeReportDocuments();
        DefinitionSetTest::TearDown();
    }

    // The report settings live in the merge preferences; tests set them field by field.
    static MergePrefsRecord& Prefs() { return GetMergePrefs(); }
    static void SetByte(uint8_t& field, int value) { field = static_cast<uint8_t>(value); }
    static void Set(LEInt16& field, int16_t value) { field.Set(value); }
    // A length-prefixed text, cut to what the field holds, the rest of the field cleared.
    template <size_t N>
    static void SetText(uint8_t (&field)[N], const std::string& text)
    {
        const size_t length = std::min(text.size(), N - 1);
        std::memset(field, 0, N);
        field[0] = static_cast<uint8_t>(length);
        std::memcpy(field + 1, text.data(), length);
    }
    static void Columns(std::initializer_list<int> on)
    {
        for (int i = 0; i < kReportColumnSwitchCount; ++i) SetByte(Prefs().reportColumns[i], 0);
        for (int column : on) SetByte(Prefs().reportColumns[column], 1);
    }

    // The record definition in use for the next documents.
    static void UseDefinitionName(const std::string& name) { Put(GetCurrentRecordDefinitionName(), name); }
    // Makes the document's list current (as the run does before merging it).
    static void Document(const std::string& name)
    {
        GetLinkReportListState().options.collecting = true;
        ASSERT_EQ(SelectDocumentLinkList(GetLinkReportListState(), P(name).data(), 0), 0);
    }

    static VariableLinkInfo LinkOf(const EntrySpec& spec, Handle* auxKeys)
    {
        VariableLinkInfo link;
        Put(link.linkName, spec.linkName);
        Put(link.key, spec.key);
        Put(link.searchCriteria, spec.searchCriteria);
        Put(link.styleName, spec.styleName);
        Put(link.ruleName, spec.ruleName);
        Put(link.note1, spec.note1);
        Put(link.note2, spec.note2);
        Put(link.note3, spec.note3);
        *auxKeys = nullptr;
        if (!spec.auxKeys.empty()) {
            std::string block;
            for (const std::string& key : spec.auxKeys) block += PString(key);
            *auxKeys = MemNewHandle(static_cast<uint32_t>(block.size()));
            std::memcpy(**auxKeys, block.data(), block.size());
            link.auxKeys = *auxKeys;
        }
        return link;
    }
    static void AddText(const EntrySpec& spec)
    {
        Handle aux = nullptr;
        const VariableLinkInfo link = LinkOf(spec, &aux);
        const auto page = P(spec.page);
        TextLinkReportEntry text;
        text.changeKind = spec.changeKind;
        text.textA = reinterpret_cast<const uint8_t*>(spec.previous.data());
        text.textALength = static_cast<int32_t>(spec.previous.size());
        text.textB = reinterpret_cast<const uint8_t*>(spec.value.data());
        text.textBLength = static_cast<int32_t>(spec.value.size());
        text.lookupStatus = spec.status;
        text.pageName = page.data();
        text.mergeFlag = 1;
        text.locked = spec.locked;
        text.associateMe = spec.prefixCompare;
        text.extra = reinterpret_cast<const uint8_t*>(spec.fieldData.data());
        text.extraLength = static_cast<int32_t>(spec.fieldData.size());
        text.runStart = spec.runStart;
        text.useKeyfieldCase = spec.keyCase;
        EXPECT_EQ(AddTextLinkReportEntry(GetLinkReportListState(), link, text, 0), 0);
        MemDisposeHandle(aux);
    }
    static void AddFrame(const EntrySpec& spec)
    {
        Handle aux = nullptr;
        const VariableLinkInfo link = LinkOf(spec, &aux);
        const auto placed = P(spec.previous);
        const auto value = P(spec.value);
        const auto page = P(spec.page);
        FrameLinkReportEntry frame;
        frame.changeKind = spec.changeKind;
        frame.placedFile = placed.data();
        frame.valueText = value.data();
        frame.missingCode = spec.status;
        frame.placementResult = spec.secondary;
        frame.pageName = page.data();
        frame.mergeFlag = 1;
        frame.locked = spec.locked;
        frame.associateMe = spec.prefixCompare;
        frame.extra = reinterpret_cast<const uint8_t*>(spec.fieldData.data());
        frame.extraLength = static_cast<int32_t>(spec.fieldData.size());
        frame.useKeyfieldCase = spec.keyCase;
        EXPECT_EQ(AddFrameLinkReportEntry(GetLinkReportListState(), link, frame, 0), 0);
        MemDisposeHandle(aux);
    }

    // Begins the report into the file (the save dialog answered with it).
    int16_t Begin(const std::string& path)
    {
        UI().ExpectFileChosen(path);
        int16_t cancelled = 9;
        const int16_t status = BeginMergeReport(&cancelled);
        EXPECT_EQ(cancelled, 0);
        return status;
    }

    // The golden file's text with its line ends made CR LF, and "{DATE}" standing for today's date as the header
    // writes it.
    static std::string Golden(const std::string& name)
    {
        const std::string text = ReadWholeFile(GoldenPath(name));
        EXPECT_FALSE(text.empty()) << name;
        return ReportGoldenForm().fromFile(text);
    }
    // Compares a report's text with its golden file; UPDATE_GOLDEN=1 writes the file from the report instead,
    // today's date written back as "{DATE}" and CR LF as LF.
    static ::testing::AssertionResult MatchesGolden(const std::string& report, const std::string& name)
    {
        return MatchesGoldenFile(report, GoldenPath(name), ReportGoldenForm());
    }
    static std::filesystem::path GoldenPath(const std::string& name)
    {
        return std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "main/reports/tests/golden" / name;
    }
    static std::string Today()
    {
        DateTimeRec date{};
        SecondsToDateTimeRec(static_cast<int32_t>(GetCurrentTimeSeconds(nullptr)), &date);
        char today[32];
        std::snprintf(today, sizeof today, "%02d/%02d/%d", date.month, date.day, date.year);
        return today;
    }
    static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
    {
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
        return text;
    }
    static GoldenForm ReportGoldenForm()
    {
        return {[](const std::string& stored) { return ReplaceAll(ReplaceAll(stored, "{DATE}", Today()), "\n", "\r\n"); },
                [](const std::string& made) { return ReplaceAll(ReplaceAll(made, Today(), "{DATE}"), "\r\n", "\n"); }};
    }
    // The text with CR LF shown as a visible line break, for readable failure output.
    static std::string Visible(std::string text)
    {
        std::string out;
        for (char c : text) {
            if (c == '\r') out += "\\r";
            else if (c == '\t') out += "\\t";
            else out += c;
        }
        return out;
    }
};
