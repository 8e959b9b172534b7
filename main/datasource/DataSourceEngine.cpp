#include "main/datasource/DataSourceEngine.h"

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
        FileDeletionNode* next = first->next;
        MemDisposePtr(reinterpret_cast<Ptr>(first));
        first = next;
    }
}

int16_t InitDataSourceEngine(int16_t status)
{
    if (status != 0) return status;
    DataSourceEngineState& state = GetDataSourceEngineState();
    if (state.indexHeaderBuffer) return 0;
    state.indexHeaderBuffer = MemNewPtrClear(kIndexHeaderBufferSize);
    return state.indexHeaderBuffer ? 0 : kDataSourceStatusHeaderNoMemory;
}

int16_t ShutDownDataSourceEngine(int16_t status)
{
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
    const size_t length = strnlen(path, kDeletionPathSize);
    if (length >= static_cast<size_t>(kDeletionPathSize)) return 0;
    if (!IsInIndexFilesFolder(path)) return 0;
    auto* node = reinterpret_cast<FileDeletionNode*>(MemNewPtrClear(sizeof(FileDeletionNode)));
    if (!node) return kDataSourceStatusQueueNoMemory;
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
        queue.first = node->next;
        MemDisposePtr(reinterpret_cast<Ptr>(node));
    }
    return status;
}
