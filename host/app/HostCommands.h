// The commands of the veldspinner program, over a running host.
#pragma once

#include <cstdio>
#include <string>

class Host;

// Prints each loaded plug-in (name, ID, version, file) and its registered implementations; answers 0.
int ListPlugIns(Host& host, std::FILE* out);

// Opens a document file without a window and prints the test kit's text dump of it; answers 0, or 1 with the
// reason on err when the file cannot be opened.
int DumpDocumentFile(Host& host, const std::string& path, std::FILE* out, std::FILE* err);
// Opens a document file and saves it again: in place, or as saveAs when that is not empty (the file that was
// opened stays as it was then). Answers 0, or 1 with the reason on err.
int SaveDocumentFile(Host& host, const std::string& path, const std::string& saveAs, std::FILE* out, std::FILE* err);
