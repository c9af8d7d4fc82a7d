/*
 * Builds the game's sounds and music from formulas instead of audio files. Each recipe in a fixed
 * table pairs a name and a length with a function that adds oscillators, filtered noise and
 * enveloped notes into a silent mono buffer and then scales it to a chosen peak. Noise seeds are
 * constants, so a recipe gives the same samples on each run. generate() makes a new clip on each
 * call, while get() shares one per recipe through a locked cache. SamplePreparer walks that same
 * cache on a worker thread, so that shared clips have their samples before they are needed.
 */
#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace lw::clips {
namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSampleRate);

using Buffer = std::vector<float>;

// Rounds to the nearest frame. Both the buffer and the length announced for a deferred clip come
// from here, so the two agree.
std::size_t lengthInFrames(float seconds) {
    return static_cast<std::size_t>(seconds * kRate + 0.5f);
}

Buffer silence(float seconds) {
    return Buffer(lengthInFrames(seconds), 0.f);
}

float timeOf(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

// Truncates, unlike lengthInFrames(), and turns a negative time into frame 0, because converting a
// negative float to an unsigned type is undefined.
std::size_t frameOf(float seconds) {
    return static_cast<std::size_t>(std::max(0.f, seconds) * kRate);
}

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so note 81 gives
// 880 Hz and note 57 gives 220 Hz.
float midi(int note) {
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

// Deterministic white noise in [-1, 1].
class Noise {
  public:
    // Zero must be replaced: shifts and exclusive ors of zero stay zero, and the generator would
    // return -1 for ever.
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    float operator()() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.f - 1.f;
    }

  private:
    std::uint32_t m_state;
};

// One-pole filter: each sample moves the output a fixed fraction of the way towards the input, and
// a higher cutoff gives a larger fraction. The output is carried between calls, so one instance
// serves one signal, fed in order.
class LowPass {
  public:
    explicit LowPass(float cutoff) : m_a(1.f - std::exp(-kTau * cutoff / kRate)) {}
    float operator()(float x) {
        m_y += m_a * (x - m_y);
        return m_y;
    }

  private:
    float m_a;
    float m_y = 0.f;
};

// Returns what the low-pass leaves out: the input minus its smoothed copy.
class HighPass {
  public:
    explicit HighPass(float cutoff) : m_low(cutoff) {}
    float operator()(float x) { return x - m_low(x); }

  private:
    LowPass m_low;
};

// A sine whose frequency may change every sample without clicks.
class Oscillator {
  public:
    float operator()(float frequency) {
        const float s = std::sin(m_phase);
        // The phase is accumulated rather than computed as frequency times time, which would make
        // it jump whenever the frequency changes. One subtraction is enough to wrap it while the
        // frequency stays below the sample rate.
        m_phase += kTau * frequency / kRate;
        if (m_phase > kTau) m_phase -= kTau;
        return s;
    }

  private:
    float m_phase = 0.f;
};

// Scales the buffer so its loudest sample has magnitude `peak`: with a loudest sample of 1.9 and a
// peak of 0.95, the factor is 0.5. Layers may therefore add up past 1 beforehand. A silent buffer
// is left alone, which avoids a division by zero.
void normalize(Buffer& b, float peak) {
    float m = 0.f;
    for (float s : b) m = std::max(m, std::abs(s));
    if (m <= 0.f) return;
    const float k = peak / m;
    for (float& s : b) s *= k;
}

// Short fades at both ends so one-shots start and stop without a click.
void fadeEnds(Buffer& b, float seconds = 0.004f) {
    // Capping at half the buffer keeps the two ramps from overlapping in a very short clip. With n
    // = 4 the gains are 0, 0.25, 0.5 and 0.75, counted inwards from either end, so the outermost
    // samples become exactly zero.
    const std::size_t n = std::min(frameOf(seconds), b.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        b[i] *= k;
        b[b.size() - 1 - i] *= k;
    }
}

enum class Timbre { Bell, Pluck, Pad, Brass, Square };

// sin(2 pi x) for x in [0, 1), from a table: libm's sine per partial per sample made the music
// loops several times slower to build.
class SineTable {
  public:
    static constexpr std::size_t kSize = 4096;
    SineTable() {
        // Runs to kSize inclusive: the extra entry closes the cycle, so interpolation can read at
        // + 1 without wrapping.
        for (std::size_t i = 0; i <= kSize; ++i) {
            m_table[i] = std::sin(kTau * static_cast<float>(i) / static_cast<float>(kSize));
        }
    }
    float operator()(float phase) const {
        const float x = phase * static_cast<float>(kSize);
        // A phase that rounds to exactly 1 gives x = 4096; the index is held at 4095 and f becomes
        // 1, which returns the last entry instead of reading past it.
        const int i = std::min(static_cast<int>(x), static_cast<int>(kSize) - 1);
        const float f = x - static_cast<float>(i);
        const auto at = static_cast<std::size_t>(i);
        return m_table[at] + (m_table[at + 1] - m_table[at]) * f;
    }

  private:
    std::array<float, kSize + 1> m_table{};
};

const SineTable& sineTable() {
    // A local static is initialised once even if two threads arrive together, which matters
    // because clips can be made on the worker and elsewhere at the same time.
    static const SineTable table;
    return table;
}

// exp(-t / tau) advanced one sample at a time by multiplication; tau 0 means no decay.
class Decay {
  public:
    explicit Decay(float tau) : m_step(tau > 0.f ? std::exp(-1.f / (tau * kRate)) : 1.f) {}
    float operator()() {
        const float v = m_value;
        m_value *= m_step;
        return v;
    }

  private:
    float m_step;
    float m_value = 1.f;
};

// One sine of a note: frequency ratio, weight, and decay time (0: none).
struct Partial {
    float ratio;
    float weight;
    float tau;
};

// Ratios are multiples of the note's frequency. The bell's 3.01 is slightly off the harmonic, and
// its upper partials die sooner than the first. The pad's 1.003 beats slowly against the first
// partial: at 440 Hz it sounds at 441.32 Hz, about 1.3 beats a second. Brass takes harmonics 1 to
// 6 and square only the odd ones up to 7, each weighted 1/h.
std::vector<Partial> partials(Timbre timbre) {
    switch (timbre) {
        case Timbre::Bell:
            return {{1.f, 1.f, 0.f}, {2.f, 0.45f, 0.15f}, {3.01f, 0.2f, 0.08f}};
        case Timbre::Pluck:
            return {{1.f, 1.f, 0.f}, {2.f, 0.3f, 0.f}, {3.f, 0.1f, 0.f}};
        case Timbre::Pad:
            return {{1.f, 1.f, 0.f}, {1.003f, 0.5f, 0.f}, {2.f, 0.25f, 0.f}};
        case Timbre::Brass: {
            std::vector<Partial> p;
            for (int h = 1; h <= 6; ++h) {
                p.push_back({static_cast<float>(h), 1.f / static_cast<float>(h), 0.f});
            }
            return p;
        }
        case Timbre::Square: {
            std::vector<Partial> p;
            for (int h = 1; h <= 7; h += 2) {
                p.push_back({static_cast<float>(h), 1.f / static_cast<float>(h), 0.f});
            }
            return p;
        }
    }
    // Reached only by a value outside the enum; a note without partials adds silence.
    return {};
}

// Adds one note: `start` and `length` in seconds; the note rings on past `length` with a short
// release so it never ends abruptly.
void note(Buffer& b, float start, float length, float frequency, float amp, Timbre timbre) {
    const SineTable& sine = sineTable();
    const float release = timbre == Timbre::Pad ? 0.25f : 0.04f;
    const std::size_t first = frameOf(start);
    // The note is cut at the buffer's end, and one that starts beyond it adds nothing because
    // first is then not below last.
    const std::size_t last = std::min(b.size(), frameOf(start + length + release));

    struct Voice {
        float phase = 0.f;
        float step;
        float weight;
        Decay decay;
    };
    std::vector<Voice> voices;
    for (const Partial& p : partials(timbre)) {
        const float step = p.ratio * frequency / kRate;
        if (step < 0.5f) voices.push_back({0.f, step, p.weight, Decay(p.tau)});  // below Nyquist
    }
    // Rise time in seconds. The envelope starts at zero, so a note added over others enters
    // without a step.
    const float attack = timbre == Timbre::Pad      ? 0.3f
                         : timbre == Timbre::Brass  ? 0.03f
                         : timbre == Timbre::Square ? 0.01f
                         : timbre == Timbre::Bell   ? 0.004f
                                                    : 0.003f;
    // Bell and pluck decay more slowly when the note is longer: a bell of 0.18 s gets 0.35 * 0.18
    // + 0.05 = 0.113 s. Pad and square get 0, which holds the level until the release.
    Decay body(timbre == Timbre::Bell    ? 0.35f * length + 0.05f
               : timbre == Timbre::Pluck ? 0.25f * length + 0.02f
               : timbre == Timbre::Brass ? 0.1f
                                         : 0.f);
    for (std::size_t i = first; i < last; ++i) {
        const float t = timeOf(i - first);
        float s = 0.f;
        for (Voice& v : voices) {
            s += v.weight * v.decay() * sine(v.phase);
            v.phase += v.step;
            // One subtraction suffices because steps of 0.5 or more were dropped above, so the
            // phase stays below 1.5. The table lookup relies on it being below 1.
            if (v.phase >= 1.f) v.phase -= 1.f;
        }
        float env = std::min(1.f, t / attack);
        // Brass falls only from 1 to 0.75 and then holds, while the other timbres follow the decay
        // itself.
        env *= timbre == Timbre::Brass ? 0.75f + 0.25f * body() : body();
        // Linear release after the nominal length: a pad of 1.7 s is at half level at 1.825 s and
        // silent at 1.95 s. The max guards against a negative gain from rounding at the end.
        if (t > length) env *= std::max(0.f, 1.f - (t - length) / release);
        b[i] += amp * s * env;
    }
}

// ---- effects ----

void gunshot(Buffer& b) {
    Noise noise(0x6a09e667u);
    LowPass body(1800.f), tail(500.f);
    Oscillator boom;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        // Drawn once per frame and shared by the crack, body and tail, so the three layers are
        // filtered and decayed versions of one burst.
        const float n = noise();
        const float crack = n * std::exp(-t / 0.012f);
        // The thump's pitch drops from 145 Hz towards 55 Hz within a few hundredths of a second,
        // faster than its level fades.
        const float thump = boom(55.f + 90.f * std::exp(-t / 0.03f)) * std::exp(-t / 0.18f);
        b[i] = 0.9f * crack + 1.6f * body(n) * std::exp(-t / 0.12f) + 0.9f * thump +
               0.8f * tail(n) * std::exp(-t / 0.35f);
    }
    normalize(b, 0.95f);
    // A fade of 1 ms rather than the default 4 ms leaves more of the sharp onset, which is loudest
    // in the first milliseconds.
    fadeEnds(b, 0.001f);
}

