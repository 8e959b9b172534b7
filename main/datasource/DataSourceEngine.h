// The data-source engine's lasting state: the index-header buffer that every data-file session shares, the
// list of open sessions (DataSourceSession.h), the data file of the session acquired last, and the queue of
// index files waiting to be deleted.
#pragma once

#include <signal.h>

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "main/datasource/DataStatus.h"

constexpr uint32_t kIndexHeaderBufferSize = 124352;

constexpr int32_t kDeletionPathSize = 1024;

// One queued file: a zero-terminated UTF-8 path of at most 1,023 bytes, in a block of the memory service.
struct FileDeletionNode {
    FileDeletionNode* next;
    char path[kDeletionPathSize];
};

// The files waiting to be deleted, first queued first.
struct FileDeletionQueue {
    FileDeletionNode* first = nullptr;
    bool empty() const { return first == nullptr; }
    int32_t size() const;
    // Forgets every entry (deleting nothing) and frees the nodes.
    void clear();
};

struct DataSourceSessionNode;

// Files that an acquisition or an index build has made and not finished: the blank index file of a data file
// chosen just now and the build's temporary files. While an acquisition or a build runs (a guard below is alive),
// a signal that ends the process (SIGINT, SIGTERM) deletes them before the process ends, so that an interrupted
// run leaves the index-files folder as it was. Fixed slots, so that the signal handler neither allocates nor locks.
constexpr int kUnfinishedFileSlots = 16;
struct UnfinishedFiles {
    char paths[kUnfinishedFileSlots][kDeletionPathSize] = {};
    int guards = 0;  // guards alive
    // Whether the handlers are installed: from the first file noted while a guard lives to the end of the
    // outermost guard. An acquisition that makes no file (a session found again) costs no signal calls.
    bool handlersInstalled = false;
    struct sigaction previousInterrupt {};
    struct sigaction previousTerminate {};
};

// The data-source engine's state for the life of the plug-in. A member of LumenfieldState.
struct DataSourceEngineState {
    Ptr indexHeaderBuffer = nullptr;
    DataSourceSessionNode* sessions = nullptr;  // head of the circular session list, null when none is open
    char currentDataFilePath[kDeletionPathSize] = {};
    FileDeletionQueue deletionQueue;  // index files to delete at the next idle tick
    UnfinishedFiles unfinished;
    // Forgets the buffer, the sessions and the queue without freeing them (tests free first).
    void Reset() { *this = DataSourceEngineState{}; }
};
DataSourceEngineState& GetDataSourceEngineState();

// With a non-zero status answers it; otherwise makes the zero-filled index-header buffer (110 when it cannot).
int16_t InitDataSourceEngine(int16_t status);
// Closes every session, then frees the index-header buffer; answers the status unchanged. Both run whatever
// the status, so that shutting down never leaves an index, a data text or a connection behind.
int16_t ShutDownDataSourceEngine(int16_t status);
// With a non-zero status answers it. Otherwise appends a copy of the path to the queue: 61 when the entry cannot
// be made. An empty path, one too long to be copied whole (a cut path would name another file), or one that does
// not name a file directly inside the "Index Files" folder is not queued: index paths come from DDF text and
// documents too, and the engine deletes only the index files it makes there.
int16_t QueueFileForDeletion(const char* path, int16_t status);
// Keeps the files noted while it lives for deletion should SIGINT or SIGTERM end the process, and forgets them
// when the outermost guard ends (the acquisition or build finished, well or not). The handlers are installed
// when the first file is noted. The signal's earlier handling
// is put back and the signal raised again after the files are deleted, so the process ends as it would have.
class UnfinishedFilesGuard {
public:
    UnfinishedFilesGuard();
    ~UnfinishedFilesGuard();
    UnfinishedFilesGuard(const UnfinishedFilesGuard&) = delete;
    UnfinishedFilesGuard& operator=(const UnfinishedFilesGuard&) = delete;
};
// Notes a file made just now (a path of at most 1,023 bytes) while a guard lives; nothing otherwise, or when every
// slot is taken.
void NoteUnfinishedFile(const char* path);
// Forgets a noted file that was finished or deleted.
void ForgetUnfinishedFile(const char* path);

// With a non-zero status answers it. Otherwise deletes the queued files in order: a session whose loaded index
// is the file is closed first; a file already gone is no failure; a file that exists and cannot be deleted
// gives 60, and processing stops after that entry (later entries stay queued). Every entry handled leaves the
// queue.
int16_t ProcessFileDeletionQueue(int16_t status);
