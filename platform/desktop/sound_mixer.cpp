/*
 * Turns audio source activity into synthesized tones: clip names choose notes, and an SDL callback
 * mixes them into the output. Open must succeed before anything sounds; until then Update returns
 * at once. Update compares each source's play count with the one remembered from its last call,
 * makes voices for the new starts and matches the hums to the looping sources. The callback runs
 * on SDL's audio thread and shares the voice list with Update, so Update changes that list only
 * under the device lock.
 */
#include "platform/desktop/sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::desktop {

namespace {
constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// One sound being played: up to three notes one after another, each a decaying sine.
struct Voice {
    // Hertz, played in order; a zero ends a one-shot early.
    float notes[3] = {440, 0, 0};
    float noteSeconds = 0.12f;
    float volume = 0.3f;
    float t = 0;
    bool loop = false;  // a hum that lasts while its source plays
    // Identifies a hum's source by address only and is never dereferenced here, so it may outlive
    // the source.
    const void* source = nullptr;
    bool alive = true;
};

std::string Lower(const std::string& s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
bool Has(const std::string& name, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

// What a clip sounds like, from what its name says it is.
Voice VoiceFor(const std::string& clip, float volume) {
    // The first matching group wins, so "order_button" is a click, not a chime.
    const std::string name = Lower(clip);
    Voice v;
    v.volume = 0.25f * mathf::Clamp01(volume);
    if (Has(name, {"click", "button", "tap"})) {
        v.notes[0] = 1200, v.noteSeconds = 0.03f;
    } else if (Has(name, {"cash", "coin", "money", "reward", "purchase"})) {
        v.notes[0] = 988, v.notes[1] = 1319, v.notes[2] = 1568, v.noteSeconds = 0.08f;
    } else if (Has(name, {"order", "chime", "notif", "phone", "ring"})) {
        v.notes[0] = 880, v.notes[1] = 660, v.noteSeconds = 0.18f;
    } else if (Has(name, {"thank", "voice", "male", "female"})) {
        v.notes[0] = 330, v.notes[1] = 392, v.noteSeconds = 0.15f;
    } else if (Has(name, {"error", "fail", "wrong"})) {
        v.notes[0] = 220, v.notes[1] = 165, v.noteSeconds = 0.15f;
    } else {
        unsigned hash = 2166136261u;
        // The hash gives an unlisted name the same pitch every time, from 300 to 899 Hz; unsigned
        // overflow wraps harmlessly.
        for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        v.notes[0] = 300.0f + static_cast<float>(hash % 600), v.noteSeconds = 0.1f;
    }
    return v;
}

}  // namespace

struct SoundMixer::State {
    SDL_AudioDeviceID device = 0;
    std::vector<Voice> voices;  // guarded by the device's lock

    static void Fill(void* self, Uint8* stream, int bytes) {
        auto& state = *static_cast<State*>(self);
        auto* out = reinterpret_cast<float*>(stream);
        const int samples = bytes / static_cast<int>(sizeof(float));
        // SDL does not clear the buffer, and the voices below add to what is in it.
        std::fill(out, out + samples, 0.0f);
        for (Voice& v : state.voices) {
            for (int i = 0; i < samples && v.alive; ++i) {
                float sample = 0;
                if (v.loop) {
                    // The second partial sits just off the octave, so the hum wavers slowly: at
                    // 100 Hz it is 201, not 200.
                    sample = 0.4f * std::sin(kTau * v.notes[0] * v.t) + 0.2f * std::sin(kTau * v.notes[0] * 2.01f * v.t);
                } else {
                    // With 0.08 s notes, t = 0.1 gives note 1; at 0.24 s the index reaches 3 and
                    // the voice ends.
                    const int note = static_cast<int>(v.t / v.noteSeconds);
                    if (note >= 3 || v.notes[note] <= 0) {
                        v.alive = false;
                        break;
                    }
                    const float inNote = v.t - static_cast<float>(note) * v.noteSeconds;
                    // The decay restarts with each note and falls to about 8% (e^-2.5) by its end.
                    sample = std::sin(kTau * v.notes[note] * v.t) * std::exp(-inNote / (v.noteSeconds * 0.4f));
                }
                out[i] += sample * v.volume;
                v.t += 1.0f / kRate;
            }
        }
        // Several loud voices can add up past full scale.
        for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
        std::erase_if(state.voices, [](const Voice& v) { return !v.alive; });
    }
};

SoundMixer::SoundMixer() : state_(std::make_unique<State>()) {}

SoundMixer::~SoundMixer() {
    // Closing stops the callback, which still uses the state, before the state is freed.
    if (state_->device) SDL_CloseAudioDevice(state_->device);
    if (state_->device) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundMixer::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("sound: no audio here (") + SDL_GetError() + "); playing in silence");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &State::Fill;
    // The device keeps this raw pointer, so the state must stay at one address until the device
    // closes.
    want.userdata = state_.get();
    // With no allowed changes SDL converts as needed, so Fill can rely on mono floats at kRate.
    state_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!state_->device) {
        Log::Info(std::string("sound: no audio device (") + SDL_GetError() + "); playing in silence");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Devices open paused; this starts the callback.
    SDL_PauseAudioDevice(state_->device, 0);
}

void SoundMixer::Update(Engine& engine) {
    if (!state_->device) return;
    std::vector<Voice> started;
    std::map<const void*, std::size_t> heard;
    std::vector<std::pair<const void*, Voice>> loops;
    engine.ForEachObject([&](GameObject& object) {
        const bool live = object.activeInHierarchy() && !object.destroyRequested();
        for (const AudioSource* source : object.GetComponents<AudioSource>()) {
            auto it = heard_.find(source);
            const std::size_t count = source->playCount(), kept = source->plays.size();
            // A source seen for the first time sounds only what it starts from now on; of the starts since
            // the last frame, only those the source still holds can sound.
            const std::size_t fresh =
                it == heard_.end() || it->second > count ? 0 : std::min(count - it->second, kept);
            // Starts on an inactive object are still counted below, so they do not sound later. A
            // looping source's ordinary plays are left to its hum.
            if (live)
                for (std::size_t i = kept - fresh; i < kept; ++i)
                    if (!source->loop || source->plays[i].oneShot)
                        started.push_back(VoiceFor(source->plays[i].clip, source->plays[i].volume));
            heard[source] = count;
            if (live && source->loop && source->isPlaying() && source->volume > 0) {
                Voice hum = VoiceFor(source->clip, source->volume);
                hum.loop = true;
                // A click's 1200 Hz becomes 300, is held to 200, and pitch 2 then makes it 400.
                hum.notes[0] = std::clamp(hum.notes[0] * 0.25f, 60.0f, 200.0f) * std::clamp(source->pitch, 0.25f, 4.0f);
                hum.volume *= 0.3f;
                hum.source = source;
                loops.emplace_back(source, hum);
            }
        }
    });
    // Replacing the whole map forgets sources that are gone.
    heard_ = std::move(heard);
    // The scene is walked before locking, so the audio thread waits only for the list edits.
    SDL_LockAudioDevice(state_->device);
    auto& voices = state_->voices;
    // Loops follow their sources: a stopped one goes quiet, a new one starts, a playing one keeps its phase.
    for (Voice& v : voices)
        if (v.loop)
            v.alive = std::any_of(loops.begin(), loops.end(), [&](const auto& l) { return l.first == v.source; });
    // Hums go in first and skip the limit of 24, so one-shots cannot crowd them out.
    for (const auto& loop : loops)
        if (std::none_of(voices.begin(), voices.end(),
                         [&](const Voice& v) { return v.loop && v.source == loop.first; }))
            voices.push_back(loop.second);
    // A fast run can start sounds by the hundred a second; the newest few are what a player would hear.
    for (Voice& v : started)
        if (voices.size() < 24) voices.push_back(v);
    SDL_UnlockAudioDevice(state_->device);
}

}  // namespace platform::desktop
