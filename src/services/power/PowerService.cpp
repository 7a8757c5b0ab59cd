#include "PowerService.h"

#include "shared/Published.h"

PowerService::PowerService(QObject *parent)
    : QObject(parent)
{
}

void PowerService::setState(const PowerState &state)
{
    if (!Published::update(m_state, state))
        return;
    emit stateChanged();
    emit changed();
}

void PowerService::start()
{
    if (m_started)
        return;
    m_started = true;
}
