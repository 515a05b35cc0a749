#include "data/Game_Data.h"

#include <cstring>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace qr {

// Declaring the moves leaves the type without copies, so a game changes hands only by move.
RGameData::RGameData() = default;
RGameData::~RGameData() = default;
RGameData::RGameData(RGameData&&) noexcept = default;
RGameData& RGameData::operator=(RGameData&&) noexcept = default;

namespace {

constexpr int32_t kSectionVersion = 800;
constexpr int32_t kPackagesVersion = 700;
constexpr int32_t kLibraryInitVersion = 500;
constexpr int32_t kRoomOrderVersion = 700;

// Counts read from the file size every allocation; a count larger than the bytes
// left could not be honest, since every entry takes at least 4 bytes.
bool PlausibleCount(const CStream& s, int32_t n) {
    // With 40 bytes left, 10 entries pass and 11 do not. A negative count fails, so readers that
    // take one as an empty list turn it into 0 first.
    return n >= 0 && size_t(n) <= s.Remaining() / 4;
}

// Inflates the compressed blocks of one counted list ahead of the reader, on
// worker threads, with a few blocks in flight. Records are still read one by
// one in file order, and a damaged block fails exactly where reading it one at
// a time would: a frame that does not fit is reported when the reader gets
// there, a block that does not inflate when the reader takes it.
class CBlockPrefetch {
public:
    // The walk reads just the length prefixes and notes where each block lies, so the stream
    // already stands behind the whole list before the first record is parsed. The frames point
    // into the stream's own bytes, which must stay alive and unchanged as long as this object
    // exists.
    CBlockPrefetch(CStream& s, int32_t count) {
        try {
            for (int32_t i = 0; i < count; ++i) {
                int32_t n = s.ReadInt();
                if (n < 0) throw StreamError("Negative block length");
                if (size_t(n) > s.Remaining()) throw StreamError("Stream read error");
                m_frames.push_back({s.Data() + s.Position(), size_t(n)});
                s.Skip(size_t(n));
                m_total += size_t(n);
            }
        } catch (const StreamError&) {
            // Kept rather than thrown, so that the blocks before the damage can still be read. If
            // the fourth of 10 blocks runs past the end, three frames are held and the fourth call
            // of Next rethrows this.
            m_frameError = std::current_exception();
        }
        m_slots.resize(m_frames.size());
        // A list under 1 MiB of compressed data, or with a single block, gets no workers; Next
        // then inflates each block itself.
        if (m_total >= kThreadedBytes && m_frames.size() > 1)
            for (int w = 0; w < kWorkers; ++w) m_workers.emplace_back([this] { Work(); });
    }
    ~CBlockPrefetch() {
        {
            // A reader may leave early, by returning false or by an exception, while workers are
            // still busy. The flag is set under the mutex so that a worker between testing its
            // condition and going to sleep cannot miss the wake-up; the joins keep the members
            // alive until the last worker is done with them.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_workers) t.join();
    }
    CBlockPrefetch(const CBlockPrefetch&) = delete;
    CBlockPrefetch& operator=(const CBlockPrefetch&) = delete;

    /// The next block, inflated; rethrows that block's own failure.
    std::unique_ptr<CStream> Next() {
        // The reading thread alone uses m_taken, so it needs no lock. Past the last frame there
        // has to be an m_frameError to rethrow, so Next may be called at most as often as the
        // count given to the constructor.
        const size_t i = m_taken++;
        if (i >= m_frames.size()) std::rethrow_exception(m_frameError);
        if (m_workers.empty()) return InflateFrame(m_frames[i]);
        std::unique_lock lock(m_mutex);
        // Waits for this very slot, since two workers can finish their blocks out of order.
        m_ready.wait(lock, [&] { return m_slots[i].done; });
        Slot slot = std::move(m_slots[i]);
        // Moves the window along: at first blocks 0 to 3 may be inflated, and once block 0 is
        // taken block 4 may start. This bounds the inflated data held at one time.
        m_consumed = i + 1;
        lock.unlock();
        m_wake.notify_all();
        if (slot.error) std::rethrow_exception(slot.error);
        // The explicit move is needed because a member of a local object is not moved implicitly
        // on return.
        return std::move(slot.block);
    }

private:
    struct Frame {
        const uint8_t* data;
        size_t size;
    };
    struct Slot {
        std::unique_ptr<CStream> block;
        std::exception_ptr error;
        bool done = false;
    };
    static constexpr size_t kThreadedBytes = 1
                                             << 20;  // below this, threads cost more than they save
    static constexpr int kWorkers = 2;
    static constexpr size_t kAhead = 4;  // blocks inflated beyond the one being read

    static std::unique_ptr<CStream> InflateFrame(const Frame& f) {
        return std::make_unique<CStream>(Inflate(f.data, f.size));
    }

    void Work() {
        std::unique_lock lock(m_mutex);
        while (true) {
            // A worker sleeps while the window is full, and also once every frame has been
            // claimed; in that case it stays until the destructor sets m_stop.
            m_wake.wait(lock, [&] {
                return m_stop || (m_next < m_frames.size() && m_next < m_consumed + kAhead);
            });
            if (m_stop) return;
            // Claimed under the lock, so no two workers take the same block. The inflating itself
            // runs unlocked, which is possible because m_frames no longer changes once the workers
            // run.
            const size_t i = m_next++;
            lock.unlock();
            Slot slot;
            try {
                slot.block = InflateFrame(m_frames[i]);
            } catch (...) {
                // An exception leaving a thread function would end the program, so it travels in
                // the slot and Next rethrows it on the reading thread.
                slot.error = std::current_exception();
            }
            slot.done = true;
            lock.lock();
            m_slots[i] = std::move(slot);
            m_ready.notify_all();
        }
    }

    std::vector<Frame> m_frames;
    std::exception_ptr m_frameError;
    size_t m_total = 0;
    size_t m_taken = 0;
    std::vector<Slot> m_slots;
    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_ready;
    size_t m_next = 0, m_consumed = 0;
    bool m_stop = false;
};

// --- resource lists: version, count, one compressed block per entry holding a
// presence flag and, when present, the name and the record.
template <class T>
bool ReadResourceList(CStream& s, TResourceList<T>& list) {
    list.Clear();
    if (s.ReadInt() != kSectionVersion) return false;
    int32_t n = s.ReadInt();
    if (n < 0) n = 0;
    if (!PlausibleCount(s, n)) throw StreamError("Resource count beyond the data");
    list.Resize(n);
    CBlockPrefetch blocks(s, n);
    for (int32_t i = 0; i < n; ++i) {
        auto block = blocks.Next();
        // An absent entry still uses up its block and its index. Flags of true, false, true fill
        // items 0 and 2, and the indexes of later entries do not shift.
        if (!block->ReadBool()) continue;
        list.names[size_t(i)] = block->ReadString();
        auto item = std::make_unique<T>();
        // Returning here leaves the list partly filled; the entries read so far stay in it.
        if (!item->Read(*block)) return false;
        list.items[size_t(i)] = std::move(item);
    }
    return true;
}

template <class T>
void WriteResourceList(CStream& s, const TResourceList<T>& list) {
    s.WriteInt(kSectionVersion);
    s.WriteInt(list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        CStream entry;
        // An empty slot is written as a block holding just the false flag, which keeps the indexes
        // equal on both sides.
        entry.WriteBool(list.Exists(i));
        if (list.Exists(i)) {
            entry.WriteString(list.Name(i));
            list.Get(i)->Write(entry);
        }
        s.WriteCompressedBlock(entry);
    }
}

bool ReadPackages(CStream& s, RGameData& g) {
    g.packages.clear();
    if (s.ReadInt() != kPackagesVersion) return false;
    int32_t n = s.ReadInt();
    // A negative count is checked as 0 and the loop below then does not run, so it reads as no
    // packages. The packages lie directly in the stream, not in compressed blocks of their own.
    if (!PlausibleCount(s, n < 0 ? 0 : n)) throw StreamError("Package count beyond the data");
    for (int32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<CExtensionPackage>();
        if (!p->Read(s)) return false;
        g.packages.push_back(std::move(p));
    }
    return true;
}
void WritePackages(CStream& s, const RGameData& g) {
    s.WriteInt(kPackagesVersion);
    s.WriteInt(int32_t(g.packages.size()));
    for (const auto& p : g.packages) p->Write(s);
}

bool ReadTriggers(CStream& s, RGameData& g) {
    g.triggers.clear();
    if (s.ReadInt() != kSectionVersion) return false;
    int32_t n = s.ReadInt();
    if (n < 0) n = 0;
    if (!PlausibleCount(s, n)) throw StreamError("Trigger count beyond the data");
    g.triggers.resize(size_t(n));
    CBlockPrefetch blocks(s, n);
    for (int32_t i = 0; i < n; ++i) {
        auto block = blocks.Next();
        // An empty slot stays null so that the triggers after it keep their index. Unlike in a
        // resource list, no name is read here ahead of the record.
        if (!block->ReadBool()) continue;
        auto t = std::make_unique<CTrigger>();
        if (!t->Read(*block)) return false;
        g.triggers[size_t(i)] = std::move(t);
    }
    return true;
}
void WriteTriggers(CStream& s, const RGameData& g) {
    s.WriteInt(kSectionVersion);
    s.WriteInt(int32_t(g.triggers.size()));
    for (const auto& t : g.triggers) {
        CStream entry;
        entry.WriteBool(t != nullptr);
        if (t) t->Write(entry);
        s.WriteCompressedBlock(entry);
    }
}

bool ReadConstants(CStream& s, RGameData& g) {
    g.constants.clear();
    if (s.ReadInt() != kSectionVersion) return false;
    int32_t n = s.ReadInt();
    if (!PlausibleCount(s, n < 0 ? 0 : n)) throw StreamError("Constant count beyond the data");
    for (int32_t i = 0; i < n; ++i) {
        RUserConstant c;
        c.name = s.ReadString();
        c.value = s.ReadString();
        g.constants.push_back(std::move(c));
    }
    return true;
}
void WriteConstants(CStream& s, const RGameData& g) {
    s.WriteInt(kSectionVersion);
    s.WriteInt(int32_t(g.constants.size()));
    for (const auto& c : g.constants) {
        s.WriteString(c.name);
        s.WriteString(c.value);
    }
}

bool ReadRooms(CStream& s, RGameData& g) {
    if (!ReadResourceList(s, g.rooms)) return false;
    // ApplyStretch is given the backgrounds, so their section has to be read before this one; the
    // table order sees to that.
    for (auto& room : g.rooms.items)
        if (room) room->ApplyStretch(g.backgrounds);
    // These two follow directly after the last room block, where the prefetch has already left the
    // stream.
    g.lastInstanceId = s.ReadInt();
    g.lastTileId = s.ReadInt();
    return true;
}
void WriteRooms(CStream& s, const RGameData& g) {
    WriteResourceList(s, g.rooms);
    s.WriteInt(g.lastInstanceId);
    s.WriteInt(g.lastTileId);
}

bool ReadIncludedFiles(CStream& s, RGameData& g) {
    g.includedFiles.clear();
    if (s.ReadInt() != kSectionVersion) return false;
    int32_t n = s.ReadInt();
    if (!PlausibleCount(s, n < 0 ? 0 : n)) throw StreamError("File count beyond the data");
    CBlockPrefetch blocks(s, n < 0 ? 0 : n);
    for (int32_t i = 0; i < n; ++i) {
        auto block = blocks.Next();
        // These blocks carry no presence flag, so every entry becomes a file and no slot is null.
        auto f = std::make_unique<CDataFile>();
        if (!f->Read(*block)) return false;
        g.includedFiles.push_back(std::move(f));
    }
    return true;
}
void WriteIncludedFiles(CStream& s, const RGameData& g) {
    s.WriteInt(kSectionVersion);
    s.WriteInt(int32_t(g.includedFiles.size()));
    for (const auto& f : g.includedFiles) {
        CStream entry;
        f->Write(entry);
        s.WriteCompressedBlock(entry);
    }
}

bool ReadGameInfo(CStream& s, RGameData& g) {
    g.gameInfo = RGameInfo{};
    if (s.ReadInt() != kSectionVersion) return false;
    // All fields share one compressed block and have no tags, so their order here must match
    // WriteGameInfo exactly.
    auto block = s.ReadCompressedBlock();
    CStream& b = *block;
    RGameInfo& i = g.gameInfo;
    i.BackgroundColor = b.ReadInt();
    i.ShowInGameWindow = b.ReadBool();
    i.Caption = b.ReadString();
    i.Left = b.ReadInt();
    i.Top = b.ReadInt();
    i.Width = b.ReadInt();
    i.Height = b.ReadInt();
    i.ShowBorder = b.ReadBool();
    i.AllowResize = b.ReadBool();
    i.StayOnTop = b.ReadBool();
    i.StopGame = b.ReadBool();
    auto text = b.ReadBlock();
    i.Text.assign(reinterpret_cast<const char*>(text->Data()), text->Size());
    return true;
}
void WriteGameInfo(CStream& s, const RGameData& g) {
    s.WriteInt(kSectionVersion);
    const RGameInfo& i = g.gameInfo;
    CStream b;
    b.WriteInt(i.BackgroundColor);
    b.WriteBool(i.ShowInGameWindow);
    b.WriteString(i.Caption);
    b.WriteInt(i.Left);
    b.WriteInt(i.Top);
    b.WriteInt(i.Width);
    b.WriteInt(i.Height);
    b.WriteBool(i.ShowBorder);
    b.WriteBool(i.AllowResize);
    b.WriteBool(i.StayOnTop);
    b.WriteBool(i.StopGame);
    // Length and bytes together form the plain block that ReadBlock takes on the reading side.
    b.WriteInt(int32_t(i.Text.size()));
    b.WriteBytes(i.Text.data(), i.Text.size());
    s.WriteCompressedBlock(b);
}

bool ReadLibraryInit(CStream& s, RGameData& g) {
    g.libraryInitCode.clear();
    if (s.ReadInt() != kLibraryInitVersion) return false;
    int32_t n = s.ReadInt();
    if (!PlausibleCount(s, n < 0 ? 0 : n)) throw StreamError("Code count beyond the data");
    for (int32_t i = 0; i < n; ++i) g.libraryInitCode.push_back(s.ReadString());
    return true;
}
void WriteLibraryInit(CStream& s, const RGameData& g) {
    s.WriteInt(kLibraryInitVersion);
    s.WriteInt(int32_t(g.libraryInitCode.size()));
    for (const auto& c : g.libraryInitCode) s.WriteString(c);
}

bool ReadRoomOrder(CStream& s, RGameData& g) {
    g.roomOrder.clear();
    if (s.ReadInt() != kRoomOrderVersion) return false;
    int32_t n = s.ReadInt();
    // Zero or a negative count fails the load here, where the other lists take it as empty.
    if (n <= 0) return false;  // a game has at least one room in its order
    if (!PlausibleCount(s, n)) throw StreamError("Room count beyond the data");
    for (int32_t i = 0; i < n; ++i) g.roomOrder.push_back(s.ReadInt());
    return true;
}
void WriteRoomOrder(CStream& s, const RGameData& g) {
    s.WriteInt(kRoomOrderVersion);
    s.WriteInt(int32_t(g.roomOrder.size()));
    for (int32_t r : g.roomOrder) s.WriteInt(r);
}

// One row of the section table: the progress shown before the section is read, and the pair of
// functions that must agree on its layout.
struct RSection {
    int percent;
    const char* text;
    bool (*read)(CStream&, RGameData&);
    void (*write)(CStream&, const RGameData&);
};

// ORDER game file sections: the file holds them in exactly this order.
const RSection kSections[] = {
    {0, "Loading extension packages", ReadPackages, WritePackages},
    {5, "Loading triggers", ReadTriggers, WriteTriggers},
    {6, "Loading constants", ReadConstants, WriteConstants},
    {7, "Loading sounds", [](CStream& s, RGameData& g) { return ReadResourceList(s, g.sounds); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.sounds); }},
    {10, "Loading sprites", [](CStream& s, RGameData& g) { return ReadResourceList(s, g.sprites); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.sprites); }},
    {23, "Loading backgrounds",
     [](CStream& s, RGameData& g) { return ReadResourceList(s, g.backgrounds); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.backgrounds); }},
    {30, "Loading paths", [](CStream& s, RGameData& g) { return ReadResourceList(s, g.paths); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.paths); }},
    {32, "Loading scripts", [](CStream& s, RGameData& g) { return ReadResourceList(s, g.scripts); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.scripts); }},
    {34, "Loading fonts", [](CStream& s, RGameData& g) { return ReadResourceList(s, g.fonts); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.fonts); }},
    {36, "Loading time lines",
     [](CStream& s, RGameData& g) { return ReadResourceList(s, g.timelines); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.timelines); }},
    {38, "Loading objects", [](CStream& s, RGameData& g) { return ReadResourceList(s, g.objects); },
     [](CStream& s, const RGameData& g) { WriteResourceList(s, g.objects); }},
    {40, "Loading rooms", ReadRooms, WriteRooms},
    {43, "Loading included files", ReadIncludedFiles, WriteIncludedFiles},
    {45, "Loading help", ReadGameInfo, WriteGameInfo},
    {47, "Loading library init code", ReadLibraryInit, WriteLibraryInit},
    {49, "Loading room order", ReadRoomOrder, WriteRoomOrder},
};
// Catches a row added or dropped by accident, but not two rows that changed places.
static_assert(std::size(kSections) == 16);

}  // namespace

