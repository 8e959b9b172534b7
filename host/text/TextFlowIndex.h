// What the text area derives from a database's stories and keeps in the database's derived-index slot: which
// story shows each column holder (and its place in the story's frames), where each item is anchored, and which
// path text object runs each story. Each part is made from the whole database when first asked and again only
// after the database's text flow count moved, so that none of these questions looks at every story each time.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "host/doc/Database.h"

struct TextFlowIndex final : Database::DerivedIndex {
    template <class Map>
    struct Part {
        uint64_t flowCount = 0;  // the text flow count it was made at; 0 (never a database's count): not made
        Map map;
    };
    // Column holder -> (story, index of the holder in the story's frames); the first story in UID order wins.
    Part<std::unordered_map<UID, std::pair<UID, int32_t>>> storyOfHolder;
    // Anchored item -> (story, text index of its anchor); the first anchor in story UID order wins.
    Part<std::unordered_map<UID, std::pair<UID, int32_t>>> anchors;
    // Story -> the path text object that runs it.
    Part<std::unordered_map<UID, UID>> pathFrameOfStory;

    // The index kept in the database's slot (made there when it holds none).
    static TextFlowIndex& Of(IDataBase* db);
};
