// The settings file ($XDG_CONFIG_HOME/Orvo/defaults.json) is read back as it
// is found: hand edits, other programs and damaged disks all reach it. Every
// readable value must survive being written and read again.
#include "shared/UserDefaults.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto values = UserDefaults::readDocument(content);
    if (!values)
        return 0;
    for (auto it = values->cbegin(); it != values->cend(); ++it) {
        if (!UserDefaults::normalized(it.value()).isValid())
            __builtin_trap(); // a value read back that the store cannot keep
    }
    return 0;
}
