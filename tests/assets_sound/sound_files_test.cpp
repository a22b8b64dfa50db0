// Checks the built audio folder the way the game uses it: every file is there, decodes with
// SDL_mixer as a sound or a stream, has the expected channels, length and level, and the
// loops run on without a click or a gap. The loudness figures of the mix are checked by
// mix.test.mjs.
//
// Usage: assets_sound_test <bundle>/audio   (the build passes its own bundle's folder)

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::filesystem::path gAudioDir;

constexpr int kRate = 44100;
constexpr int kSlapNumbers[] = {1, 2, 3, 5, 6, 7, 8, 13, 14, 15, 17, 18};

/// LeftOnly, RightOnly: the slap loud on that side, 12 dB under it on the other.
enum class Layout { Mono, Stereo, LeftOnly, RightOnly };
enum class Level { Effect, Music };

struct Expected {
    std::string file;  ///< relative to the audio folder
    Layout layout;
    double minMs, maxMs;
    Level level;
    bool loop = false;    ///< played looped: the end must lead into the start
    bool stream = false;  ///< the game opens it with Mix_LoadMUS
};

std::vector<Expected> expectedFiles() {
    std::vector<Expected> all = {
        {"sizzle.ogg", Layout::Stereo, 2000, 4000, Level::Effect, true},
        {"music.mp3", Layout::Stereo, 60000, 120000, Level::Music, true, true},
        {"studio.mp3", Layout::Stereo, 60000, 120000, Level::Music, true, true},
        {"camera.ogg", Layout::Mono, 50, 600, Level::Effect},
        {"truck-arrive.wav", Layout::Stereo, 2000, 3000, Level::Effect, false, true},
        {"coin.ogg", Layout::Mono, 100, 1000, Level::Effect},
    };
    for (int k : kSlapNumbers) {
        const std::string name = "bodyC" + std::to_string(k) + ".ogg";
        all.push_back({name, Layout::Mono, 80, 300, Level::Effect});
        all.push_back({"left/" + name, Layout::LeftOnly, 80, 300, Level::Effect, false, true});
        all.push_back({"right/" + name, Layout::RightOnly, 80, 300, Level::Effect, false, true});
    }
    return all;
}

/// Test names and failure messages show the file.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.file; }

/// A decoded file as the mixer holds it: interleaved stereo floats at 44.1 kHz.
struct Decoded {
    std::vector<float> left, right;
    double ms() const { return 1000.0 * static_cast<double>(left.size()) / kRate; }
};

/// Opens the dummy audio device in float stereo once for all tests.
class AudioFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024), 0) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_F32SYS);
        ASSERT_EQ(channels, 2);
    }

    static void TearDownTestSuite() {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    static std::string pathOf(const std::string& file) { return (gAudioDir / file).string(); }

    /// The file decoded as a sound; empty with a test failure naming the file when it fails.
    static std::optional<Decoded> decode(const std::string& file) {
        const std::string path = pathOf(file);
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "missing " << path << " (build the `sounds` target first)";
            return std::nullopt;
        }
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            ADD_FAILURE() << path << " does not decode: " << Mix_GetError();
            return std::nullopt;
        }
        const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
        const size_t frames = chunk->alen / (2 * sizeof(float));
        Decoded d;
        d.left.reserve(frames);
        d.right.reserve(frames);
        for (size_t i = 0; i < frames; ++i) {
            d.left.push_back(samples[2 * i]);
            d.right.push_back(samples[2 * i + 1]);
        }
        Mix_FreeChunk(chunk);
        return d;
    }
};

float peakOf(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

double rmsOf(const std::vector<float>& v, size_t from = 0, size_t count = SIZE_MAX) {
    const size_t to = std::min(v.size(), count == SIZE_MAX ? v.size() : from + count);
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

double dbfs(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-12)); }

/// How the loop's wrap from the last sample to the first compares with its neighbourhood
/// (10 ms each way): the step across the seam against the usual step there, and the error of
/// a straight-line guess of each seam sample from the two before it against the usual error.
/// A loop that comes round cleanly scores like any other place; a cut scores high.
struct Seam {
    double stepRatio, guessRatio;
};

