// The requests behind the companion script methods: copy fitting of a document's text ('AQMK' 901/902),
// assigning and reading a data frame ('RozG' 1354 and 1352), placing a grouped picture by file or by name ('AQME'
// 56 and 57), and the replaceable parameters of the HTTP data source ('AQML' 863) and of the ODBC data-source
// companion ('AQMj' 813). All carry the sender code 'AQMS' and answer by the general convention
// (AutomationBridge.h); copy fitting carries everything in its reply area instead of slots.
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// The copy-fitting request (FitRequestRecord, common/bus/CopyFitRequests.h): the preset, the page range, the two
// flags, the sender code and the document; the three counters are read back.
struct FitDocumentArguments {
    UIDRef document;
    bool taggedOnly = false;
    int16_t settings = 0;
    int16_t firstPage = 0;
    int16_t lastPage = 0;
    uint8_t ignoreWhiteSpace = 0;
    uint8_t proofMode = 0;
};

// The three counters are copied back whatever the result.
int16_t FitDocumentText(const FitDocumentArguments& arguments, int32_t counters[3]);

struct DataFrameTagArguments {
    UIDRef item;
    PMString tagID;
    int16_t frameType = 0;  // as sent: the script's value minus 1
    PMString frameName;
    int16_t scope = 0;  // as sent: the script's value minus 1
    int16_t matchName = 0;
    int16_t matchFile = 0;
    int16_t ignoreCase = 0;
};
int16_t AssignDataFrameTag(const DataFrameTagArguments& arguments);

// The four length-prefixed texts the receiver fills (slots 2 to 5), and whether the item carries a frame.
struct DataFrameTagAnswer {
    int16_t hasDataFrame = 0;
    uint8_t texts[4][256]{};
};
int16_t GetDataFrameTag(const UIDRef& item, DataFrameTagAnswer& answer);

// The script's arguments (their script names after each) and the request slots they fill
// (PlaceGroupedPictureRequest, common/bus/GroupedPictureRequests.h).
struct GroupedPictureArguments {
    UIDRef document;        // slot 0: the target document
    UIDRef frame;           // slot 1: the target frame (nil: none), in and out: the placed grouped picture
    int16_t action = 0;     // pact: the frame action
    uint8_t addPage = 0;    // addp: group with the frame
    int16_t position = 2;   // ipos: the place mode
    int32_t offset = -2;    // toff: the anchoring index in the frame's text
    int32_t selection = 0;  // tsel: the characters replaced there
    int32_t pageIndex = 0;  // file form only
};
int16_t PlaceGroupedPictureFile(const GroupedPictureArguments& arguments, const IDFile& file);
// The name is cut at 255 bytes.
int16_t PlaceGroupedPictureByName(const GroupedPictureArguments& arguments, const PMString& name);

// Name, value and description, each a length-prefixed text of at most 255 bytes.
int16_t SetHTTPReplaceableParameter(const PMString& name, const PMString& value, const PMString& description);
int16_t SetODBCReplaceableParameter(const PMString& name, const PMString& value, const PMString& description);
