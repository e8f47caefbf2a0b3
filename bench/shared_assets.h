#pragma once
// One cache of made assets (meshes, sound clips) for every engine the
// benchmarks make, as one program shares one: a figure times the work it
// names, not the making of the same clips again for each new engine.

#include <memory>

#include "engine/asset_cache.h"

namespace bench {

inline std::shared_ptr<rw::AssetCache> sharedAssets() {
    static const std::shared_ptr<rw::AssetCache> cache = std::make_shared<rw::AssetCache>();
    return cache;
}

}  // namespace bench
