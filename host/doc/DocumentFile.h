// The document file: the host's own format, a versioned JSON text (the host's native document extension,
// ".indd", is kept, but the format is not the desktop application's binary format). It holds every object of a
// document's database in UID order, one object per line:
//
//   {"format":"Veldspinner document","version":1,"nextUID":42,"root":1,"objects":[
//   {"uid":1,"class":"0x5510","document":{"workspace":2},"spreads":{"uids":[7]}, ...},
//   {"uid":9,"class":"0x6201","hierarchy":{"children":[]},"geometry":{...},"data":[
//       {"impl":"0x12D80B","size":24,"base64":"..."}]},
//   ...
//   ]}
//
// Each object has its UID, its class (hexadecimal) and one member per persistent implementation of the host,
// named after it, with that implementation's fields (PersistentImpl.h). Persistent implementations of plug-ins
// are kept in "data" as the bytes of their read-write operation, in base64, with their size, ordered by
// implementation ID; data of implementations that no loaded plug-in registers is kept as it was read and written
// back. Numbers are written in their shortest exact form, so a file opened and saved again is byte-identical.
//
// Reading checks everything before a document is opened: the JSON, the kind of every value, that each UID a
// field names exists and is of the class the field needs, that the page-item tree is a tree under the
// document's spreads (no cycle, no object with two parents, no object outside it, no deeper than kMaxDepth),
// the sizes of the base64 data, and the limits below. A file that fails any check opens nothing, and the
// message says where it failed.
//
// The document signature: every document file begins with the same opening, {"format":"Veldspinner document",
// and the 8 bytes at offset 16 of a file (bytes 16 to 23, "pinner d") are the host's document signature. A
// plug-in that must tell a host document from other files by its bytes alone (an import provider asked whether
// it can read a stream) compares those bytes with GetSignature(), without reading the JSON.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Database;

namespace DocumentFile {

constexpr const char* kFormatName = "Veldspinner document";
constexpr int32_t kVersion = 1;
constexpr size_t kMaxFileSize = size_t(1) << 30;
constexpr size_t kMaxObjects = size_t(1) << 24;
constexpr int32_t kMaxDepth = 256;  // levels of the tree below a spread

// The opening every document file starts with, and the signature inside it.
constexpr std::string_view kFileOpening = "{\"format\":\"Veldspinner document\"";
constexpr size_t kSignatureOffset = 16;
constexpr size_t kSignatureLength = 8;
static_assert(kFileOpening.size() >= kSignatureOffset + kSignatureLength);
// The 8 bytes of the signature.
std::string GetSignature();
// Whether the bytes (the start of a file, at least 24 bytes of it) carry the signature at its offset.
bool HasSignature(std::string_view fileStart);

// The document file's text for the database. Throws std::bad_alloc when memory runs out (the savers turn it into
// kDocumentNoMemoryError).
std::string Write(const Database& db);
// The same text handed to the sink in pieces of about kWritePiece bytes (an object is never split), so that a
// large document is saved without its whole text in memory. Stops when the sink answers false; false then.
constexpr size_t kWritePiece = size_t(1) << 20;
bool Write(const Database& db, const std::function<bool(std::string_view)>& sink);
// Reads the text into an empty database (made without a journal); false with a message when the text is not a
// document this host can open, leaving the database empty.
bool Read(std::string text, Database& db, std::string& error);

}  // namespace DocumentFile
