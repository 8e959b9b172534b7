/*
 * Keeps the merge preferences, one fixed-size record that is read from and written to its file
 * whole. A compile-time table of rows (place, value, condition) holds the defaults; a reset walks
 * it in order and writes the rows that apply straight into the record's bytes. Reading takes a
 * file whose size, name and version all fit, then checks a few fields against a second table,
 * whose fallbacks come from the first. In other cases a full reset fills the record, which is
 * saved at once. Reading, saving and the short form of the reset work on one shared state, whose
 * product mode must be set before a reset.
 */
#include "main/foundation/MergePrefs.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/foundation/PrefsFile.h"
#include "host/base/CAlert.h"
#include "host/base/FileUtils.h"
#include "host/base/StreamUtil.h"
#include "host/base/StringTables.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/WorkingFolders.h"
#include "main/foundation/ProductModes.h"

namespace {

// ---- The defaults, one row a field
//
// Each row names a field of the record and its default; rows are written in order, so a row that clears a range
// comes before the rows that fill part of it. A row that does not fit its field (a number too large for it, a
// text for a number, more bytes than the field holds) does not compile.

// What a field holds, from its declared type.
enum class FieldType : uint8_t { kByte, kInt16, kInt32, kBytes, kInt16s, kInt32s, kOther };

// Maps a field's exact type to the kinds of value it can take. An array is matched by its element
// type whatever its length. A type not listed, such as a nested struct or an array of structs,
// gives kOther, and such a field can only be cleared.
template <typename T>
constexpr FieldType TypeOfField()
{
    if constexpr (std::is_same_v<T, uint8_t>) return FieldType::kByte;
    if constexpr (std::is_same_v<T, LEInt16>) return FieldType::kInt16;
    if constexpr (std::is_same_v<T, LEInt32>) return FieldType::kInt32;
    if constexpr (std::is_same_v<T, uint8_t[std::extent_v<T>]>) return FieldType::kBytes;
    if constexpr (std::is_same_v<T, LEInt16[std::extent_v<T>]>) return FieldType::kInt16s;
    if constexpr (std::is_same_v<T, LEInt32[std::extent_v<T>]>) return FieldType::kInt32s;
    return FieldType::kOther;
}

// Where a default goes: the field's offset and size in the record and what it holds.
struct FieldPlace {
    // Counted from the start of MergePrefsRecord; DefaultNumberAt also uses it to find a field's
    // row again.
    size_t offset;
    // The size of the whole field: for an array all its elements, for a text slot the length byte
    // too.
    size_t size;
    FieldType type;
};

// T has to be the bare field type. An indexed element such as criterion.text[0] has a reference
// type under decltype, which would end up as kOther, so the row macro strips references and const
// before it comes here.
template <typename T>
constexpr FieldPlace PlaceOfField(size_t offset)
{
    return {offset, sizeof(T), TypeOfField<T>()};
}

// The kind decides two things that must stay in step: which fields ValueFits admits at compile
// time, and how WriteDefault turns the value into bytes. A new kind needs a case in both.
enum class ValueKind : uint8_t {
    kNumber,      // a switch, an LEInt16 or an LEInt32
    kEach,        // the number in every element of an array of LEInt16 or LEInt32
    kBytes,       // the first bytes of a byte array; the rest keep their values
    kText,        // a length-prefixed text in the platform's encoding, from UTF-8; the slot is cleared first
    kRawText,     // a length-prefixed text of these bytes as they stand; the slot is cleared first
    kTranslated,  // a length-prefixed text, the translation of a string key; the slot is cleared first
    kCleared,     // every byte of the field 0
};

// One struct serves all kinds, and just the members of its kind are read: number for kNumber and
// kEach, text for the three text kinds, bytes and count for kBytes. The text is a bare pointer, so
// it must point to a string that lives as long as the table, such as a literal.
struct DefaultValue {
    ValueKind kind = ValueKind::kCleared;
    int32_t number = 0;
    const char* text = nullptr;
    // Limits a kBytes row to 16 bytes; Bytes() stops the build on more.
    uint8_t bytes[16] = {};
    uint8_t count = 0;
};

constexpr DefaultValue Number(int32_t value) { return {ValueKind::kNumber, value}; }
constexpr DefaultValue Each(int32_t value) { return {ValueKind::kEach, value}; }
// The members are set by position (kind, number, text), so the 0 fills the unused number.
// Reordering DefaultValue's members would break these helpers.
constexpr DefaultValue Text(const char* utf8) { return {ValueKind::kText, 0, utf8}; }
constexpr DefaultValue RawText(const char* bytes) { return {ValueKind::kRawText, 0, bytes}; }
constexpr DefaultValue Translated(const char* key) { return {ValueKind::kTranslated, 0, key}; }
// The member defaults of DefaultValue already mean kCleared.
constexpr DefaultValue Cleared() { return {}; }
// Evaluated at compile time only, so the throw never happens in the running program: a row that
// reaches it does not build. The count is that of the bytes listed, so Bytes({1, 1, 0}) has count
// 3, its trailing zero included.
consteval DefaultValue Bytes(std::initializer_list<uint8_t> values)
{
    DefaultValue value{ValueKind::kBytes};
    if (values.size() > sizeof value.bytes) throw "too many bytes for one row";
    for (uint8_t byte : values) value.bytes[value.count++] = byte;
    return value;
}

// When a default is written: always, only by a full reset, or only in one product mode.
enum class When : uint8_t { kAlways, kFullReset, kMergeMode, kPricingMode };

// One row of the table. Where two rows that both apply cover the same bytes, the later one wins.
struct PrefDefault {
    FieldPlace field;
    DefaultValue value;
    When when;
};

// Byte fields are unsigned and 16-bit fields signed: 255 fits a byte and -1 does not, while 40000
// does not fit an LEInt16. The 32-bit types need no test, because the parameter has that range
// itself. For the array types the number is that of one element.
constexpr bool NumberFits(FieldType type, int32_t number)
{
    switch (type) {
    case FieldType::kByte: return number >= 0 && number <= 255;
    case FieldType::kInt16:
    case FieldType::kInt16s: return number >= INT16_MIN && number <= INT16_MAX;
    case FieldType::kInt32:
    case FieldType::kInt32s: return true;
    default: return false;
    }
}

// Matches the value's kind with the field's type, so WriteDefault can write without testing again.
// The length of a text is not checked, since a translation is known only at run time; SetSlotBytes
// cuts it instead.
constexpr bool ValueFits(const FieldPlace& field, const DefaultValue& value)
{
    switch (value.kind) {
    case ValueKind::kNumber:
        return (field.type == FieldType::kByte || field.type == FieldType::kInt16 || field.type == FieldType::kInt32) &&
               NumberFits(field.type, value.number);
    case ValueKind::kEach:
        return (field.type == FieldType::kInt16s || field.type == FieldType::kInt32s) &&
               NumberFits(field.type, value.number);
    case ValueKind::kBytes: return field.type == FieldType::kBytes && value.count <= field.size;
    case ValueKind::kText:
    case ValueKind::kRawText:
    // Two bytes are the least that hold a length and one character. The minimum also keeps the
    // size - 1 in SetSlotBytes above zero.
    case ValueKind::kTranslated: return field.type == FieldType::kBytes && field.size >= 2 && value.text != nullptr;
    case ValueKind::kCleared: return true;
    }
    // Reached only by a value outside the enum, which then counts as not fitting.
    return false;
}

// Must be evaluated by the compiler, and a throw there is no constant, so a wrong row stops the
// build at that row. Rows that name no condition are written by every reset.
consteval PrefDefault MakeDefault(FieldPlace field, DefaultValue value, When when = When::kAlways)
{
    if (!ValueFits(field, value)) throw "the default does not fit its field";
    return {field, value, when};
}

// One row: PREF_DEFAULT(field of MergePrefsRecord, value[, when]).
#define PREF_DEFAULT(field, ...)                                                                                       \
    MakeDefault(PlaceOfField<std::remove_cvref_t<decltype(std::declval<MergePrefsRecord&>().field)>>(                  \
                    offsetof(MergePrefsRecord, field)),                                                                \
                __VA_ARGS__)

// The name of the PostScript entry that a full reset writes; start-up replaces it by its translated text. The
// registered sign is written in the platform's encoding (Windows-1252 0xAE).
constexpr const char kPostScriptEntryName[] = "PostScript\xAE Driver Not Installed";
// Shared by the placeholder, variable-link and field-name rows, so the three fields start with the
// same text.
constexpr const char* kDefaultNoneKey = "0x1B9E00kORVSDefaultNoneString";

// The order counts where rows overlap: outputExtensions, placeholderSearchReplace and
// outputDrivers are cleared whole before later rows fill parts of them, and a clearing row moved
// below those would wipe them. The four per-mode switches have two rows each, of which one
// applies, depending on the product mode. A field without a row is 0 after a full reset and keeps
// its bytes in a partial one, so a new field whose default is not 0 needs a row.
constexpr PrefDefault kPrefDefaults[] = {
    PREF_DEFAULT(header.pluginName, Text(kMergePrefsPlugInName)),
    PREF_DEFAULT(header.version, Number(kMergePrefsVersion)),
    PREF_DEFAULT(reserved36, Number(0)),
    // The substitution texts, all switched on.
    PREF_DEFAULT(textMarkers[kMarkerNoData].enabled, Number(1)),
    PREF_DEFAULT(textMarkers[kMarkerNoData].text, Translated("0x1B9E00kORVSDefaultNoDataString")),
    PREF_DEFAULT(textMarkers[kMarkerNoMatch].enabled, Number(1)),
    PREF_DEFAULT(textMarkers[kMarkerNoMatch].text, Translated("0x1B9E00kORVSDefaultNoMatchString")),
    PREF_DEFAULT(textMarkers[kMarkerBadTag].enabled, Number(1)),
    PREF_DEFAULT(textMarkers[kMarkerBadTag].text, Translated("0x1B9E00kORVSDefaultBadTagString")),
    PREF_DEFAULT(textMarkers[kMarkerMissingItem].enabled, Number(1)),
    PREF_DEFAULT(textMarkers[kMarkerMissingItem].text, Translated("0x1B9E00kORVSDefaultMissingArticleString")),
    PREF_DEFAULT(textMarkers[kMarkerEndOfFile].enabled, Number(1)),
    PREF_DEFAULT(textMarkers[kMarkerEndOfFile].text, Translated("0x1B9E00kORVSDefaultEOFString")),
    PREF_DEFAULT(textMarkers[kMarkerStackPad].enabled, Number(1)),
    PREF_DEFAULT(textMarkers[kMarkerStackPad].text, Translated("0x1B9E00kORVSDefaultStackPadString")),
    PREF_DEFAULT(pictureMarkers[kMarkerNoData].enabled, Number(1)),
    PREF_DEFAULT(pictureMarkers[kMarkerNoData].text, Translated("0x1B9E00kORVSDefaultNoDataString")),
    PREF_DEFAULT(pictureMarkers[kMarkerNoMatch].enabled, Number(1)),
    PREF_DEFAULT(pictureMarkers[kMarkerNoMatch].text, Translated("0x1B9E00kORVSDefaultNoMatchString")),
    PREF_DEFAULT(pictureMarkers[kMarkerBadTag].enabled, Number(1)),
    PREF_DEFAULT(pictureMarkers[kMarkerBadTag].text, Translated("0x1B9E00kORVSDefaultBadTagString")),
    PREF_DEFAULT(pictureMarkers[kMarkerMissingItem].enabled, Number(1)),
    PREF_DEFAULT(pictureMarkers[kMarkerMissingItem].text, Translated("0x1B9E00kORVSDefaultMissingPictureString")),
    PREF_DEFAULT(pictureMarkers[kMarkerEndOfFile].enabled, Number(1)),
    PREF_DEFAULT(pictureMarkers[kMarkerEndOfFile].text, Translated("0x1B9E00kORVSDefaultEOFString")),
    PREF_DEFAULT(pictureMarkers[kMarkerStackPad].enabled, Number(1)),
    PREF_DEFAULT(pictureMarkers[kMarkerStackPad].text, Translated("0x1B9E00kORVSDefaultStackPadString")),

    PREF_DEFAULT(pictureMergeSwitch, Number(1)),
    PREF_DEFAULT(copyFitDuringOutput, Number(1)),
    PREF_DEFAULT(copyFitSettingsIndex, Number(12)),
    PREF_DEFAULT(reportMissingDefinition, Number(0)),
    PREF_DEFAULT(linkPanelSwitch, Number(1)),
    PREF_DEFAULT(confirmPlaceholderReplace, Number(0)),
    PREF_DEFAULT(pricingKeptOption, Number(0)),
    PREF_DEFAULT(generalSwitch, Number(1)),
    PREF_DEFAULT(notesFieldCount, Number(1)),
    PREF_DEFAULT(editButtonsEnabled, Number(1)),
    PREF_DEFAULT(verifyDefinitionAgainstData, Number(0)),
    PREF_DEFAULT(dataTagAdornments, Number(1)),
    PREF_DEFAULT(prefixSuffixWithStyleRecord, Number(0)),
    PREF_DEFAULT(showMergeProgress, Number(1)),
    PREF_DEFAULT(askProcessDocumentTarget, Number(1)),
    PREF_DEFAULT(secondGeneralSwitch, Number(0)),
    PREF_DEFAULT(buildRecordNumberSection, Number(1)),
    PREF_DEFAULT(pricingPrefsSwitch, Number(1)),
    PREF_DEFAULT(mainPrefsDropDownChoice, Number(1)),
    PREF_DEFAULT(linkPanelOption, Number(0)),
    PREF_DEFAULT(reportList.keptOption, Number(0)),
    PREF_DEFAULT(reportList.reserved3153, Bytes({1, 1, 0})),
    PREF_DEFAULT(textMergeSwitch, Number(1)),
    PREF_DEFAULT(dataTagAdornmentSwitch, Number(0)),
    PREF_DEFAULT(storeDDFTextInDocument, Number(1)),
    PREF_DEFAULT(placeholderNoneString, Translated(kDefaultNoneKey)),
    PREF_DEFAULT(variableLinkNoneString, Translated(kDefaultNoneKey)),
    PREF_DEFAULT(fieldNameNoneString, Translated(kDefaultNoneKey)),
    PREF_DEFAULT(keptSetting, Number(0)),
    PREF_DEFAULT(quickSetupNoDataChoice, Number(0)),
    PREF_DEFAULT(quickSetupString, Cleared()),
    PREF_DEFAULT(quickSetupDeleteLineChoice, Number(0)),
    PREF_DEFAULT(settingsGroupSwitch, Number(0)),
    PREF_DEFAULT(settingsGroupSize, Number(0x40000)),
    PREF_DEFAULT(settingsGroupChoice, Number(0)),
    PREF_DEFAULT(settingsGroupText, Text("0")),
    PREF_DEFAULT(secondSettingsGroupValue, Number(2)),
    PREF_DEFAULT(secondSettingsGroupChoice, Number(0)),
    PREF_DEFAULT(keptSwitch, Number(1)),
    PREF_DEFAULT(linkAndRun.proofLinks, Number(0)),
    PREF_DEFAULT(linkAndRun.assignOnListClick, Number(0)),
    PREF_DEFAULT(linkAndRun.reserved9432, Number(0)),
    PREF_DEFAULT(linkAndRun.reportMissingPictures, Number(1)),
    PREF_DEFAULT(linkAndRun.pageSetNumbering, Number(1)),
    PREF_DEFAULT(linkAndRun.reserved9435, Number(1)),
    PREF_DEFAULT(mergeMethod, Number(1)),

    // The output file-name extensions by output kind; the other entries free.
    PREF_DEFAULT(outputExtensions, Cleared()),
    PREF_DEFAULT(outputExtensions[0].outputKind, Number(1)),
    PREF_DEFAULT(outputExtensions[0].extension, Text(".indd")),
    PREF_DEFAULT(outputExtensions[1].outputKind, Number(2)),
    PREF_DEFAULT(outputExtensions[1].extension, Text(".eps")),
    PREF_DEFAULT(outputExtensions[2].outputKind, Number(3)),
    PREF_DEFAULT(outputExtensions[2].extension, Text(".pdf")),
    PREF_DEFAULT(outputExtensions[3].outputKind, Number(4)),
    PREF_DEFAULT(outputExtensions[3].extension, Text(".ps")),
    PREF_DEFAULT(outputExtensions[4].outputKind, Number(5)),
    PREF_DEFAULT(outputExtensions[4].extension, Text(".ppml")),
    PREF_DEFAULT(outputExtensions[5].outputKind, Number(7)),
    PREF_DEFAULT(outputExtensions[5].extension, Text(".vps")),

    PREF_DEFAULT(outputNamingOn, Number(1)),
    PREF_DEFAULT(outputNamingSetting, Number(2)),
    PREF_DEFAULT(outputNamingString, Text("_")),
    PREF_DEFAULT(outputNamingNumberReportedAsZero, Number(0)),
    PREF_DEFAULT(outputNamingNumber, Number(5)),
    PREF_DEFAULT(outputRun.noLayoutWindow, Number(1)),
    PREF_DEFAULT(outputRun.preprocessOnce, Number(1)),
    PREF_DEFAULT(outputRun.consecutiveNumbering, Number(1)),
    PREF_DEFAULT(outputRun.showProgress, Number(1)),
    PREF_DEFAULT(outputRun.skipFlaggedPageSets, Number(0)),
    PREF_DEFAULT(outputRun.reserved9581, Number(1)),
    PREF_DEFAULT(outputRun.showSecondProgress, Number(0)),
    PREF_DEFAULT(outputRun.copyDocumentFonts, Number(1)),
    PREF_DEFAULT(passRecordCountWithOutputRun, Number(1)),
    PREF_DEFAULT(outputRunRecordCount, Number(2500)),
    PREF_DEFAULT(oversetHandling, Number(1)),
    PREF_DEFAULT(missingPictureHandling, Number(1)),
    PREF_DEFAULT(errorHandling.dialogOption, Number(1)),
    PREF_DEFAULT(errorHandling.requestOption, Number(1)),
    PREF_DEFAULT(outputMarkerString, Text("!")),
    PREF_DEFAULT(errorHandlingSetting, Number(2)),
    PREF_DEFAULT(searchIn.dataFileFolder, Number(1)),
    PREF_DEFAULT(searchIn.documentFolder, Number(1)),
    PREF_DEFAULT(searchIn.folderList, Number(0)),
    PREF_DEFAULT(searchIn.subfolders, Number(1)),
    PREF_DEFAULT(searchPaths, Cleared()),
    PREF_DEFAULT(rulesRequestSwitch, Number(0)),
    PREF_DEFAULT(applyRulesToLinkValues, Number(1)),
    PREF_DEFAULT(merge.fillWarning, Number(0)),
    PREF_DEFAULT(merge.reportedOption, Number(1)),
    PREF_DEFAULT(merge.noDataForBlankRecords, Number(1)),
    PREF_DEFAULT(documentWalk.walkPlacedItems, Number(1)),
    PREF_DEFAULT(documentWalk.groupedPictureImport, Number(1)),
    PREF_DEFAULT(documentWalk.mergeGroupedPictureLinks, Number(1)),
    PREF_DEFAULT(documentWalk.previewTagFileText, Number(0)),
    PREF_DEFAULT(missingFileQuestionSwitch, Number(1)),
    PREF_DEFAULT(previewWindowX, Number(-1)),
    PREF_DEFAULT(previewWindowY, Number(-1)),
    PREF_DEFAULT(mostIndexFilesKept, Number(100)),
    PREF_DEFAULT(encodingSniffByteCount, Number(-1)),
    PREF_DEFAULT(dataFileEngineSetting, Number(-1)),
    PREF_DEFAULT(savedProductMode, Number(-1)),
    PREF_DEFAULT(dataSourceSwitch, Number(0)),
    PREF_DEFAULT(dataSourceSetting, Number(0)),
    PREF_DEFAULT(secondDataSourceSwitch, Number(0)),
    PREF_DEFAULT(secondDataSourceSetting, Number(0)),
    PREF_DEFAULT(keyChange.reportedOption, Number(1)),
    PREF_DEFAULT(keyChange.proofAfterChange, Number(0)),
    PREF_DEFAULT(oversetReportOn, Number(0)),
    PREF_DEFAULT(savedMergeMode.useDocumentDefinition, Number(1)),
    PREF_DEFAULT(savedMergeMode.trimPlaceholderKeys, Number(0)),
    PREF_DEFAULT(savedMergeMode.framesFirst, Number(1)),
    PREF_DEFAULT(savedMergeMode.skipOffPageItems, Number(1)),
    PREF_DEFAULT(savedPricingMode.useDocumentDefinition, Number(0)),
    PREF_DEFAULT(savedPricingMode.trimPlaceholderKeys, Number(1)),
    PREF_DEFAULT(savedPricingMode.framesFirst, Number(0)),
    PREF_DEFAULT(savedPricingMode.skipOffPageItems, Number(0)),
    PREF_DEFAULT(linkPanelButtonLayout, Number(0)),
    PREF_DEFAULT(pdfCropOption, Number(0)),
    PREF_DEFAULT(pdfTransparentBackground, Number(1)),
    PREF_DEFAULT(pdfOmitMissingPage, Number(0)),
    PREF_DEFAULT(trimFieldSpaces, Number(1)),
    PREF_DEFAULT(display.tagEndMarks, Number(1)),
    PREF_DEFAULT(display.dataTags, Number(1)),
    PREF_DEFAULT(display.fieldListsByNumber, Number(0)),
    PREF_DEFAULT(layerTableEnabled, Number(0)),
    PREF_DEFAULT(layerTableInAssetRuns, Number(0)),
    PREF_DEFAULT(keepExistingRules, Number(0)),
    PREF_DEFAULT(priceStylesInMergeMode, Number(0)),
    PREF_DEFAULT(separateTrailingPriceText, Number(0)),
    PREF_DEFAULT(keepNoMatchStatus, Number(0)),
    PREF_DEFAULT(firstBatchReportSwitch, Number(1)),
    PREF_DEFAULT(reportSetting, Number(2)),
    PREF_DEFAULT(runWalkScope, Number(0)),
    PREF_DEFAULT(variableLinkReportScope, Number(0)),
    PREF_DEFAULT(batchUsesDocumentDefinition, Number(1)),
    PREF_DEFAULT(batchDefinitionName, Text("Document")),
    PREF_DEFAULT(layers.reserved20545, Number(0)),
    PREF_DEFAULT(layers.skipHiddenLayers, Number(1)),
    PREF_DEFAULT(processTarget, Number(0)),
    PREF_DEFAULT(secondBatchReportSwitch, Number(1)),
    PREF_DEFAULT(reportFormat, Number(1)),
    PREF_DEFAULT(reportColumns, Bytes({1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1})),
    PREF_DEFAULT(reportSortOrder, Number(1)),
    PREF_DEFAULT(reportWholeValueTexts, Number(1)),
    PREF_DEFAULT(reportFileType, Text("ttxt")),
    PREF_DEFAULT(reportUnassignedKeys, Number(0)),
    PREF_DEFAULT(reserved20578, Number(0)),
    PREF_DEFAULT(reportListWithoutColumns, Number(0)),
    PREF_DEFAULT(reportByteOrderMark, Number(0)),
    PREF_DEFAULT(reportMatch.keptOption, Number(1)),
    PREF_DEFAULT(reportMatch.prefixMatchesFieldDataOnly, Number(1)),
    PREF_DEFAULT(reportSettings, Each(2)),
    PREF_DEFAULT(reportExport.keptOption20594, Number(0)),
    PREF_DEFAULT(reportExport.keptOption20595, Number(1)),
    PREF_DEFAULT(reportExport.keptOption20596, Number(1)),
    PREF_DEFAULT(reportExport.reserved20597, Number(1)),
    PREF_DEFAULT(reportExport.keptOption20598, Number(1)),
    PREF_DEFAULT(reportExport.matchFieldData, Number(1)),
    PREF_DEFAULT(reportValues.includeLockedLinks, Number(0)),
    PREF_DEFAULT(reportValues.matchAuxKeys, Number(1)),
    PREF_DEFAULT(sharedFieldValues, Number(1)),
    PREF_DEFAULT(reportFieldNumberInEmptyCells, Number(0)),
    PREF_DEFAULT(batch.runInProgress, Number(0)),
    PREF_DEFAULT(batch.addNameSuffix, Number(1)),
    PREF_DEFAULT(batchSuffix, Text(".P")),
    PREF_DEFAULT(batchRunOption, Number(0)),
    PREF_DEFAULT(mergePasses.batchDefinitionChoice, Number(2)),
    PREF_DEFAULT(mergePasses.batchAlertMissingDefinition, Number(1)),
    PREF_DEFAULT(mergePasses.batchReportOption, Number(0)),

    PREF_DEFAULT(keyKeepDigitsOnly, Number(0)),
    PREF_DEFAULT(keyKeepLettersOnly, Number(0)),
    PREF_DEFAULT(keyTextOptionsOn, Number(0)),
    PREF_DEFAULT(keyPrefixMode, Number(1)),
    PREF_DEFAULT(keyPrefix, Cleared()),
    PREF_DEFAULT(keySuffixMode, Number(1)),
    PREF_DEFAULT(keySuffix, Cleared()),
    PREF_DEFAULT(trimLeadingDollar, Number(0)),
    PREF_DEFAULT(numericKeyTrimming, Number(1)),
    PREF_DEFAULT(linkPanelColumnCount, Number(20)),
    PREF_DEFAULT(auxKeyCollectionMode, Number(3)),
    PREF_DEFAULT(sequenceOperation, Number(1)),
    PREF_DEFAULT(skipSingleCellRows, Number(0)),

    PREF_DEFAULT(placeholderSearchReplace, Cleared()),
    PREF_DEFAULT(placeholderSearchReplace.keyNameOperation, Number(1)),
    PREF_DEFAULT(placeholderSearchReplace.additionalKeyNamesOperation, Number(1)),
    PREF_DEFAULT(placeholderSearchReplace.matchCase, Number(1)),

    PREF_DEFAULT(reserved22248, Bytes({1, 1, 1})),
    PREF_DEFAULT(fileExtension, Text(".eps")),
    PREF_DEFAULT(linkPanelKeyChoice, Number(1)),
    PREF_DEFAULT(assignPhNotesMode, Number(1)),
    PREF_DEFAULT(searchKey.askForSearchKey, Number(1)),
    PREF_DEFAULT(searchKey.reserved23361, Number(1)),
    PREF_DEFAULT(firstRecordHoldsFieldNames, Number(1)),
    PREF_DEFAULT(mergeDialogSwitch, Number(1)),
    PREF_DEFAULT(mergeResultsCode, Number(1)),
    PREF_DEFAULT(mergeDialogSetting, Number(1)),
    PREF_DEFAULT(reserved23372, Bytes({0, 1})),
    PREF_DEFAULT(restoreRecordRange, Number(0)),
    PREF_DEFAULT(preflightRangeAsText, Number(0)),
    PREF_DEFAULT(rangeFirst, Number(0)),
    PREF_DEFAULT(rangeLast, Number(0)),
    PREF_DEFAULT(stepCount, Number(1)),
    PREF_DEFAULT(preflightRangeText, Cleared()),
    PREF_DEFAULT(jobOutputSetting, Number(1)),
    PREF_DEFAULT(reserved23652, Bytes({0, 1})),
    PREF_DEFAULT(copiesSwitch, Number(0)),
    PREF_DEFAULT(copiesName, Text("Copies")),
    PREF_DEFAULT(jobNameSwitch, Number(0)),
    PREF_DEFAULT(jobNameName, Text("Job Name")),
    PREF_DEFAULT(copyFitSwitch, Number(0)),
    PREF_DEFAULT(copyFitName, Text("dravel")),
    PREF_DEFAULT(currentJobOutputKind, Number(0)),

    PREF_DEFAULT(documentSwitch, Number(1)),
    PREF_DEFAULT(documentSwitchPair, Bytes({1, 1})),
    PREF_DEFAULT(documentLimit, Number(99)),
    PREF_DEFAULT(reserved25368, Bytes({1, 0, 1, 0})),
    PREF_DEFAULT(documentOptionValues, Bytes({1, 0, 2, 13})),
    PREF_DEFAULT(documentOptionCount, Number(10)),
    PREF_DEFAULT(documentOptionSetting, Number(1)),
    PREF_DEFAULT(defaultName, Text("Untitled")),
    PREF_DEFAULT(dataPreview.updateOnMove, Number(1)),
    PREF_DEFAULT(dataPreview.oversetCheck, Number(1)),
    PREF_DEFAULT(sequenceModes.order, Number(1)),
    PREF_DEFAULT(sequenceModes.itemFilter, Number(1)),
    PREF_DEFAULT(sequenceModes.scope, Number(1)),
    PREF_DEFAULT(sequenceNumbers.first, Number(1)),
    PREF_DEFAULT(sequenceNumbers.increment, Number(1)),
    PREF_DEFAULT(sequenceNumbers.gridSize, Number(72)),
    PREF_DEFAULT(sequence.proofEachItem, Number(0)),
    PREF_DEFAULT(sequence.restartEachPage, Number(0)),
    PREF_DEFAULT(sequence.keepGroupsWhole, Number(1)),
    PREF_DEFAULT(savedRecordRanges, Cleared()),
    PREF_DEFAULT(jobStartText, Cleared()),
    PREF_DEFAULT(currentJob, Cleared()),
    PREF_DEFAULT(numbering, Cleared()),
    PREF_DEFAULT(numberingWidth, Number(0)),
    PREF_DEFAULT(keywordLinkFillCharacter, Number('0')),
    PREF_DEFAULT(labelSort.columns, Number(1)),
    PREF_DEFAULT(labelSort.rows, Number(1)),
    PREF_DEFAULT(labelSort.sequence, Number(0)),
    PREF_DEFAULT(labelSortSpreadBlanks, Number(1)),
    PREF_DEFAULT(labelSortReverse, Number(0)),
    PREF_DEFAULT(labelSortFlag, Number(0)),
    PREF_DEFAULT(labelSortKept, Number(0)),
    PREF_DEFAULT(recordDuplicationOn, Number(0)),
    PREF_DEFAULT(duplicationSource, Number(0)),
    PREF_DEFAULT(duplicationCopies, Number(1)),
    PREF_DEFAULT(duplicationLinkName, Cleared()),
    PREF_DEFAULT(shareClonesOfEqualPlacements, Number(0)),
    // A rule's defaults: the kinds, an empty compare string (its first byte; the rest keeps its bytes) and context 0.
    PREF_DEFAULT(variableTableRuleDefaults.criterion.kind, Number(1)),
    PREF_DEFAULT(variableTableRuleDefaults.criterion.text[0], Number(0)),
    PREF_DEFAULT(variableTableRuleDefaults.criterion.context, Number(0)),
    PREF_DEFAULT(variableTableRuleDefaults.action.kind, Number(4)),
    PREF_DEFAULT(variableTableRuleDefaults.action.text[0], Number(0)),
    PREF_DEFAULT(variableTableRuleDefaults.action.context, Number(0)),
    PREF_DEFAULT(actionFrameRuleDefaults.criterion.kind, Number(1)),
    PREF_DEFAULT(actionFrameRuleDefaults.criterion.text[0], Number(0)),
    PREF_DEFAULT(actionFrameRuleDefaults.criterion.context, Number(0)),
    PREF_DEFAULT(actionFrameRuleDefaults.action.kind, Number(1)),
    PREF_DEFAULT(actionFrameRuleDefaults.action.text[0], Number(0)),
    PREF_DEFAULT(actionFrameRuleDefaults.action.context, Number(0)),
    PREF_DEFAULT(tailSwitch, Number(0)),
    PREF_DEFAULT(tailSecondValue, Number(0)),
    PREF_DEFAULT(reserved31844, Number(0)),

    // The four per-mode switches take the mode's values (mirrored by savedMergeMode and savedPricingMode);
    // the other merge-mode defaults are written only in merge mode.
    PREF_DEFAULT(useDocumentDefinition, Number(1), When::kMergeMode),
    PREF_DEFAULT(trimPlaceholderKeys, Number(0), When::kMergeMode),
    PREF_DEFAULT(framesFirst, Number(1), When::kMergeMode),
    PREF_DEFAULT(skipOffPageItems, Number(1), When::kMergeMode),
    PREF_DEFAULT(useDocumentDefinition, Number(0), When::kPricingMode),
    PREF_DEFAULT(trimPlaceholderKeys, Number(1), When::kPricingMode),
    PREF_DEFAULT(framesFirst, Number(0), When::kPricingMode),
    PREF_DEFAULT(skipOffPageItems, Number(0), When::kPricingMode),
    PREF_DEFAULT(askMissingFileOncePerRun, Number(1), When::kMergeMode),
    PREF_DEFAULT(verifyDataFile, Number(1), When::kMergeMode),
    PREF_DEFAULT(linkPanelExpanded, Number(1), When::kMergeMode),
    PREF_DEFAULT(linkPanelSize, Number(0x1000000), When::kMergeMode),  // 256.0 in 16.16 fixed point

    // Only a full reset: the start-up switches, the selected output kind and the output driver table, which
    // holds the host's PostScript entry alone until drivers register.
    PREF_DEFAULT(companions, Cleared(), When::kFullReset),
    PREF_DEFAULT(session.reserved20464, Number(1), When::kFullReset),
    PREF_DEFAULT(session.reserved20465, Number(0), When::kFullReset),
    PREF_DEFAULT(session.reserved20466, Number(0), When::kFullReset),
    PREF_DEFAULT(session.reserved20467, Number(0), When::kFullReset),
    PREF_DEFAULT(sessionSetting, Number(0), When::kFullReset),
    PREF_DEFAULT(selectedOutputKind, Number(kHostPostScriptOutputKind), When::kFullReset),
    PREF_DEFAULT(outputDrivers, Cleared(), When::kFullReset),
    PREF_DEFAULT(outputDrivers[0].outputKind, Number(kHostPostScriptOutputKind), When::kFullReset),
    PREF_DEFAULT(outputDrivers[0].registeredValue3, Number(1), When::kFullReset),
    PREF_DEFAULT(outputDrivers[0].displayName, RawText(kPostScriptEntryName), When::kFullReset),
    PREF_DEFAULT(outputDrivers[0].moduleCode, Number(0), When::kFullReset),
};

#undef PREF_DEFAULT

// ---- Values the engine takes as counts and sizes
//
// A file of this plug-in and version is taken as it stands, but a field the engine uses as a count or a size is
// checked: one out of its range falls back to its default (the row of the table above), with a warning.
struct PrefRange {
    const char* name;  // as the warning names it
    size_t offset;     // of an LEInt32 of the record
    // Both ends belong to the range.
    int32_t min;
    int32_t max;
    bool minusOneAllowed;  // -1 has a meaning of its own
};
// Each field here needs a Number row in kPrefDefaults, or its fallback would be 0, which lies
// below both minimums. The defaults now are 100 and -1, and both pass their own row, so a repaired
// record is not repaired again at the next read.
constexpr PrefRange kPrefRanges[] = {
    // Fewer than one would make the pruning delete the index file made just now.
    {"most index files kept", offsetof(MergePrefsRecord, mostIndexFilesKept), 1, INT32_MAX, false},
    // -1 reads the whole file; 0 would read nothing and never ask about an encoding.
    {"bytes read to classify a data file", offsetof(MergePrefsRecord, encodingSniffByteCount), 1, INT32_MAX, true},
};

// The default of the table for the field at that offset.
int32_t DefaultNumberAt(size_t offset)
{
    // The first Number row at the offset answers, whatever its condition. The kind is tested as
    // well, because a cleared field and its first part can start at the same offset, and the
    // clearing row comes first.
    for (const PrefDefault& d : kPrefDefaults) {
        if (d.field.offset == offset && d.value.kind == ValueKind::kNumber) return d.value.number;
    }
    // No Number row starts at this offset.
    return 0;
}

// ---- Writing a default

// Clears the whole slot, then writes the length-prefixed text, cut to the slot.
void SetSlotBytes(uint8_t* slot, size_t size, std::string_view bytes)
{
    // Without this, the end of a longer earlier text would stay in the slot behind the new one and
    // be saved with it.
    std::memset(slot, 0, size);
    // The shortest of three limits: the text, the slot less its length byte, and 255, the most
    // that one length byte can count. A 300-byte text keeps 63 bytes in a 64-byte slot and 255 in
    // a 400-byte one.
    const size_t length = std::min({bytes.size(), size - 1, size_t{255}});
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, bytes.data(), length);
}

