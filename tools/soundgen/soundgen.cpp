// jumprun-soundgen DIR: writes the game's sounds into DIR as 16-bit mono WAV files at 22050 Hz.
//
//   jump.wav          a short rising chirp (0.25 s)
//   step1..3.wav      three footsteps: soft noise thumps of different colour and length
//   music_home.wav    the home scene's music, a calm loop of 8 bars (9.6 s)
//   music_level.wav   the levels' music, a livelier loop of 8 bars (8 s)
//
// Everything is computed from fixed numbers (the noise from a fixed-seed generator), so every
// run writes the same bytes. The music loops end where they start (whole bars, notes that fade
// out before the bar line), so they loop without a click. Each file is written to a temporary
// file beside it and renamed into place, so a failed run leaves the earlier sounds whole.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

/// A small linear congruential generator: the same noise on every run and platform.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double next() {  // -1..1
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_;
};

// The WAV file of `s`: the RIFF header, then the samples.
std::string wavBytes(const Samples& s) {
  std::vector<std::int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double v = std::fmax(-1.0, std::fmin(1.0, s[i]));
    pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  auto u32 = [&](std::uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
    out.append(b, 4);
  };
  auto u16 = [&](std::uint16_t v) {
    const char b[2] = {char(v & 0xff), char((v >> 8) & 0xff)};
    out.append(b, 2);
  };
  out.append("RIFF", 4);
  u32(36 + dataBytes);
  out.append("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.append("data", 4);
  u32(dataBytes);
  for (std::int16_t v : pcm) u16(static_cast<std::uint16_t>(v));
  return out;
}

Samples jump() {
  const int n = kRate / 4;
  Samples s(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double freq = 320 + 700 * t * t;  // rising
    phase += 2 * kPi * freq / kRate;
    const double env = std::fmin(1.0, t * 40) * (1 - t);
    s[i] = 0.5 * env * (std::sin(phase) + 0.3 * std::sin(2 * phase));
  }
  return s;
}

/// A footstep: low-passed noise with a fast attack and an exponential decay.
Samples step(std::uint32_t seed, double seconds, double smoothing, double decay) {
  const int n = static_cast<int>(seconds * kRate);
  Samples s(n);
  Noise noise(seed);
  double low = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    low += smoothing * (noise.next() - low);
    const double env = std::fmin(1.0, t * 400) * std::exp(-t * decay);
    s[i] = 1.6 * env * low;
  }
  return s;
}

double midiToHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

/// Adds a plucked note (soft square-ish tone with a decaying envelope) into `s` at `start`.
void note(Samples& s, double start, double length, int midi, double gain) {
  const int from = static_cast<int>(start * kRate);
  const int count = static_cast<int>(length * kRate);
  const double f = midiToHz(midi);
  for (int i = 0; i < count && from + i < static_cast<int>(s.size()); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double rest = length - t;
    const double env = std::fmin(1.0, t * 200) * std::exp(-t * 3.0) * std::fmin(1.0, rest * 40);
    const double ph = 2 * kPi * f * t;
    s[from + i] += gain * env * (std::sin(ph) + 0.25 * std::sin(3 * ph) + 0.1 * std::sin(5 * ph));
  }
}

/// A loop of `bars` bars of 4 beats: a bass note per beat, a melody of eighth notes.
Samples music(double beatSeconds, const std::vector<int>& chords, const std::vector<int>& melody, double melodyGain) {
  const int bars = static_cast<int>(chords.size());
  const double total = bars * 4 * beatSeconds;
  Samples s(static_cast<size_t>(std::lround(total * kRate)), 0.0);
  for (int bar = 0; bar < bars; ++bar) {
    for (int beat = 0; beat < 4; ++beat) {
      const double at = (bar * 4 + beat) * beatSeconds;
      note(s, at, beatSeconds * 0.95, chords[bar] - 12, 0.22);
      if (beat % 2 == 0) note(s, at, beatSeconds * 1.9, chords[bar] + 7, 0.08);
    }
  }
  const double eighth = beatSeconds / 2;
  for (size_t k = 0; k < melody.size(); ++k) {
    if (melody[k] <= 0) continue;  // a rest
    note(s, static_cast<double>(k) * eighth, eighth * 0.9, melody[k], melodyGain);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  jr::reportFileSizeLimitAsWriteError();
  if (argc != 2) {
    std::fputs("usage: jumprun-soundgen DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "jumprun-soundgen: cannot make %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  // C major / A minor progressions; melody in eighth notes over the 8 bars, 0 a rest.
  const std::vector<int> homeChords{60, 57, 53, 55, 60, 57, 53, 55};
  const std::vector<int> homeMelody{
      72, 0, 76, 0, 79, 0, 76, 0,  69, 0, 72, 0, 76, 0, 72, 0,  65, 0, 69, 0, 72, 0, 69, 0,  67, 0, 71, 0, 74, 0, 0, 0,
      72, 0, 76, 0, 79, 0, 81, 0,  76, 0, 72, 0, 69, 0, 72, 0,  65, 0, 69, 0, 72, 0, 74, 0,  71, 0, 67, 0, 0, 0, 0, 0};
  const std::vector<int> levelChords{57, 53, 60, 55, 57, 53, 55, 55};
  const std::vector<int> levelMelody{
      69, 72, 76, 72, 69, 72, 76, 79,  65, 69, 72, 69, 65, 69, 72, 77,  72, 76, 79, 76, 72, 76, 79, 84,  67, 71, 74, 71, 67, 71, 74, 79,
      69, 72, 76, 72, 69, 72, 76, 81,  65, 69, 72, 69, 77, 76, 74, 72,  67, 71, 74, 77, 76, 74, 72, 71,  67, 0, 71, 0, 74, 0, 0, 0};
  struct Out {
    const char* name;
    Samples samples;
  };
  const std::vector<Out> outs{
      {"jump", jump()},
      {"step1", step(11, 0.12, 0.18, 38)},
      {"step2", step(23, 0.10, 0.28, 45)},
      {"step3", step(37, 0.14, 0.12, 32)},
      {"music_home", music(0.3, homeChords, homeMelody, 0.16)},
      {"music_level", music(0.25, levelChords, levelMelody, 0.13)},
  };
  for (const Out& o : outs) {
    const auto file = dir / (std::string(o.name) + ".wav");
    if (const jr::Result<> written = jr::writeFileSafely(file, wavBytes(o.samples)); !written) {
      std::fprintf(stderr, "jumprun-soundgen: %s\n", written.error().c_str());
      return 1;
    }
  }
  return 0;
}
