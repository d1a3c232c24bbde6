/*
 * Plays wave sounds from the program's resources on background threads. Play checks the setting
 * and the output, takes the parsed sound from a cache or loads it, and starts a thread that hands
 * it to the output. The output is opened once, when first needed. A failed playback sets a flag
 * shared by the voices, after which Available answers false. Only the done and failed flags are
 * atomic; the player's other state has no lock, so calls to one player must not overlap.
 */
#include "platform/sound.h"

#include "platform/pulsesimple_p.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// More voices than this at once is noise, not feedback; a further sound is left out.
constexpr int kMaxVoices = 4;

// Reads from a pointer that need not be aligned; the caller must have checked that two bytes are
// there.
quint16 Read16(const char* data)
{
    return qFromLittleEndian<quint16>(data);
}

quint32 Read32(const char* data)
{
    return qFromLittleEndian<quint32>(data);
}

// --- PulseAudio -----------------------------------------------------------------

class TPulseSoundOutput final : public TSoundOutput
{
public:
    // The function pointers lead into the library, so no Play may still be running here.
    // TSoundPlayer joins its threads before it lets go of the output.
    ~TPulseSoundOutput() override
    {
        if (m_library)
            dlclose(m_library);
    }

    bool Open() override
    {
        if (!ServerReachable())
            return false;
        // RTLD_NOW resolves the library's symbols at once, so an incomplete installation fails
        // here and not in the middle of a sound.
        m_library = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            return false;
        m_new = reinterpret_cast<pa_simple_new_t>(dlsym(m_library, "pa_simple_new"));
        m_write = reinterpret_cast<pa_simple_write_t>(dlsym(m_library, "pa_simple_write"));
        m_drain = reinterpret_cast<pa_simple_drain_t>(dlsym(m_library, "pa_simple_drain"));
        m_free = reinterpret_cast<pa_simple_free_t>(dlsym(m_library, "pa_simple_free"));
        // The output is usable only with all four functions. After a partial failure the library
        // stays loaded until the destructor closes it.
        return m_new && m_write && m_drain && m_free;
    }

    // Runs on a voice's thread and blocks until the sound has been heard. Each call has its own
    // stream and only reads the members, so several voices can play at once.
    bool Play(const TWaveSound& sound) override
    {
        pa_sample_spec format{sound.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
                              uint32_t(sound.sampleRate), uint8_t(sound.channels)};
        int error = 0;
        pa_simple* stream = m_new(nullptr, "Tessel", PA_STREAM_PLAYBACK, nullptr, "Interface sound",
                                  &format, nullptr, nullptr, &error);
        if (!stream)
            return false;
        // Writing returns once the samples are buffered; without the drain, freeing the stream
        // would cut off the end of the sound.
        const bool played =
            m_write(stream, sound.samples.constData(), size_t(sound.samples.size()), &error) == 0 &&
            m_drain(stream, &error) == 0;
        m_free(stream);
        return played;
    }

private:
    // Without a server the client library would try to start one; headless
    // machines and build servers have none, and they must stay quiet.
    static bool ServerReachable()
    {
        if (!qEnvironmentVariableIsEmpty("PULSE_SERVER"))
            return true;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        return QFileInfo::exists(runtime + QStringLiteral("/pulse/native"));
    }

    void* m_library = nullptr;
    pa_simple_new_t m_new = nullptr;
    pa_simple_write_t m_write = nullptr;
    pa_simple_drain_t m_drain = nullptr;
    pa_simple_free_t m_free = nullptr;
};

} // namespace

// --- TWaveSound -----------------------------------------------------------------

int TWaveSound::DurationMs() const
{
    // With 2 channels of 16 bits a frame is 4 bytes, so 176400 bytes at 44100 Hz are 44100 frames,
    // or 1000 ms. An incomplete last frame is not counted.
    const int frameBytes = channels * bitsPerSample / 8;
    if (frameBytes <= 0 || sampleRate <= 0)
        return 0;
    return int(qint64(samples.size() / frameBytes) * 1000 / sampleRate);
}

double TWaveSound::PeakLevel() const
{
    int peak = 0;
    if (bitsPerSample == 8) {
        // 8-bit samples are unsigned with silence at 128: byte 0 gives 1.0 and byte 255 gives
        // 127/128.
        for (char byte : samples)
            peak = std::max(peak, std::abs(int(quint8(byte)) - 128));
        return peak / 128.0;
    }
    // Samples are widened to int before abs, so -32768 gives 32768 and a level of 1.0. An odd last
    // byte is ignored.
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
        peak = std::max(peak, std::abs(int(qint16(Read16(samples.constData() + i)))));
    return peak / 32768.0;
}

