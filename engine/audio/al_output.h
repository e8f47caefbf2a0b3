#pragma once
// Internal to engine/audio: the OpenAL side of the mixer, behind plain
// types so that no OpenAL header leaves this module's .cpp files. Positions
// arrive in the engine's left-handed space and are mirrored into OpenAL's
// right-handed one here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math.h"

namespace rw {

class AlOutput {
public:
    // The default playback device, or nullptr with the reason in `why`.
    static std::unique_ptr<AlOutput> openDevice(std::string& why);
    // A loopback device rendering float stereo at `rate`.
    static std::unique_ptr<AlOutput> openLoopback(int rate, std::string& why);
    ~AlOutput();
    AlOutput(const AlOutput&) = delete;
    AlOutput& operator=(const AlOutput&) = delete;

    int rate() const { return rate_; }
    bool loopback() const { return loopback_; }

    uint32_t makeBuffer(const float* samples, size_t count, int sampleRate);
    void deleteBuffer(uint32_t buffer);
    // 0 when the device has no source left.
    uint32_t makeSource();
    void deleteSource(uint32_t source);
    // Starts `source` on `buffer` with its first gain, pitch and place.
    void start(uint32_t source, uint32_t buffer, bool loop, bool positional, float gain, float pitch,
               Vec3 position);
    void set(uint32_t source, float gain, float pitch, Vec3 position, Vec3 velocity = {});
    bool playing(uint32_t source);
    void setListener(float gain, Vec3 position, Vec3 forward, Vec3 up, Vec3 velocity = {});
    void render(float* interleavedStereo, int frames);

private:
    AlOutput() = default;
    bool finishOpen(std::string& why, const int* attrs);
    void bind();

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    void* renderFn_ = nullptr; // alcRenderSamplesSOFT
    int rate_ = 0;
    bool loopback_ = false;
};

}  // namespace rw
