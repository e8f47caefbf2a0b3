/*
 * Looks up one text setting by key, preferring assets/settings.json and falling back to values
 * fixed at build time. Each route from a file runs through fromText, which checks size of nesting
 * and members before parsing.
 */
#include "settings/game_settings.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/safe_file.h"

namespace settings {

namespace {

// A flat object of a few texts; far past these it is not the settings file.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxNesting = 8;
constexpr size_t kMaxMembers = 4096;

}  // namespace

std::string readFile(const std::string& path, std::string_view key) {
    rw::FileRead f = rw::readFileLimited(path, kMaxFileBytes);
    return f.ok() ? fromText(f.bytes, key) : std::string();
}

std::string fromText(std::string_view text, std::string_view key) {
    if (!rw::checkJsonShape(text, kMaxNesting, kMaxMembers).empty()) return {};
    // With exceptions off, malformed JSON comes back as a discarded value, which the next test
    // turns into "".
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {};
    auto it = doc.find(std::string(key));
    if (it == doc.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::string buildValue(std::string_view key) {
    if (key == kStoreWebPage) return RW_STORE_WEB_PAGE;
    if (key == kPrivacyPolicyUrl) return RW_PRIVACY_POLICY_URL;
    return {};
}

std::string read(const rw::Engine& engine, std::string_view key) {
    auto file = std::filesystem::path(engine.options().assetsDir) / "settings.json";
    rw::FileRead f = rw::readFileLimited(file.string(), kMaxFileBytes);
    if (f.ok() && rw::checkJsonShape(f.bytes, kMaxNesting, kMaxMembers).empty()) {
        nlohmann::json doc = nlohmann::json::parse(f.bytes, nullptr, false);
        // A key that is present but not a string gives "" here; only an unusable file or an absent
        // key reaches the build's value.
        if (doc.is_object() && doc.contains(std::string(key))) return fromText(f.bytes, key);
    }
    return buildValue(key);
}

}  // namespace settings
