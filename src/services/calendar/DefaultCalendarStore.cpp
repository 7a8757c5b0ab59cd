#include "DefaultCalendarStore.h"

#include "services/calendar/CombinedCalendarStore.h"
#include "services/calendar/EdsCalendarStore.h"
#include "services/calendar/IcsFolderStore.h"

namespace DefaultCalendarStore {

std::unique_ptr<CalendarStore> make()
{
    return std::make_unique<CombinedCalendarStore>(std::make_unique<EdsCalendarStore>(),
                                                    std::make_unique<IcsFolderStore>());
}

} // namespace DefaultCalendarStore
