#pragma once

#include <QString>

#include <optional>

// What reverse geocoding says about a position.
struct Placemark
{
    // Town or city.
    std::optional<QString> locality;
    // County or district.
    std::optional<QString> subAdministrativeArea;
    // The place's own name.
    std::optional<QString> name;

    bool operator==(const Placemark &) const = default;
};
