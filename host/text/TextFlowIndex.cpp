#include "host/text/TextFlowIndex.h"

#include <memory>

TextFlowIndex& TextFlowIndex::Of(IDataBase* db)
{
    const auto* database = static_cast<const Database*>(db);
    if (auto* index = dynamic_cast<TextFlowIndex*>(database->GetDerivedIndex())) return *index;
    return static_cast<TextFlowIndex&>(database->SetDerivedIndex(std::make_unique<TextFlowIndex>()));
}