bool HoldsGameHeader(const uint8_t* bytes, size_t size) {
    if (size < 8) return false;
    int32_t magic, version;
    std::memcpy(&magic, bytes, 4);
    std::memcpy(&version, bytes + 4, 4);
    return magic == kGameMagic && version == kFormatVersion;
}

int64_t FindGameData(CStream& file) {
    int64_t first = -1;
    for (size_t offset = kFirstMagicOffset; offset <= file.Size(); offset += kMagicOffsetStep) {
        file.SetPosition(offset);
        if (file.ReadInt() != kGameMagic) continue;
        const int64_t after = int64_t(file.Position());
        if (first < 0) first = after;
        // The runner's own code compares with the magic and may hold it at a
        // scanned offset: game data follows its magic with the format version.
        if (size_t(after) + 4 <= file.Size() && file.ReadInt() == kFormatVersion) {
            file.SetPosition(size_t(after));
            return after;
        }
    }
    if (first >= 0) file.SetPosition(size_t(first));  // its version check reports the fault
    return first;
}

bool LoadGameData(CStream& file, RGameData& g, ILoadHost& host) {
    // Just the sign of the result is used here: the search leaves the stream right behind the
    // magic, and reading goes on from there.
    if (FindGameData(file) < 0) {
        host.ShowMessage("Error: Not a valid game file.");
        return false;
    }
    if (file.ReadInt() != kFormatVersion) {
        host.ShowMessage("Error: Wrong version number.");
        return false;
    }
    g.debugMode = file.ReadBool();
    if (!ReadSettings(file, g.settings)) {
        host.ShowMessage("Error: Error in resource data.");
        return false;
    }
    host.SetLoadProgress(1, "Reading data");
    host.ShowLoadForm(g.debugMode);

    g.libraryName = file.ReadString();
    {
        // The inflated library is handed to the host and released at the end of this scope, before
        // the sections are read.
        auto library = file.ReadCompressedBlock();
        if (!host.LoadGraphicsLibrary(g.libraryName, *library)) {
            host.ShowMessage("Error: Failed to initialize D3DX.");
            return false;
        }
    }

    // The body is unscrambled where it lies in the file's bytes: no copy.
    UnscrambleInPlace(file);
    CStream& body = file;
    int32_t filler = body.ReadInt();
    // A count of zero or less skips nothing. The widening to size_t comes before the
    // multiplication, so a large count does not overflow 32 bits.
    if (filler > 0) body.Skip(size_t(filler) * 4);
    body.ReadBool();  // reserved
    g.gameId = body.ReadInt();
    body.ReadBytes(g.guid.data(), g.guid.size());

    for (const RSection& section : kSections) {
        host.SetLoadProgress(section.percent, section.text);
        const bool packages = section.read == ReadPackages;
        // The host unpacks right after the package section and before the triggers are read. The
        // short circuit keeps it from being asked when reading the packages failed; either failure
        // shows both messages.
        if (!section.read(body, g) || (packages && !host.UnpackPackages(g))) {
            if (packages) host.ShowMessage("Error in loading extension packages.");
            host.ShowMessage("Error: Error in resource data.");
            return false;
        }
    }
    return true;
}

