#pragma once

// After a wait that handled no events, the clicks and keys the user made meanwhile are still queued:
// replayed, a second click on the button that started the wait would start it all again, and an Esc
// would close the window. This drops them and handles every other pending event (paint, timers) as
// usual.
namespace InputDiscard {

void discardPendingInput();

}