void bulletBreak(Buffer& b) {
    Noise noise(0xbb67ae85u);
    HighPass crack(2500.f);
    LowPass debris(900.f);
    Oscillator thud;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        const float n = noise();
        // Same layering as the gunshot but shorter: high-passed noise for the snap, a tone falling
        // from 120 to 70 Hz, and low-passed noise that lasts longest.
        b[i] = crack(n) * std::exp(-t / 0.008f) +
               0.8f * thud(70.f + 50.f * std::exp(-t / 0.02f)) * std::exp(-t / 0.06f) +
               0.6f * debris(n) * std::exp(-t / 0.12f);
    }
    normalize(b, 0.9f);
    fadeEnds(b, 0.001f);
}

// A short sine gives the pitch and an even shorter noise burst gives the attack. At the 0.07 s the
// recipes use, the sine has decayed to about 0.3 percent by the end.
void click(Buffer& b, float frequency, std::uint32_t seed) {
    Noise noise(seed);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        b[i] = std::sin(kTau * frequency * t) * std::exp(-t / 0.012f) +
               0.5f * noise() * std::exp(-t / 0.002f);
    }
    normalize(b, 0.8f);
    fadeEnds(b, 0.001f);
}

void tick(Buffer& b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        b[i] = std::sin(kTau * 3000.f * t) * std::exp(-t / 0.006f);
    }
    normalize(b, 0.7f);
    fadeEnds(b, 0.001f);
}

