/*
 * Keeps the housekeeping of the data-source engine: the shared index-header buffer, the queue of
 * index files to delete, and the cleanup of half-made files when a signal ends the process. These
 * parts meet in the one state object that GetDataSourceEngineState answers. Paths are queued by
 * QueueFileForDeletion and removed later by ProcessFileDeletionQueue, which closes the sessions on
 * an index before its file goes. Half-made files are noted while a guard is alive; the first note
 * installs the signal handlers, and the end of the outermost guard puts the earlier handling back.
 */
#include "main/datasource/DataSourceEngine.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "main/datasource/DataSourceSession.h"
#include "common/foundation/FileLayer.h"

int32_t FileDeletionQueue::size() const
{
    int32_t count = 0;
    for (const FileDeletionNode* node = first; node; node = node->next) ++count;
    return count;
}

void FileDeletionQueue::clear()
{
    while (first) {
        // The link is read before the node's memory is given back.
        FileDeletionNode* next = first->next;
        MemDisposePtr(reinterpret_cast<Ptr>(first));
        first = next;
    }
}

int16_t InitDataSourceEngine(int16_t status)
{
    if (status != 0) return status;
    DataSourceEngineState& state = GetDataSourceEngineState();
    // A repeated call keeps the buffer already made, so pointers to it stay valid.
    if (state.indexHeaderBuffer) return 0;
    state.indexHeaderBuffer = MemNewPtrClear(kIndexHeaderBufferSize);
    return state.indexHeaderBuffer ? 0 : kDataSourceStatusHeaderNoMemory;
}

int16_t ShutDownDataSourceEngine(int16_t status)
{
    // Passes 0 instead of the incoming status, because CloseAllDataSources does nothing when it is
    // given a non-zero one.
    CloseAllDataSources(0);
    DataSourceEngineState& state = GetDataSourceEngineState();
    if (state.indexHeaderBuffer) MemDisposePtr(state.indexHeaderBuffer);
    state.indexHeaderBuffer = nullptr;
    state.currentDataFilePath[0] = 0;
    return status;
}

int16_t QueueFileForDeletion(const char* path, int16_t status)
{
    if (status != 0) return status;
    if (!path || path[0] == 0) return 0;
    // The count stops at 1,024, so a path of 1,023 bytes is still taken and one of 1,024 is
    // refused.
    const size_t length = strnlen(path, kDeletionPathSize);
    if (length >= static_cast<size_t>(kDeletionPathSize)) return 0;
    if (!IsInIndexFilesFolder(path)) return 0;
    auto* node = reinterpret_cast<FileDeletionNode*>(MemNewPtrClear(sizeof(FileDeletionNode)));
    if (!node) return kDataSourceStatusQueueNoMemory;
    // The terminating zero is not copied; it is there because the node was made zero-filled and
    // length is at most 1,023.
    std::memcpy(node->path, path, length);
    FileDeletionNode** last = &GetDataSourceEngineState().deletionQueue.first;
    while (*last) last = &(*last)->next;
    *last = node;
    return 0;
}

int16_t ProcessFileDeletionQueue(int16_t status)
{
    if (status != 0) return status;
    FileDeletionQueue& queue = GetDataSourceEngineState().deletionQueue;
    while (queue.first && status == 0) {
        FileDeletionNode* node = queue.first;
        // An open index keeps its file and its memory: close the sessions that hold it first.
        CloseDataSourcesUsingIndex(node->path);
        if (FileExistsAtPath(node->path) && DeleteFileAtPath(node->path, nullptr, 0) != 0) {
            status = kDataSourceStatusDeleteFailed;
        }
        // The entry leaves the queue even when its deletion failed, so a file that cannot be
        // deleted does not hold up the next run; the loop condition then stops on the status.
        queue.first = node->next;
        MemDisposePtr(reinterpret_cast<Ptr>(node));
    }
    return status;
}

namespace {

// Deletes the unfinished files, puts the signal's earlier handling back and raises the signal again: it is
// delivered when this handler returns, to the earlier handler or to the default action that ends the process.
// Only async-signal-safe calls.
void DeleteUnfinishedFilesOnSignal(int signal)
{
    UnfinishedFiles& files = GetDataSourceEngineState().unfinished;
    for (char* path : files.paths) {
        if (path[0] != 0) unlink(path);
        path[0] = 0;
    }
    sigaction(signal, signal == SIGINT ? &files.previousInterrupt : &files.previousTerminate, nullptr);
    raise(signal);
}

// Installs the handler for one signal, unless the signal is ignored (a run in the background keeps ignoring it).
void InstallUnfinishedFilesHandler(int signal, struct sigaction* previous)
{
    struct sigaction current {};
    // The handling found is stored even when no handler is installed, because the outermost guard
    // later restores both signals from these fields without asking which one was replaced.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
        *previous = current;
        return;
    }
    struct sigaction action {};
    action.sa_handler = DeleteUnfinishedFilesOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

}  // namespace

UnfinishedFilesGuard::UnfinishedFilesGuard()
{
    UnfinishedFiles& files = GetDataSourceEngineState().unfinished;
    ++files.guards;
}

UnfinishedFilesGuard::~UnfinishedFilesGuard()
{
    UnfinishedFiles& files = GetDataSourceEngineState().unfinished;
    // Guards nest: an index build inside an acquisition brings the count to 2, and its end to 1,
    // so the noted files stay covered until the acquisition ends too.
    if (--files.guards > 0) return;
    if (files.handlersInstalled) {
        sigaction(SIGINT, &files.previousInterrupt, nullptr);
        sigaction(SIGTERM, &files.previousTerminate, nullptr);
        files.handlersInstalled = false;
    }
    for (char* path : files.paths) path[0] = 0;
}

void NoteUnfinishedFile(const char* path)
{
    UnfinishedFiles& files = GetDataSourceEngineState().unfinished;
    if (files.guards == 0 || !path || path[0] == 0) return;
    const size_t length = strnlen(path, kDeletionPathSize);
    if (length >= static_cast<size_t>(kDeletionPathSize)) return;
    if (!files.handlersInstalled) {
        InstallUnfinishedFilesHandler(SIGINT, &files.previousInterrupt);
        InstallUnfinishedFilesHandler(SIGTERM, &files.previousTerminate);
        files.handlersInstalled = true;
    }
    // For "/a/b" length is 4: the four bytes from path + 1 are "a/b" and the terminating zero, and
    // the leading "/" follows as the last step.
    for (char* slot : files.paths) {
        if (slot[0] != 0) continue;
        // The first byte goes in last: a signal in between finds the slot still empty, never half a path.
        std::memcpy(slot + 1, path + 1, length);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        slot[0] = path[0];
        return;
    }
}

void ForgetUnfinishedFile(const char* path)
{
    if (!path) return;
    for (char* slot : GetDataSourceEngineState().unfinished.paths) {
        // Clearing the first byte is enough to free the slot, since an empty first byte is what
        // marks it as unused.
        if (slot[0] != 0 && std::strncmp(slot, path, kDeletionPathSize) == 0) slot[0] = 0;
    }
}
