/*
 * Plays sound through OpenAL, either on a real device or on a loopback device whose samples the
 * caller pulls with render. Both ways of opening hand the device to the object first and then
 * share finishOpen, so the destructor cleans up after a failure at that step. Buffers and sources
 * are plain OpenAL names, with 0 returned when one could not be made. Calls that touch sound state
 * make this object's context current first, and every position and direction has its z negated on
 * the way in.
 */
#include "engine/audio/al_output.h"
#include "engine/audio/sound_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace rw {

namespace {
// Distance fall-off (sound_mixer.h): full gain within a chase camera's
// distance, half at twice that, and no further fall-off beyond a few
// hundred metres.
constexpr float kReferenceDistance = kSoundReferenceDistance;
constexpr float kMaxDistance = kSoundMaxDistance;

// A machine without a sound server or sound device nodes (a server, a
// container, CI): asking the library would only fill stderr with its
// backends' complaints before it gives up.
bool soundServerOrDevice() {
    namespace fs = std::filesystem;
    // The error code overload keeps an unreadable path from throwing; it simply counts as not
    // found.
    std::error_code ec;
    if (std::getenv("PULSE_SERVER")) return true;
    for (const char* node : {"/dev/snd", "/dev/dsp"})
        if (fs::exists(node, ec)) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    return false;
}

// The object keeps its device and context as untyped pointers; these two casts give them back
// their OpenAL types.
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

std::unique_ptr<AlOutput> AlOutput::openDevice(std::string& why) {
    if (!soundServerOrDevice()) {
        why = "no sound device";
        return nullptr;
    }
    ALCdevice* d = alcOpenDevice(nullptr);
    if (!d) {
        why = "no sound device";
        return nullptr;
    }
    // The library's null backend is no device a player can hear.
    const ALCchar* name = alcGetString(d, ALC_DEVICE_SPECIFIER);
    if (name && std::string(name) == "No Output") {
        alcCloseDevice(d);
        why = "no sound device";
        return nullptr;
    }
    std::unique_ptr<AlOutput> out(new AlOutput());
    // From here the object owns the device, so the early return below closes it through the
    // destructor.
    out->device_ = d;
    if (!out->finishOpen(why, nullptr)) return nullptr;
    // The device was opened without asking for a rate, so the one it really runs at is read back
    // once the context exists.
    ALCint rate = 0;
    alcGetIntegerv(d, ALC_FREQUENCY, 1, &rate);
    out->rate_ = rate;
    return out;
}

std::unique_ptr<AlOutput> AlOutput::openLoopback(int rate, std::string& why) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        why = "no loopback device in this sound library";
        return nullptr;
    }
    // Loopback functions belong to an extension, so they are looked up at run time, and both must
    // be found before the device is of use.
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    void* renderFn = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    ALCdevice* d = openFn ? openFn(nullptr) : nullptr;
    if (!d || !renderFn) {
        if (d) alcCloseDevice(d);
        why = "the loopback device did not open";
        return nullptr;
    }
    std::unique_ptr<AlOutput> out(new AlOutput());
    out->device_ = d;
    out->renderFn_ = renderFn;
    out->rate_ = rate;
    out->loopback_ = true;
    // Name and value pairs ended by 0. They fix the format render writes: interleaved stereo
    // floats at the caller's rate, without headphone filtering.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (!out->finishOpen(why, attrs)) return nullptr;
    return out;
}