// Writes one number, or one element of an array, at a byte address. It is built in a local LEInt16
// or LEInt32 and copied as bytes, so the address needs no alignment and the byte order is the one
// the type's Set gives. The narrowing casts lose nothing, because MakeDefault has checked the
// range of each row.
void WriteNumber(uint8_t* at, FieldType type, int32_t value)
{
    switch (type) {
    case FieldType::kByte: *at = static_cast<uint8_t>(value); break;
    case FieldType::kInt16:
    case FieldType::kInt16s: {
        LEInt16 number;
        number.Set(static_cast<int16_t>(value));
        std::memcpy(at, number.bytes, sizeof number.bytes);
        break;
    }
    case FieldType::kInt32:
    case FieldType::kInt32s: {
        LEInt32 number;
        number.Set(value);
        std::memcpy(at, number.bytes, sizeof number.bytes);
        break;
    }
    // Not reached from the table: ValueFits admits no number for the remaining types.
    default: break;
    }
}

// Writes by offset and size, so one function serves fields of all types. It relies on the
// compile-time check of the row and does not look at the row's condition, which the caller must
// have tested with DefaultApplies.
void WriteDefault(MergePrefsRecord& r, const PrefDefault& d)
{
    uint8_t* at = reinterpret_cast<uint8_t*>(&r) + d.field.offset;
    const size_t size = d.field.size;
    const DefaultValue& value = d.value;
    switch (value.kind) {
    case ValueKind::kNumber: WriteNumber(at, d.field.type, value.number); break;
    case ValueKind::kEach: {
        // The field's size covers the whole array, so the loop goes on by element size: with
        // 4-byte elements, a 12-byte field takes three writes.
        const size_t step = d.field.type == FieldType::kInt16s ? sizeof(LEInt16) : sizeof(LEInt32);
        for (size_t i = 0; i < size; i += step) WriteNumber(at + i, d.field.type, value.number);
        break;
    }
    // Copies the bytes listed, not the field's size. If the field is longer, its remaining bytes
    // keep their values in a partial reset and are 0 after a full one.
    case ValueKind::kBytes: std::memcpy(at, value.bytes, value.count); break;
    case ValueKind::kText:
        // Fixed texts such as ".pdf" are marked as not to be translated, so they are not taken for
        // string keys. They are then converted from UTF-8 to the platform's encoding.
        SetSlotBytes(at, size, PMString(value.text, PMString::kDontTranslateDuringCall).GetPlatformString());
        break;
    // No conversion, since the bytes are in the platform's encoding already; passing them through
    // the UTF-8 path would misread 0xAE. The text ends at its first zero byte.
    case ValueKind::kRawText: SetSlotBytes(at, size, value.text); break;
    // Looked up while the reset runs, and the resulting text is what the record stores. A later
    // change of language does not alter it until another reset writes the row again.
    case ValueKind::kTranslated: SetSlotBytes(at, size, TranslateKey(value.text).GetPlatformString()); break;
    case ValueKind::kCleared: std::memset(at, 0, size); break;
    }
}

