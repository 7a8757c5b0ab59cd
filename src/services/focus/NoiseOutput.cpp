#include "NoiseOutput.h"

#include "platform/ProgramLibraries.h"
#include "shared/Log.h"

#include <QLibrary>

using namespace Qt::StringLiterals;

namespace {

using MakeOutput = NoiseOutput *(*)();

// Loads the output module on the first call and keeps it for
// the process's life; null (said once in the log) when it cannot be loaded.
MakeOutput moduleFactory()
{
    static const MakeOutput factory = []() -> MakeOutput {
        const QString path = ProgramLibraries::find(QStringLiteral("liborvo_noise.so"));
        if (path.isEmpty()) {
            qCWarning(lcServices).noquote() << u"bruit de fond indisponible : module audio liborvo_noise.so introuvable"_s;
            return nullptr;
        }
        // Kept for the process's life: QLibrary's destructor leaves the
        // module loaded, and the factory's code stays mapped.
        static QLibrary library;
        library.setFileName(path);
        const auto make = reinterpret_cast<MakeOutput>(library.resolve("orvo_make_noise_output"));
        if (!make)
            qCWarning(lcServices).noquote() << u"bruit de fond indisponible : "_s + library.errorString();
        return make;
    }();
    return factory;
}

} // namespace

std::unique_ptr<NoiseOutput> makeDefaultNoiseOutput()
{
    const MakeOutput make = moduleFactory();
    return std::unique_ptr<NoiseOutput>(make ? make() : nullptr);
}
