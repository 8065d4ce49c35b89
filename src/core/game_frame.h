// One displayed frame of the game: input, the panels, the computer, the
// replay and the moving unit, the drawing, the frame's work, the flip.
#pragma once

class ProgressMng;
class ScreenMng;

void RunGameFrame(ProgressMng* progress, ScreenMng* screen);