// One keystroke: a noise tap and a short high click.
void keystroke(Buffer& b, float start, float amp, float pitch, Noise& noise) {
    HighPass hp(1500.f);
    const std::size_t first = frameOf(start);
    // Thirty milliseconds is five time constants of the noise, so it has fallen below one percent
    // when the stroke is cut off.
    const std::size_t last = std::min(b.size(), first + frameOf(0.03f));
    for (std::size_t i = first; i < last; ++i) {
        const float t = timeOf(i - first);
        b[i] += amp * (hp(noise()) * std::exp(-t / 0.006f) +
                       0.6f * std::sin(kTau * pitch * t) * std::exp(-t / 0.004f));
    }
}

void typing(Buffer& b) {
    Noise noise(0x3c6ef372u);
    constexpr float kStrokes[] = {0.00f, 0.13f, 0.29f, 0.38f, 0.55f, 0.68f, 0.79f, 0.97f, 1.08f};
    for (float at : kStrokes) {
        // Maps the noise from [-1, 1] to [0, 1], giving each stroke a level of 0.7 to 1 and a
        // pitch of 1600 to 2300 Hz. The strokes draw from the same generator, so changing one
        // alters those after it.
        const float variation = 0.5f * (noise() + 1.f);
        keystroke(b, at, 0.7f + 0.3f * variation, 1600.f + 700.f * variation, noise);
    }
    normalize(b, 0.7f);
}

