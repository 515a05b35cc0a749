// The registry in SQLite: one file per user, or an in-memory database.
//
// Keys are rows of their folded path (the lookup) and the path as first
// written (kept for display); values are rows under the folded key path. Every
// game string is a bound BLOB parameter, stored byte for byte.
#include <sqlite3.h>

#include <vector>

#include "platform/Platform_Registry.h"
#include "platform/common/Name_Fold.h"
#include "platform/posix/Posix_Folders.h"

namespace qr {

namespace {

// Keeps registry keys and values in two SQLite tables and serves them through SqliteRegistry. The
// open functions make the connection and hand it to the registry object, which closes it at its
// end. Key paths are split, stripped of empty parts and folded, so that differently written paths
// reach the same row, and short-lived Statements then do the work. Changes run inside
// InTransaction and take effect whole or not at all. The primary keys declared here decide what
// counts as a duplicate, and both INSERT statements depend on them.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS reg_keys("
    " root INTEGER NOT NULL, fold BLOB NOT NULL, path BLOB NOT NULL,"
    " PRIMARY KEY(root, fold));"
    "CREATE TABLE IF NOT EXISTS reg_values("
    " root INTEGER NOT NULL, key_fold BLOB NOT NULL, fold BLOB NOT NULL, name BLOB NOT NULL,"
    " kind INTEGER NOT NULL, text BLOB NOT NULL, number REAL NOT NULL,"
    " PRIMARY KEY(root, key_fold, fold));";

// "\Software\\A\" -> {"Software", "A"}.
std::vector<std::string_view> SplitKey(std::string_view key) {
    // The parts are views into the caller's text and must not outlive it.
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (pos <= key.size()) {
        size_t end = key.find('\\', pos);
        if (end == std::string_view::npos) end = key.size();
        if (end > pos) parts.push_back(key.substr(pos, end - pos));
        // Stepping past the separator also ends the loop: after the last part pos becomes size +
        // 1. A trailing backslash leaves pos equal to size for one more round, which adds nothing.
        pos = end + 1;
    }
    return parts;
}

// Joins the first count parts, which may not exceed parts.size(). For A, B, C and a count of 2 the
// result is A\B.
std::string JoinKey(const std::vector<std::string_view>& parts, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return out;
}

// One prepared statement, finalized with its scope.
class Statement {
public:
    // A failed prepare leaves m_stmt null. Step then reports SQLITE_ERROR, so callers learn of it
    // from the result of Step or Run.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    // Parameter numbers start at 1, while the column numbers of the Column methods start at 0.
    Statement& Int(int i, int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& Real(int i, double v) {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries such
    // as KeyFold(key), which are gone before Step runs.
    Statement& Blob(int i, std::string_view v) {
        // A null pointer would bind NULL; an empty string must stay an empty BLOB.
        sqlite3_bind_blob(m_stmt, i, v.empty() ? "" : v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    // For statements that return no rows. Changing nothing also counts as success: an ignored
    // insert or a delete without a match still ends in SQLITE_DONE.
    bool Run() { return Step() == SQLITE_DONE; }
    std::string ColumnBlob(int i) const {
        // SQLite returns null for an empty BLOB as well as for NULL; both become an empty string.
        // The bytes are copied because the pointer is valid only until the statement steps on or
        // is finalized.
        const void* p = sqlite3_column_blob(m_stmt, i);
        return p ? std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(m_stmt, i)))
                 : std::string();
    }
    int64_t ColumnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }
    double ColumnReal(int i) const { return sqlite3_column_double(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteRegistry final : public Registry {
public:
    // Takes over the connection. The name is kept as a pointer, so it must outlive the object; the
    // callers pass literals.
    SqliteRegistry(sqlite3* db, const char* name) : m_db(db), m_name(name) {}
    ~SqliteRegistry() override { sqlite3_close(m_db); }

    const char* BackendName() const override { return m_name; }

    bool KeyExists(ERegistryRoot root, std::string_view key) override {
        std::string fold = KeyFold(key);
        // An empty path means the root itself, which has no row and counts as present.
        if (fold.empty()) return true;
        Statement st(m_db, "SELECT 1 FROM reg_keys WHERE root = ?1 AND fold = ?2");
        return st.Int(1, root).Blob(2, fold).Step() == SQLITE_ROW;
    }

    bool CreateKey(ERegistryRoot root, std::string_view key) override {
        return InTransaction([&] { return InsertKeyPath(root, key); });
    }

    bool DeleteKey(ERegistryRoot root, std::string_view key) override {
        std::string fold = KeyFold(key);
        // The root cannot be deleted, and a missing key is reported as false instead of as an
        // empty success.
        if (fold.empty() || !KeyExists(root, key)) return false;
        return InTransaction([&] {
            return DeleteBelow(
                       "DELETE FROM reg_keys WHERE root = ?1 AND "
                       "(fold = ?2 OR substr(fold, 1, ?3) = ?4)",
                       root, fold) &&
                   DeleteBelow(
                       "DELETE FROM reg_values WHERE root = ?1 AND "
                       "(key_fold = ?2 OR substr(key_fold, 1, ?3) = ?4)",
                       root, fold);
        });
    }

    std::optional<RegistryValue> ReadValue(ERegistryRoot root, std::string_view key,
                                           std::string_view name) override {
        Statement st(m_db,
                     "SELECT kind, text, number FROM reg_values "
                     "WHERE root = ?1 AND key_fold = ?2 AND fold = ?3");
        st.Int(1, root).Blob(2, KeyFold(key)).Blob(3, FoldName(name));
        if (st.Step() != SQLITE_ROW) return std::nullopt;
        int64_t kind = st.ColumnInt(0);
        // The kind comes from the file, so it is checked before the cast; an unknown one reads as
        // a missing value.
        if (kind < 0 || kind >= REGKIND_COUNT) return std::nullopt;
        return RegistryValue{ERegistryKind(kind), st.ColumnBlob(1), st.ColumnReal(2)};
    }

    bool WriteValue(ERegistryRoot root, std::string_view key, std::string_view name,
                    const RegistryValue& value) override {
        return InTransaction([&] {
            // Calls InsertKeyPath and not CreateKey, because SQLite refuses a BEGIN inside an open
            // transaction. If the value then fails to be written, the new keys are rolled back
            // with it.
            if (!InsertKeyPath(root, key)) return false;
            Statement st(m_db,
                         "INSERT INTO reg_values(root, key_fold, fold, name, kind, text, number) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                         "ON CONFLICT(root, key_fold, fold) DO UPDATE SET "
                         "kind = excluded.kind, text = excluded.text, number = excluded.number");
            // On a conflict the update leaves the name column alone, so a value keeps the spelling
            // it was first written with.
            st.Int(1, root).Blob(2, KeyFold(key)).Blob(3, FoldName(name)).Blob(4, name);
            st.Int(5, value.kind).Blob(6, value.text).Real(7, value.number);
            return st.Run();
        });
    }

    bool DeleteValue(ERegistryRoot root, std::string_view key, std::string_view name) override {
        bool changed = false;
        bool ok = InTransaction([&] {
            Statement st(m_db,
                         "DELETE FROM reg_values WHERE root = ?1 AND key_fold = ?2 AND fold = ?3");
            bool done = st.Int(1, root).Blob(2, KeyFold(key)).Blob(3, FoldName(name)).Run();
            changed = sqlite3_changes(m_db) > 0;
            return done;
        });
        // The change count tells a real deletion from one that matched nothing. It counts only
        // together with ok, since after a failure it may stem from an earlier statement.
        return ok && changed;
    }

private:
    static std::string KeyFold(std::string_view key) {
        std::vector<std::string_view> parts = SplitKey(key);
        return FoldName(JoinKey(parts, parts.size()));
    }

    // Adds the key and each missing parent; existing ones keep their case.
    bool InsertKeyPath(ERegistryRoot root, std::string_view key) {
        // For A\B\C this inserts A, A\B and A\B\C in turn. An empty path inserts nothing and
        // succeeds. Callers wrap it in a transaction so that a failure halfway leaves no stray
        // parents.
        std::vector<std::string_view> parts = SplitKey(key);
        for (size_t n = 1; n <= parts.size(); ++n) {
            std::string path = JoinKey(parts, n);
            Statement st(m_db,
                         "INSERT OR IGNORE INTO reg_keys(root, fold, path) VALUES(?1, ?2, ?3)");
            if (!st.Int(1, root).Blob(2, FoldName(path)).Blob(3, path).Run()) return false;
        }
        return true;
    }

    bool DeleteBelow(const char* sql, ERegistryRoot root, const std::string& fold) {
        // The added backslash keeps siblings apart: for A\B the prefix is the four bytes A\B\,
        // which matches A\B\C but not A\BC. On a BLOB, substr counts bytes, as size() does.
        std::string below = fold + "\\";
        Statement st(m_db, sql);
        return st.Int(1, root).Blob(2, fold).Int(3, int64_t(below.size())).Blob(4, below).Run();
    }

    template <class Work>
    bool InTransaction(Work work) {
        // IMMEDIATE takes the write lock at the start, so waiting for another process happens here
        // and not halfway through the work.
        if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        if (work() && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        // Reached when the work or the COMMIT failed; either way the transaction must end, or the
        // next BEGIN would fail.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    sqlite3* m_db;
    const char* m_name;
};

// Opens and prepares a database; null with `error` set on failure.
sqlite3* OpenDatabase(const std::string& name, int flags, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // The text is copied first, as it belongs to the handle.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    // Two games may share the file; wait for the other's transaction briefly.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

std::unique_ptr<Registry> OpenRegistryFile(const std::string& hostPath, std::string& error) {
    size_t slash = hostPath.rfind('/');
    // A bare file name or one directly under / needs no folder made; for /a/b/reg the folder is
    // /a/b.
    if (slash != std::string::npos && slash > 0 && !MakeHostFolders(hostPath.substr(0, slash))) {
        error = "cannot create the folder of " + hostPath;
        return nullptr;
    }
    sqlite3* db = OpenDatabase(hostPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) return nullptr;
    return std::make_unique<SqliteRegistry>(db, "sqlite file");
}

// Each call gets a database of its own, which vanishes with the registry object. The error text is
// dropped, and failure shows only as null.
std::unique_ptr<Registry> OpenRegistryMemory() {
    std::string error;
    sqlite3* db = OpenDatabase(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, error);
    if (!db) return nullptr;
    return std::make_unique<SqliteRegistry>(db, "sqlite memory");
}

}  // namespace qr
