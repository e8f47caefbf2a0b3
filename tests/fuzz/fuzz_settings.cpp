// Fuzz target: the game's settings file, read for each of its keys.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view key : {settings::kBundleIdentifier, settings::kPublisherAccount,
                                 settings::kPrivacyPolicyUrl, settings::kAdNetworkCKey})
        (void)settings::fromText(text, key);
    return 0;
}
