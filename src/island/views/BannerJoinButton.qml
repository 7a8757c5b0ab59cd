import QtQuick
import Orvo

// The event banner's "Rejoindre": joins the event's meeting and dismisses
// the banner. In a file of its own, made only for an event with a link, so
// that the other banners (a track change every few minutes) never bring
// Qt Quick's templates along.
IslandCapsuleButton {
    property IslandModel model
    property var eventId
    text: "Rejoindre"
    prominent: true
    onClicked: {
        Services.calendar.join(eventId)
        model.dismissTransient()
    }
}
