/*
 * Keeps a table of playing voices and, when an output is open, mirrors them onto its sources.
 * Starting a voice fills a table slot and starts its source at once; later changes to gain, pitch
 * or position are stored and reach the output in the next per-frame update. That update also ends
 * voices, by their owner, by the output's word or by elapsed clip time, then moves the listener
 * and, on a loopback output, renders the frame's share of samples. Callers hold a slot index with
 * a generation, so an id kept too long finds nothing.
 */
#include "engine/audio/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/al_output.h"
#include "engine/asset_cache.h"
#include "engine/component.h"
#include "engine/log.h"

namespace rw {

namespace {
constexpr float kMinPitch = 0.05f, kMaxPitch = 8.0f;
// Below this time scale the world counts as frozen (pause, an open panel).
constexpr float kFrozenTimeScale = 0.01f;
// A slowed world sounds lower, but not in proportion: at the stunt view's
// 0.3 the pitch falls to 0.65, still a car and not a rumble.
constexpr float kSlowPitchFloor = 0.5f;
// Velocities for the Doppler shift come from how far a voice (or the
// listener) moved in a frame of real time; a jump further than this in one
// frame is a teleport (a reset, a new scene), not a speed.
constexpr float kTeleport = 15;
constexpr float kMaxSpeed = 120;  // m/s

// Speed from the last place to this one, 0 on the first call or when no time has passed. At 1/60 s
// a step of 1 m gives 60 m/s, while 3 m would give 180 and is scaled to 120 with its direction
// kept.
Vec3 velocityOf(Vec3 now, Vec3& was, bool& known, double realDt) {
    Vec3 v{};
    if (known && realDt > 0) {
        const Vec3 d = now - was;
        if (d.length() < kTeleport) {
            v = d / float(realDt);
            if (v.length() > kMaxSpeed) v = v * (kMaxSpeed / v.length());
        }
    }
    // Stored even after a teleport, so the next frame measures from the new place.
    was = now;
    known = true;
    return v;
}

// Finiteness is tested first because std::clamp lets a NaN through. An infinity takes the fallback
// too, not the nearer limit.
float clean(float x, float lo, float hi, float fallback) {
    return std::isfinite(x) ? std::clamp(x, lo, hi) : fallback;
}
}  // namespace

// Stays in clips_ as long as the mixer lives, so a voice can refer to it by index. Voices playing
// the same clip share its one buffer.
struct SoundMixer::Clip {
    std::string name;
    std::vector<float> samples;
    int rate = kClipRate;
    uint32_t buffer = 0;  // the output's copy, made on first play
};

// A slot in voices_, reused once `live` is false. `gen` survives the reuse and is raised by it,
// which makes ids of the former voice fail. A `source` of 0 means nothing sounds and `elapsed`
// decides the end.
struct SoundMixer::Voice {
    uint32_t gen = 0;
    bool live = false;
    size_t clip = 0;
    VoiceSettings s;
    uint64_t seq = 0;
    double elapsed = 0;  // seconds of the clip played, without an output
    Vec3 was{};          // the position at the last update, for its velocity
    bool moved = false;  // `was` is known
    uint32_t source = 0;
    bool throughMute = false;  // outlasts the mute (set at its start)
};

// At 16 m this gives 8 / 16 = 0.5; from 400 m on it stays at 0.02. The lower clamp also keeps the
// division away from 0.
float distanceGain(float distance) {
    if (!std::isfinite(distance)) return 0;
    const float d = std::clamp(distance, kSoundReferenceDistance, kSoundMaxDistance);
    return kSoundReferenceDistance / d;
}

const char* busName(SoundBus b) {
    switch (b) {
        case SoundBus::World: return "world";
        case SoundBus::Interface: return "interface";
        default: return "music";
    }
}

SoundMixer::SoundMixer(Log& log, std::shared_ptr<AssetCache> made)
    : log_(log), made_(made ? std::move(made) : std::make_shared<AssetCache>()) {}

// Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
// The backend is a member and so outlives this body.
SoundMixer::~SoundMixer() {
    if (!backend_) return;
    for (Voice& v : voices_)
        if (v.live && v.source) backend_->deleteSource(v.source);
    for (auto& c : clips_)
        if (c->buffer) backend_->deleteBuffer(c->buffer);
}

// On failure the mixer's state is left as it was. Voices started while there was no output keep
// source 0 after one opens, and run out by elapsed time.
bool SoundMixer::openDevice() {
    std::string why;
    std::unique_ptr<AlOutput> out = AlOutput::openDevice(why);
    if (!out) {
        log_.write("audio: " + why + ", running silently");
        return false;
    }
    backend_ = std::move(out);
    output_ = AudioOutput::Device;
    return true;
}

bool SoundMixer::openLoopback(int sampleRate) {
    std::string why;
    std::unique_ptr<AlOutput> out = AlOutput::openLoopback(sampleRate, why);
    if (!out) {
        log_.write("audio: " + why + ", running silently");
        return false;
    }
    backend_ = std::move(out);
    output_ = AudioOutput::Loopback;
    return true;
}

int SoundMixer::outputRate() const { return backend_ ? backend_->rate() : 0; }

std::vector<float> SoundMixer::render(int frames) {
    if (!backend_ || !backend_->loopback() || frames <= 0) return {};
    std::vector<float> out(size_t(frames) * 2);
    backend_->render(out.data(), frames);
    return out;
}

// The map's transparent hash lets it be searched with a string_view, without building a string for
// each lookup.
size_t SoundMixer::clipIndex(std::string_view name) const {
    auto it = clipIndex_.find(name);
    return it == clipIndex_.end() ? clips_.size() : it->second;
}

bool SoundMixer::hasClip(std::string_view name) const { return clipIndex(name) != clips_.size(); }

// The first clip under a name wins; a later one is dropped, as are empty samples and rates of 0 or
// less. That lets the other methods divide by the rate unchecked. The index is taken before
// push_back, so it is the new clip's own.
void SoundMixer::addClip(const std::string& name, std::vector<float> samples, int sampleRate) {
    if (hasClip(name) || samples.empty() || sampleRate <= 0) return;
    auto c = std::make_unique<Clip>();
    c->name = name;
    c->samples = std::move(samples);
    c->rate = sampleRate;
    clipIndex_.emplace(name, clips_.size());
    clips_.push_back(std::move(c));
}

// An empty result from `make` is not stored, so the next call runs `make` again.
void SoundMixer::ensureClip(const std::string& name, const std::function<std::vector<float>()>& make,
                            int sampleRate) {
    if (!hasClip(name)) addClip(name, make(), sampleRate);
}

float SoundMixer::clipSeconds(std::string_view name) const {
    const size_t i = clipIndex(name);
    return i == clips_.size() ? 0 : float(clips_[i]->samples.size()) / float(clips_[i]->rate);
}

// Takes the first free slot or appends one, which may move the others in memory: no Voice pointer
// may be kept across a call.
VoiceId SoundMixer::play(std::string_view clip, const VoiceSettings& s) {
    const size_t ci = clipIndex(clip);
    if (ci == clips_.size()) return {};
    size_t slot = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].live) {
            slot = i;
            break;
        }
    if (slot == voices_.size()) voices_.emplace_back();
    Voice& v = voices_[slot];
    // Generation 0 is reserved for the empty id, so a counter that wraps goes on to 1.
    v.gen = v.gen + 1 == 0 ? 1 : v.gen + 1;
    v.live = true;
    v.clip = ci;
    v.s = s;
    v.s.gain = clean(s.gain, 0, 4, 0);
    v.s.pitch = clean(s.pitch, kMinPitch, kMaxPitch, 1);
    if (v.s.bus != SoundBus::World) v.s.positional = false;
    v.seq = ++startSeq_;
    // Decided once, at the start: with the listener volume at 0 for 0.3 s as of the last update a
    // voice still qualifies, at 0.4 s it does not.
    v.throughMute = v.s.outlastsMute && v.s.bus == SoundBus::World && mutedFor_ <= kMuteGraceSeconds;
    v.elapsed = 0;
    v.moved = false;
    v.source = 0;
    // If the buffer or the source comes back as 0, the voice stays live with source 0 and is timed
    // like one without an output.
    if (backend_) {
        Clip& c = *clips_[ci];
        if (!c.buffer) c.buffer = backend_->makeBuffer(c.samples.data(), c.samples.size(), c.rate);
        v.source = c.buffer ? backend_->makeSource() : 0;
        if (v.source)
            backend_->start(v.source, c.buffer, v.s.loop, v.s.positional, gainOf(v),
                            v.s.bus == SoundBus::World ? v.s.pitch * worldPitchFactor() : v.s.pitch,
                            v.s.position);
    }
    return VoiceId{uint32_t(slot), v.gen};
}