// A loop of whole blade beats and whole hum cycles, so its end meets its start.
void rotor(Buffer& b) {
    Noise noise(0xa54ff53au);
    LowPass wash(700.f);
    // Eleven beats fill the 2 s of the recipe, as do 66 cycles of 33 Hz and 880 cycles of 440 Hz.
    // A new length has to keep these counts whole.
    constexpr float kBeat = 2.f / 11.f;
    // The filter starts from zero; running it first brings the noise to its usual level, so the
    // loop does not begin with a swell.
    for (int warm = 0; warm < 256; ++warm) wash(noise());
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        const float sinceBeat = std::fmod(t, kBeat);
        const float beat = std::exp(-sinceBeat / 0.045f);
        b[i] = 1.4f * wash(noise()) * (0.25f + beat) +
               0.35f * std::sin(kTau * 33.f * t) * (0.6f + 0.4f * beat) +
               0.03f * std::sin(kTau * 440.f * t);
    }
    // No fadeEnds() here: in a loop it would be heard as a dip at each repeat.
    normalize(b, 0.8f);
}

// ---- jingles ----

void win(Buffer& b) {
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        note(b, 0.12f * static_cast<float>(i), 0.18f, midi(notes[i]), 0.6f, Timbre::Bell);
    }
    // The top note lands together with a quiet brass chord at 0.36 s, the next step of the 0.12 s
    // spacing. Its release ends at 1.1 s, inside the 1.4 s buffer.
    note(b, 0.36f, 0.7f, midi(84), 0.7f, Timbre::Bell);
    for (int n : {60, 64, 67}) note(b, 0.36f, 0.7f, midi(n), 0.2f, Timbre::Brass);
    normalize(b, 0.85f);
    fadeEnds(b);
}

void lose(Buffer& b) {
    // Four notes fall by a semitone each, the last held longer. They start 0.22 s apart but last
    // 0.24 s with their release, so each runs slightly into the next.
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        note(b, 0.22f * static_cast<float>(i), 0.2f, midi(notes[i]), 0.5f, Timbre::Square);
    }
    note(b, 0.66f, 0.6f, midi(64), 0.5f, Timbre::Square);
    normalize(b, 0.8f);
    fadeEnds(b);
}

void star(Buffer& b, int low, int high) {
    note(b, 0.f, 0.12f, midi(low), 0.6f, Timbre::Bell);
    // Enters while the first note still sounds. The recipes pass pairs seven semitones apart, such
    // as 88 and 95.
    note(b, 0.07f, 0.3f, midi(high), 0.6f, Timbre::Bell);
    normalize(b, 0.8f);
    fadeEnds(b);
}

void reward(Buffer& b) {
    const int notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        // Notes start 0.06 s apart and last 0.25 s, so the early ones are still ringing when the
        // fifth enters at 0.24 s and the run builds into a chord.
        note(b, 0.06f * static_cast<float>(i), 0.25f, midi(notes[i]), 0.5f, Timbre::Bell);
    }
    normalize(b, 0.8f);
    fadeEnds(b);
}

void next(Buffer& b) {
    Oscillator sweep;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        // Rises from 400 to 1200 Hz in 0.15 s and then holds. The level is still about 4 percent
        // at the end of the 0.25 s clip, so the closing fade is needed.
        const float f = 400.f + 800.f * std::min(1.f, t / 0.15f);
        b[i] = sweep(f) * std::min(1.f, t / 0.01f) * std::exp(-t / 0.08f);
    }
    normalize(b, 0.7f);
    fadeEnds(b);
}

