// Message pumps of the capture tool's single thread.
#pragma once

// Translates and dispatches every message pending for the thread. Nested
// calls (from handlers of the messages it dispatches) stop at depth 3.
void PumpMessages();

// Drops pending stylus and mouse messages without dispatching them.
void DiscardPointerMessages();
