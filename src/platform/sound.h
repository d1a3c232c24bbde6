#pragma once

#include "properties/onevalueproperty.h"
#include "properties/property.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

// The PCM content of a WAVE file: integer samples of 8 or 16 bits, interleaved.
struct TWaveSound
{
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    QByteArray samples;

    int DurationMs() const;
    // The largest sample magnitude as a fraction of full scale, 0 to 1.
    double PeakLevel() const;
};

// Reads a RIFF WAVE file of uncompressed 8- or 16-bit PCM; nothing for any other
// file or a truncated one.
std::optional<TWaveSound> ParseWave(const QByteArray& file);

// The settings group "Sounds": whether the interface plays its sounds.
class TSoundSettings : public TProperty
{
public:
    explicit TSoundSettings(TProperty* parent, QString name = QStringLiteral("Sounds"));

    TBooleanProperty& Enabled() const { return *m_enabled; }

private:
    TBooleanProperty* m_enabled;
};

// Where sounds go. Open is asked once, on the main thread, and says whether there
// is an output at all; Play runs on worker threads, one call per sound and
// several at once when sounds overlap, and returns when the sound has played.
class TSoundOutput
{
public:
    virtual ~TSoundOutput() = default;
    virtual bool Open() = 0;
    // Answers false when the output failed; the player then stays silent.
    virtual bool Play(const TWaveSound& sound) = 0;
};

// The system's output: the PulseAudio simple API (PipeWire serves it too), loaded
// when first opened so that the program runs where the library is missing. It
// opens only when a sound server can be reached without starting one: the
// PULSE_SERVER variable names it, or the user's runtime folder holds its socket.
std::unique_ptr<TSoundOutput> CreateSystemSoundOutput();

// Plays the embedded sounds ":/sounds/<name>.wav" asynchronously: each on a
// thread of its own, without stopping one that plays. Silent while the settings
// say so, without an output, and for a name with no sound. The settings are not
// owned and must outlive the player (none: sounds are on). Destroying the player
// waits for the sounds that still play.
class TSoundPlayer
{
public:
    explicit TSoundPlayer(std::unique_ptr<TSoundOutput> output = CreateSystemSoundOutput());
    ~TSoundPlayer();
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    void SetSettings(const TSoundSettings* settings) { m_settings = settings; }

    // Whether sounds can be heard here; the output is opened on the first ask.
    bool Available();
    // Answers whether the sound was started.
    bool Play(const QString& name);

private:
    struct TVoices;

    std::unique_ptr<TSoundOutput> m_output;
    std::optional<bool> m_available;
    const TSoundSettings* m_settings = nullptr;
    // Parsed once per name; a name without a sound keeps an empty entry.
    QHash<QString, std::optional<TWaveSound>> m_sounds;
    std::unique_ptr<TVoices> m_voices;
};

// The program's player, made on first use with the system output.
TSoundPlayer& ProgramSoundPlayer();