// A released slot fails on `live`, a reused one on the generation.
SoundMixer::Voice* SoundMixer::find(VoiceId id) {
    if (id.gen == 0 || id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.live && v.gen == id.gen ? &v : nullptr;
}

const SoundMixer::Voice* SoundMixer::find(VoiceId id) const {
    return const_cast<SoundMixer*>(this)->find(id);
}

bool SoundMixer::isPlaying(VoiceId v) const { return find(v) != nullptr; }

void SoundMixer::setGain(VoiceId id, float gain) {
    if (Voice* v = find(id)) v->s.gain = clean(gain, 0, 4, 0);
}

void SoundMixer::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id)) v->s.pitch = clean(pitch, kMinPitch, kMaxPitch, 1);
}

// A position with a non-finite part is ignored whole and the former one stays.
void SoundMixer::setPosition(VoiceId id, Vec3 p) {
    if (Voice* v = find(id))
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) v->s.position = p;
}

bool SoundMixer::adjust(VoiceId id, float gain, float pitch, Vec3 p) {
    Voice* v = find(id);
    if (!v) return false;
    v->s.gain = clean(gain, 0, 4, 0);
    v->s.pitch = clean(pitch, kMinPitch, kMaxPitch, 1);
    if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) v->s.position = p;
    return true;
}