std::optional<TWaveSound> ParseWave(const QByteArray& file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    TWaveSound sound;
    bool haveFormat = false;
    bool haveData = false;
    qsizetype at = 12;
    // Chunks may come in any order, and unknown ones are skipped by their size. A 16-byte "fmt "
    // chunk at 12 has its body at 20, and the next chunk starts at 36.
    while (at + 8 <= file.size()) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = Read32(file.constData() + at + 4);
        const qsizetype body = at + 8;
        // The loop condition keeps body within the file, so the difference is not negative. A
        // chunk that claims more bytes than are left rejects the whole file.
        if (size > quint32(file.size() - body))
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16)
                return std::nullopt;
            const char* format = file.constData() + body;
            if (Read16(format) != 1) // PCM only
                return std::nullopt;
            sound.channels = Read16(format + 2);
            // A rate too large for int turns negative here and is refused by the range check at
            // the end.
            sound.sampleRate = int(Read32(format + 4));
            sound.bitsPerSample = Read16(format + 14);
            haveFormat = true;
        } else if (id == "data") {
            sound.samples = file.mid(body, size);
            haveData = true;
        }
        // Chunks are padded to an even size.
        at = body + qsizetype(size) + (size & 1);
    }
    // These limits keep the casts in TPulseSoundOutput::Play lossless and leave only the two
    // sample formats it can name. An empty data chunk still passes.
    if (!haveFormat || !haveData || sound.channels < 1 || sound.channels > 8 ||
        sound.sampleRate < 1000 || sound.sampleRate > 192000 ||
        (sound.bitsPerSample != 8 && sound.bitsPerSample != 16))
        return std::nullopt;
    return sound;
}

// --- TSoundSettings -------------------------------------------------------------

TSoundSettings::TSoundSettings(TProperty* parent, QString name)
    : TProperty(parent, std::move(name)),
      m_enabled(new TBooleanProperty(this, QStringLiteral("Enabled"), true))
{
}

// --- TSoundPlayer ---------------------------------------------------------------

std::unique_ptr<TSoundOutput> CreateSystemSoundOutput()
{
    // The output is not open yet; TSoundPlayer::Available opens it.
    return std::make_unique<TPulseSoundOutput>();
}

// The threads of the sounds playing now. A finished thread is joined by the next
// Play or by the destructor, so none outlives the player.
struct TSoundPlayer::TVoices
{
    struct TVoice
    {
        std::thread thread;
        // Shared with the thread, because the vector moves its voices around while the thread
        // still holds the flag.
        std::shared_ptr<std::atomic<bool>> done;
    };

    void JoinFinished()
    {
        std::erase_if(voices, [](TVoice& voice) {
            // The flag is the last thing a thread sets, so joining after it hardly waits.
            if (!voice.done->load())
                return false;
            voice.thread.join();
            return true;
        });
    }

    ~TVoices()
    {
        // Destroying a std::thread that was not joined ends the program, so this waits for sounds
        // still playing.
        for (TVoice& voice : voices)
            voice.thread.join();
    }

    std::vector<TVoice> voices;
    // Nothing sets this back to false, so one failed playback silences the player for the rest of
    // its life.
    std::shared_ptr<std::atomic<bool>> failed = std::make_shared<std::atomic<bool>>(false);
};

TSoundPlayer::TSoundPlayer(std::unique_ptr<TSoundOutput> output)
    : m_output(std::move(output)), m_voices(std::make_unique<TVoices>())
{
}

// The voices go first: their threads use the output.
TSoundPlayer::~TSoundPlayer()
{
    m_voices.reset();
}

bool TSoundPlayer::Available()
{
    // A failed opening is remembered too and not tried again; a null output counts as unavailable.
    if (!m_available)
        m_available = m_output && m_output->Open();
    return *m_available && !m_voices->failed->load();
}

bool TSoundPlayer::Play(const QString& name)
{
    // Without settings, sounds count as enabled.
    if (m_settings && !m_settings->Enabled().Value())
        return false;
    if (!Available())
        return false;

    auto found = m_sounds.find(name);
    // A missing or malformed resource is cached as an empty entry, so it is not read again at each
    // call.
    if (found == m_sounds.end()) {
        QFile file(QStringLiteral(":/sounds/") + name + QStringLiteral(".wav"));
        std::optional<TWaveSound> sound;
        if (file.open(QIODevice::ReadOnly))
            sound = ParseWave(file.readAll());
        found = m_sounds.insert(name, std::move(sound));
    }
    if (!*found)
        return false;

    // Finished voices must be removed before counting, or they would keep their places and block
    // new sounds.
    m_voices->JoinFinished();
    if (int(m_voices->voices.size()) >= kMaxVoices)
        return false;
    // The thread holds shared ownership of both flags but only a plain pointer to the output,
    // which stays valid because the destructor joins the threads first.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The thread gets its own copy: the samples are shared, not copied.
    std::thread thread([output = m_output.get(), sound = **found, done, failed = m_voices->failed] {
        if (!output->Play(sound))
            failed->store(true);
        done->store(true);
    });
    m_voices->voices.push_back({std::move(thread), std::move(done)});
    return true;
}

TSoundPlayer& ProgramSoundPlayer()
{
    // Created on the first call and destroyed at program exit, which then waits for sounds still
    // playing.
    static TSoundPlayer player;
    return player;
}
