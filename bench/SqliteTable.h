// A comma-separated data file loaded into an SQLite table `t` of text columns f1, f2, ... (one row a line, in file
// order, in one transaction, journal and sync off): what the benchmarks compare the data engine's lookups with.
#pragma once

#include <sqlite3.h>

#include <fstream>
#include <string>

inline bool LoadCommaSeparatedIntoSQLite(sqlite3* db, const std::string& dataPath, int fields)
{
    std::string create = "CREATE TABLE t(";
    std::string insert = "INSERT INTO t VALUES(";
    for (int f = 1; f <= fields; ++f) {
        create += (f > 1 ? ",f" : "f") + std::to_string(f) + " TEXT";
        insert += f > 1 ? ",?" : "?";
    }
    create += ")";
    insert += ")";
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        std::ifstream in(dataPath, std::ios::binary);
        std::string line;
        while (ok && std::getline(in, line)) {
            size_t from = 0;
            for (int f = 1; f <= fields; ++f) {
                size_t to = line.find(',', from);
                if (to == std::string::npos) to = line.size();
                sqlite3_bind_text(statement, f, line.data() + from, static_cast<int>(to - from), SQLITE_TRANSIENT);
                from = to + 1;
            }
            ok = sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_reset(statement);
        }
    }
    sqlite3_finalize(statement);
    return ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}
