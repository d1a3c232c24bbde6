// Synthesizes the interface sounds: each is a few sine tones, optionally gliding
// in pitch, with a soft attack and an exponential decay, mixed and scaled to a
// quiet peak, and written as 16-bit mono PCM WAVE. Everything is computed, so the
// same program always writes the same files.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
// About -13 dBFS: audible over typing, never startling.
constexpr double kPeak = 0.22;
constexpr double kAttack = 0.004;
constexpr double kFadeOut = 0.012;

struct TTone
{
    double start;     // seconds
    double length;    // seconds
    double fromHertz; // pitch at the start
    double toHertz;   // pitch at the end (a glide in between)
    double level;     // relative to the other tones of the sound
    double decay;     // time constant of the exponential decay, seconds
    double overtone;  // level of the octave above, relative to the tone
};

struct TSound
{
    const char* name;
    QList<TTone> tones;
};

// The palette's item and element sounds, the disable switch, the drop-down list,
// an accepted value, a new log message, and the expand button.
const QList<TSound> kSounds = {
    {"diClassesItemSound", {{0.0, 0.055, 1400, 1300, 1.0, 0.014, 0.2}}},
    {"diClassesElementSound",
     {{0.0, 0.075, 740, 740, 1.0, 0.030, 0.15}, {0.045, 0.095, 988, 988, 0.9, 0.040, 0.15}}},
    {"diClassesDisableSound",
     {{0.0, 0.075, 880, 880, 1.0, 0.030, 0.15}, {0.045, 0.095, 659, 659, 0.9, 0.040, 0.15}}},
    {"diClassesDropDownSound", {{0.0, 0.080, 600, 1000, 1.0, 0.040, 0.1}}},
    {"diClassesValueSound", {{0.0, 0.050, 1175, 1175, 1.0, 0.015, 0.15}}},
    {"diLogMessageSound",
     {{0.0, 0.260, 1047, 1047, 1.0, 0.080, 0.0}, {0.0, 0.160, 2890, 2890, 0.18, 0.035, 0.0}}},
    {"diExpandButtonExpandSound", {{0.0, 0.085, 520, 800, 1.0, 0.040, 0.1}}},
    {"diExpandButtonCollapseSound", {{0.0, 0.085, 800, 520, 1.0, 0.040, 0.1}}},
};

std::vector<double> Synthesize(const TSound& sound)
{
    double end = 0;
    for (const TTone& tone : sound.tones)
        end = std::max(end, tone.start + tone.length);
    std::vector<double> mix(size_t(std::ceil(end * kSampleRate)), 0.0);
    for (const TTone& tone : sound.tones) {
        const auto first = size_t(tone.start * kSampleRate);
        const auto count = size_t(tone.length * kSampleRate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double t = double(i) / kSampleRate;
            const double hertz = tone.fromHertz + (tone.toHertz - tone.fromHertz) * t / tone.length;
            phase += 2 * std::numbers::pi * hertz / kSampleRate;
            // A raised-cosine attack and fade-out keep the ends free of clicks.
            double envelope = std::exp(-t / tone.decay);
            if (t < kAttack)
                envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / kAttack);
            const double left = tone.length - t;
            if (left < kFadeOut)
                envelope *= 0.5 - 0.5 * std::cos(std::numbers::pi * left / kFadeOut);
            mix[first + i] +=
                tone.level * envelope * (std::sin(phase) + tone.overtone * std::sin(2 * phase));
        }
    }
    double peak = 0;
    for (double sample : mix)
        peak = std::max(peak, std::abs(sample));
    if (peak > 0)
        for (double& sample : mix)
            sample *= kPeak / peak;
    return mix;
}

void Append16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char(value >> 8));
}

void Append32(QByteArray& bytes, quint32 value)
{
    Append16(bytes, quint16(value & 0xffff));
    Append16(bytes, quint16(value >> 16));
}

QByteArray WaveFile(const std::vector<double>& samples)
{
    const auto dataSize = quint32(samples.size() * 2);
    QByteArray bytes;
    bytes.append("RIFF");
    Append32(bytes, 36 + dataSize);
    bytes.append("WAVE");
    bytes.append("fmt ");
    Append32(bytes, 16);
    Append16(bytes, 1); // PCM
    Append16(bytes, 1); // mono
    Append32(bytes, kSampleRate);
    Append32(bytes, kSampleRate * 2);
    Append16(bytes, 2);
    Append16(bytes, 16);
    bytes.append("data");
    Append32(bytes, dataSize);
    for (double sample : samples)
        Append16(bytes, quint16(qint16(std::lround(std::clamp(sample, -1.0, 1.0) * 32767))));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString folder =
        arguments.size() > 1 ? arguments[1] : QString::fromUtf8(TESSEL_SOUND_FOLDER);
    QDir().mkpath(folder);
    for (const TSound& sound : kSounds) {
        const QString path =
            folder + QLatin1Char('/') + QLatin1String(sound.name) + QStringLiteral(".wav");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(WaveFile(Synthesize(sound))) < 0) {
            std::fprintf(stderr, "soundsynth: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
