#include "DefaultCalendarStore.h"

#include "services/calendar/EdsCalendarStore.h"
#include "services/calendar/IcsFolderStore.h"
#include "services/calendar/PreferredCalendarStore.h"

namespace DefaultCalendarStore {

std::unique_ptr<CalendarStore> make()
{
    return std::make_unique<PreferredCalendarStore>(std::make_unique<EdsCalendarStore>(),
                                                    std::make_unique<IcsFolderStore>());
}

} // namespace DefaultCalendarStore