void WriteGameData(CStream& out, const RGameData& g, uint32_t scrambleSeed) {
    out.WriteInt(kGameMagic);
    out.WriteInt(kFormatVersion);
    out.WriteBool(g.debugMode);
    WriteSettings(out, g.settings);
    out.WriteString(g.libraryName);
    out.WriteCompressedBlock(CStream(g.library));

    // The body is collected in a stream of its own because it is scrambled as a whole, after the
    // plain header.
    CStream body;
    uint32_t seed = scrambleSeed;
    // A generator that depends on nothing but the seed, wrapping at 32 bits, so the output can be
    // repeated. From seed 0 the first value is 1, which gives a filler of 1 % 50 + 10 = 11
    // integers; the range is 10 to 59.
    auto next = [&seed]() { return seed = seed * 134775813u + 1u; };
    int32_t filler = int32_t(next() % 50) + 10;
    body.WriteInt(filler);
    for (int32_t i = 0; i < filler; ++i) body.WriteInt(int32_t(next()));
    body.WriteBool(true);
    body.WriteInt(g.gameId);
    body.WriteBytes(g.guid.data(), g.guid.size());
    for (const RSection& section : kSections) section.write(body, g);
    // The scramble seed is the generator's value after the last filler integer, so changing the
    // number of earlier calls changes every scrambled body.
    Scramble(out, body.Bytes(), next());
}

}  // namespace qr