Seam seamOf(const std::vector<float>& v) {
    const long n = static_cast<long>(v.size());
    const auto at = [&](long i) { return double(v[((i % n) + n) % n]); };
    const long edge = kRate / 100;
    double steps = 0, guesses = 0;
    long count = 0;
    for (long i = -edge; i < edge; ++i) {
        if (i >= -1 && i <= 1) continue;
        steps += (at(i) - at(i - 1)) * (at(i) - at(i - 1));
        const double guess = at(i + 1) - 2 * at(i) + at(i - 1);
        guesses += guess * guess;
        ++count;
    }
    const double step = std::sqrt(steps / count) + 1e-6, guess = std::sqrt(guesses / count) + 1e-6;
    const double seamGuess = std::max(std::abs(at(1) - 2 * at(0) + at(-1)), std::abs(at(0) - 2 * at(-1) + at(-2)));
    return {std::abs(at(0) - at(-1)) / step, seamGuess / guess};
}

/// Pearson correlation over the common length.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = std::min(a.size(), b.size());
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (size_t i = 0; i < n; ++i) {
        sa += a[i]; sb += b[i];
        saa += double(a[i]) * a[i]; sbb += double(b[i]) * b[i]; sab += double(a[i]) * b[i];
    }
    const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    return cov / std::sqrt(std::max(va * vb, 1e-30));
}

class EveryFile : public AudioFiles, public ::testing::WithParamInterface<Expected> {};

TEST_P(EveryFile, DecodesWithItsChannelsLengthAndLevel) {
    const Expected& e = GetParam();
    const auto d = decode(e.file);
    ASSERT_TRUE(d);
    EXPECT_GE(d->ms(), e.minMs) << e.file;
    EXPECT_LE(d->ms(), e.maxMs) << e.file;

    const float peakL = peakOf(d->left), peakR = peakOf(d->right);
    float maxSideDiff = 0;
    for (size_t i = 0; i < d->left.size(); ++i) maxSideDiff = std::max(maxSideDiff, std::abs(d->left[i] - d->right[i]));
    switch (e.layout) {
    case Layout::Mono:
        EXPECT_LT(maxSideDiff, 1e-6) << e.file << " should be one channel, played on both sides";
        break;
    case Layout::Stereo:
        EXPECT_GT(maxSideDiff, 0.01) << e.file << " should have two different sides";
        EXPECT_GT(peakL, 0.1) << e.file;
        EXPECT_GT(peakR, 0.1) << e.file;
        break;
    case Layout::LeftOnly:
        EXPECT_GT(peakL, 0.3) << e.file;
        EXPECT_NEAR(dbfs(rmsOf(d->right) / rmsOf(d->left)), -12, 1) << e.file << " should be 12 dB quieter on the right";
        break;
    case Layout::RightOnly:
        EXPECT_NEAR(dbfs(rmsOf(d->left) / rmsOf(d->right)), -12, 1) << e.file << " should be 12 dB quieter on the left";
        EXPECT_GT(peakR, 0.3) << e.file;
        break;
    }

    const double peakDb = dbfs(std::max(peakL, peakR));
    EXPECT_LT(peakDb, -0.1) << e.file << " clips";
    if (e.level == Level::Effect) {
        // Effects are set by loudness, the shutter by its peak at -3 dBFS: none is near silent.
        EXPECT_GT(peakDb, -20.0) << e.file;
        EXPECT_LT(peakDb, -1.0) << e.file;
    } else {
        const double rmsDb = dbfs(std::sqrt((rmsOf(d->left) * rmsOf(d->left) + rmsOf(d->right) * rmsOf(d->right)) / 2));
        EXPECT_GT(rmsDb, -28.0) << e.file << " is too quiet for music at about -18 LUFS";
        EXPECT_LT(rmsDb, -14.0) << e.file << " is too loud for music at about -18 LUFS";
    }
}

class LoopedFile : public EveryFile {};

TEST_P(LoopedFile, LoopsWithoutClickOrGap) {
    const Expected& e = GetParam();
    const auto d = decode(e.file);
    ASSERT_TRUE(d);
    for (const auto* side : {&d->left, &d->right}) {
        const auto& v = *side;
        // A loop cut from the first of several repetitions (no echoes of the last bar at its
        // start) scores 3.4 and 6.1; clean loops score below 2.5.
        const Seam seam = seamOf(v);
        EXPECT_LT(seam.stepRatio, 3.0) << e.file << ": a click where the loop comes round";
        EXPECT_LT(seam.guessRatio, 4.0) << e.file << ": a kink where the loop comes round";
        // A gap (encoder padding, a late start) shows as near-silence at either end.
        const size_t edge = kRate / 50;
        EXPECT_GT(dbfs(rmsOf(v, 0, edge)), -50.0) << e.file << ": silent start";
        EXPECT_GT(dbfs(rmsOf(v, v.size() - edge, edge)), -50.0) << e.file << ": silent end";
    }
}

