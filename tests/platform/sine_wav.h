/*
 * Computes a 440 Hz tone and writes it behind a 44-byte header whose size fields all follow from
 * the number of frames.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace morvel::test {

/// A mono 16-bit sine of `ms` at `rate` Hz, as a plain RIFF/WAVE file.
inline void writeSineWav(const std::filesystem::path& path, int ms, int rate = 44100) {
    // Multiplied in 64 bits, since 44100 * 50000 ms would overflow an int; 250 ms gives 11025
    // frames.
    const uint32_t frames = static_cast<uint32_t>(static_cast<int64_t>(rate) * ms / 1000);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; i++)
        samples[i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 440.0 * i / rate));
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    // Counts what follows this field: 4 + 24 + 8 header bytes, then the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

}  // namespace morvel::test