// The product mode counts in partial resets too, and a full reset still leaves out the rows of the
// other mode. A full reset in pricing mode, for example, writes trimPlaceholderKeys as 1 but skips
// the linkPanelSize row, so that field stays 0 from the clearing.
bool DefaultApplies(When when, bool fullReset, ProductMode productMode)
{
    switch (when) {
    case When::kAlways: return true;
    case When::kFullReset: return fullReset;
    case When::kMergeMode: return productMode == ProductMode::kMerge;
    case When::kPricingMode: return productMode == ProductMode::kPricing;
    }
    return false;
}

// ---- Reading and writing the file

bool ReadRecordBytes(const IDFile& file, Ptr block, size_t& got)
{
    // Set before the file is opened, so the count is 0 whenever the answer is false.
    got = 0;
    auto stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) return false;
    // Asks for one record at most, and the block must have room for it. A shorter file gives a
    // smaller count, which ReadMergePrefs tests; bytes beyond the record in a longer file are not
    // noticed.
    got = stream->XferByte(reinterpret_cast<uint8_t*>(block), kMergePrefsRecordSize);
    stream->Close();
    return true;
}

}  // namespace

// Leaves the record all zeros, which is not the same as its defaults: the switches are off and the
// texts empty until ReadMergePrefs or ResetMergePrefsToDefaults fills it. The mode goes back to
// merge here and the separate product-mode state is reset along with it.
void MergePrefsState::Reset()
{
    std::memset(&record, 0, sizeof record);
    productMode = ProductMode::kMerge;
    GetProductModeState().Reset();
}