// The slot is kept rather than erased, so the indices in other ids still hold and update() can
// call this while it walks the table.
void SoundMixer::release(Voice& v) {
    if (backend_ && v.source) backend_->deleteSource(v.source);
    v.source = 0;
    v.live = false;
}

void SoundMixer::stop(VoiceId id) {
    if (Voice* v = find(id)) release(*v);
}

void SoundMixer::setListener(Vec3 position, Vec3 forward, Vec3 up) {
    listenerPos_ = position;
    listenerFwd_ = forward;
    listenerUp_ = up;
}

void SoundMixer::setPlayerVolumes(PlayerVolumes v) {
    volumes_.master = clean(v.master, 0, 1, 1);
    volumes_.effects = clean(v.effects, 0, 1, 1);
    volumes_.music = clean(v.music, 0, 1, 1);
}

// Master is left out here; update() hands it to the output as the listener's gain.
float SoundMixer::busGain(SoundBus b) const {
    switch (b) {
        case SoundBus::World: return timeScale_ < kFrozenTimeScale ? 0 : volumes_.effects * listenerVolume_;
        case SoundBus::Interface: return volumes_.effects;
        default: return volumes_.music * listenerVolume_;
    }
}

// A voice marked at its start skips the listener volume whatever its value: gain 0.8 with effects
// at 0.5 gives 0.4, muted or not.
float SoundMixer::gainOf(const Voice& v) const {
    if (v.throughMute && v.s.bus == SoundBus::World)
        return timeScale_ < kFrozenTimeScale ? 0 : v.s.gain * volumes_.effects;
    return v.s.gain * busGain(v.s.bus);
}

