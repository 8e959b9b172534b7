// The statuses of the PDF tools: signed 16-bit values, 0 for success, the failures between -6400 and -6751.
// A script sees the same number (the script result list carries the status sign-extended to 32 bits).
// Where several tools meet the same failure each keeps its own number, as their callers know them.
#pragma once

#include <cstdint>

constexpr int16_t kPdfToolOK = 0;

// Joining and page deletion.
constexpr int16_t kConcatNoInstance = -6700;
constexpr int16_t kConcatCannotOpenFirst = -6702;
constexpr int16_t kConcatNoPagesFromFirst = -6703;
constexpr int16_t kConcatCannotOpenSecond = -6704;  // also any later file of a longer join
constexpr int16_t kConcatNoPagesFromSecond = -6705;
constexpr int16_t kConcatPartsNoInstance = -6711;
constexpr int16_t kConcatPartsCannotOpen = -6713;
constexpr int16_t kConcatPartsCloseFailed = -6714;
constexpr int16_t kDeleteNoInstance = -6680;
constexpr int16_t kDeleteCannotOpen = -6682;
constexpr int16_t kPageToolCannotCreateOutput = -6683;
constexpr int16_t kPageToolCannotWriteOutput = -6684;
constexpr int16_t kDeletePageRangeFirst = -6686;  // a page-range parser code n (1 ... 8) is this minus n
constexpr int16_t kDeletePageRangeEmpty = -6687;
constexpr int16_t kDeletePageRangeInvalidCharacters = -6688;
constexpr int16_t kDeletePageRangeIncompleteSequence = -6689;
constexpr int16_t kDeletePageRangeOrder = -6690;
constexpr int16_t kDeletePageRangeInvalidNumber = -6691;
constexpr int16_t kDeletePageRangeDuplicatePages = -6692;
constexpr int16_t kDeletePageRangeNoPageNumbers = -6693;
constexpr int16_t kDeletePageRangePageZero = -6694;
constexpr int16_t kDeletePageRangeOther = -6695;
constexpr int16_t kDeletePageDoesNotExist = -6696;
// The document-part check of a source on its own.
constexpr int16_t kPartsCheckNoInstance = -6665;
constexpr int16_t kPartsCheckCannotOpen = -6667;
constexpr int16_t kPartsCheckCloseFailed = -6669;

// Imposition templates.
constexpr int16_t kTemplateOpenedFileMissing = -6490;
constexpr int16_t kTemplateCannotOpenForImposing = -6432;
constexpr int16_t kTemplateCannotOpenForEditing = -6630;
constexpr int16_t kTemplateNoInstance = -6470;
constexpr int16_t kTemplateCatalogueNotImported = -6473;
constexpr int16_t kTemplatePagesNotImported = -6474;
constexpr int16_t kEmbeddedFileNotFound = -6413;
constexpr int16_t kEmbeddedFileUnreadable = -6414;
constexpr int16_t kEmbeddedFileNoMemory = -6415;
constexpr int16_t kEmbeddedFileCannotDelete = -6719;
constexpr int16_t kTemplateJsonInvalid = -6441;
constexpr int16_t kTemplateNoMemory = -6450;
constexpr int16_t kTemplatePageNotImported = -6452;
constexpr int16_t kTemplatePageNotEditable = -6453;
// Missing keys of the template JSON (the first missing key wins) and counts that do not match.
constexpr int16_t kTemplateMissingJSONID = -6600;
constexpr int16_t kTemplateMissingPageCount = -6601;
constexpr int16_t kTemplateMissingDuplex = -6602;
constexpr int16_t kTemplateMissingRows = -6603;
constexpr int16_t kTemplateMissingColumns = -6604;
constexpr int16_t kTemplateMissingPages = -6605;
constexpr int16_t kTemplateNoPages = -6606;
constexpr int16_t kTemplateMissingPageWidth = -6607;
constexpr int16_t kTemplateMissingPageHeight = -6608;
constexpr int16_t kTemplateMissingFrameCount = -6609;
constexpr int16_t kTemplateMissingFrames = -6610;
constexpr int16_t kTemplateMissingFrameSequence = -6611;
constexpr int16_t kTemplateMissingFrameTop = -6612;
constexpr int16_t kTemplateMissingFrameLeft = -6613;
constexpr int16_t kTemplateMissingFrameBottom = -6614;
constexpr int16_t kTemplateMissingFrameRight = -6615;
constexpr int16_t kTemplateMissingFrameRotation = -6616;
constexpr int16_t kTemplateMissingDescription = -6617;
constexpr int16_t kTemplateMissingPageName = -6618;
constexpr int16_t kTemplatePageCountMismatch = -6619;
constexpr int16_t kTemplateFrameCountMismatch = -6620;
constexpr int16_t kTemplateMissingVersion = -6621;
constexpr int16_t kTemplateMissingTimeStamp = -6622;
constexpr int16_t kTemplateMissingImposeType = -6623;
constexpr int16_t kTemplateMissingReverse = -6624;
constexpr int16_t kTemplateMissingSequencing = -6625;
constexpr int16_t kTemplateMissingPad = -6626;
constexpr int16_t kTemplateMissingPDFPreset = -6627;
constexpr int16_t kTemplateMissingSlugFrameCount = -6639;
constexpr int16_t kTemplateMissingSlugFrames = -6640;
constexpr int16_t kTemplateMissingSlugName = -6641;
constexpr int16_t kTemplateMissingSlugContent = -6642;
constexpr int16_t kTemplateMissingSlugTop = -6643;
constexpr int16_t kTemplateMissingSlugLeft = -6644;
constexpr int16_t kTemplateMissingSlugBottom = -6645;
constexpr int16_t kTemplateMissingSlugRight = -6646;
constexpr int16_t kTemplateMissingSlugRotation = -6647;
constexpr int16_t kTemplateMissingSlugXPos = -6648;
constexpr int16_t kTemplateMissingSlugYPos = -6649;
constexpr int16_t kTemplateMissingSlugBBoxTop = -6650;
constexpr int16_t kTemplateMissingSlugBBoxLeft = -6651;
constexpr int16_t kTemplateMissingSlugBBoxBottom = -6652;
constexpr int16_t kTemplateMissingSlugBBoxRight = -6653;