// Gives the shared record itself, not a copy. A change through the reference counts at once for
// all users of the record, but reaches the file only when SaveMergePrefs is called.
MergePrefsRecord& GetMergePrefs()
{
    return GetMergePrefsState().record;
}

// Works on the record and mode it is given and touches neither the shared state nor the file. With
// kAll the record is zeroed first, so nothing old survives. With another value, fields without a
// row and those of the kFullReset rows, such as the output driver table and the selected output
// kind, stay as they are.
void ResetMergePrefsToDefaults(MergePrefsRecord& r, PrefsReset keep, ProductMode productMode)
{
    const bool fullReset = keep == PrefsReset::kAll;
    // Has to come before the rows; afterwards it would wipe the defaults just written.
    if (fullReset) std::memset(&r, 0, sizeof r);
    for (const PrefDefault& d : kPrefDefaults) {
        if (DefaultApplies(d.when, fullReset, productMode)) WriteDefault(r, d);
    }
}

// The form for the shared record. It takes the product mode from the same state, so the mode has
// to be right before the call. Only memory changes; saving is left to the caller.
void ResetMergePrefsToDefaults(PrefsReset keep)
{
    MergePrefsState& state = GetMergePrefsState();
    ResetMergePrefsToDefaults(state.record, keep, state.productMode);
}

