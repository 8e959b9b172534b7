// The selectors of the catalogue-indexing companion Haskor ('AQMq'), a companion outside this suite that the main
// merge plug-in's menu addresses. Each request has only the argument area behind the second pointer (status
// preset -1018); the result comes back in the status word.
//
//   1370  presence test
//   1371  menu states: slots 0 to 4 point to one byte each (a front layout view, always 1, the tagger palette is
//         shown, the selection has a text target, always 1); a null pointer is skipped
//   1372  page proof of the front document's index
//   1373  build the index (with its dialog)
//   1374  show or hide the tagger palette
//   1375  import tags into the selection
//   1376  the preferences dialog
#pragma once

#include <cstdint>

#include "common/bus/SlotArguments.h"

enum class CatalogIndexSelector : int32_t {
    kPresence = 1370,
    kGetIndexMenuStates = 1371,
    kProofFrontDocumentIndex = 1372,
    kStartIndexBuild = 1373,
    kToggleTaggerPanel = 1374,
    kImportTagsIntoSelection = 1375,
    kOpenHaskorPrefsDialog = 1376,
};
constexpr int32_t SelectorNumber(CatalogIndexSelector selector) { return static_cast<int32_t>(selector); }

// The five menu entries that the main merge plug-in's menu sends (1372 to 1376).
constexpr bool IsCatalogIndexMenuRequest(int32_t selector)
{
    return selector >= SelectorNumber(CatalogIndexSelector::kProofFrontDocumentIndex) &&
           selector <= SelectorNumber(CatalogIndexSelector::kOpenHaskorPrefsDialog);
}

// ---- 1371: the five menu states, one byte each (a null pointer is skipped).
struct GetIndexMenuStatesRequest {
    uint8_t* frontLayoutView = nullptr;  // slot 0
    uint8_t* second = nullptr;           // slot 1: always 1
    uint8_t* taggerShown = nullptr;      // slot 2
    uint8_t* textTarget = nullptr;       // slot 3
    uint8_t* fifth = nullptr;            // slot 4: always 1
    template <typename Self, typename Wire>
    static void Fields(Self& self, Wire& wire)
    {
        wire.Slot(0, self.frontLayoutView);
        wire.Slot(1, self.second);
        wire.Slot(2, self.taggerShown);
        wire.Slot(3, self.textTarget);
        wire.Slot(4, self.fifth);
    }
    void Encode(uint8_t* a) const { busslots::EncodeFields(*this, a); }
    static GetIndexMenuStatesRequest Decode(const uint8_t* a)
    {
        return busslots::DecodeFields<GetIndexMenuStatesRequest>(a);
    }
};