// The imposition engine.
constexpr int16_t kImposeCannotOpenSource = -6501;
constexpr int16_t kImposeOddGroupForCellStacks = -6750;
constexpr int16_t kImposeOddGroupForStacks = -6751;
constexpr int16_t kImposeNoFramesLayer = -6744;
constexpr int16_t kImposeLayerBase = -6729;  // a layer code k (-1 ... -13) is this plus k
constexpr int16_t kImposeCellBeyondFrames = -6460;
constexpr int16_t kImposeSourcePageNotImported = -6461;
constexpr int16_t kImposeSourcePageNotPlaced = -6462;
constexpr int16_t kImposeLayerNotPlaced = -6463;
constexpr int16_t kImposeSourcePageNoMediaBox = -6464;
constexpr int16_t kImposeTemplateFileNotRemoved = -6476;
constexpr int16_t kImposeTooManyTemplateFiles = -6477;
constexpr int16_t kImposeCannotCreateOutput = -6434;
constexpr int16_t kImposeCannotWriteOutput = -6435;
// Jobs the engine refuses because their numbers cannot make sheets (no statuses of their own before).
constexpr int16_t kImposeSheetWithoutSize = -6743;       // a template page of width or height not above 0
constexpr int16_t kImposeBadCellSequence = -6745;        // a cell sequence below 1, or more than 10,000 positions
constexpr int16_t kImposeNoRowsOrColumns = -6746;        // cut-and-stack by rows or columns without both
constexpr int16_t kImposeCreepWithOneSheet = -6747;      // creep asked for a booklet of one sheet
constexpr int16_t kImposeJobTooLarge = -6748;            // the page order would pass 5,000,000 entries
constexpr int16_t kImposeBadParameters = -6749;          // an unknown kind, negative pages per group or stack

// Template fields.
constexpr int16_t kFieldsCannotCreateOutput = -6628;
constexpr int16_t kFieldsCannotWriteOutput = -6629;

// Page information and embedded files.
constexpr int16_t kInfoNoInstance = -6659;
constexpr int16_t kInfoCannotOpen = -6661;
constexpr int16_t kInfoCloseFailed = -6663;
constexpr int16_t kInfoNoMediaBox = -6664;
constexpr int16_t kGetEmbeddedNoInstance = -6410;
constexpr int16_t kGetEmbeddedCannotOpen = -6412;
constexpr int16_t kGetEmbeddedCloseFailed = -6416;
constexpr int16_t kSetEmbeddedNoInstance = -6400;
constexpr int16_t kSetEmbeddedCannotOpen = -6402;
constexpr int16_t kSetEmbeddedCannotCreateOutput = -6403;
constexpr int16_t kSetEmbeddedCannotWriteOutput = -6404;
constexpr int16_t kSetEmbeddedCannotDelete = -6405;
constexpr int16_t kSetEmbeddedCannotAttach = -6406;
constexpr int16_t kSetEmbeddedTooManyOfName = -6475;

// Text stamping.
constexpr int16_t kStampNoInstance = -6631;
constexpr int16_t kStampCannotOpen = -6633;
constexpr int16_t kStampJsonInvalid = -6634;  // not JSON, a member of the wrong type, or a page outside the file
constexpr int16_t kStampNoVersion = -6635;
constexpr int16_t kStampNoText = -6636;
constexpr int16_t kStampCannotCreateOutput = -6637;
constexpr int16_t kStampCannotWriteOutput = -6638;

// A sentence for a person, for messages of the command-line tool and logs ("unknown status" for others).
const char* PdfToolStatusText(int16_t status);
