#pragma once

#include <QMetaType>
#include <QString>
#include <QtQmlIntegration>

// One audio output device of the system.
struct AudioOutput
{
    Q_GADGET
    QML_VALUE_TYPE(audioOutput)
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString uid MEMBER uid)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(quint32 transport MEMBER transport)

public:
    quint32 id = 0;
    // Persistent identifier; the decimal text of `id` when the device has none.
    QString uid;
    QString name;
    // Four-character transport code (big-endian ASCII), 0 when unknown.
    quint32 transport = 0;

    bool operator==(const AudioOutput &) const = default;
};

Q_DECLARE_METATYPE(AudioOutput)
