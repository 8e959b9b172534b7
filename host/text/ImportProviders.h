// The session's import filters (providers of kImportProviderService) in the host's order, found by format
// name, and the host's own three: "InDesign Tagged Text", "RTF Import Filter" and "Text Import Filter", asked in
// that order when the bytes decide.
#pragma once

#include <string>

#include "host/base/IPMStream.h"
#include "host/base/PMString.h"
#include "host/text/IImportProvider.h"

class ObjectModel;

namespace ImportProviders {

constexpr const char* kTaggedTextFormat = "InDesign Tagged Text";
constexpr const char* kRTFFormat = "RTF Import Filter";
constexpr const char* kTextFormat = "Text Import Filter";
// The most bytes an import filter reads from a stream.
constexpr size_t kMaxImportBytes = size_t(256) << 20;

int32_t Count();
// The nth provider with a reference added; nullptr when there is none.
IImportProvider* QueryNth(int32_t index);
// The index of the first provider that reports the format name; -1 when none does.
int32_t FindByFormatName(const PMString& name);
// The provider for the stream's bytes: the first that says they are its format, else the first that might read
// them; -1 when none can. Each is asked once, the stream standing at its start (it is rewound after each).
int32_t ChooseFor(IPMStream* stream);

// The rest of the stream, at most kMaxImportBytes; false when the stream fails or holds more.
bool ReadRest(IPMStream* stream, std::string& bytes, std::string* error = nullptr);
// Up to count bytes from the stream's position (a provider's look at the start of the bytes).
std::string Peek(IPMStream* stream, size_t count);

void RegisterImportProviders(ObjectModel& model);

}  // namespace ImportProviders
