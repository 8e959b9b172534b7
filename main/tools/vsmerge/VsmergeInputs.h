// What vsmerge's commands share: a run's record definition read from a DDF file (or made from a data file's first
// line), its data file indexed, the checks of a data file and a document against the definition, and the words of
// an engine status. Each says on standard error why it failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/tools/vsmerge/VsmergeArguments.h"

class IDocFileHandler;
struct RecordDefinition;
struct RecordDefinitionSet;
struct DataSourceSession;

namespace vsmerge {

// A length-prefixed string's bytes.
std::string Shown(const uint8_t* pstring);
// The words of an engine status: its numbered error text when it has one.
std::string StatusWords(int16_t status);

// Reads DDF text into a new set of the engine's sets named setName (the current set) and answers its definition
// called definitionName, or null after saying why (source names the text's origin in messages).
RecordDefinition* ParseDefinition(const std::string& text, const std::string& setNameText,
                                  const std::string& definitionName, const std::string& source,
                                  RecordDefinitionSet** setOut = nullptr);
// Before the run opens a document: the run's definition read from the DDF file (or made from the data file's first
// line) as LoadDefinition reads it, without its data file, and its set made current. A bad DDF file (unreadable,
// empty, not parsed, without the definition) stops the run here, and the definitions that the document's opening
// brings (its kept copy) go into the run's set, never into the user's record definitions. True with no DDF file;
// false after saying why.
bool ChooseRunDefinitions(const Arguments& a);
// Reads the definition of the DDF file (or makes it from the data file's first line) into the engine's sets and
// makes it current with DATA-FILE as its data file. Answers the definition, or null after saying why.
RecordDefinition* LoadDefinition(const Arguments& a);
// LoadDefinition with the data file's line ends checked, then DATA-FILE acquired as the definition's data.
// Answers the session, or null after saying why.
DataSourceSession* PrepareData(const Arguments& a, RecordDefinition** out);
// The document opened, then the run's definition loaded and its line ends checked (as chosen for the open document:
// a definition the document keeps becomes current as it opens); false after saying why, the document closed.
bool LoadDefinitionAndOpen(IDocFileHandler& files, const Arguments& a, RecordDefinition** definition, UIDRef& document);
// Opens the document (with a window or without); false after saying why.
bool OpenDocumentOrSay(IDocFileHandler& files, const std::string& path, UIDRef& document, bool window);

// The names of the variable links the document's text and frames use (platform bytes), each once.
std::vector<std::string> DocumentLinkNames(const UIDRef& document);
bool SameNameIgnoringCase(const std::string& a, const std::string& b);
// The quick road matches the document's links to the data file's fields by name: a document whose links no field
// matches, or with a link that no field matches, is refused with the names. True when every link has its field.
bool CheckLinksMatchFields(const Arguments& a, const UIDRef& document, const RecordDefinition* definition);
// A data file whose lines end otherwise than the definition's records is refused with both line ends.
bool CheckLineEnds(const Arguments& a, const RecordDefinition* definition);
// The data file indexed as the merge will use it: answers the count of data records (the line of field names not
// counted), or -1 after saying why.
int32_t CountDataRecords(const Arguments& a, RecordDefinition* definition, DataSourceSession** out);

}  // namespace vsmerge
