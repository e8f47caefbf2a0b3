#pragma once
// What a listener hears in a rendered mix (interleaved stereo floats):
// loudness and the fundamental frequency, measured from the samples.

#include <vector>

// Root mean square over both channels.
double rms(const std::vector<float>& stereo);
// Root mean square of the left and right channels.
double rmsLeft(const std::vector<float>& stereo);
double rmsRight(const std::vector<float>& stereo);
// The fundamental frequency of the mix's mono sum between `lo` and `hi`
// Hz, by autocorrelation; 0 for silence.
double fundamentalHz(const std::vector<float>& stereo, int rate, double lo = 40, double hi = 2000);
// Energy of the mono sum at `hz` (Goertzel), per sample.
double powerAt(const std::vector<float>& stereo, int rate, double hz);
// The share of the mono sum's energy above `hz` (a fourth-order high-pass),
// 0 for silence.
double shareAbove(const std::vector<float>& stereo, int rate, double hz);