// The version must be equal, not just recent enough: a record of another version is refused, not
// converted. A record alone does not show how many of its bytes came from the file, so
// ReadMergePrefs tests the count separately.
bool IsMergePrefsRecordCurrent(const MergePrefsRecord& record)
{
    return IsPrefsName(record.header.pluginName, kMergePrefsPlugInName) &&
           record.header.version.Get() == kMergePrefsVersion;
}

// Reading and saving both get their file here, so a change of the name or the extension reaches
// both together. Settings stored under the former name would then no longer be found.
IDFile GetMergePrefsFile()
{
    return GetConfigFile(std::string(kMergePrefsPlugInName) + kMergePrefsFileExtension);
}

// Corrects the record in place, with one warning for each field replaced. The answer tells the
// caller that the record now differs from the file it came from; nothing is saved here.
bool RepairMergePrefsRanges(MergePrefsRecord& record)
{
    bool repaired = false;
    for (const PrefRange& range : kPrefRanges) {
        auto* field = reinterpret_cast<LEInt32*>(reinterpret_cast<uint8_t*>(&record) + range.offset);
        const int32_t value = field->Get();
        // The value -1 lies below both minimums, so it needs a test of its own. With the present
        // rows, 0 as mostIndexFilesKept becomes 100, and -5 as encodingSniffByteCount becomes -1,
        // while a stored -1 stays in the second field and is replaced in the first.
        if ((value >= range.min && value <= range.max) || (range.minusOneAllowed && value == -1)) continue;
        const int32_t fallback = DefaultNumberAt(range.offset);
        field->Set(fallback);
        // The rejected value was read before the field was overwritten, so the message can show
        // both the old number and the new one.
        CAlert::WarningAlert(TranslateKey(kMergePrefsValueOutOfRangeKey, range.name, std::to_string(value),
                                          std::to_string(fallback)));
        repaired = true;
    }
    return repaired;
}

