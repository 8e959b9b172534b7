// The data-source engine's lasting state: the index-header buffer that every data-file session shares, and the
// queue of index files waiting to be deleted. Sessions themselves arrive with the data-source sessions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "main/foundation/MemoryLayer.h"

constexpr uint32_t kIndexHeaderBufferSize = 124352;
// The status of an index-header buffer that cannot be made.
constexpr int16_t kDataSourceStatusHeaderNoMemory = 110;

struct DataSourceEngineState {
    Ptr indexHeaderBuffer = nullptr;
    std::vector<std::string> deletionQueue;  // index files to delete at the next idle tick
    void Reset() { *this = DataSourceEngineState{}; }
};
DataSourceEngineState& GetDataSourceEngineState();

// With a non-zero status answers it; otherwise makes the zero-filled index-header buffer (110 when it cannot).
int16_t InitDataSourceEngine(int16_t status);
// Frees the index-header buffer; answers the status unchanged.
int16_t ShutDownDataSourceEngine(int16_t status);
// Queues an index file for deletion.
void QueueFileForDeletion(const char* path);
// With a non-zero status answers it; otherwise deletes the queued files (a file already gone is no failure)
// and empties the queue. Answers 0.
int16_t ProcessFileDeletionQueue(int16_t status);
