/*
 * Fetches one text from a JSON settings file in three layers: read builds the path, readFile loads
 * the bytes and fromText parses them and picks the key. The file is opened and parsed again on
 * each call.
 */
#include "settings/game_settings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/engine.h"

namespace settings {

std::string readFile(const std::string& path, std::string_view key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return fromText(ss.str(), key);
}

std::string fromText(std::string_view text, std::string_view key) {
    // The false turns parse exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {};
    auto it = doc.find(std::string(key));
    if (it == doc.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

std::string read(const rw::Engine& engine, std::string_view key) {
    auto file = std::filesystem::path(engine.options().assetsDir) / "settings.json";
    return readFile(file.string(), key);
}

}  // namespace settings