class StreamedFile : public EveryFile {};

TEST_P(StreamedFile, OpensAsAStream) {
    const Expected& e = GetParam();
    const std::string path = pathOf(e.file);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    ASSERT_NE(music, nullptr) << path << ": " << Mix_GetError();
    const double seconds = Mix_MusicDuration(music);
    EXPECT_GE(seconds * 1000, e.minMs - 50) << e.file;
    EXPECT_LE(seconds * 1000, e.maxMs + 50) << e.file;
    Mix_FreeMusic(music);
}

std::string paramName(const ::testing::TestParamInfo<Expected>& info) {
    std::string name = info.param.file;
    for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<Expected> filesWhere(bool Expected::*flag) {
    std::vector<Expected> out;
    for (const auto& e : expectedFiles()) if (e.*flag) out.push_back(e);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Audio, EveryFile, ::testing::ValuesIn(expectedFiles()), paramName);
INSTANTIATE_TEST_SUITE_P(Audio, LoopedFile, ::testing::ValuesIn(filesWhere(&Expected::loop)), paramName);
INSTANTIATE_TEST_SUITE_P(Audio, StreamedFile, ::testing::ValuesIn(filesWhere(&Expected::stream)), paramName);

TEST_F(AudioFiles, TheTwelveSlapsAreDistinct) {
    std::vector<Decoded> slaps;
    for (int k : kSlapNumbers) {
        auto d = decode("bodyC" + std::to_string(k) + ".ogg");
        ASSERT_TRUE(d);
        slaps.push_back(std::move(*d));
    }
    for (size_t a = 0; a < slaps.size(); ++a) {
        for (size_t b = a + 1; b < slaps.size(); ++b) {
            EXPECT_LT(std::abs(correlation(slaps[a].left, slaps[b].left)), 0.9)
                << "bodyC" << kSlapNumbers[a] << " and bodyC" << kSlapNumbers[b] << " sound the same";
        }
    }
}

TEST_F(AudioFiles, PannedSlapsAreThePlainSlapOnOneSide) {
    for (int k : kSlapNumbers) {
        const std::string name = "bodyC" + std::to_string(k) + ".ogg";
        const auto plain = decode(name), left = decode("left/" + name), right = decode("right/" + name);
        ASSERT_TRUE(plain && left && right);
        EXPECT_NEAR(left->ms(), plain->ms(), 1.0) << name;
        EXPECT_NEAR(right->ms(), plain->ms(), 1.0) << name;
        EXPECT_GT(correlation(plain->left, left->left), 0.98) << "left/" << name << " is another slap";
        EXPECT_GT(correlation(plain->left, right->right), 0.98) << "right/" << name << " is another slap";
    }
}

TEST_F(AudioFiles, MusicCanStartPausedAt2300Ms) {
    for (const char* file : {"music.mp3", "studio.mp3"}) {
        Mix_Music* music = Mix_LoadMUS(pathOf(file).c_str());
        ASSERT_NE(music, nullptr) << file << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3) << file;
        ASSERT_EQ(Mix_PlayMusic(music, -1), 0) << Mix_GetError();
        EXPECT_EQ(Mix_SetMusicPosition(2.3), 0) << file << " cannot seek: " << Mix_GetError();
        Mix_PauseMusic();
        EXPECT_NEAR(Mix_GetMusicPosition(music), 2.3, 0.1) << file;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
    }
}

// ---- The iOS coin: AAC in an MP4 file, which SDL_mixer does not decode; read its boxes.

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

/// Offset of the first box of `type` inside [from, to), descending into the container boxes
/// on the way to the audio sample description; SIZE_MAX when there is none. The boxes are
/// read as the file states them: a broken size ends the search.
size_t findBox(const std::vector<uint8_t>& b, size_t from, size_t to, const char* type) {
    static const char* containers[] = {"moov", "trak", "mdia", "minf", "stbl"};
    for (size_t at = from; at + 8 <= to;) {
        const size_t size = be32(b, at);
        if (size < 8 || at + size > to) return SIZE_MAX;
        if (std::memcmp(&b[at + 4], type, 4) == 0) return at;
        for (const char* c : containers) {
            if (std::memcmp(&b[at + 4], c, 4) == 0) {
                const size_t inner = findBox(b, at + 8, at + size, type);
                if (inner != SIZE_MAX) return inner;
            }
        }
        if (std::memcmp(&b[at + 4], "stsd", 4) == 0) {
            // Full box header (4) and entry count (4), then the sample entries.
            const size_t inner = findBox(b, at + 16, at + size, type);
            if (inner != SIZE_MAX) return inner;
        }
        at += size;
    }
    return SIZE_MAX;
}

