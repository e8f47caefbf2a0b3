#pragma once
// The persistent preference store: 32-bit signed integers by exact key.
// An absent key reads 0. A write is on disk when setInt returns true, so it
// survives a restart or a kill right after it. A write that cannot be saved
// (a full disk, a read-only store) still holds for the rest of the session,
// and setInt returns false with the reason in lastWriteError().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rw {

class PreferenceStore {
public:
    using Warn = std::function<void(const std::string&)>;

    // Opens (or creates) the store file in `dir`, creating the directory.
    // A corrupted or unreadable file is never fatal and never silently
    // dropped: it is moved aside with a timestamp, `warn` is told, and the
    // store starts empty. A good store that cannot be written (a read-only
    // folder, or one that another running copy of the game holds) is opened
    // read-only: its values show, and `warn` hears once that nothing will
    // be saved.
    static std::unique_ptr<PreferenceStore> open(const std::string& dir, const Warn& warn);
    // A store that keeps nothing on disk and says nothing about it (tests).
    static std::unique_ptr<PreferenceStore> inMemory();

    virtual ~PreferenceStore() = default;
    virtual int32_t getInt(std::string_view key) const = 0;
    // True when the value is saved; false when it holds for this session only.
    virtual bool setInt(std::string_view key, int32_t value) = 0;
    // Why the last refused write was not saved.
    virtual std::string lastWriteError() const = 0;
    // Where the data lives ("" for an in-memory store).
    virtual std::string location() const = 0;
    // This copy of the game is the one saving to the data directory (not a
    // read-only or in-memory store): its other files may be written too.
    virtual bool savesToDisk() const { return false; }
    // Changes whenever a value may have changed since it was last asked:
    // after every write, and at every asking for a store that another
    // running copy of the game writes. A reader that keeps a value reads
    // it again only when this changes.
    virtual uint64_t revision() const { return revision_; }

protected:
    void wrote() { ++revision_; }
    mutable uint64_t revision_ = 0;
};

// The data directory: `override` if given, else $XDG_DATA_HOME/rampwright,
// else ~/.local/share/rampwright.
std::string defaultDataDir(const std::string& override);

}  // namespace rw
