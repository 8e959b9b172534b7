// What the text area derives from a database's stories and keeps in the database's derived-index slot: which
// story shows each column holder (and its place in the story's frames), where each item is anchored, which path
// text object runs each story, and which table cell each cell story is. Each part is made from the whole database
// when first asked; after that it follows the stories, holders, tables and path text objects that were made,
// changed or deleted (a ChangeFollower of the database) and reads again only those, so that a merge that makes
// and edits stories by the thousand never reads every story for each question.
//
// Where the whole database is ambiguous (a holder in the frames of two stories, an item anchored in two stories,
// a story run by two path text objects, a story in the cells of two tables: damaged documents), the first in UID
// order wins, as a search over the stories in that order finds; such a part is made whole again after each
// change, which settles it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/doc/Database.h"

struct TextFlowIndex final : Database::DerivedIndex {
    // One part: what it maps, and for each object it was read from, the keys that object gave (so that the
    // object is read again without reading the others).
    template <class Value>
    struct Part {
        bool made = false;
        bool ambiguous = false;  // some key was given by two objects
        std::unordered_map<UID, Value> map;
        std::unordered_map<UID, std::vector<UID>> keysOf;
        // Objects read since the part was made or last made whole (what tests of the following count).
        size_t objectsRead = 0;
        size_t timesMade = 0;
    };
    // Column holder -> (story, index of the holder in the story's frames).
    Part<std::pair<UID, int32_t>> storyOfHolder;
    // Anchored item -> (story, text index of its anchor).
    Part<std::pair<UID, int32_t>> anchors;
    // Story -> the path text object that runs it.
    Part<UID> pathFrameOfStory;
    struct CellPlace {
        UID table = kInvalidUID;
        int32_t row = 0;
        int32_t column = 0;
    };
    // Cell story -> its table and cell.
    Part<CellPlace> cellOfStory;

    // The index kept in the database's slot (made there when it holds none), brought up to date with what
    // changed since it was last asked for; each part it returns is made.
    static TextFlowIndex& StoryOfHolder(IDataBase* db);
    static TextFlowIndex& Anchors(IDataBase* db);
    static TextFlowIndex& PathFrames(IDataBase* db);
    static TextFlowIndex& Cells(IDataBase* db);

private:
    static TextFlowIndex& Of(IDataBase* db);
    void Update(Database& db);
    std::unique_ptr<ChangeFollower> fFollower;
};
