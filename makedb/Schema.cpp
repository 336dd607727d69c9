/*
 * Turns a schema name into tables in the open database and a description of them. The name selects
 * built-in SQL, which is executed first; the tables are then probed for their columns, and the
 * time unit and years come from the generation table. The same table orders the list of names,
 * which the unknown-name error also quotes.
 */
#include "makedb/Schema.hpp"

#include <algorithm>

#include <sqlite3.h>

#include "SaylarkCore/base/SaylarkError.hpp"
#include "makedb/SchemaFiles.hpp"

namespace saylark::makedb {

namespace {

// Generations in age order, with the time unit and the years their data
// belongs to. A schema file not listed here sorts last and gets its unit
// from its tables (the join table's message_date came with nanoseconds).
struct Generation {
    const char* name;
    bool nanoseconds;
    int firstYear;
    int years;
};

constexpr Generation kGenerations[] = {
    {"ios6", false, 2012, 2}, {"ios9", false, 2015, 1},   {"ios10", false, 2016, 1}, {"ios11", true, 2017, 2},
    {"ios14", true, 2020, 2}, {"macos14", true, 2023, 1}, {"modern", true, 2024, 1},
};

// An unlisted name gets the table's size, 7, one past the last valid index: it sorts after the
// listed ones, and loadSchema must test for it before indexing.
int generationIndex(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kGenerations); ++i)
        if (name == kGenerations[i].name) return static_cast<int>(i);
    return static_cast<int>(std::size(kGenerations));
}

// A table that does not exist gives an empty set rather than an error, so Schema::has then answers
// false for its columns.
std::set<std::string> columnsOf(sqlite3* db, const std::string& table) {
    std::set<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    // The table name comes from sqlite_master, never from the user; quoted anyway.
    const std::string sql = "SELECT name FROM pragma_table_info(?1)";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw SaylarkError::sqlite(sqlite3_errmsg(db));
    sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) out.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace

bool Schema::has(const std::string& table, const std::string& column) const {
    auto it = columns.find(table);
    return it != columns.end() && it->second.contains(column);
}

std::vector<std::string> schemaNames() {
    std::vector<std::string> names;
    for (const SchemaFile& file : schemaFiles()) names.emplace_back(file.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int ga = generationIndex(a), gb = generationIndex(b);
        // Age decides first, so ios9 (1) precedes ios10 (2), which plain text order would reverse.
        // Only unlisted names share an index, and they fall back to text order.
        return ga != gb ? ga < gb : a < b;
    });
    return names;
}

std::string_view schemaSQL(const std::string& name) {
    for (const SchemaFile& file : schemaFiles())
        if (file.name == name) return file.sql;
    std::string known;
    for (const auto& n : schemaNames()) known += (known.empty() ? "" : ", ") + n;
    throw SaylarkError::cannotOpen("unknown schema \"" + name + "\" (known: " + known + ")");
}

void checkSchemaName(const std::string& name) { schemaSQL(name); }

Schema loadSchema(sqlite3* db, const std::string& name) {
    // Copied because sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string sql(schemaSQL(name));
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before being freed, and freed before the
        // throw.
        std::string message = error ? error : "cannot run the schema";
        sqlite3_free(error);
        throw SaylarkError::sqlite(message);
    }

    Schema schema;
    schema.name = name;
    for (const char* table : {"message", "handle", "chat", "attachment", "chat_message_join", "chat_handle_join",
                              "message_attachment_join"})
        schema.columns[table] = columnsOf(db, table);
    const int g = generationIndex(name);
    if (g < static_cast<int>(std::size(kGenerations))) {
        schema.nanoseconds = kGenerations[g].nanoseconds;
        schema.firstYear = kGenerations[g].firstYear;
        schema.years = kGenerations[g].years;
    } else {
        // Needs the columns probed above; firstYear and years keep their defaults, 2024 and 2.
        schema.nanoseconds = schema.has("chat_message_join", "message_date");
    }
    return schema;
}

}  // namespace saylark::makedb
