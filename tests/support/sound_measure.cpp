/*
 * Measures rendered stereo sound so that tests can compare it with numbers. Loudness is read
 * straight from the interleaved samples; pitch, single-frequency power and the high share first
 * fold both channels to mono.
 */
#include "tests/support/sound_measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/synth.h"

namespace {
// Averages each pair, so opposite channels cancel out.
std::vector<double> mono(const std::vector<float>& s) {
    std::vector<double> m(s.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5 * (double(s[2 * i]) + double(s[2 * i + 1]));
    return m;
}
// Start and stride choose the channel: 0 and 1 take every sample, 0 and 2 the left, 1 and 2 the
// right.
double rmsOf(const std::vector<float>& s, size_t first, size_t stride) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = first; i < s.size(); i += stride, ++n) sum += double(s[i]) * double(s[i]);
    return n ? std::sqrt(sum / double(n)) : 0;
}
}  // namespace

double rms(const std::vector<float>& s) { return rmsOf(s, 0, 1); }
double rmsLeft(const std::vector<float>& s) { return rmsOf(s, 0, 2); }
double rmsRight(const std::vector<float>& s) { return rmsOf(s, 1, 2); }

double fundamentalHz(const std::vector<float>& stereo, int rate, double lo, double hi) {
    const std::vector<double> m = mono(stereo);
    // Lags are periods in samples: at 48000 Hz, 50 to 400 Hz means lags 960 down to 120.
    const size_t minLag = size_t(double(rate) / hi), maxLag = size_t(double(rate) / lo);
    if (m.size() < maxLag * 2 || minLag < 1) return 0;
    // Keeps i + lag inside m even at the last lag, maxLag + 1.
    const size_t n = m.size() - maxLag - 1;
    double e0 = 0;
    for (size_t i = 0; i < n; ++i) e0 += m[i] * m[i];
    if (e0 < 1e-9) return 0;
    std::vector<double> r(maxLag + 2, 0);
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += m[i] * m[i + lag];
        r[lag] = s / e0;
        if (lag <= maxLag) best = std::max(best, r[lag]);
    }
    // The first peak close to the best one is the period; its multiples
    // score as high.
    for (size_t lag = minLag + 1; lag < maxLag; ++lag) {
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Fits a parabola through the three points for a period between samples: 0.90, 1.00,
            // 0.96 shift the peak by 0.21, so lag 436 at 48000 Hz reads 110.04 Hz.
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double den = a - 2 * b + c;
            const double shift = den != 0 ? 0.5 * (a - c) / den : 0;
            return double(rate) / (double(lag) + shift);
        }
    }
    // No peak inside the range also gives 0.
    return 0;
}

double powerAt(const std::vector<float>& stereo, int rate, double hz) {
    const std::vector<double> m = mono(stereo);
    const double w = 2 * std::numbers::pi * hz / double(rate);
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double x : m) {
        const double s = x + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double p = s1 * s1 + s2 * s2 - k * s1 * s2;
    // Dividing by the squared count makes the result independent of length: a steady sine of
    // amplitude 0.5 at hz gives about 0.0625, a quarter of its square.
    return m.empty() ? 0 : p / double(m.size() * m.size());
}

double shareAbove(const std::vector<float>& stereo, int rate, double hz) {
    const std::vector<double> m = mono(stereo);
    // The filter works in place, so it gets a copy and m keeps the full energy for the ratio.
    std::vector<float> high(m.begin(), m.end());
    rw::synth::highPass2(high, rate, float(hz));
    rw::synth::highPass2(high, rate, float(hz));
    double all = 0, above = 0;
    for (size_t i = 0; i < m.size(); ++i) all += m[i] * m[i], above += double(high[i]) * double(high[i]);
    return all > 0 ? above / all : 0;
}
