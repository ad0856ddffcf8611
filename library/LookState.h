#pragma once

// How a skinned button or a knob looks under the mouse: normal, hot (the mouse over it) or
// pressed.
enum class LookState : int { Normal = 0, Hot = 1, Pressed = 2 };
