#include "WeatherSnapshot.h"

#include "shared/Published.h"

QVariantList WeatherSnapshot::hourValues() const
{
    return Published::toVariantList(hours);
}

QVariantList WeatherSnapshot::dayValues() const
{
    return Published::toVariantList(days);
}
