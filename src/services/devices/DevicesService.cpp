#include "DevicesService.h"

#include "design/Symbol.h"
#include "shared/Published.h"

DevicesService::DevicesService(QObject *parent)
    : QObject(parent)
{
}

void DevicesService::start()
{
    if (m_started)
        return;
    m_started = true;
}

void DevicesService::applyDemo()
{
    const auto symbol = [](const char16_t *name, const char16_t *fallback) {
        return Symbol::safe(QString::fromUtf16(name), QString::fromUtf16(fallback));
    };
    const QString mouse = symbol(u"magicmouse.fill", u"computermouse.fill");
    setPeripherals({
        {QStringLiteral("demo-airpods"),
         QStringLiteral("AirPods Pro"),
         symbol(u"airpodspro", u"earbuds"),
         {
             {QStringLiteral("Gauche"), 82, symbol(u"airpodpro.left", u"earbuds")},
             {QStringLiteral("Droite"), 79, symbol(u"airpodpro.right", u"earbuds")},
             {QStringLiteral("Boîtier"), 46, symbol(u"airpodspro.chargingcase.wireless.fill", u"case.fill")},
         }},
        {QStringLiteral("demo-mouse"), QStringLiteral("Magic Mouse"), mouse, {{QStringLiteral("Batterie"), 64, mouse}}},
    });
    setDrives({{QUrl::fromLocalFile(QStringLiteral("/Volumes/Archives")), QStringLiteral("Archives"),
                1'000'000'000'000, 412'000'000'000}});
    setDisplays({{2, QStringLiteral("Studio Display")}});
}

void DevicesService::setPeripherals(const QList<Peripheral> &peripherals)
{
    if (!Published::update(m_peripherals, peripherals))
        return;
    emit peripheralsChanged();
    emit changed();
}

void DevicesService::setDrives(const QList<ExternalDrive> &drives)
{
    if (!Published::update(m_drives, drives))
        return;
    emit drivesChanged();
    emit changed();
}

void DevicesService::setDisplays(const QList<ExternalDisplay> &displays)
{
    if (!Published::update(m_displays, displays))
        return;
    emit displaysChanged();
    emit changed();
}

QVariantList DevicesService::peripheralValues() const
{
    return Published::toVariantList(m_peripherals);
}

QVariantList DevicesService::driveValues() const
{
    return Published::toVariantList(m_drives);
}

QVariantList DevicesService::displayValues() const
{
    return Published::toVariantList(m_displays);
}
