#include "BrownNoisePlayer.h"

#include "services/focus/BrownNoiseGenerator.h"
#include "shared/Log.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

constexpr double mixerVolume = 0.35;

} // namespace

BrownNoisePlayer::BrownNoisePlayer(NoiseOutputFactory makeOutput)
    : m_makeOutput(makeOutput)
{
}

BrownNoisePlayer::~BrownNoisePlayer()
{
    stop();
}

void BrownNoisePlayer::start()
{
    if (m_output)
        return;
    std::unique_ptr<NoiseOutput> output = m_makeOutput();
    const int rate = output ? output->sampleRate() : 0;
    if (rate <= 0)
        return;
    auto generator = std::make_unique<BrownNoiseGenerator>(QRandomGenerator::global()->generate64());
    // Unbuffered: the output reads it on its audio thread, straight into the
    // server's buffer.
    generator->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QString error;
    if (!output->start(generator.get(), rate, mixerVolume, &error)) {
        qCWarning(lcServices).noquote() << u"bruit de fond indisponible : "_s + error;
        return;
    }
    m_generator = std::move(generator);
    m_output = std::move(output);
}

void BrownNoisePlayer::stop()
{
    if (!m_output)
        return;
    m_output->stop();
    m_output.reset();
    m_generator.reset();
}