// ---- random groups ----

void kill(Buffer& b, int variant) {
    Oscillator hit;
    // This loop is not limited by b.size(), so the buffer must hold at least 0.2 s; the recipes
    // give 0.6 s.
    for (std::size_t i = 0; i < frameOf(0.2f); ++i) {
        const float t = timeOf(i);
        b[i] += 0.8f * hit(50.f + 70.f * std::exp(-t / 0.03f)) * std::exp(-t / 0.08f);
    }
    // Each pair rises by seven semitones; the variant only moves it to another pitch, and the
    // remainder keeps the index inside the table.
    const int pairs[3][2] = {{74, 81}, {69, 76}, {67, 74}};
    const auto& p = pairs[variant % 3];
    note(b, 0.02f, 0.15f, midi(p[0]), 0.4f, Timbre::Bell);
    note(b, 0.12f, 0.3f, midi(p[1]), 0.4f, Timbre::Bell);
    normalize(b, 0.8f);
    fadeEnds(b);
}

// A metallic clack at `start`: a ringing partial and a noise transient.
void clack(Buffer& b, float start, float frequency, float amp, Noise& noise) {
    HighPass hp(1200.f);
    const std::size_t first = frameOf(start);
    const std::size_t last = std::min(b.size(), first + frameOf(0.08f));
    for (std::size_t i = first; i < last; ++i) {
        const float t = timeOf(i - first);
        b[i] += amp * (hp(noise()) * std::exp(-t / 0.01f) +
                       0.7f * std::sin(kTau * frequency * t) * std::exp(-t / 0.025f));
    }
}

void slide(Buffer& b, float start, float length, float amp, Noise& noise) {
    LowPass lp(2500.f);
    HighPass hp(600.f);
    const std::size_t first = frameOf(start);
    const std::size_t last = std::min(b.size(), first + frameOf(length));
    for (std::size_t i = first; i < last; ++i) {
        const float t = timeOf(i - first);
        // Half a sine over the stroke: zero at both ends and full in the middle, so the noise
        // swells and fades without needing a separate fade.
        const float shape = std::sin(std::numbers::pi_v<float> * t / length);
        b[i] += amp * hp(lp(noise())) * shape;
    }
}

void reload(Buffer& b, int variant) {
    // The variant shifts the seed, giving each its own noise. The parts below share this
    // generator, so reordering them changes how they sound.
    Noise noise(0x510e527fu + static_cast<std::uint32_t>(variant));
    if (variant == 0) {
        clack(b, 0.f, 2200.f, 0.7f, noise);
        slide(b, 0.1f, 0.15f, 0.3f, noise);
        clack(b, 0.45f, 900.f, 1.f, noise);
        clack(b, 0.7f, 1500.f, 0.8f, noise);
        // The final sound lasts 0.08 s and ends at 0.84 s, inside the 0.9 s buffer; one moved
        // later could be cut off by the end.
        clack(b, 0.76f, 1100.f, 0.8f, noise);
    } else {
        clack(b, 0.f, 1800.f, 0.6f, noise);
        clack(b, 0.3f, 800.f, 1.f, noise);
        slide(b, 0.5f, 0.12f, 0.4f, noise);
        clack(b, 0.66f, 1300.f, 0.9f, noise);
    }
    normalize(b, 0.85f);
    fadeEnds(b);
}

void fanfare(Buffer& b, int variant) {
    if (variant == 0) {
        const int notes[] = {67, 72, 76};
        for (int i = 0; i < 3; ++i) {
            note(b, 0.15f * static_cast<float>(i), 0.13f, midi(notes[i]), 0.5f, Timbre::Brass);
        }
        note(b, 0.45f, 0.6f, midi(79), 0.6f, Timbre::Brass);
    } else {
        // Three repeats of one note, 0.1 s apart, lead to two held notes a minor third apart. The
        // first variant climbs to the same top note instead.
        for (int i = 0; i < 3; ++i) {
            note(b, 0.1f * static_cast<float>(i), 0.08f, midi(72), 0.5f, Timbre::Brass);
        }
        note(b, 0.3f, 0.7f, midi(79), 0.6f, Timbre::Brass);
        note(b, 0.3f, 0.7f, midi(76), 0.3f, Timbre::Brass);
    }
    normalize(b, 0.85f);
    fadeEnds(b);
}

