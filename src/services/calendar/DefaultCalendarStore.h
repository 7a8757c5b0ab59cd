#pragma once

#include "services/calendar/CalendarStore.h"

#include <memory>

// The store the program reads when nobody hands one in.
namespace DefaultCalendarStore {

std::unique_ptr<CalendarStore> make();

} // namespace DefaultCalendarStore
