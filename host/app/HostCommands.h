// The commands of the veldspinner program, over a running host.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class Host;
class IPanelControlData;

// Prints each loaded plug-in (name, version, file) and how many implementations it registered; verbose: its ID
// and each implementation's ID, size and whether it is persistent. Answers 0.
int ListPlugIns(Host& host, std::FILE* out, bool verbose = false);

// Opens the host's Preferences dialog at a panel, named by its widget ID ("0x1DB101" or decimal; the first panel
// when empty), and waits for it (the UI driver acts in it). First prints the dialog's panels on out, one a line:
// the widget ID, the plug-in's name and "(shown)" beside the panel it opens at. Answers 0 when the dialog was
// confirmed, 1 when it was cancelled or closed otherwise, 2 when it is not opened: no plug-in has a panel in it,
// or no panel has that widget ID (said on err, with the panels there are).
int OpenPreferences(Host& host, const std::string& panel, std::FILE* out, std::FILE* err);

// Prints each dialog and palette panel of the loaded plug-ins' 'VIEW' resources, one a line: the plug-in's name,
// the resource number and the translated window title (a panel's name), "(panel)" after a panel; answers 0.
int ListDialogs(Host& host, std::FILE* out);

// A document opened for a command as the front document, with its page items given by their UIDs (as the dump
// prints them) selected, and the file it is saved as afterwards.
struct DocumentSelection {
    std::string path;
    std::vector<std::string> items;
    std::string output;
};
// Does the queued answer's steps on a shown palette panel (its top widget, its name); false when one failed.
using PanelAnswer = std::function<bool(IPanelControlData* panel, const std::string& title)>;

// Opens a dialog of a loaded plug-in modally and waits for it (the UI driver acts in it), as the plug-in's menu
// would; a palette panel is shown as the window menu shows it, answerPanel acts in it and it is hidden again. The
// dialog is named by its resource number, by "plug-in:number", or by its window title (compared ignoring ASCII
// case). With a document (a path), it is opened first with the items selected and saved as the output afterwards,
// whatever the dialog's outcome. Answers 0 when the dialog was confirmed (every step of a panel's answer done), 1
// when it was cancelled or closed otherwise (a step failed) or a file cannot be opened or saved, 2 when no
// dialog, or more than one, answers to the name (said on err) or an item is not one.
int OpenDialogByName(Host& host, const std::string& name, std::FILE* err, const DocumentSelection& document = {},
                     std::FILE* out = stdout, const PanelAnswer& answerPanel = {});

// Performs an action as its menu entry would (the UI driver answers what it asks), named by its ID ("0x1B9D1E" or
// decimal), once the plug-ins' idle work has made it known (a plug-in may register its actions on its first idle
// run). With a document: the file is opened with a window as the front document, the page items given by their
// UIDs (as the dump prints them) are selected, the action is performed, the idle work it queued is done (a run it
// started ends) and the document is saved as output.
// Answers 0 when it was performed (and saved), 1 when it is unknown or disabled or a file cannot be opened or
// saved, 2 when the ID or an item is not one.
int PerformActionCommand(Host& host, const std::string& action, const std::string& path,
                         const std::vector<std::string>& items, const std::string& output, std::FILE* out,
                         std::FILE* err);

// Places a file with the place tool, as a person does with the host's place command: the document is opened with a
// window as the front document, the tool is loaded with the file (an import provider that takes the file makes
// the item the tool carries; any other file loads as a picture), put down into the graphic frame ITEM (its UID as
// the dump prints it) or, without one, at the top-left corner of the first page at its own size, the tool is
// cleared, the idle work the placing queued is done and the document is saved as output. Answers 0 when placed
// and saved, 1 when a file cannot be opened, loaded, placed or saved (the reason on err), 2 when ITEM is not a
// graphic frame of the document.
int PlaceFileCommand(Host& host, const std::string& path, const std::string& file, const std::string& item,
                     const std::string& output, std::FILE* out, std::FILE* err);

// Opens a document file without a window and prints the test kit's text dump of it; answers 0, or 1 with the
// reason on err when the file cannot be opened.
int DumpDocumentFile(Host& host, const std::string& path, std::FILE* out, std::FILE* err);
// Opens a document file and saves it again: in place, or as saveAs when that is not empty (the file that was
// opened stays as it was then). Answers 0, or 1 with the reason on err.
int SaveDocumentFile(Host& host, const std::string& path, const std::string& saveAs, std::FILE* out, std::FILE* err);

// Opens a document file without a window and draws it into output, in the format its extension names: .pdf
// and .ps take every page, .eps and .png one page (page, counted from 1; the first when empty). Answers 0, 1
// with the reason on err when the document cannot be opened or the file cannot be written, or when placed
// content (a picture, a PDF page, an EPS file) could not be drawn (each named on err; the file is written without
// it), 2 for an unknown extension or a page that is not a number of the document. With showAdornments the
// layout view's adornments (page items' and text's) are drawn too.
int ExportDocumentFile(Host& host, const std::string& path, const std::string& output, const std::string& page,
                       std::FILE* out, std::FILE* err, bool showAdornments = false);

// Opens a document file, reads a text file (Tagged Text, RTF or plain text: the first import filter that
// recognises its bytes, one that only might read them otherwise) into a new story and lets that story run
// through the text frame (its UID as the dump prints it, or its column holder's) and the frames threaded with
// it, in place of the story they ran; then saves the document as output. Answers 0, 1 with the reason on err
// when a file cannot be read or written or no filter reads the text, 2 when frame is not a text frame of the
// document.
int ImportTextIntoFrame(Host& host, const std::string& path, const std::string& frame, const std::string& textFile,
                        const std::string& output, std::FILE* out, std::FILE* err);
// The same into a new document: one US Letter page whose one text frame (inside half-inch margins) runs the text,
// saved as output. Answers 0, or 1 with the reason on err.
int ImportTextIntoNewDocument(Host& host, const std::string& textFile, const std::string& output, std::FILE* out,
                              std::FILE* err);