void start(Buffer& b, int variant) {
    if (variant == 0) {
        note(b, 0.f, 0.12f, 880.f, 0.5f, Timbre::Square);
        note(b, 0.3f, 0.12f, 880.f, 0.5f, Timbre::Square);
        // Two equal beeps and then a longer one an octave higher, ending at 1.04 s of the 1.1 s
        // buffer.
        note(b, 0.6f, 0.4f, 1760.f, 0.5f, Timbre::Square);
    } else {
        const int notes[] = {72, 79, 84};
        for (int i = 0; i < 3; ++i) {
            note(b, 0.14f * static_cast<float>(i), 0.2f, midi(notes[i]), 0.5f, Timbre::Brass);
        }
    }
    normalize(b, 0.8f);
    fadeEnds(b);
}

// A bullet passing close by: band-limited noise and a falling whine that swell and fade.
constexpr float kWhizzLengths[] = {0.45f, 0.35f, 0.55f};

void whizz(Buffer& b, int variant) {
    // Fractions of the clip's length, not seconds: the first variant peaks at 0.4 * 0.45 = 0.18 s.
    const float peaks[] = {0.4f, 0.3f, 0.5f};
    const float pitches[] = {3000.f, 3600.f, 2600.f};
    const int v = variant % 3;
    Noise noise(0x9b05688cu + static_cast<std::uint32_t>(variant));
    HighPass hp(1200.f);
    LowPass lp(5000.f);
    Oscillator whine;
    const float peakAt = peaks[v] * kWhizzLengths[v];
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = timeOf(i);
        // Distance from the peak in quarter lengths, fed to a bell curve. For the first variant it
        // runs from -1.6 to 2.4, so the level starts near 8 percent and ends near 0.3 percent.
        const float d = (t - peakAt) / (0.25f * kWhizzLengths[v]);
        const float env = std::exp(-d * d);
        // Steady until the peak, then sliding to 60 percent: 3000 Hz falls towards 1800 Hz. Both
        // branches give a factor of 1 at the peak, so the pitch does not jump.
        const float pitch =
            pitches[v] * (t < peakAt ? 1.f : 0.6f + 0.4f * std::exp(-(t - peakAt) / 0.05f));
        b[i] = env * (lp(hp(noise())) + 0.3f * whine(pitch));
    }
    normalize(b, 0.8f);
    fadeEnds(b);
}

// ---- music ----

void kick(Buffer& b, float at, float amp) {
    Oscillator o;
    const std::size_t first = frameOf(at);
    const std::size_t last = std::min(b.size(), first + frameOf(0.25f));
    for (std::size_t i = first; i < last; ++i) {
        const float t = timeOf(i - first);
        // The pitch falls from 105 to 45 Hz while the level fades; adding instead of assigning
        // keeps the notes already in the buffer.
        b[i] += amp * o(45.f + 60.f * std::exp(-t / 0.03f)) * std::exp(-t / 0.09f);
    }
}

void hat(Buffer& b, float at, float amp, Noise& noise) {
    HighPass hp(6000.f);
    const std::size_t first = frameOf(at);
    const std::size_t last = std::min(b.size(), first + frameOf(0.05f));
    for (std::size_t i = first; i < last; ++i) {
        b[i] += amp * hp(noise()) * std::exp(-timeOf(i - first) / 0.012f);
    }
}

void snare(Buffer& b, float at, float amp, Noise& noise) {
    HighPass hp(900.f);
    const std::size_t first = frameOf(at);
    const std::size_t last = std::min(b.size(), first + frameOf(0.2f));
    for (std::size_t i = first; i < last; ++i) {
        const float t = timeOf(i - first);
        // High-passed noise over a 180 Hz tone that fades sooner than the noise.
        b[i] += amp * (hp(noise()) * std::exp(-t / 0.05f) +
                       0.5f * std::sin(kTau * 180.f * t) * std::exp(-t / 0.03f));
    }
}