bool AlOutput::finishOpen(std::string& why, const int* attrs) {
    ALCcontext* c = alcCreateContext(dev(device_), attrs);
    if (!c) {
        why = "the sound device refused a context";
        return false;
    }
    context_ = c;
    // The distance model is state of the current context, so the new context has to be current
    // before it is set.
    bind();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

AlOutput::~AlOutput() {
    if (context_) {
        // A context should not be current while it is destroyed, and the device can close only
        // after its contexts are gone. Another object's current context is left alone.
        if (alcGetCurrentContext() == ctx(context_)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(context_));
    }
    if (device_) alcCloseDevice(dev(device_));
}

// Each mixer has its own context; make ours current before touching state
// (two engines may live in one process, as in tests).
void AlOutput::bind() {
    if (alcGetCurrentContext() != ctx(context_)) alcMakeContextCurrent(ctx(context_));
}

uint32_t AlOutput::makeBuffer(const float* samples, size_t count, int sampleRate) {
    bind();
    std::vector<int16_t> pcm(count);
    // Clamping keeps loud samples from overflowing 16 bits: 1.5 becomes 1.0 and then 32767, and
    // -2.0 becomes -32767.
    for (size_t i = 0; i < count; ++i) pcm[i] = int16_t(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    ALuint b = 0;
    alGenBuffers(1, &b);
    // OpenAL copies the samples, so the temporary vector may go when this returns.
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    return b;
}

// OpenAL refuses to delete a buffer that a source still holds, so the sources using it must let go
// of it first.
void AlOutput::deleteBuffer(uint32_t buffer) {
    bind();
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
}

uint32_t AlOutput::makeSource() {
    bind();
    // Drops any error left by an earlier call, so the check below speaks only for alGenSources,
    // which fails when the device has no more sources to give.
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcef(s, AL_REFERENCE_DISTANCE, kReferenceDistance);
    // The mixer allows gains up to 4 (a crash over the engine); the
    // library would stop at 1.
    alSourcef(s, AL_MAX_GAIN, 4.0f);
    alSourcef(s, AL_MAX_DISTANCE, kMaxDistance);
    return s;
}

void AlOutput::deleteSource(uint32_t source) {
    bind();
    ALuint s = source;
    // Stopping comes first because a playing source cannot change its buffer; detaching then
    // leaves the buffer free to be deleted.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
}

// The source must not be playing or paused, since OpenAL refuses a new buffer then. The relative
// flag has to be set before the call to set, which reads it back to decide whether the position
// applies.
void AlOutput::start(uint32_t source, uint32_t buffer, bool loop, bool positional, float gain, float pitch,
                     Vec3 position) {
    bind();
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A voice at the listener: relative to it, at its origin, no fall-off.
    alSourcei(source, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, positional ? 1.0f : 0.0f);
    // A source used earlier for a positional sound still has its old place, and set leaves a
    // relative source's position alone, so it is zeroed here.
    if (!positional) alSource3f(source, AL_POSITION, 0, 0, 0);
    set(source, gain, pitch, position);
    alSourcePlay(source);
}

void AlOutput::set(uint32_t source, float gain, float pitch, Vec3 p, Vec3 v) {
    bind();
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    // Asks the source itself whether it sits at the listener; if so, only gain and pitch change
    // and the given position and velocity are ignored.
    ALint relative = AL_FALSE;
    alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
    if (relative) return;
    // OpenAL's axes are right-handed, so z is mirrored: (1, 2, 3) goes in as (1, 2, -3).
    // setListener must mirror the same way, or sources and listener would no longer line up.
    alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
    alSource3f(source, AL_VELOCITY, v.x, v.y, -v.z);
}

bool AlOutput::playing(uint32_t source) {
    bind();
    // Starts as stopped, so a failed query reads as not playing. A source that has not been
    // started yet counts as playing, a paused one does not.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL;
}

void AlOutput::setListener(float gain, Vec3 p, Vec3 f, Vec3 u, Vec3 v) {
    bind();
    alListenerf(AL_GAIN, gain);
    alListener3f(AL_POSITION, p.x, p.y, -p.z);
    alListener3f(AL_VELOCITY, v.x, v.y, -v.z);
    // OpenAL takes the forward vector first and the up vector second, in one array of six.
    const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void AlOutput::render(float* out, int frames) {
    // On a real device this returns without writing to the output. For loopback the output needs
    // room for two floats a frame, so 480 frames fill 960 floats.
    if (!loopback_ || frames <= 0) return;
    bind();
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(dev(device_), out, frames);
}

}  // namespace rw
