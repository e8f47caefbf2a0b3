#pragma once
// What is made from its name alone, a mesh read from its file or a sound
// clip made by code, kept so the next scene, or the next engine of the same
// program, does not make it again. Nothing here is global: an engine makes
// its own cache unless its program hands it one to share
// (EngineOptions::assets). A key names its kind ("mesh:", "clip:"), so one
// key always holds one type.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace rw {

class AssetCache {
public:
    // The asset kept under `key`, made by `make` the first time; an empty
    // answer (a failure) is not kept, so the next ask makes it again.
    template <class T>
    std::shared_ptr<const T> get(const std::string& key, const std::function<std::shared_ptr<const T>()>& make) {
        std::lock_guard<std::mutex> hold(lock_);
        if (auto it = items_.find(key); it != items_.end()) return std::static_pointer_cast<const T>(it->second);
        std::shared_ptr<const T> made = make();
        if (made) items_.emplace(key, made);
        return made;
    }

    size_t size() const {
        std::lock_guard<std::mutex> hold(lock_);
        return items_.size();
    }

private:
    mutable std::mutex lock_;
    std::map<std::string, std::shared_ptr<const void>> items_;
};

}  // namespace rw
