#pragma once
// The game's settings: texts that belong to the build rather than to the
// code (store identifiers, the privacy-policy address, an ad network's
// key). They live in assets/settings.json, a flat JSON object of strings.

#include <string>
#include <string_view>

namespace rw {
class Engine;
}

namespace settings {

inline constexpr std::string_view kBundleIdentifier = "bundleIdentifier";
inline constexpr std::string_view kPublisherAccount = "publisherAccount";
inline constexpr std::string_view kPrivacyPolicyUrl = "privacyPolicyUrl";
inline constexpr std::string_view kAdNetworkCKey = "adNetworkCSdkKey";
// The web page that stands for the app store on a desktop ("market://"
// links open it, followed by the link's rest); without it the program
// takes the build's (CMake's RW_STORE_WEB_PAGE).
inline constexpr std::string_view kStoreWebPage = "storeWebPage";

// The text stored under `key` in the engine's assets directory's
// settings.json; "" when the file, the key or a string value is missing.
std::string read(const rw::Engine& engine, std::string_view key);
// The same from an explicit file (tests).
std::string readFile(const std::string& path, std::string_view key);
// The same from the file's text.
std::string fromText(std::string_view text, std::string_view key);

}  // namespace settings
