// Yielding to the event loop, and ending the program.
#pragma once

#include <functional>

namespace alpharange::platform {

// Handles the window events that are waiting, then returns.
void DoEvents();

// Ends the program at once: every window closes and the event loop ends. No question is asked.
void EndProgram();

// While set, EndProgram still closes every window but calls the hook instead of ending the
// event loop, so tests can see that the program would end. Pass nullptr to restore.
void SetEndProgramHook(std::function<void()> hook);

}  // namespace alpharange::platform