// 8 s at 120 beats per minute: four chords of four beats. Every note and its release end
// before the loop point, so the loop is seamless.
void musicMenu(Buffer& b) {
    constexpr float kBeat = 0.5f;
    const std::array<std::array<int, 3>, 4> chords = {
        {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};  // Am F C G
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const float bar = 4.f * kBeat * static_cast<float>(c);
        // A pad takes 1.7 s plus a 0.25 s release, which is 1.95 s of the 2 s bar; a longer one
        // would spill into the next chord or be cut at the loop point.
        for (int n : chords[c]) note(b, bar, 1.7f, midi(n), 0.18f, Timbre::Pad);
        for (int beat = 0; beat < 4; ++beat) {
            note(b, bar + kBeat * static_cast<float>(beat), 0.4f, midi(chords[c][0] - 12), 0.35f,
                 Timbre::Pluck);
        }
        for (int e = 0; e < 8; ++e) {
            // Cycles through the chord an octave up, in the order 0, 1, 2, 0, 1, 2, 0, 1. The last
            // of these notes ends at 7.97 s, just before the loop point.
            const int tone = chords[c][static_cast<std::size_t>(e % 3)] + 12;
            note(b, bar + 0.25f * static_cast<float>(e), 0.18f, midi(tone), 0.12f, Timbre::Bell);
        }
    }
    normalize(b, 0.8f);
}

void musicGame(Buffer& b) {
    Noise noise(0x1f83d9abu);
    constexpr float kBeat = 0.5f;
    const int roots[] = {50, 50, 46, 48};  // D D Bb C
    for (int bar = 0; bar < 4; ++bar) {
        const float at = 4.f * kBeat * static_cast<float>(bar);
        for (int e = 0; e < 8; ++e) {
            // The fourth and eighth bass notes of each bar jump up an octave.
            const int octave = (e % 4 == 3) ? 12 : 0;
            note(b, at + 0.25f * static_cast<float>(e), 0.18f, midi(roots[bar] - 12 + octave), 0.4f,
                 Timbre::Pluck);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const float t = at + kBeat * static_cast<float>(beat);
            kick(b, t, 0.8f);
            // Snare on the second and fourth beats, hat halfway between beats. Both draw from one
            // generator, so adding or moving a hit changes the noise of the later ones.
            if (beat % 2 == 1) snare(b, t, 0.45f, noise);
            hat(b, t + 0.25f, 0.25f, noise);
        }
        note(b, at, 1.7f, midi(roots[bar] + 12), 0.12f, Timbre::Brass);
        // The third of the chord: 15 semitones above the root for the two minor bars, 16 for the
        // two major ones.
        note(b, at, 1.7f, midi(roots[bar] + 15 + (bar >= 2 ? 1 : 0)), 0.1f, Timbre::Brass);
    }
    normalize(b, 0.8f);
}

// A clip's length is part of its recipe, so it is known without making the clip.
struct Recipe {
    std::string_view name;
    float seconds;
    void (*make)(Buffer&);  // writes into a buffer of silence that long
};

// A recipe's position is also its cache slot and its place in names(). Recipes with variants use
// small lambdas that fix the arguments, since the field is a plain function pointer; their variant
// numbers start at 0 while the names start at 1.
constexpr Recipe kRecipes[] = {
    {"gunshot", 0.8f, gunshot},
    {"bullet_break", 0.4f, bulletBreak},
    {"click1", 0.07f, [](Buffer& b) { click(b, 1200.f, 11u); }},
    {"click2", 0.07f, [](Buffer& b) { click(b, 900.f, 12u); }},
    {"click3", 0.07f, [](Buffer& b) { click(b, 700.f, 13u); }},
    {"tick", 0.035f, tick},
    {"typing", 1.2f, typing},
    {"rotor", 2.f, rotor},
    {"win", 1.4f, win},
    {"lose", 1.5f, lose},
    {"star", 0.5f, [](Buffer& b) { star(b, 88, 95); }},
    {"star2", 0.5f, [](Buffer& b) { star(b, 91, 98); }},
    {"reward", 0.9f, reward},
    {"next", 0.25f, next},
    {"kill1", 0.6f, [](Buffer& b) { kill(b, 0); }},
    {"kill2", 0.6f, [](Buffer& b) { kill(b, 1); }},
    {"kill3", 0.6f, [](Buffer& b) { kill(b, 2); }},
    {"reload1", 0.9f, [](Buffer& b) { reload(b, 0); }},
    {"reload2", 0.9f, [](Buffer& b) { reload(b, 1); }},
    {"fanfare1", 1.3f, [](Buffer& b) { fanfare(b, 0); }},
    {"fanfare2", 1.3f, [](Buffer& b) { fanfare(b, 1); }},
    {"start1", 1.1f, [](Buffer& b) { start(b, 0); }},
    {"start2", 1.1f, [](Buffer& b) { start(b, 1); }},
    {"whizz1", kWhizzLengths[0], [](Buffer& b) { whizz(b, 0); }},
    {"whizz2", kWhizzLengths[1], [](Buffer& b) { whizz(b, 1); }},
    {"whizz3", kWhizzLengths[2], [](Buffer& b) { whizz(b, 2); }},
    {"music_menu", 8.f, musicMenu},
    {"music_game", 8.f, musicGame},
};