// The clamp means a sped-up world does not sound higher: a scale of 0.5 gives 0.75, while 1 and 2
// both give 1.
float SoundMixer::worldPitchFactor() const {
    const float t = std::clamp(timeScale_, 0.0f, 1.0f);
    return kSlowPitchFloor + (1 - kSlowPitchFloor) * t;
}

// The scene's values are stored first because the gains and pitches worked out below read them.
void SoundMixer::update(double realDt, float listenerVolume, float timeScale) {
    listenerVolume_ = clean(listenerVolume, 0, 1, 1);
    timeScale_ = clean(timeScale, 0, 100, 1);
    // A voice starting from now on outlasts the mute only within its grace.
    mutedFor_ = listenerVolume_ > 0 ? 0 : mutedFor_ + std::max(0.0, realDt);
    for (Voice& v : voices_) {
        if (!v.live) continue;
        // A generation of 0 means no owner was set. Without this test, the null pointer of such a
        // voice would be taken for an owner that has gone.
        if (v.s.owner.id().gen != 0) {
            Component* owner = v.s.owner.get();
            if (!owner || !owner->running()) {
                release(v);
                continue;
            }
        }
        const float pitch = v.s.bus == SoundBus::World ? v.s.pitch * worldPitchFactor() : v.s.pitch;
        if (!v.s.loop) {
            // Without an output the clip's own length says when it ends;
            // with one, the output does.
            const Clip& c = *clips_[v.clip];
            // Counted in clip time: a 2 s clip at pitch 0.5 lasts 4 s.
            v.elapsed += realDt * double(pitch);
            const bool over = v.source ? !backend_->playing(v.source)
                                       : v.elapsed >= double(c.samples.size()) / double(c.rate);
            if (over) {
                release(v);
                continue;
            }
        }
        if (v.source) {
            const Vec3 vel = v.s.positional ? velocityOf(v.s.position, v.was, v.moved, realDt) : Vec3{};
            backend_->set(v.source, gainOf(v), pitch, v.s.position, vel);
        }
    }
    if (!backend_) return;
    const Vec3 listenerVel = velocityOf(listenerPos_, listenerWas_, listenerKnown_, realDt);
    backend_->setListener(volumes_.master, listenerPos_, listenerFwd_, listenerUp_, listenerVel);
    // Rendered last, so the samples carry this frame's voices and listener. The fraction is
    // carried over: at 44100 Hz a frame of 1/64 s owes 689.0625, renders 689 and keeps 0.0625, so
    // the sound does not drift from the game's time.
    if (backend_->loopback()) {
        renderDebt_ += std::max(0.0, realDt) * double(backend_->rate());
        const int frames = int(renderDebt_);
        renderDebt_ -= frames;
        if (frames > 0) {
            const size_t at = rendered_.size();
            rendered_.resize(at + size_t(frames) * 2);
            backend_->render(rendered_.data() + at, frames);
        }
    }
}

std::vector<float> SoundMixer::takeRendered() { return std::exchange(rendered_, {}); }

std::vector<VoiceState> SoundMixer::voices() const {
    std::vector<const Voice*> live;
    for (const Voice& v : voices_)
        if (v.live) live.push_back(&v);
    // Slots are reused, so table order is not starting order.
    std::sort(live.begin(), live.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    std::vector<VoiceState> out;
    for (const Voice* v : live) {
        const float gain = gainOf(*v);
        // The gain sent to the output leaves distance out, so the fall-off is worked out here for
        // the report alone.
        const float distance = v->s.positional ? (v->s.position - listenerPos_).length() : 0;
        out.push_back({clips_[v->clip]->name, v->s.bus, v->s.loop, v->s.positional, v->s.position, gain,
                       v->s.bus == SoundBus::World ? v->s.pitch * worldPitchFactor() : v->s.pitch, v->seq,
                       distance, v->s.positional ? gain * distanceGain(distance) : gain,
                       v->throughMute && listenerVolume_ == 0 && gain > 0});
    }
    return out;
}

}  // namespace rw
