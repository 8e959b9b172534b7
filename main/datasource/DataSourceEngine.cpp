#include "main/datasource/DataSourceEngine.h"

#include "main/foundation/FileLayer.h"

DataSourceEngineState& GetDataSourceEngineState()
{
    static DataSourceEngineState state;
    return state;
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
    DataSourceEngineState& state = GetDataSourceEngineState();
    if (state.indexHeaderBuffer) MemDisposePtr(state.indexHeaderBuffer);
    state.indexHeaderBuffer = nullptr;
    return status;
}

void QueueFileForDeletion(const char* path)
{
    if (path && *path) GetDataSourceEngineState().deletionQueue.emplace_back(path);
}

int16_t ProcessFileDeletionQueue(int16_t status)
{
    if (status != 0) return status;
    DataSourceEngineState& state = GetDataSourceEngineState();
    for (const std::string& path : state.deletionQueue) DeleteFileAtPath(path.c_str(), nullptr, 0);
    state.deletionQueue.clear();
    return 0;
}