// Fills the shared record from the file, or with defaults when the file cannot be used. The answer
// is 0 on each path, so a caller cannot tell from it which happened; the user learns of it by a
// warning. After a fallback the defaults are saved under the same name, so the settings of a
// refused file are not kept.
int16_t ReadMergePrefs()
{
    MergePrefsState& state = GetMergePrefsState();
    const IDFile file = GetMergePrefsFile();

    // Cleared, so that a short file never leaves unread bytes behind in the block.
    Ptr block = MemNewPtrClear(kMergePrefsRecordSize);
    if (block != nullptr) {
        size_t got = 0;
        const bool opened = ReadRecordBytes(file, block, got);
        // A file that cannot be opened or holds no bytes leads to the defaults without a warning,
        // as when no preferences exist yet.
        if (opened && got > 0) {
            MergePrefsRecord stored;
            // Copies a full record even after a short read, which works because the block has the
            // full size and is zero behind the bytes read. The separate copy keeps the shared
            // record unchanged until the size, name and version are known to fit.
            std::memcpy(&stored, block, sizeof stored);
            // A file cut short is damaged even when its header is right: its record is not taken.
            if (got == kMergePrefsRecordSize && IsMergePrefsRecordCurrent(stored)) {
                // Taken over before the repair, because the repair works on the shared record and
                // SaveMergePrefs writes that one, not the local copy.
                state.record = stored;
                MemDisposePtr(block);
                // A value out of its range was replaced by its default: the file is written with it.
                if (RepairMergePrefsRanges(state.record)) SaveMergePrefs();
                return 0;
            }
            // The version can be judged only when the whole header was read. A full header with
            // version -1 leads to the defaults silently. A file shorter than the header brings the
            // warning, and so does a refused record with another version, even the current one if
            // the file is cut short.
            const bool versionKnown = got >= sizeof(PrefsRecordHeader);
            if (!versionKnown || stored.header.version.Get() != -1) CAlert::WarningAlert(PMString(kMergePrefsMismatchKey));
        }
        // The successful path has freed the block itself and returned, so it is freed once on
        // either way.
        MemDisposePtr(block);
    }

    // A full reset, so nothing the shared record held before this call is mixed with the defaults.
    // The rows for one mode follow the product mode in the state at this moment.
    ResetMergePrefsToDefaults(PrefsReset::kAll);
    state.record.tailSwitch = 0;
    // With the defaults stored, the next read finds a current record and does not repeat the
    // warning.
    SaveMergePrefs();
    return 0;
}

