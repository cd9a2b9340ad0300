// Yielding to the event loop, and ending the program.
#pragma once

#include <functional>

class QWidget;

namespace alpharange::platform {

// Handles the window events that are waiting, then returns.
void DoEvents();

// Ends the program at once: every window closes and the event loop ends. No question is asked.
// From then on the program is ending: no window shows again, and a handler that yielded stops
// where it looks at ProgramEnding.
void EndProgram();
bool ProgramEnding();

// Show with no arguments: shows the form modeless, the caller going on. Does nothing once the
// program is ending.
void ShowForm(QWidget& form);

// While set, EndProgram still closes every window but calls the hook instead of ending the
// event loop, so tests can see that the program would end. Setting a hook (nullptr restores the
// real end) also forgets an earlier end, so that one test program can end many times.
void SetEndProgramHook(std::function<void()> hook);

}  // namespace alpharange::platform