/// An MPEG-4 descriptor's tag and length at `at`, which moves past the header.
std::pair<uint8_t, size_t> descriptor(const std::vector<uint8_t>& b, size_t& at) {
    if (at >= b.size()) return {0, 0};
    const uint8_t tag = b[at++];
    size_t length = 0;
    for (int i = 0; i < 4 && at < b.size(); ++i) {
        const uint8_t byte = b[at++];
        length = (length << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) break;
    }
    return {tag, length};
}

struct AacConfig {
    unsigned objectType = 0;  ///< 0x40: MPEG-4 audio
    unsigned audioObjectType = 0, frequencyIndex = 15, channels = 0;
};

/// The decoder configuration in an 'esds' box: the ES descriptor, its decoder configuration
/// and the AudioSpecificConfig at its start (object type, rate index, channel layout).
std::optional<AacConfig> readEsds(const std::vector<uint8_t>& b, size_t esds) {
    size_t at = esds + 12;  // box header and full-box version and flags
    auto [tag, length] = descriptor(b, at);
    if (tag != 0x03) return std::nullopt;
    at += 2;  // ES_ID
    const uint8_t flags = b[at++];
    if (flags & 0x80) at += 2;
    if (flags & 0x40) at += 1 + b[at];
    if (flags & 0x20) at += 2;
    std::tie(tag, length) = descriptor(b, at);
    if (tag != 0x04 || at + 13 > b.size()) return std::nullopt;
    AacConfig c;
    c.objectType = b[at];
    at += 13;
    std::tie(tag, length) = descriptor(b, at);
    if (tag != 0x05 || length < 2 || at + 2 > b.size()) return std::nullopt;
    c.audioObjectType = b[at] >> 3;
    c.frequencyIndex = ((b[at] & 7) << 1) | (b[at + 1] >> 7);
    c.channels = (b[at + 1] >> 3) & 0xf;
    return c;
}

TEST(CoinForIos, IsMonoAacOfAShortLength) {
    const auto path = gAudioDir / "coin.m4a";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path << " (build the `sounds` target first)";
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(b.size(), 64u) << path;
    ASSERT_EQ(std::memcmp(&b[4], "ftyp", 4), 0) << path << " is not an MP4 file";
    EXPECT_EQ(std::memcmp(&b[8], "M4A ", 4), 0) << path << " is not marked as audio (M4A)";

    const size_t entry = findBox(b, 0, b.size(), "mp4a");
    ASSERT_NE(entry, SIZE_MAX) << path << " holds no AAC track";
    // Audio sample entry: box header 8, reserved 6, data reference 2, reserved 8, channels 2,
    // sample size 2, reserved 4, rate 4 (16.16). The channel field is a fixed 2 in MP4 files;
    // the real layout is in the decoder configuration that follows.
    EXPECT_EQ(be32(b, entry + 32) >> 16, unsigned(kRate));
    const size_t esds = findBox(b, entry + 36, entry + be32(b, entry), "esds");
    ASSERT_NE(esds, SIZE_MAX) << path << " has no decoder configuration";
    const auto aac = readEsds(b, esds);
    ASSERT_TRUE(aac) << path << ": unreadable decoder configuration";
    EXPECT_EQ(aac->objectType, 0x40u) << "not MPEG-4 audio";
    EXPECT_EQ(aac->audioObjectType, 2u) << "not AAC LC";
    EXPECT_EQ(aac->frequencyIndex, 4u) << "not 44.1 kHz";
    EXPECT_EQ(aac->channels, 1u) << "not mono";

    const size_t mvhd = findBox(b, 0, b.size(), "mvhd");
    ASSERT_NE(mvhd, SIZE_MAX) << path;
    ASSERT_EQ(b[mvhd + 8], 0) << "expected a version 0 movie header";
    const double seconds = double(be32(b, mvhd + 24)) / be32(b, mvhd + 20);
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: %s <bundle>/audio\n", argv[0]);
        return 2;
    }
    gAudioDir = argv[1];
    return RUN_ALL_TESTS();
}