// Writes the shared record as it lies in memory, in one piece and with no conversion, so a change
// of the record's layout is also a change of the file format and needs a new version number. The
// answer is false when the file cannot be opened for writing; otherwise it is that of Close.
bool SaveMergePrefs()
{
    const IDFile file = GetMergePrefsFile();
    auto stream = StreamUtil::CreateFileStreamWrite(file);
    if (!stream) return false;
    auto* bytes = reinterpret_cast<uint8_t*>(&GetMergePrefsState().record);
    // A short transfer marks the stream as failed instead of returning here, so Close still runs
    // and its answer becomes the result.
    if (stream->XferByte(bytes, kMergePrefsRecordSize) != kMergePrefsRecordSize)
        stream->SetStreamState(IPMStream::StreamState::kFailure);
    return stream->Close();
}

// The first entry of the kind answers. With the defaults, kind 3 gives ".pdf" with length 4, and
// kind 6 has no entry, so the text comes back empty with kOutputExtensionNotFoundCode. Free
// entries have kind 0, so asking for 0 finds one, if there is any, and gives an empty text with
// the answer 0. Null may be passed to learn just whether the kind is there; a buffer must be as
// large as the entry's extension field.
int32_t GetOutputFileExtension(const MergePrefsRecord& record, int32_t outputKind, uint8_t* extension)
{
    for (const OutputExtensionEntry& entry : record.outputExtensions) {
        if (entry.outputKind.Get() != outputKind) continue;
        if (extension != nullptr) {
            // The length byte can come from a file, so it is limited to what the field holds: a
            // stored 200 in a 16-byte field would copy 15 bytes.
            const uint8_t length = std::min<uint8_t>(entry.extension[0], sizeof entry.extension - 1);
            extension[0] = length;
            std::memcpy(extension + 1, entry.extension + 1, length);
        }
        return 0;
    }
    if (extension != nullptr) extension[0] = 0;
    return kOutputExtensionNotFoundCode;
}