// Derived from the table at compile time, so a new recipe appears in names() without a second list
// to maintain.
constexpr auto kNames = [] {
    std::array<std::string_view, std::size(kRecipes)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = kRecipes[i].name;
    return out;
}();

const Recipe* recipeOf(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

// The buffer is zeroed first because many recipes add to what is there, and they read its size to
// know where to stop.
Buffer synthesize(const Recipe& recipe) {
    Buffer b = silence(recipe.seconds);
    recipe.make(b);
    return b;
}

ClipPtr make(const Recipe& recipe, Samples samples) {
    const std::string name(recipe.name);
    if (samples == Samples::Now) return AudioClip::make(name, kSampleRate, 1, synthesize(recipe));
    // Only the name and length are fixed now; the samples come later from the callback. It holds
    // the recipe by reference, so `recipe` must be an element of the static table and not a
    // temporary copy.
    return AudioClip::deferred(name, kSampleRate, 1, lengthInFrames(recipe.seconds),
                               [&recipe] { return synthesize(recipe); });
}

// The clip get() shares for the rest of the process, kept in its recipe's place.
ClipPtr cached(const Recipe& recipe) {
    static std::mutex mutex;
    static std::array<ClipPtr, std::size(kRecipes)> cache;
    // Held across the check and the creation, so two threads asking for the same name get the same
    // clip. The wait is short because synthesis is deferred.
    std::lock_guard lock(mutex);
    // The slot comes from the recipe's address, which is meaningful only for an element of
    // kRecipes.
    ClipPtr& clip = cache[static_cast<std::size_t>(&recipe - kRecipes)];
    if (!clip) clip = make(recipe, Samples::OnFirstRead);
    return clip;
}

}  // namespace

std::span<const std::string_view> names() {
    return kNames;
}

bool exists(std::string_view name) {
    return recipeOf(name) != nullptr;
}

// An unknown name gives null, as in get(), but a known one gives a separate clip on each call that
// does not enter the cache.
ClipPtr generate(std::string_view name, Samples samples) {
    const Recipe* recipe = recipeOf(name);
    return recipe ? make(*recipe, samples) : nullptr;
}

ClipPtr get(std::string_view name) {
    const Recipe* recipe = recipeOf(name);
    return recipe ? cached(*recipe) : nullptr;
}

SamplePreparer::SamplePreparer() {
    // The longest first: music starts with a scene and costs the most to make in a callback.
    std::vector<const Recipe*> order;
    for (const Recipe& r : kRecipes) order.push_back(&r);
    // Stable, so recipes of equal length keep their table order: the two 8 s loops come first,
    // then the 2 s rotor.
    std::stable_sort(order.begin(), order.end(),
                     [](const Recipe* a, const Recipe* b) { return a->seconds > b->seconds; });
    std::vector<ClipPtr> clips;
    // Taken from the same cache as get(), so the worker's effort benefits the clips that callers
    // receive.
    for (const Recipe* r : order) clips.push_back(cached(*r));
    // The worker owns its list of clips and touches no member of this object.
    m_worker = std::jthread([clips = std::move(clips)](const std::stop_token& stop) {
        for (const ClipPtr& clip : clips) {
            // Checked between clips only, so a stop request waits for at most the one being made.
            if (stop.stop_requested()) break;
            clip->samples();
        }
    });
}

SamplePreparer::~SamplePreparer() = default;  // stops the worker after the clip in hand, joins

// Blocks until the whole list is done, as it requests no stop. A second call returns at once
// because the thread is no longer joinable.
void SamplePreparer::wait() {
    if (m_worker.joinable()) m_worker.join();
}

}  // namespace lw::clips
