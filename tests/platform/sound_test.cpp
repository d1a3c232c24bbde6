/*
 * Checks the wave parser on embedded sounds and on files built byte by byte, then the player on a
 * fake output. The fake's Play blocks on a shared TPlayLog until the test releases it, which
 * proves that two sounds can be in progress at once without relying on timing. The last test hides
 * the sound server through environment variables and puts them back afterwards.
 */
#include "platform/sound.h"

#include "testsupport/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Builds a 44-byte header followed by the samples. It does not check that the values agree, so it
// can also produce files the parser must refuse.
QByteArray Wave(int format, int channels, int rate, int bits, const QByteArray& samples)
{
    // Wave files store numbers low byte first: 1000 is 0x03E8 and is written as E8 03.
    auto u16 = [](QByteArray& bytes, int value) {
        bytes.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
    };
    auto u32 = [&](QByteArray& bytes, quint32 value) {
        u16(bytes, int(value & 0xffff));
        u16(bytes, int(value >> 16));
    };
    QByteArray bytes("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(bytes, quint32(36 + samples.size()));
    bytes.append("WAVEfmt ");
    u32(bytes, 16);
    u16(bytes, format);
    u16(bytes, channels);
    u32(bytes, quint32(rate));
    // Bytes per second, then bytes per frame: stereo 16-bit at 1000 Hz gives 4000 and 4.
    u32(bytes, quint32(rate * channels * bits / 8));
    u16(bytes, channels * bits / 8);
    u16(bytes, bits);
    bytes.append("data");
    u32(bytes, quint32(samples.size()));
    return bytes + samples;
}

TEST(Sound, EmbeddedSoundsAreShortQuietPcm)
{
    const char* names[] = {
        "diClassesItemSound",        "diClassesElementSound",       "diClassesDisableSound",
        "diClassesDropDownSound",    "diClassesValueSound",         "diLogMessageSound",
        "diExpandButtonExpandSound", "diExpandButtonCollapseSound",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::optional<TWaveSound> sound = ParseWave(file.readAll());
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->DurationMs(), 20);
        // The bounds keep the sounds brief and well below full scale, yet long and loud enough not
        // to be empty or silent.
        EXPECT_LT(sound->DurationMs(), 300);
        EXPECT_GT(sound->PeakLevel(), 0.05);
        EXPECT_LT(sound->PeakLevel(), 0.35);
    }
}

TEST(Sound, ParseWave)
{
    // Ten 16-bit frames of stereo at 1 kHz: 10 ms, peak at half scale.
    QByteArray samples;
    // Sample 7 is the second channel of the fourth frame and is negative, so the peak must cover
    // both channels and use absolute values: 16384 / 32768 = 0.5.
    for (int i = 0; i < 20; ++i)
        samples.append(char(0)).append(char(i == 7 ? 0xC0 : 0x00)); // -16384 once
    const std::optional<TWaveSound> sound = ParseWave(Wave(1, 2, 1000, 16, samples));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->sampleRate, 1000);
    EXPECT_EQ(sound->bitsPerSample, 16);
    EXPECT_EQ(sound->samples, samples);
    EXPECT_EQ(sound->DurationMs(), 10);
    EXPECT_DOUBLE_EQ(sound->PeakLevel(), 0.5);

    // A 60-byte file, 44 of header and 16 of samples, from which several of the rejected cases are
    // cut or patched. Keeping 36 bytes leaves the RIFF header (12) and the format chunk (24);
    // dropping the last 4 leaves a data chunk that promises more than the file holds.
    const QByteArray good = Wave(1, 1, 8000, 16, QByteArray(16, '\0'));
    struct Case
    {
        const char* name;
        QByteArray file;
    };
    const Case rejected[] = {
        {"empty", QByteArray()},
        {"not RIFF", QByteArray("RIFX") + good.mid(4)},
        {"not WAVE", good.left(8) + "AVI " + good.mid(12)},
        {"floating point", Wave(3, 1, 8000, 32, QByteArray(16, '\0'))},
        {"24 bits", Wave(1, 1, 8000, 24, QByteArray(18, '\0'))},
        {"data cut short", good.left(good.size() - 4)},
        {"no data chunk", good.left(36)},
    };
    for (const Case& c : rejected) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseWave(c.file));
    }
}

// What a fake output was asked to play. Each sound blocks until the test lets
// it end, so sounds overlap for as long as the test wants.
struct TPlayLog
{
    // Has no timeout: if fewer than count sounds start, the test hangs here.
    void WaitForStarted(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
    void Release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    // Both fields are guarded by the mutex while sounds play. The released flag is not reset, so a
    // Play that begins after Release returns at once.
    int started = 0;
    bool released = false;
    std::mutex mutex;
    std::condition_variable changed;
};

class TFakeOutput final : public TSoundOutput
{
public:
    TFakeOutput(bool opens, TPlayLog* log) : m_opens(opens), m_log(log) {}

    bool Open() override { return m_opens; }
    bool Play(const TWaveSound&) override
    {
        std::unique_lock lock(m_log->mutex);
        ++m_log->started;
        m_log->changed.notify_all();
        // Waiting gives up the mutex, so a second Play can enter and be counted while the first is
        // still blocked.
        m_log->changed.wait(lock, [this] { return m_log->released; });
        return true;
    }

private:
    bool m_opens;
    TPlayLog* m_log;
};

TEST(SoundPlayer, PlaysOverlappingSoundsOnlyWhileEnabled)
{
    // The log and settings are declared outside the player's scope because the player and its
    // output hold plain pointers to them.
    TPlayLog log;
    TSoundSettings settings(nullptr);
    {
        TSoundPlayer player(std::make_unique<TFakeOutput>(true, &log));
        player.SetSettings(&settings);
        EXPECT_TRUE(player.Available());

        settings.Enabled().SetValue(false);
        EXPECT_FALSE(player.Play(QStringLiteral("diClassesItemSound")));

        settings.Enabled().SetValue(true);
        EXPECT_FALSE(player.Play(QStringLiteral("noSuchSound")));
        // The second starts while the first still plays; neither is cut off.
        EXPECT_TRUE(player.Play(QStringLiteral("diClassesItemSound")));
        EXPECT_TRUE(player.Play(QStringLiteral("diClassesValueSound")));
        // Both sounds must have started before either is released, otherwise the overlap would not
        // be proven. This also means that the player's Play has to return while the output's Play
        // is still blocked.
        log.WaitForStarted(2);
        log.Release();
    }
    EXPECT_EQ(log.started, 2);
}

TEST(SoundPlayer, SilentWithoutOutput)
{
    TPlayLog log;
    TSoundPlayer player(std::make_unique<TFakeOutput>(false, &log));
    EXPECT_FALSE(player.Available());
    EXPECT_FALSE(player.Play(QStringLiteral("diClassesItemSound")));
}

TEST(SoundPlayer, SystemOutputUnavailableWithoutSoundServer)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    // An unset variable and an empty one both read as an empty array, so whether it was set is
    // remembered separately.
    const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qunsetenv("PULSE_SERVER");

    {
        // The environment must be changed before the player is built, and the inner scope ends the
        // player before it is restored.
        TSoundPlayer player;
        EXPECT_FALSE(player.Available());
        EXPECT_FALSE(player.Play(QStringLiteral("diClassesItemSound")));
    }

    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (hadServer)
        qputenv("PULSE_SERVER", oldServer);
}

} // namespace