// Gives the position in the table, so the caller can reach the entry in its own record; the first
// match counts, and -1 means none. After a full reset entry 0 has kHostPostScriptOutputKind, so
// that kind gives 0. Test the answer before using it as an index.
int FindOutputDriverEntry(const MergePrefsRecord& record, int32_t outputKind)
{
    for (int i = 0; i < kOutputDriverCount; ++i)
        if (record.outputDrivers[i].outputKind.Get() == outputKind) return i;
    return -1;
}

// Stores the text as zero-terminated UTF-8, unlike the length-prefixed slots of the default table.
// The area starts at jobStartText and is sized by kCustomRangeTextSize, not by that field, so it
// is addressed through the record's bytes.
void SetCustomRangeText(MergePrefsRecord& record, std::string_view utf8)
{
    // Stops the build if a change of the layout lets the area reach into currentJob, which the
    // clearing below would then overwrite.
    static_assert(offsetof(MergePrefsRecord, jobStartText) + kCustomRangeTextSize <=
                  offsetof(MergePrefsRecord, currentJob));
    uint8_t* area = reinterpret_cast<uint8_t*>(&record) + offsetof(MergePrefsRecord, jobStartText);
    // One byte stays free for the terminator, so a text of exactly kCustomRangeTextSize bytes
    // loses its last one.
    const size_t length = std::min(utf8.size(), kCustomRangeTextSize - 1);
    // Supplies the terminator and removes the rest of a longer earlier text; an empty text leaves
    // the area all zeros.
    std::memset(area, 0, kCustomRangeTextSize);
    std::memcpy(area, utf8.data(), length);
}
