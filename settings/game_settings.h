#pragma once
// The game's settings: texts that belong to the build rather than to the
// code (store identifiers, the privacy-policy address, an ad network's
// key). They live in assets/settings.json, a flat JSON object of strings;
// the addresses a distributor sets (the store's web page, the privacy
// policy) are the build's (CMake's RW_STORE_WEB_PAGE and
// RW_PRIVACY_POLICY_URL, docs/packaging.md) where the file does not name
// them.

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
// links open it, followed by the link's rest).
inline constexpr std::string_view kStoreWebPage = "storeWebPage";

// The text stored under `key` in the engine's assets directory's
// settings.json; the build's value when the file or the key is missing;
// "" when the value is not a text.
std::string read(const rw::Engine& engine, std::string_view key);
// The build's value of `key` ("" for a key the build sets no value for).
std::string buildValue(std::string_view key);
// The same from an explicit file (tests).
std::string readFile(const std::string& path, std::string_view key);
// The same from the file's text.
std::string fromText(std::string_view text, std::string_view key);

}  // namespace settings
