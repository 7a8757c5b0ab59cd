#include "DefaultCalendarStore.h"

#include "services/calendar/IcsFolderStore.h"

namespace DefaultCalendarStore {

std::unique_ptr<CalendarStore> make()
{
    return std::make_unique<IcsFolderStore>();
}

} // namespace DefaultCalendarStore
